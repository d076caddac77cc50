/*
 * Files one node's parameters in a full list, a controlId map and separate DSP-unit and standard
 * lists, all sharing the same objects. Parameters enter through setParameters or addParameter, and
 * both use file() to keep the map and lists in step. Loading and saving values walk the full list
 * but touch only the parameters the map holds, so the parameters must be in place before
 * deserialize runs.
 */
#include "sevo-sdk/model/ParameterOwner.h"

#include "sevo-sdk/model/ParameterModelFactory.h"

#include <stdexcept>

namespace kvex::sevo::model
{

namespace
{
ParameterModelRef at(const ParameterModels& list, size_t index)
{
    return index < list.size() ? ParameterModelRef(list[index]) : ParameterModelRef();
}

ParameterModelRefs refsOf(const ParameterModels& list)
{
    return ParameterModelRefs(list.begin(), list.end());
}
} // namespace

ParameterOwner::ParameterOwner() = default;

// Copies the pointers, not the parameters: a value or node id set through one owner shows in the
// other until cloneParameters is called.
ParameterOwner::ParameterOwner(const ParameterOwner& other) = default;

ParameterOwner& ParameterOwner::operator=(const ParameterOwner& other) = default;

ParameterOwner::~ParameterOwner() = default;

void ParameterOwner::serialize(nlohmann::json& json) const
{
    nlohmann::json values;
    forEachMapped([&](ParameterModelBase& parameter) { parameter.serializeValue(values); });
    // values is still null when no parameter wrote into it; the replacement keeps the key an
    // object.
    json["dspUnitParameters"] = values.is_null() ? nlohmann::json::object() : std::move(values);
}

void ParameterOwner::deserialize(const nlohmann::json& json)
{
    const char* key = nullptr;
    if (json.is_object() && json.contains("dspUnitParameters"))
    {
        key = "dspUnitParameters";
    }
    else if (json.is_object() && json.contains("defaultDspUnitParameters"))
    {
        key = "defaultDspUnitParameters";
    }
    else
    {
        throw std::runtime_error("ParameterOwner deserialize error for dsp parameters");
    }
    const nlohmann::json& values = json.at(key);
    forEachMapped([&](ParameterModelBase& parameter) { parameter.deserializeValue(values); });
    // Reaches the whole list, including parameters whose map entry a later duplicate took.
    setNodeId(json.value("nodeId", std::string()));
}

// The map's parameters in list order, so that what they log comes in a fixed order.
template <typename Visit>
void ParameterOwner::forEachMapped(Visit&& visit) const
{
    for (const ParameterModelPtr& parameter : parameters_)
    {
        const auto found = byControlId_.find(parameter->controlId());
        // Comparing pointers skips a parameter displaced by a later one with the same controlId,
        // so the two do not write or read the same key.
        if (found != byControlId_.end() && found->second == parameter)
        {
            visit(*parameter);
        }
    }
}

void ParameterOwner::setParameters(ParameterModels parameters)
{
    byControlId_.clear();
    dspParameters_.clear();
    standardParameters_.clear();
    parameters_ = std::move(parameters);
    for (const ParameterModelPtr& parameter : parameters_)
    {
        file(parameter);
    }
}

void ParameterOwner::addParameter(const ParameterModelPtr& parameter)
{
    parameters_.push_back(parameter);
    file(parameter);
}

// A later parameter with the same controlId takes the map entry; both stay in the lists.
void ParameterOwner::file(const ParameterModelPtr& parameter)
{
    byControlId_[parameter->controlId()] = parameter;
    // The flags are read only here, so a parameter whose flags change later stays in its old list
    // until setParameters files it again. One with both flags goes to the DSP list alone; one with
    // neither is found only by id or in the full list.
    if (parameter->isDspUnitParameter())
    {
        dspParameters_.push_back(parameter);
    }
    else if (parameter->isStandardParameter())
    {
        standardParameters_.push_back(parameter);
    }
}

ParameterModelRef ParameterOwner::parameterForId(const std::string& controlId) const
{
    const auto found = byControlId_.find(controlId);
    return found != byControlId_.end() ? ParameterModelRef(found->second) : ParameterModelRef();
}

ParameterModelRefs ParameterOwner::dspParameters() const
{
    return refsOf(dspParameters_);
}

ParameterModelRefs ParameterOwner::standardParameters() const
{
    return refsOf(standardParameters_);
}

ParameterModelRef ParameterOwner::parameterAt(size_t index) const
{
    return at(parameters_, index);
}

ParameterModelRef ParameterOwner::dspParameterAt(size_t index) const
{
    return at(dspParameters_, index);
}

ParameterModelRef ParameterOwner::standardParameterAt(size_t index) const
{
    return at(standardParameters_, index);
}

void ParameterOwner::setNodeId(const std::string& nodeId)
{
    for (const ParameterModelPtr& parameter : parameters_)
    {
        parameter->setNodeId(nodeId);
    }
}

void ParameterOwner::cloneParameters()
{
    // Going through setParameters rebuilds the map and lists around the copies. Weak references
    // handed out earlier still point to the old objects, or expire with them.
    setParameters(ParameterModelFactory().makeCopies(parameters_));
}

ParameterModelPtr parameterAt(const ParameterModelRefs& parameters, size_t index)
{
    // The locked pointer keeps the parameter alive for as long as the caller holds it.
    return index < parameters.size() ? parameters[index].lock() : ParameterModelPtr();
}

ParameterModelPtr parameterAt(const ParameterModels& parameters, size_t index)
{
    return index < parameters.size() ? parameters[index] : ParameterModelPtr();
}

} // namespace kvex::sevo::model
