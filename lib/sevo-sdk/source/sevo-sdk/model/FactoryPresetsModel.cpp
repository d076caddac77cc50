/*
 * Keeps parsed presets and their source texts in two parallel vectors, so one index reaches both
 * forms of a preset. Only addPreset grows them, always by one entry each.
 */
#include "sevo-sdk/model/FactoryPresetsModel.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace kvex::sevo::model
{

FactoryPresetsModel::FactoryPresetsModel() = default;

FactoryPresetsModel::~FactoryPresetsModel() = default;

void FactoryPresetsModel::addPreset(std::string_view text, int32_t deviceFamily)
{
    SignalChainModel preset(nlohmann::json::parse(text), deviceFamily);
    std::string copy(text);
    // With room reserved in both vectors first, neither push_back has to allocate, so a failed
    // allocation cannot leave a preset without its text.
    presets.reserve(presets.size() + 1);
    presetJsons.reserve(presetJsons.size() + 1);
    presets.push_back(std::move(preset));
    presetJsons.push_back(std::move(copy));
}

const SignalChainModel& FactoryPresetsModel::signalChainModelForIndex(size_t index) const
{
    // An index equal to the size is already out of range, so an empty list throws for index 0.
    if (index >= presets.size())
    {
        throw std::runtime_error("FactoryPresetsModel::signalChainModelForIndex out of bounds");
    }
    return presets[index];
}

const std::string& FactoryPresetsModel::jsonForIndex(size_t index) const
{
    if (index >= presetJsons.size())
    {
        throw std::runtime_error("FactoryPresetsModel::jsonForIndex out of bounds");
    }
    return presetJsons[index];
}

} // namespace kvex::sevo::model
