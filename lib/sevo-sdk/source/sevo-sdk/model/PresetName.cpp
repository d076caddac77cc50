/*
 * Holds a preset's two texts side by side and never derives one from the other; the line methods
 * return each text whole as the single line. A derived kind changes the layout by overriding the
 * virtual methods, while the texts stay in this base.
 */
#include "sevo-sdk/model/PresetName.h"

#include "sevo-sdk/util/TextUtilities.h"

#include <utility>

namespace kvex::sevo::interface
{

PresetName::PresetName(std::string displayName, std::string deviceName)
    : display(std::move(displayName))
    , device(std::move(deviceName))
{
}

std::unique_ptr<PresetName> PresetName::clone() const
{
    return std::make_unique<PresetName>(*this);
}

const PresetName& PresetName::emptyName()
{
    static const PresetName empty{"", ""};
    return empty;
}

const std::string& PresetName::displayName() const
{
    return display;
}

const std::string& PresetName::deviceName() const
{
    return device;
}

std::string PresetName::trimmedDeviceName() const
{
    return util::trim(device);
}

int PresetName::lineCount() const
{
    return 1;
}

int PresetName::charactersPerLine() const
{
    return 31;
}

std::string PresetName::allowedCharacters() const
{
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz '_0123456789";
}

std::vector<std::string> PresetName::deviceNameLines() const
{
    return {device};
}

std::vector<std::string> PresetName::displayNameLines() const
{
    return {display};
}

// Each line is followed by a space, the last one included: "Lead" and "Solo" give "Lead Solo ",
// and no lines give an empty text.
std::string PresetName::joinLines(const std::vector<std::string>& lines) const
{
    std::string joined;
    for (const auto& line : lines)
    {
        joined += line;
        joined += ' ';
    }
    return joined;
}

} // namespace kvex::sevo::interface
