/*
 * Converts a look's knob group to and from JSON on top of the base layer's fields. Size and label
 * position travel as words, and the label colour as hex text that parseColour packs into an ARGB
 * value. Reading merges, so absent keys leave the current values alone.
 */
#include "application/assets/module_layout/Knobs.h"

#include "application/assets/module_layout/LayoutFields.h"

#include <fmt/format.h>

namespace kvex::sevo::ui
{

juce::Colour Knobs::parseColour(const std::string& text)
{
    std::string digits = text;
    // Six-digit colours get an ff alpha in front: "#102030" becomes ff102030, while "80102030"
    // keeps its own alpha of 80.
    if (text.size() == 7 && text.front() == '#')
    {
        digits = "ff" + text.substr(1);
    }
    else if (text.size() == 6)
    {
        digits = "ff" + text;
    }
    std::uint32_t value = 0;
    for (const char c : digits)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
        {
            digit = c - '0';
        }
        else if (c >= 'a' && c <= 'f')
        {
            digit = c - 'a' + 10;
        }
        else if (c >= 'A' && c <= 'F')
        {
            digit = c - 'A' + 10;
        }
        if (digit >= 0)
        {
            // Each digit pushes the earlier ones up by four bits, so a ninth digit drives the
            // first out of the 32-bit value. Characters that are not hex digits never get here and
            // leave the value as it is.
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
    }
    return juce::Colour(value);
}

void Knobs::serialize(nlohmann::json& json) const
{
    Layer::serialize(json);
    json["size"] = size == KnobSize::small ? "small" : size == KnobSize::medium ? "medium" : "large";
    json["legend"] = legend;
    json["spacing"] = spacing;
    json["showInSignalChain"] = showInSignalChain;
    json["labelColor"] = fmt::format("{:x}", labelColor.getARGB());
    json["labelPosition"] = labelPosition == LabelPosition::top ? "top" : "bottom";
    json["labelInset"] = labelInset;
}

void Knobs::deserialize(const nlohmann::json& json)
{
    if (!json.is_object())
    {
        return;
    }
    Layer::deserialize(json);
    if (const auto found = json.find("size"); found != json.end())
    {
        // A present key always sets the size: any value other than the two words, even a number,
        // selects medium.
        size = *found == "small" ? KnobSize::small : *found == "large" ? KnobSize::large : KnobSize::medium;
    }
    layoutfields::readText(json, "legend", legend);
    layoutfields::readNumber(json, "spacing", spacing);
    layoutfields::readFlag(json, "showInSignalChain", showInSignalChain);
    if (const auto found = json.find("labelColor"); found != json.end())
    {
        // A value that is not text throws here, after the fields above have already been replaced.
        labelColor = parseColour(found->get<std::string>());
    }
    if (const auto found = json.find("labelPosition"); found != json.end())
    {
        labelPosition = *found == "top" ? LabelPosition::top : LabelPosition::bottom;
    }
    layoutfields::readNumber(json, "labelInset", labelInset);
}

} // namespace kvex::sevo::ui
