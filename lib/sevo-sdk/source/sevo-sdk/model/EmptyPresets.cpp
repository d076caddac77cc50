/*
 * Picks the built-in empty preset text by family and parses it into one shared model per QZ
 * family.
 */
#include "sevo-sdk/model/EmptyPresets.h"

#include "catalog/BuiltInTextTable.h"

#include <nlohmann/json.hpp>

namespace kvex::sevo::model
{

namespace
{
constexpr int32_t guitarFamily = 2;
constexpr int32_t bassFamily = 3;

// One family value both picks the text and goes to the model, so the two cannot disagree.
SignalChainModel parseEmptyPreset(int32_t deviceFamily)
{
    return SignalChainModel(nlohmann::json::parse(emptyPresetText(deviceFamily)), deviceFamily);
}
} // namespace

std::string_view emptyPresetText(int32_t deviceFamily)
{
    if (deviceFamily == guitarFamily)
    {
        return builtInEmptyPresetGuitarQZ.text(0);
    }
    if (deviceFamily == bassFamily)
    {
        return builtInEmptyPresetBassQZ.text(0);
    }
    return {};
}

const SignalChainModel& emptyPresetQZGuitar()
{
    // Initialised once even under concurrent first calls; if parsing throws, the next call tries
    // again.
    static const SignalChainModel preset = parseEmptyPreset(guitarFamily);
    return preset;
}

const SignalChainModel& emptyPresetQZBass()
{
    static const SignalChainModel preset = parseEmptyPreset(bassFamily);
    return preset;
}

} // namespace kvex::sevo::model
