/*
 * Answers the shell's commands by id. perform checks the id against the table, then either acts
 * here or hands the command to the owner's runner. Both firmware paths end in an updater callback
 * and share reportStartFailure when it throws. The About and licence windows are owned here and
 * shown through showModal, whose completion destroys the window once it has closed. Answers that
 * arrive late, from the file chooser or a modal window, first check a weak token to alive.
 */
#include "application/ui/shell/ShellCommands.h"

#include "application/ui/shell/BuiltInTexts.h"

#include <exception>

namespace kvex::sevo::ui
{

// The exporter reads the context member, not the parameter, which has been moved from by then;
// this works because context is declared before exporter.
ShellCommands::ShellCommands(NativeDialogs& dialogsToUse, Context contextToUse)
    : dialogs(dialogsToUse)
    , context(std::move(contextToUse))
    , exporter(dialogsToUse, {context.presetDocument, context.showError})
{
}

// Members go in reverse order, so alive expires before the windows are destroyed and their
// completions find the token dead.
ShellCommands::~ShellCommands() = default;

void ShellCommands::getAllCommands(juce::Array<juce::CommandID>& commands) const
{
    CommandTable::getAllCommands(commands);
}

void ShellCommands::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) const
{
    CommandTable::fillInfo(id, context.conditions ? context.conditions() : CommandConditions{}, info);
}

bool ShellCommands::perform(juce::CommandID id)
{
    const auto& all = CommandTable::allCommands();
    // The id is checked before the cast, so the switch sees table commands and an unknown id is
    // refused.
    if (std::find(all.begin(), all.end(), id) == all.end())
        return false;
    switch (static_cast<CommandID>(id))
    {
    case updateFirmware:
        updateFromBuiltInImage();
        return true;
    case browseFirmware:
        browseForFirmware();
        return true;
    case exportPreset:
        exporter.run();
        return true;
    case about:
        showAbout();
        return true;
    case connectAmp:
    case disconnectAmp:
    case savePreset:
    case clearPreset:
    case renamePreset:
    case login:
    case logout:
    case newPreset:
    case copyPreset:
    case pastePreset:
    case duplicatePresetToMyAmp:
    case backup:
    case undo:
    case redo:
        break;
    }
    // Commands that broke out of the switch arrive here. True means the id was known, even if no
    // runner is set.
    if (context.runCommand)
        context.runCommand(static_cast<CommandID>(id));
    return true;
}

void ShellCommands::updateFromBuiltInImage()
{
    try
    {
        // Without a lookup the default result has no bytes and 0 waiting, which ends silently. The
        // lookup is inside the try, so its exceptions are reported too.
        const auto found = context.builtInFirmware ? context.builtInFirmware() : BuiltInImage{};
        if (found.bytes.empty())
        {
            tellWhyNothingIsWritten(found.waiting);
            return;
        }
        // Sent before the start, so a start that throws leaves both a started and a failed event.
        if (context.track)
            context.track("Firmware Update Started", {{"firmware_version", firmwareVersion}});
        context.updateFromData(found.bytes);
    }
    catch (const std::exception& error)
    {
        reportStartFailure(error);
    }
}

void ShellCommands::tellWhyNothingIsWritten(std::size_t waiting) const
{
    // None waiting (the amplifier left after the offer): nothing to write and nothing to tell.
    if (waiting == 0)
        return;
    // Example: 0 waiting has returned above, 3 brings the notice about several devices, and
    // exactly 1 falls through to the error.
    if (waiting >= 2)
    {
        if (context.multipleUpdateDevices)
            context.multipleUpdateDevices();
        return;
    }
    // The one amplifier's image is not in this build: say so rather than do nothing.
    if (context.showError)
        context.showError(noFirmwareTitle, noFirmwareText);
}

void ShellCommands::browseForFirmware()
{
    std::weak_ptr<bool> token = alive;
    dialogs.chooseFileToOpen(firmwareChooserTitle, firmwarePattern,
                             [this, token](const juce::File& chosen)
                             {
                                 // The token comes first, as this may be dangling; an empty File
                                 // means the user cancelled.
                                 if (token.expired() || chosen == juce::File())
                                     return;
                                 // The callback runs outside browseForFirmware, so it needs its
                                 // own try to keep an exception out of the dialog's code.
                                 try
                                 {
                                     context.updateFromFile(chosen);
                                 }
                                 catch (const std::exception& error)
                                 {
                                     reportStartFailure(error);
                                 }
                             });
}

void ShellCommands::reportStartFailure(const std::exception& error)
{
    if (context.track)
        context.track("Firmware Update Failed",
                      {{"firmware_version", firmwareVersion}, {"message", error.what()}});
    // what() is read as UTF-8 because JUCE's plain char constructor expects ASCII.
    dialogs.showMessageBox(updateFailedTitle,
                           juce::String(updateFailedText) + juce::String::fromUTF8(error.what()));
}

void ShellCommands::showModal(juce::DocumentWindow& window, std::function<void(juce::Component*)> finished)
{
    std::weak_ptr<bool> token = alive;
    // A replaced window's completion still runs (JUCE ends a destroyed window's modal state later):
    // it names its own window, so that it can never close the one that replaced it.
    juce::Component::SafePointer<juce::Component> shown(&window);
    window.setVisible(true);
    // The last argument stops JUCE from deleting the window when it is dismissed, since a
    // unique_ptr already owns it.
    window.enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [token, shown, finished = std::move(finished)](int)
                               {
                                   if (!token.expired() && shown != nullptr)
                                       finished(shown.getComponent());
                               }),
                           false);
}

void ShellCommands::showAbout()
{
    if (!context.makeAboutWindow)
        return;
    // One window at a time: a licence window opened from the earlier About goes with it.
    licenceWindow.reset();
    // The old window goes before the new one is built. If the factory returns null, no About
    // window remains.
    aboutWindow.reset();
    const auto centre = context.screenCentre ? context.screenCentre() : juce::Point<int>();
    aboutWindow = context.makeAboutWindow(centre);
    if (aboutWindow == nullptr)
        return;
    showModal(*aboutWindow,
              [this](juce::Component* closed)
              {
                  if (aboutWindow.get() == closed)
                      aboutWindow.reset();
              });
}

void ShellCommands::showLicences()
{
    licenceWindow.reset();
    const auto centre = context.screenCentre ? context.screenCentre() : juce::Point<int>();
    const auto text = texts::licences();
    // The height is measured for the same text at the window's own text width, so both calls must
    // be given the same string.
    licenceWindow = std::make_unique<ScrollingTextWindow>(
        centre.x, centre.y, licenceTitle, text,
        ScrollingTextWindow::measureTextHeight(text, ScrollingTextWindow::textWidth()), false);
    licenceWindow->setName(licenceTitle);
    // Asked for from the About window, it opens over it and closes back to it.
    showModal(*licenceWindow,
              [this](juce::Component* closed)
              {
                  // The comparison must precede the reset, after which closed no longer points to
                  // a live window.
                  if (licenceWindow.get() != closed)
                      return;
                  licenceWindow.reset();
                  if (aboutWindow != nullptr && aboutWindow->isShowing())
                      aboutWindow->toFront(true);
              });
}

} // namespace kvex::sevo::ui
