/*
 * Keeps the presets in one vector whose positions are the slot numbers. Access and edits by index
 * check their bounds before touching the vector, so a throw for a bad index leaves the list as it
 * was.
 */
#include "model/PresetListModel.h"

#include "model/MutablePresetListModel.h"
#include "model/MutableSignalChainModel.h"

#include <stdexcept>
#include <utility>

namespace kvex::sevo::model
{

SignalChainModel& PresetListModel::signalChainModel(size_t index)
{
    if (index >= presets.size())
    {
        throw std::runtime_error("PresetListModel::signalChainModel out of bounds");
    }
    return presets[index];
}

const SignalChainModel& PresetListModel::signalChainModel(size_t index) const
{
    // The cast lets both overloads share one bounds check; the other overload changes nothing
    // itself.
    return const_cast<PresetListModel&>(*this).signalChainModel(index);
}

std::string PresetListModel::presetJson(size_t index) const
{
    const SignalChainModel preset = signalChainModel(index);
    return kvex::toJsonString(preset);
}

void PresetListModel::append(const SignalChainModel& preset)
{
    presets.push_back(preset);
}

void PresetListModel::replace(size_t index, const SignalChainModel& preset)
{
    if (index >= presets.size())
    {
        throw std::runtime_error("PresetListModel::replace out of bounds");
    }
    presets[index] = preset;
}

void PresetListModel::swap(size_t a, size_t b)
{
    if (a >= presets.size() || b >= presets.size())
    {
        throw std::runtime_error("PresetListModel::swap out of bounds");
    }
    if (a != b)
    {
        std::swap(presets[a], presets[b]);
    }
}

void PresetListModel::move(size_t from, size_t to)
{
    if (from >= presets.size() || to > presets.size())
    {
        throw std::runtime_error("PresetListModel::move out of bounds");
    }
    SignalChainModel preset = std::move(presets[from]);
    presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(from));
    // Erasing shifts every later preset down by one, so a target behind the source drops by one
    // too. With A B C D, moving 1 to 3 erases B and inserts it at 2, giving A C B D: B stands
    // before D, which was at 3.
    const size_t target = to > from ? to - 1 : to;
    presets.insert(presets.begin() + static_cast<std::ptrdiff_t>(target), std::move(preset));
}

PresetListModel PresetListModel::copy() const
{
    MutablePresetListModel result;
    result.presets.reserve(presets.size());
    for (const SignalChainModel& preset : presets)
    {
        // Cloned because a plain copy would leave both lists sharing parameter objects.
        result.presets.push_back(preset.clone());
    }
    return std::move(result);
}

} // namespace kvex::sevo::model
