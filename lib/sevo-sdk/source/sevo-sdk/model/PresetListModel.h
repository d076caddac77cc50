#pragma once

#include "sevo-sdk/model/SignalChainModel.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::model
{

/// The amplifier's preset slots in slot order (index 0 is the first slot). A value type whose slots
/// hold shared read-only presets: a plain copy shares the presets themselves, and storing into a
/// slot puts a new preset there, so every other list holding the old one keeps it unchanged.
/// `copy` shares nothing.
class PresetListModel
{
public:
    using SharedPreset = std::shared_ptr<const SignalChainModel>;
    using SharedPresets = std::vector<SharedPreset>;

    size_t size() const { return presets.size(); }
    /// The slots' presets themselves, never null.
    const SharedPresets& sharedPresets() const { return presets; }
    /// Plain copies of the presets in slot order (they share parameter objects with the list's).
    std::vector<SignalChainModel> signalChainModels() const;
    const SignalChainModel& signalChainModel(size_t index) const;
    /// The compact document text of the preset at the index.
    std::string presetJson(size_t index) const;

    /// A copy of the preset (sharing its parameter objects) goes into the list.
    void append(SignalChainModel preset);
    void replace(size_t index, SignalChainModel preset);
    void swap(size_t a, size_t b);
    /// Takes the preset at `from` out and puts it back before the preset that stood at `to`;
    /// `to` may equal size (the end).
    void move(size_t from, size_t to);
    void clear() { presets.clear(); }
    /// A deep copy: every preset cloned.
    PresetListModel copy() const;

protected:
    SharedPresets presets;
};

} // namespace kvex::sevo::model
