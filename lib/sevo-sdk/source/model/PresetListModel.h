#pragma once

#include "model/SignalChainModel.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kvex::sevo::model
{

/// The amplifier's preset slots in slot order (index 0 is the first slot). A value type: plain
/// copies share parameter objects with the source, `copy` shares nothing.
class PresetListModel
{
public:
    using Presets = std::vector<SignalChainModel>;

    size_t size() const { return presets.size(); }
    Presets& signalChainModels() { return presets; }
    const Presets& signalChainModels() const { return presets; }
    SignalChainModel& signalChainModel(size_t index);
    const SignalChainModel& signalChainModel(size_t index) const;
    /// The compact document text of the preset at the index.
    std::string presetJson(size_t index) const;

    void append(const SignalChainModel& preset);
    void replace(size_t index, const SignalChainModel& preset);
    void swap(size_t a, size_t b);
    /// Takes the preset at `from` out and puts it back before the preset that stood at `to`;
    /// `to` may equal size (the end).
    void move(size_t from, size_t to);
    void clear() { presets.clear(); }
    /// A deep copy: every preset cloned.
    PresetListModel copy() const;

protected:
    Presets presets;
};

} // namespace kvex::sevo::model
