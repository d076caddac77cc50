#include "sevo-sdk/model/GlobalSettingsModel.h"

#include <cmath>

namespace kvex::sevo::model
{

namespace
{
// Slot numbers are 32-bit on the amplifier; a float is cut toward zero and, unlike a bare
// cast, a value outside that range is clamped rather than left undefined.
int32_t slotNumber(const nlohmann::json& element)
{
    if (element.is_number_float())
    {
        const double value = std::trunc(element.get<double>());
        if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        {
            return std::numeric_limits<int32_t>::min();
        }
        if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        {
            return std::numeric_limits<int32_t>::max();
        }
        return static_cast<int32_t>(value);
    }
    return element.get<int32_t>();
}

// 1-based number to 0-based index and back, wrapping in 32 bits like the amplifier's numbers:
// 0 (no preset) becomes the all-ones index, and every number read is written back unchanged.
uint64_t slotIndex(int32_t number)
{
    const auto index = static_cast<int32_t>(static_cast<uint32_t>(number) - 1u);
    return static_cast<uint64_t>(static_cast<int64_t>(index));
}

int32_t slotNumber(uint64_t index)
{
    return static_cast<int32_t>(static_cast<uint32_t>(index) + 1u);
}
} // namespace

uint64_t GlobalSettingsModel::qaSlot(size_t index) const
{
    return index < slots.size() ? slots[index] : noSlot;
}

void GlobalSettingsModel::serialize(nlohmann::json& json) const
{
    auto numbers = nlohmann::json::array();
    for (const uint64_t index : slots)
    {
        numbers.push_back(slotNumber(index));
    }
    json["qa_slots"] = std::move(numbers);
    json["usb_gain"] = static_cast<double>(gain);
}

void GlobalSettingsModel::deserialize(const nlohmann::json& json)
{
    gain = json.at("usb_gain").get<float>();
    slots.clear();
    const auto& numbers = json.at("qa_slots");
    if (numbers.is_null())
    {
        return;
    }
    for (const auto& element : numbers.get_ref<const nlohmann::json::array_t&>())
    {
        slots.push_back(slotIndex(slotNumber(element)));
    }
}

} // namespace kvex::sevo::model
