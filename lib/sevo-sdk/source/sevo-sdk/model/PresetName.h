#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{

/// A preset's name in its two forms: the display name the editor shows and the device name the
/// amplifier stores. The base rules fit a one-line display; each amplifier line overrides them.
/// Copying the object gives the base kind with the same two texts; clone keeps the kind.
class PresetName
{
public:
    PresetName(std::string displayName, std::string deviceName);
    PresetName(const PresetName&) = default;
    PresetName(PresetName&&) = default;
    PresetName& operator=(const PresetName&) = default;
    PresetName& operator=(PresetName&&) = default;
    virtual ~PresetName() = default;

    /// A copy of the same kind, with its rules.
    virtual std::unique_ptr<PresetName> clone() const;

    /// The process-wide name with both texts empty, for presets that have none.
    static const PresetName& emptyName();

    virtual const std::string& displayName() const;
    virtual const std::string& deviceName() const;
    virtual std::string trimmedDeviceName() const;
    virtual int lineCount() const;
    virtual int charactersPerLine() const;
    virtual std::string allowedCharacters() const;
    virtual std::vector<std::string> deviceNameLines() const;
    virtual std::vector<std::string> displayNameLines() const;
    /// Builds a device name from edited lines.
    virtual std::string joinLines(const std::vector<std::string>& lines) const;

private:
    std::string display;
    std::string device;
};

} // namespace kvex::sevo::interface
