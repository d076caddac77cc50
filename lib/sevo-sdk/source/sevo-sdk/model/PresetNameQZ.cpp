/*
 * Converts between the fixed-length text an amplifier stores and the mixed-case name shown to the
 * user. From device to display, the text is cut into words, each word is title-cased unless it is
 * a kept token, and single spaces join them. The way back starts from the display text and fits it
 * to the device length. The line methods work on the device text in steps of charactersPerLine().
 */
#include "sevo-sdk/model/PresetNameQZ.h"

#include "sevo-sdk/util/TextUtilities.h"

#include <set>
#include <utility>

namespace kvex::sevo::interface
{

namespace
{
constexpr size_t deviceNameLength = 16;

// Bytes above 0x7F match neither this nor isPunct, so the parts of a multi-byte UTF-8 character
// stay inside their token.
bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Classic-locale punctuation: the printable ASCII bytes that are neither letters nor digits.
bool isPunct(unsigned char c)
{
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

char lower(unsigned char c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> result;
    std::string current;
    for (const unsigned char c : text)
    {
        if (isSpace(c) || isPunct(c))
        {
            if (!current.empty())
            {
                result.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // token is gathered.
                current.clear();
            }
        }
        else
        {
            current.push_back(static_cast<char>(c));
        }
    }
    if (!current.empty())
    {
        result.push_back(std::move(current));
    }
    return result;
}

std::string titleCase(const std::string& token)
{
    std::string result = util::toUpper(token.substr(0, 1));
    for (size_t i = 1; i < token.size(); ++i)
    {
        result.push_back(lower(static_cast<unsigned char>(token[i])));
    }
    return result;
}

std::string displayFromDevice(const std::string& deviceName, bool split)
{
    std::string copy = deviceName;
    if (split && copy.size() == deviceNameLength)
    {
        // The newline counts as a space in tokens(), which parts the words at the line break: "BIG
        // LEADOD TONE " becomes "Big Lead OD Tone", where without split it would be "Big Leadod
        // Tone".
        copy.insert(deviceNameLength / 2, 1, '\n');
    }
    std::string display;
    for (const auto& token : tokens(copy))
    {
        if (!display.empty())
        {
            display += ' ';
        }
        display += PresetNameQZ::isKeptUpperToken(token) ? token : titleCase(token);
    }
    return display;
}
} // namespace

PresetNameQZ::PresetNameQZ(std::string displayName, std::string deviceName)
    : PresetName(std::move(displayName), std::move(deviceName))
{
}

PresetNameQZ::PresetNameQZ(const PresetName& other)
    : PresetName(other.displayName(), other.deviceName())
{
}

std::unique_ptr<PresetNameQZ> PresetNameQZ::fromDeviceName(const std::string& deviceName, bool split)
{
    return std::make_unique<PresetNameQZ>(displayFromDevice(deviceName, split), deviceName);
}

std::unique_ptr<PresetNameQZ> PresetNameQZ::fromDisplayName(const std::string& displayName)
{
    // Non-ASCII text goes first, so the resize counts one byte per character. "Clean" then gets 11
    // spaces, and a longer text loses what follows its 16th character.
    std::string device = util::toUpper(util::stripNonAscii(displayName));
    device.resize(deviceNameLength, ' ');
    return std::make_unique<PresetNameQZ>(displayName, std::move(device));
}

bool PresetNameQZ::isKeptUpperToken(const std::string& token)
{
    // Never destroyed: a device model's worker may still be naming presets while the process exits.
    static const auto* const keptUpper = new std::set<std::string>{"VH", "ZZ", "OD"};
    return keptUpper->count(token) != 0;
}

std::unique_ptr<PresetName> PresetNameQZ::clone() const
{
    return std::make_unique<PresetNameQZ>(*this);
}

int PresetNameQZ::lineCount() const
{
    return 2;
}

int PresetNameQZ::charactersPerLine() const
{
    return static_cast<int>(deviceNameLength) / lineCount();
}

std::string PresetNameQZ::allowedCharacters() const
{
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz 0123456789";
}

std::vector<std::string> PresetNameQZ::deviceNameLines() const
{
    const std::string& device = deviceName();
    const auto width = static_cast<size_t>(charactersPerLine());
    std::vector<std::string> lines;
    // The loop ends on the line count, so a short name still yields two lines. The start test
    // guards substr, which throws past the end: "CLEAN" gives "CLEAN" and an empty line.
    for (size_t start = 0; lines.size() < static_cast<size_t>(lineCount()); start += width)
    {
        lines.push_back(start < device.size() ? device.substr(start, width) : std::string());
    }
    return lines;
}

std::vector<std::string> PresetNameQZ::displayNameLines() const
{
    std::vector<std::string> lines = deviceNameLines();
    for (auto& line : lines)
    {
        line = util::capitalizeWords(line);
    }
    return lines;
}

std::string PresetNameQZ::joinLines(const std::vector<std::string>& lines) const
{
    const int width = charactersPerLine();
    std::string joined;
    for (const auto& line : lines)
    {
        const std::string trimmed = util::trim(line);
        // Padding to full width puts the next line at character 8, where deviceNameLines() cuts:
        // "Lead" gets 4 spaces before the second line.
        joined += util::padRight(trimmed, width - static_cast<int>(trimmed.size()));
    }
    return joined;
}

} // namespace kvex::sevo::interface
