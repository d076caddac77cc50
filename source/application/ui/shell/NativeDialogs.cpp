/*
 * Turns each file request into one asynchronous JUCE file chooser: the two public choosers differ
 * only in their flags, and launch opens the dialog and passes its result to the caller's callback.
 */
#include "application/ui/shell/NativeDialogs.h"

namespace kvex::sevo::ui
{

void JuceNativeDialogs::chooseFileToSave(const juce::String& title, const juce::String& pattern,
                                         FileCallback done)
{
    launch(title, pattern,
           juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
               juce::FileBrowserComponent::warnAboutOverwriting,
           std::move(done));
}

void JuceNativeDialogs::chooseFileToOpen(const juce::String& title, const juce::String& pattern,
                                         FileCallback done)
{
    launch(title, pattern, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
           std::move(done));
}

void JuceNativeDialogs::showMessageBox(const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message);
}

void JuceNativeDialogs::launch(const juce::String& title, const juce::String& pattern, int flags,
                               FileCallback done)
{
    // Assigning destroys the previous chooser, so a second request while a dialog is open ends
    // that dialog, and its callback is not called. The empty File leaves the starting folder to
    // JUCE.
    chooser = std::make_unique<juce::FileChooser>(title, juce::File(), pattern);
    // The chooser belongs to this object and ends with it, so its callback cannot outlive it.
    chooser->launchAsync(flags, [done = std::move(done)](const juce::FileChooser& finished)
                         { done(finished.getResult()); });
}

} // namespace kvex::sevo::ui
