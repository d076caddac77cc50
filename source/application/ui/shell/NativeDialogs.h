#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kvex::sevo::ui
{

// The desktop's own file choosers and message boxes, asynchronous: the answer arrives in a callback
// on the message thread. Tests answer them with a fake.
class NativeDialogs
{
public:
    // The chosen file, or a default-constructed one when the user cancelled.
    using FileCallback = std::function<void(const juce::File&)>;

    virtual ~NativeDialogs() = default;

    // Asks before an existing file is overwritten.
    virtual void chooseFileToSave(const juce::String& title, const juce::String& pattern,
                                  FileCallback done) = 0;
    virtual void chooseFileToOpen(const juce::String& title, const juce::String& pattern,
                                  FileCallback done) = 0;
    // A box with an OK button only.
    virtual void showMessageBox(const juce::String& title, const juce::String& message) = 0;
};

// The JUCE implementation: one chooser at a time, kept alive while it shows.
class JuceNativeDialogs : public NativeDialogs
{
public:
    void chooseFileToSave(const juce::String& title, const juce::String& pattern, FileCallback done) override;
    void chooseFileToOpen(const juce::String& title, const juce::String& pattern, FileCallback done) override;
    void showMessageBox(const juce::String& title, const juce::String& message) override;

private:
    void launch(const juce::String& title, const juce::String& pattern, int flags, FileCallback done);

    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace kvex::sevo::ui
