/*
 * Builds the editor's main window around one model and takes it down again in a fixed order. The
 * constructor makes the model, then the controller wired to it, then the root view, which the
 * window comes to own while rootView keeps a non-owning pointer. The window is fitted once at
 * construction, and a timer keeps checking for the native frame if its size isn't known yet. The
 * fitter reaches the window through userArea, knownFrame, contentBounds and applyFit.
 */
#include "application/root/CorvaneStandaloneWindow.h"

#include "application/root/App.h"
#include "application/root/ShellRootView.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::ui
{
namespace
{

juce::Rectangle<int> mainUserArea()
{
    // With no display at all (no X server) the window still gets its smallest size.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return {0, 0, WindowGeometry::minimumWidth, WindowGeometry::minimumHeight};
    return display->userArea;
}

} // namespace

CorvaneStandaloneWindow::CorvaneStandaloneWindow(const juce::String& title, juce::Colour backgroundColour)
    : juce::DocumentWindow(title, backgroundColour, juce::DocumentWindow::allButtons, true)
{
    app = std::make_unique<App>();
    // The update callback holds a plain pointer to the model, which stays valid because the
    // destructor resets the controller before the model.
    controller.emplace(
        SevoMainComponentController::Wiring{app->connectionManager(),
                                            [](juce::Component& view, int mask)
                                            {
                                                if (auto* shellView = dynamic_cast<ShellRootView*>(&view))
                                                    shellView->dismissDialogsFor(mask);
                                            },
                                            [model = app.get()](const model::ParameterModelUpdate& update)
                                            {
                                                model->signalChain().applyParameterUpdate(update);
                                            }});
    auto view = std::make_unique<ShellRootView>(*app);
    rootView = view.get();
    controller->setComponent(rootView.getComponent());
    controller->connectModel();

    setUsingNativeTitleBar(true);
    setResizable(true, true);

    // The window takes over the view here, so clearContentComponent() later deletes it and
    // rootView turns null by itself. The true argument resizes the window to the content, which
    // must happen before the first fit.
    setContentOwned(view.release(), true);
    fitter.fitFirst();
    if (!knownFrame())
        startTimer(framePollMs);
    controller->viewShown();
    setComponentID(componentId);
}

CorvaneStandaloneWindow::~CorvaneStandaloneWindow()
{
    // No tick may reach the fitter once the content starts to go.
    stopTimer();
    // The root view goes before the models it shows, then the controller's subscriptions.
    clearContentComponent();
    controller.reset();
    app.reset();
}

void CorvaneStandaloneWindow::closeButtonPressed()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

void CorvaneStandaloneWindow::handOverCommandLine(const std::string& commandLine)
{
    spdlog::info("Command line handed over ({} bytes)", commandLine.size());
    app->corvaneConnect().authenticate(commandLine);
}

bool CorvaneStandaloneWindow::isFlashing() const
{
    // A root view that is already gone gives a null pointer, which the cast passes on, so the
    // answer is then false.
    auto* shellView = dynamic_cast<ShellRootView*>(rootView.getComponent());
    return shellView != nullptr && shellView->getFirmwareUpdater().isFlashing();
}

WindowGeometry::Frame CorvaneStandaloneWindow::frameSize() const
{
    const auto* peer = getPeer();
    if (peer == nullptr)
        return {};
    const auto frame = peer->getFrameSizeIfPresent();
    if (!frame)
        return {};
    return {frame->getTop(), frame->getLeft(), frame->getBottom(), frame->getRight()};
}

juce::Rectangle<int> CorvaneStandaloneWindow::userArea() const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    return display != nullptr ? display->userArea : mainUserArea();
}

std::optional<WindowGeometry::Frame> CorvaneStandaloneWindow::knownFrame() const
{
    const auto* peer = getPeer();
    const auto frame =
        peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize{};
    // A native frame of zero size counts as not yet reported. A title bar of 30 with no side
    // borders is enough to make it known.
    if (!frame || (frame->getTopAndBottom() == 0 && frame->getLeftAndRight() == 0))
        return std::nullopt;
    return frameSize();
}

juce::Rectangle<int> CorvaneStandaloneWindow::contentBounds() const
{
    const auto* content = getContentComponent();
    return content != nullptr ? content->getLocalBounds() : juce::Rectangle<int>();
}

void CorvaneStandaloneWindow::applyFit(juce::Point<int> minimum, juce::Rectangle<int> content)
{
    // The new limits come first, so the placement in centreOnDisplay() is made under them.
    setResizeLimits(minimum.x, minimum.y, WindowGeometry::maximumWidth, WindowGeometry::maximumHeight);
    if (auto* shown = getContentComponent())
        shown->setBounds(content);
    centreOnDisplay();
}

void CorvaneStandaloneWindow::timerCallback()
{
    // The counter drops only on ticks where the frame check fails. Starting at 50 with 100 ms
    // between ticks, the fiftieth failure reaches 0 and ends the polling after about five seconds.
    if (fitter.frameChecked() || --framePollsLeft <= 0)
        stopTimer();
}

void CorvaneStandaloneWindow::centreOnDisplay()
{
    const auto position = WindowGeometry::centredPosition(userArea(), frameSize(), getWidth(), getHeight());
    setBounds(position.x, position.y, getWidth(), getHeight());
}

} // namespace kvex::sevo::ui
