/*
 * Keeps preset slots as shared pointers to const presets, so storing into a slot puts a new object
 * there and leaves the old one to whoever still holds it. Index reads and writes check their range
 * and throw std::runtime_error before anything changes. Slots are moved and swapped by pointer,
 * without copying a preset, and only copy() clones the presets themselves.
 */
#include "sevo-sdk/model/PresetListModel.h"

#include "sevo-sdk/model/MutablePresetListModel.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"

#include <stdexcept>
#include <utility>

namespace kvex::sevo::model
{

std::vector<SignalChainModel> PresetListModel::signalChainModels() const
{
    std::vector<SignalChainModel> copies;
    copies.reserve(presets.size());
    for (const SharedPreset& preset : presets)
    {
        copies.push_back(*preset);
    }
    return copies;
}

const SignalChainModel& PresetListModel::signalChainModel(size_t index) const
{
    if (index >= presets.size())
    {
        throw std::runtime_error("PresetListModel::signalChainModel out of bounds");
    }
    return *presets[index];
}

std::string PresetListModel::presetJson(size_t index) const
{
    return kvex::toJsonString(signalChainModel(index));
}

void PresetListModel::append(SignalChainModel preset)
{
    presets.push_back(std::make_shared<const SignalChainModel>(std::move(preset)));
}

void PresetListModel::replace(size_t index, SignalChainModel preset)
{
    if (index >= presets.size())
    {
        throw std::runtime_error("PresetListModel::replace out of bounds");
    }
    presets[index] = std::make_shared<const SignalChainModel>(std::move(preset));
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
    SharedPreset preset = std::move(presets[from]);
    presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(from));
    // Erasing lowers the later indexes by one, so a target above from is reduced too: moving 1 to
    // 3 in A B C D takes out B, inserts it at 2 and gives A C B D.
    const size_t target = to > from ? to - 1 : to;
    presets.insert(presets.begin() + static_cast<std::ptrdiff_t>(target), std::move(preset));
}

PresetListModel PresetListModel::copy() const
{
    MutablePresetListModel result;
    result.presets.reserve(presets.size());
    for (const SharedPreset& preset : presets)
    {
        result.presets.push_back(std::make_shared<const SignalChainModel>(preset->clone()));
    }
    // The result is a derived list, so the explicit move lets the base-typed return value take
    // over its vector of pointers.
    return std::move(result);
}

} // namespace kvex::sevo::model
