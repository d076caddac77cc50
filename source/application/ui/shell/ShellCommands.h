#pragma once

#include "application/ui/shell/CommandTable.h"
#include "application/ui/shell/NativeDialogs.h"
#include "application/ui/shell/PresetExporter.h"
#include "application/ui/toolkit/ScrollingTextWindow.h"

#include <nlohmann/json.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

// What the command target answers: the table's infos under the models' current conditions, and
// the actions. Export, the two firmware updates and the About and licence windows are carried out
// here; every other command is handed to the owner (a model call or a dialog flow of the root view).
class ShellCommands
{
public:
    static constexpr const char* firmwareVersion = "2.0.6";
    static constexpr const char* firmwareChooserTitle = "Select a firmware file...";
    static constexpr const char* firmwarePattern = "*.bin";
    static constexpr const char* updateFailedTitle = "Update Failed";
    static constexpr const char* updateFailedText = "Could not start the firmware upate process!\n\n";
    static constexpr const char* noFirmwareTitle = "No Firmware Available";
    static constexpr const char* noFirmwareText = "This editor carries no firmware image for this amplifier.";
    static constexpr const char* licenceTitle = "Licensing";

    // What the built-in image lookup found.
    struct BuiltInImage
    {
        // Empty when there is nothing to write.
        std::vector<std::uint8_t> bytes;
        // The amplifiers waiting in firmware-update mode: an image is looked up for exactly one.
        std::size_t waiting = 0;
    };

    struct Context
    {
        std::function<CommandConditions()> conditions;
        // Runs every command not carried out here.
        std::function<void(CommandID)> runCommand;
        // The preset document of the chain shown (export).
        std::function<std::string()> presetDocument;
        std::function<void(const juce::String& title, const juce::String& message)> showError;
        // The built-in image for the one amplifier in firmware-update mode.
        std::function<BuiltInImage()> builtInFirmware;
        // Several amplifiers wait in firmware-update mode: the root view's own notice of it.
        std::function<void()> multipleUpdateDevices;
        // Start the updater; they throw std::exception when it cannot start.
        std::function<void(const std::vector<std::uint8_t>& image)> updateFromData;
        std::function<void(const juce::File& file)> updateFromFile;
        // A usage event.
        std::function<void(const std::string& name, const nlohmann::json& properties)> track;
        // The screen centre of the root view, where the About and licence windows open.
        std::function<juce::Point<int>()> screenCentre;
        // The About window, built at the given centre (it needs the image catalog and settings).
        std::function<std::unique_ptr<juce::DocumentWindow>(juce::Point<int> centre)> makeAboutWindow;
    };

    ShellCommands(NativeDialogs& dialogs, Context context);
    ~ShellCommands();

    // For owners whose conditions and commands need the owner itself, set after construction.
    void setConditions(std::function<CommandConditions()> conditions)
    {
        context.conditions = std::move(conditions);
    }
    void setCommandRunner(std::function<void(CommandID)> runner) { context.runCommand = std::move(runner); }

    void getAllCommands(juce::Array<juce::CommandID>& commands) const;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) const;
    // False for an id not in the table.
    bool perform(juce::CommandID id);

    void showAbout();
    void showLicences();

    juce::DocumentWindow* getAboutWindow() const { return aboutWindow.get(); }
    ScrollingTextWindow* getLicenceWindow() const { return licenceWindow.get(); }

private:
    void updateFromBuiltInImage();
    void tellWhyNothingIsWritten(std::size_t waiting) const;
    void browseForFirmware();
    void reportStartFailure(const std::exception& error);
    // `finished` is called with the window once its modal state has ended, unless it is gone.
    void showModal(juce::DocumentWindow& window, std::function<void(juce::Component*)> finished);

    NativeDialogs& dialogs;
    Context context;
    PresetExporter exporter;
    std::unique_ptr<juce::DocumentWindow> aboutWindow;
    std::unique_ptr<ScrollingTextWindow> licenceWindow;
    // Last: checked by callbacks that may arrive after this object has gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace kvex::sevo::ui
