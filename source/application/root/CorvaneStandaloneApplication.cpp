/*
 * Runs the standalone program from start to quit. A start first settles whether another instance
 * is already running: if so, it passes its command line on and ends, otherwise it goes on to the
 * agreement or straight to the main window, depending on whether an analytics id exists. Requests
 * to end the program by signal or by a declined agreement meet in one quit path, which can ask
 * whether the window is flashing. Callbacks look the application object up when they run instead
 * of capturing it, and do nothing if it has gone.
 */
#include "application/root/CorvaneStandaloneApplication.h"

#include "application/support/AppInfo.h"
#include "application/ui/shell/BuiltInTexts.h"
#include "application/ui/shell/QuitProcedure.h"
#include "connect-client/analytics/Analytics.h"

#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>

namespace kvex::sevo::ui
{
namespace
{

// Null when no application object exists or when it is of another class, so callers test the
// result before using it.
CorvaneStandaloneApplication* currentApplication()
{
    return dynamic_cast<CorvaneStandaloneApplication*>(juce::JUCEApplicationBase::getInstance());
}

juce::Point<int> mainDisplayCentre()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // Without a primary display this falls back to half the minimum window size, the centre of a
    // smallest window placed at the origin.
    if (display == nullptr)
        return {WindowGeometry::minimumWidth / 2, WindowGeometry::minimumHeight / 2};
    return display->userArea.getCentre();
}

// The second start has no window to show this in: the person or program that started it reads it on
// standard error.
void reportHandOverFailure(const char* what)
{
    // The argument has to complete both sentences: "did not answer in time" follows "holds the
    // lock but" in the log and "the editor already running" on standard error.
    spdlog::error("Another instance holds the lock but {}", what);
    std::fprintf(stderr, "%s: the editor already running %s; the command line was not passed on.\n",
                 AppInfo::applicationName().c_str(), what);
}

} // namespace

CorvaneStandaloneApplication::CorvaneStandaloneApplication()
{
    juce::PropertiesFile::Options options;
    options.applicationName = AppInfo::applicationName();
    options.filenameSuffix = ".settings";
    options.folderName = "";
    options.osxLibrarySubFolder = "Application Support";
    appProperties.setStorageParameters(options);
}

CorvaneStandaloneApplication::~CorvaneStandaloneApplication() = default;

const juce::String CorvaneStandaloneApplication::getApplicationName()
{
    return AppInfo::applicationName();
}

const juce::String CorvaneStandaloneApplication::getApplicationVersion()
{
    return AppInfo::versionString();
}

bool CorvaneStandaloneApplication::moreThanOneInstanceAllowed()
{
    // JUCE's own check would end a second start before initialise() runs. Allowing it here leaves
    // the decision to claimInstance(), which can report a failed hand-over and set the exit code.
    return true;
}

void CorvaneStandaloneApplication::initialise(const juce::String& commandLine)
{
    // A false result means quit() has already been called, so neither signal handling nor a window
    // may be set up.
    if (!claimInstance(commandLine))
        return;

    // The handler only posts; the work happens on the message thread, where windows may be
    // touched. SIGTERM and SIGINT take the same path as an ordinary quit request, so they don't
    // cut a flash short unasked.
    processSignals.emplace(std::initializer_list<int>{SIGTERM, SIGINT, SIGUSR1},
                           [](int signal)
                           {
                               juce::MessageManager::callAsync(
                                   [signal]
                                   {
                                       auto* application = currentApplication();
                                       if (application == nullptr)
                                           return;
                                       if (signal == SIGUSR1)
                                           application->userSignalReceived();
                                       else
                                           application->systemRequestedQuit();
                                   });
                           });

    if (analytics::hasAnalyticsId())
        openMainWindow();
    else
        showAgreement();
}

// Returns true when this start should carry on as the running program, false when it has handed
// over, or tried to, and is quitting.
bool CorvaneStandaloneApplication::claimInstance(const juce::String& commandLine)
{
    singleInstance.emplace(singleInstanceOptions());
    const auto role = singleInstance->start(
        [](std::string message)
        {
            juce::MessageManager::callAsync(
                [message = std::move(message)]
                {
                    // The text is decoded as UTF-8 because the sending side encodes it with
                    // toStdString(), which yields UTF-8.
                    if (auto* application = currentApplication())
                        application->anotherInstanceStarted(juce::String::fromUTF8(message.c_str()));
                });
        });
    switch (role)
    {
    case SingleInstance::Role::primary:
        return true;
    case SingleInstance::Role::failed:
        // A check that can't be made doesn't keep the program from starting; the price is that two
        // instances may then run side by side.
        spdlog::warn("Single instance check unavailable; running without hand-over");
        return true;
    case SingleInstance::Role::secondary:
        break;
    }
    const auto handOver = singleInstance->sendToPrimary(commandLine.toStdString());
    const bool handedOver = handOver == SingleInstance::HandOver::delivered;
    if (handOver == SingleInstance::HandOver::noAnswer)
        reportHandOverFailure("did not answer in time");
    else if (!handedOver)
        reportHandOverFailure("did not take the command line");
    singleInstance.reset();
    // Only a delivered command line gives exit code 0. With noAnswer, handedOver is false, the
    // timeout message is printed and the code is 1, so a calling script can tell.
    setApplicationReturnValue(handedOver ? 0 : 1);
    // quit() merely asks the message loop to stop and then returns, so the false below is what
    // keeps initialise() from going on.
    quit();
    return false;
}

void CorvaneStandaloneApplication::showAgreement()
{
    const auto centre = mainDisplayCentre();
    const auto text = texts::agreement();
    auto prompt = std::make_unique<ScrollingTextWindow>(
        centre.x, centre.y, agreementTitle, text,
        ScrollingTextWindow::measureTextHeight(text, ScrollingTextWindow::textWidth()), true);
    // The window shows its title in its own label; the name lets the desktop (and tests) tell it.
    prompt->setName(agreementTitle);
    agreementPrompt = std::move(prompt);
    agreementPrompt->setVisible(true);
    // The last argument, false, tells JUCE not to delete the window on dismissal: agreementPrompt
    // owns it and agreementFinished() releases it. With true it would be deleted twice.
    agreementPrompt->enterModalState(true,
                                     juce::ModalCallbackFunction::create(
                                         [](int result)
                                         {
                                             if (auto* application = currentApplication())
                                                 application->agreementFinished(result);
                                         }),
                                     false);
}

void CorvaneStandaloneApplication::agreementFinished(int result)
{
    agreementPrompt.reset();
    // Only a result of 1 opens the main window; every other value, however the prompt was
    // dismissed, ends the program.
    if (result == 1)
        openMainWindow();
    else
        systemRequestedQuit();
}

std::unique_ptr<CorvaneStandaloneWindow> CorvaneStandaloneApplication::createWindow()
{
    auto window = std::make_unique<CorvaneStandaloneWindow>(
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    return window;
}

void CorvaneStandaloneApplication::openMainWindow()
{
    auto replacement = createWindow();
    // The new window takes its place before the old one is destroyed, so mainWindow never points
    // to a window being torn down. On the first call the swapped-out pointer is null and the reset
    // does nothing.
    std::swap(mainWindow, replacement);
    replacement.reset();
    mainWindow->setVisible(true);
}

void CorvaneStandaloneApplication::shutdown()
{
    // The window goes first, so that settings changed while it closes would still be saved. After
    // a hand-over it was never created, and the reset has no effect.
    mainWindow.reset();
    appProperties.saveIfNeeded();
}

void CorvaneStandaloneApplication::anotherInstanceStarted(const juce::String& commandLine)
{
    // While the agreement is still showing there is no window to take the command line, and it
    // isn't queued for later.
    if (mainWindow == nullptr)
    {
        spdlog::info("Command line of a second start dropped: no main window yet");
        return;
    }
    mainWindow->handOverCommandLine(commandLine.toStdString());
}

bool CorvaneStandaloneApplication::isFlashing() const
{
    // Having no window counts as not flashing, so quitting from the agreement isn't held back.
    return mainWindow != nullptr && mainWindow->isFlashing();
}

void CorvaneStandaloneApplication::systemRequestedQuit()
{
    const QuitProcedure procedure(QuitProcedure::juceHooks(
        []
        {
            const auto* application = currentApplication();
            return application != nullptr && application->isFlashing();
        },
        quitRetry));
    // The callback leads back into this function, which builds a new procedure, so a repeated
    // attempt asks about flashing again instead of relying on the earlier answer.
    procedure.request(
        []
        {
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->systemRequestedQuit();
        });
}

} // namespace kvex::sevo::ui
