#pragma once

#include "application/ui/shell/NativeDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace kvex::sevo::ui
{

// "Export Preset": the shown preset, as its compact JSON document, into a file the user chooses. The
// new text goes into a temporary file beside the target, which then replaces the target whole, so
// a failed write leaves an old file as it was, and is reported.
class PresetExporter
{
public:
    static constexpr const char* chooserTitle = "Save preset...";
    static constexpr const char* pattern = "*.preset";
    static constexpr const char* failureTitle = "Export Failed";

    struct Hooks
    {
        // The preset document of the chain shown, compact.
        std::function<std::string()> document;
        std::function<void(const juce::String& title, const juce::String& message)> showError;
    };

    PresetExporter(NativeDialogs& dialogs, Hooks hooks);

    // Asks for the file, then writes it; nothing happens when the chooser is cancelled.
    void run();

    // The text as written: 8-bit, no byte-order mark, line feeds as "\r\n".
    static std::string fileText(const std::string& document);
    // Writes through a temporary file renamed over the target; false, with the reason, on failure.
    static bool writeReplacing(const juce::File& target, const std::string& text, juce::String& error);

private:
    void write(const juce::File& target) const;

    NativeDialogs& dialogs;
    Hooks hooks;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace kvex::sevo::ui
