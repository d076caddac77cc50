/*
 * Merges a look description into a unit's layout and picks the knob arrangement for a number of
 * knobs. Plain fields are read here, while each nested object goes to the reader of its own part.
 */
#include "application/assets/module_layout/SkeuoLayout.h"

#include "application/assets/module_layout/LayoutFields.h"
#include "sevo-sdk/util/Logging.h"

namespace kvex::sevo::ui
{

void SkeuoLayout::serialize(nlohmann::json&) const {}

void SkeuoLayout::deserialize(const nlohmann::json& json)
{
    if (!json.is_object())
    {
        return;
    }
    layoutfields::readText(json, "background", background);
    layoutfields::readText(json, "thumbnail", thumbnail);
    layoutfields::readFlag(json, "isCorvane", isCorvane);
    if (const auto found = json.find("detailAlignment"); found != json.end())
    {
        const auto text = found->get<std::string>();
        // An unknown word centres the detail; only an absent key keeps the former alignment.
        detailAlignment = text == "right"  ? DetailAlignment::right
                          : text == "left" ? DetailAlignment::left
                                           : DetailAlignment::center;
    }
    if (const auto found = json.find("indicator"); found != json.end())
    {
        // The part merges as well, so an object holding just "x" moves the lamp sideways and keeps
        // its type and "y".
        indicator.deserialize(*found);
    }
    if (const auto found = json.find("knobs"); found != json.end())
    {
        knobs.deserialize(*found);
    }
    if (const auto found = json.find("stomp"); found != json.end())
    {
        stomp.deserialize(*found);
    }
    if (const auto found = json.find("banner"); found != json.end())
    {
        banner.deserialize(*found);
    }
}

// List order decides, not the tightest fit: with capacities 4, 8 and -1, a count of 6 gets the
// second, but with -1 first every count would get that one.
std::shared_ptr<ItemLayout> SkeuoLayout::layoutForKnobCount(std::uint64_t count) const
{
    for (const auto& layout : knobLayouts)
    {
        const auto capacity = layout->capacity();
        // Sign-extended and compared unsigned, so any negative capacity takes every count.
        if (capacity == -1 || static_cast<std::uint64_t>(static_cast<std::int64_t>(capacity)) >= count)
        {
            return layout;
        }
    }
    SEVO_LOG(spdlog::level::warn, "kvex::sevo::ui::SkeuoLayout::layoutForKnobCount",
             "no layout for {} items found, returning 1 row", count);
    // One row with max -1 has capacity -1, so this fallback holds any count; it is not added to
    // knobLayouts.
    return std::make_shared<ItemLayout>(1, -1);
}

} // namespace kvex::sevo::ui
