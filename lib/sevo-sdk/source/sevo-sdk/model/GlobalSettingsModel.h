#pragma once

#include "sevo-sdk/util/ISerializable.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace kvex::sevo::model
{

/// Amplifier-wide settings outside any preset: the USB gain and the presets of the
/// footswitch's quick-access slots. Its JSON form is the "settings" object of a backup.
class GlobalSettingsModel : public kvex::ISerializable
{
public:
    /// A quick-access slot with no preset assigned.
    static constexpr uint64_t noSlot = std::numeric_limits<uint64_t>::max();

    GlobalSettingsModel() = default;
    GlobalSettingsModel(const GlobalSettingsModel&) = default;
    GlobalSettingsModel& operator=(const GlobalSettingsModel&) = default;
    ~GlobalSettingsModel() override = default;

    /// USB gain in decibels.
    float usbGain() const { return gain; }
    /// 0-based preset index per quick-access slot.
    std::vector<uint64_t> qaSlots() const { return slots; }
    /// The slot's preset, or noSlot beyond the list.
    uint64_t qaSlot(size_t index) const;

    /// Writes "usb_gain" and "qa_slots" (1-based preset numbers).
    void serialize(nlohmann::json& json) const override;
    void deserialize(const nlohmann::json& json) override;

protected:
    float gain = 0.0f;
    std::vector<uint64_t> slots;
};

} // namespace kvex::sevo::model
