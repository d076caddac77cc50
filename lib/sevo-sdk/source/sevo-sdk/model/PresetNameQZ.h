#pragma once

#include "sevo-sdk/model/PresetName.h"

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{

/// Names of the QZ line: the amplifier shows two lines of 8 characters (16 in all) drawn from
/// letters, digits and space.
class PresetNameQZ : public PresetName
{
public:
    PresetNameQZ(std::string displayName, std::string deviceName);
    /// Takes the two texts of any name.
    explicit PresetNameQZ(const PresetName& other);

    /// Keeps the device name as given and derives the display name from it. With split, a
    /// 16-character name is read as its two display lines, so a word crossing the middle
    /// becomes two words.
    static std::unique_ptr<PresetNameQZ> fromDeviceName(const std::string& deviceName, bool split);
    /// Keeps the display name as given; the device name is its ASCII part upper-cased and
    /// made exactly 16 characters long.
    static std::unique_ptr<PresetNameQZ> fromDisplayName(const std::string& displayName);
    /// Short tokens that stay upper-case in display names ("OD" rather than "Od").
    static bool isKeptUpperToken(const std::string& token);

    std::unique_ptr<PresetName> clone() const override;
    int lineCount() const override;
    int charactersPerLine() const override;
    std::string allowedCharacters() const override;
    std::vector<std::string> deviceNameLines() const override;
    std::vector<std::string> displayNameLines() const override;
    std::string joinLines(const std::vector<std::string>& lines) const override;
};

} // namespace kvex::sevo::interface
