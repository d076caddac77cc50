/*
 * Reads, writes, copies and compares one preset. Reading fills the metadata, the chain and last
 * the family, and the family later decides which empty template isEmptyPreset compares against. An
 * ordinary copy shares parameter objects, so clone separates them.
 */
#include "sevo-sdk/model/SignalChainModel.h"

#include "sevo-sdk/model/EmptyPresets.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"

#include <cmath>

namespace kvex::sevo::model
{

namespace
{
// Applies to normalized values: 0.5 and 0.500009 count as equal, 0.5 and 0.50002 do not.
constexpr double positionTolerance = 0.00001;

bool sameParameterPositions(const NodeModel& a, const NodeModel& b)
{
    const ParameterModelRefs left = a.parameterOwner().dspParameters();
    const ParameterModelRefs right = b.parameterOwner().dspParameters();
    if (left.size() != right.size())
    {
        return false;
    }
    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto l = left[i].lock();
        const auto r = right[i].lock();
        // The comparison is negated so that a NaN difference counts as unequal; a plain "greater
        // than" test would let it pass. A parameter that no longer exists also makes the nodes
        // differ.
        if (!l || !r || !(std::fabs(l->normalizedValue() - r->normalizedValue()) <= positionTolerance))
        {
            return false;
        }
    }
    return true;
}

// Families 2 and 3 decide before the product id is looked at. A clone has family 4 and so goes by
// the id. Null means that no template applies.
const SignalChainModel* emptyTemplateFor(int32_t family, const std::string& productId)
{
    if (family == 2)
    {
        return &emptyPresetQZGuitar();
    }
    if (family == 3)
    {
        return &emptyPresetQZBass();
    }
    if (productId == "dovra-qz")
    {
        return &emptyPresetQZBass();
    }
    if (productId == "kestrin-qz")
    {
        return &emptyPresetQZGuitar();
    }
    return nullptr;
}
} // namespace

SignalChainModel::SignalChainModel() = default;

SignalChainModel::SignalChainModel(const nlohmann::json& document, int32_t deviceFamily)
    : SignalChainModel()
{
    SignalChainModel::deserialize(document, deviceFamily);
}

SignalChainModel::SignalChainModel(const SignalChainModel& other) = default;

SignalChainModel& SignalChainModel::operator=(const SignalChainModel& other) = default;

SignalChainModel::SignalChainModel(SignalChainModel&& other) noexcept = default;

SignalChainModel& SignalChainModel::operator=(SignalChainModel&& other) noexcept = default;

SignalChainModel::~SignalChainModel() = default;

void SignalChainModel::serialize(nlohmann::json& json) const
{
    json["nodeType"] = "preset";
    json["nodeId"] = "preset";
    json["version"] = "1.1";
    json["numInputs"] = 2;
    json["numOutputs"] = 2;
    // The metadata writes its keys straight into the preset's object, while the chain gets an
    // object of its own under "audioGraph".
    info.serialize(json);
    nlohmann::json graph;
    chain.serialize(graph);
    json["audioGraph"] = std::move(graph);
}

void SignalChainModel::deserialize(const nlohmann::json& document, int32_t deviceFamily)
{
    info.deserialize(document);
    chain.deserialize(document.at("audioGraph"), deviceFamily);
    // Set last: if a read above throws, the old family remains beside metadata that may already be
    // new.
    family = deviceFamily;
}

MutableSignalChainModel SignalChainModel::clone() const
{
    MutableSignalChainModel copy;
    copy.setPresetInfo(info);
    copy.nodeModelChainer() = chain;
    // The assignment above still shares parameter objects with this preset, so this must follow
    // it; otherwise edits to the copy would change the original.
    copy.nodeModelChainer().cloneParameters();
    return copy;
}

bool SignalChainModel::isEqual(const SignalChainModel& other, bool values) const
{
    // Equal sizes also make each index of the loop below valid in both chains.
    if (info.displayName() != other.info.displayName() || chain.size() != other.chain.size())
    {
        return false;
    }
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const NodeModel& a = chain.nodeModelForIndex(i);
        const NodeModel& b = other.chain.nodeModelForIndex(i);
        if (a.corvaneId() != b.corvaneId())
        {
            return false;
        }
        if (values && !sameParameterPositions(a, b))
        {
            return false;
        }
    }
    return true;
}

bool SignalChainModel::isEmptyPreset() const
{
    const SignalChainModel* empty = emptyTemplateFor(family, info.productId());
    return empty != nullptr && isEqual(*empty, false);
}

} // namespace kvex::sevo::model
