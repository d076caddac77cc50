/*
 * Stores a list parameter in presets as a JSON bool while the base class goes on holding an index
 * and an item text. Setting a bool becomes a move to position 0.0 or 1.0, which the base turns
 * into an index, and reading it back tests that index.
 */
#include "sevo-sdk/model/ParameterModelListBool.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::model
{

// The base starts with a single item, so boolValue() stays false until a two-item list is loaded.
ParameterModelListBool::ParameterModelListBool() = default;

ParameterModelListBool::ParameterModelListBool(std::vector<std::string> items)
    : ParameterModelList(std::move(items))
{
}

ParameterModelListBool::ParameterModelListBool(const nlohmann::json& entry)
    : ParameterModelListBool()
{
    // Runs the inherited deserialize; className() already resolves to this class here, so its
    // errors carry the right name.
    ParameterModelListBool::deserialize(entry);
}

ParameterModelListBool::ParameterModelListBool(const ParameterModelListBool& other) = default;

ParameterModelListBool::~ParameterModelListBool() = default;

void ParameterModelListBool::serializeValue(nlohmann::json& presetParameters) const
{
    presetParameters[controlId_] = boolValue();
}

void ParameterModelListBool::deserializeValue(const nlohmann::json& presetParameters)
{
    const auto found = presetParameters.find(controlId_);
    if (found != presetParameters.end())
    {
        // Only a JSON bool is accepted: the text "true" or the number 1 throws a type error.
        setBoolValue(found->get<bool>());
    }
    else if (!presetParameters.empty())
    {
        logMissingValue(presetParameters);
    }
}

int ParameterModelListBool::typeCode() const
{
    return ListBool;
}

bool ParameterModelListBool::boolValue() const
{
    return index_ == 1;
}

bool ParameterModelListBool::boolForNormalized(double position) const
{
    return position >= 0.5;
}

double ParameterModelListBool::normalizedForBool(bool value) const
{
    return value ? 1.0 : 0.0;
}

void ParameterModelListBool::setBoolValue(bool value)
{
    // Relies on exactly two items: 1.0 selects the last one, index 1 of two, but index 2 of three,
    // which boolValue() reads as false.
    setNormalized(value ? 1.0 : 0.0);
}

const char* ParameterModelListBool::className() const
{
    return "ParameterModelListBool";
}

void ParameterModelListBool::logMissingValue(const nlohmann::json& presetParameters) const
{
    // The preset data is shown as written; a text that is not UTF-8 must not make the log throw.
    SPDLOG_ERROR("ParameterModelListBool::deserializeValue missing {} from preset data: {}", controlId_,
                 presetParameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace kvex::sevo::model
