#pragma once

#include "application/platform/ProcessSignals.h"
#include "application/platform/SingleInstance.h"
#include "application/root/CorvaneStandaloneWindow.h"
#include "application/ui/toolkit/DelayedExecute.h"
#include "application/ui/toolkit/ScrollingTextWindow.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace kvex::sevo::ui
{

// The process's JUCE application: the first-run agreement, the one main window, the hand-over of a
// later start's command line (the sign-in redirect) and the orderly quit.
class CorvaneStandaloneApplication : public juce::JUCEApplication
{
public:
    static constexpr const char* agreementTitle = "End User License Agreement";

    CorvaneStandaloneApplication();
    ~CorvaneStandaloneApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    // One editor per user is kept by our own lock and socket (JUCE's hand-over does nothing here and
    // its lock is shared by every user), so JUCE is told not to try.
    bool moreThanOneInstanceAllowed() override;
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    virtual std::unique_ptr<CorvaneStandaloneWindow> createWindow();

    void openMainWindow();

    CorvaneStandaloneWindow* getMainWindow() const { return mainWindow.get(); }
    ScrollingTextWindow* getAgreementPrompt() const { return agreementPrompt.get(); }

protected:
    // SIGUSR1 (the test editor's state dump); does nothing here. Message thread.
    virtual void userSignalReceived() {}
    // Where the single-instance folder lives; tests of the program point it elsewhere by
    // $XDG_RUNTIME_DIR.
    virtual SingleInstance::Options singleInstanceOptions() const { return {}; }

private:
    // False when another instance runs and has been handed the command line.
    bool claimInstance(const juce::String& commandLine);
    void showAgreement();
    void agreementFinished(int result);
    bool isFlashing() const;

    juce::ApplicationProperties appProperties;
    std::unique_ptr<CorvaneStandaloneWindow> mainWindow;
    std::unique_ptr<ScrollingTextWindow> agreementPrompt;
    std::optional<SingleInstance> singleInstance;
    DelayedExecute quitRetry;
    // Last: its thread posts calls to the members above.
    std::optional<ProcessSignals> processSignals;
};

} // namespace kvex::sevo::ui
