/*
 * Builds the main window around a root view, sizes it to the display and centres it. The
 * constructor's order matters: title bar and limits come first, then the content size is derived
 * from the user area and frame, and only then can the finished window be centred. Closing the
 * window asks the application to quit instead of destroying the window here.
 */
#include "ui/shell/CorvaneStandaloneWindow.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::ui
{
namespace
{

// Stands in for the root view until the shell's views are built into the window.
class PlaceholderRootView : public juce::Component
{
public:
    PlaceholderRootView() { setComponentID("RootView"); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff1e2021)); }
};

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
    auto view = std::make_unique<PlaceholderRootView>();
    // The plain pointer is taken before release hands ownership to the window, so it is valid only
    // as long as the content component is.
    rootView = view.get();

    setUsingNativeTitleBar(true);
    setResizeLimits(WindowGeometry::minimumWidth, WindowGeometry::minimumHeight, WindowGeometry::maximumWidth,
                    WindowGeometry::maximumHeight);
    setResizable(true, true);

    view->setBounds(WindowGeometry::initialContent(mainUserArea(), frameSize()));
    // The second argument makes the window resize itself to fit the view's bounds, so the bounds
    // have to be set beforehand.
    setContentOwned(view.release(), true);
    centreOnDisplay();
    setComponentID(componentId);
}

CorvaneStandaloneWindow::~CorvaneStandaloneWindow()
{
    // The root view goes before the models it shows.
    clearContentComponent();
}

void CorvaneStandaloneWindow::closeButtonPressed()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

void CorvaneStandaloneWindow::handOverCommandLine(const std::string& commandLine)
{
    spdlog::info("Command line handed over ({} bytes)", commandLine.size());
}

bool CorvaneStandaloneWindow::isFlashing() const
{
    return false;
}

// Gives an empty frame when there is no native peer or the system has not reported its border
// sizes. Mind the order: top, left, bottom, right.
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

void CorvaneStandaloneWindow::centreOnDisplay()
{
    // Uses the display the window is on, falling back to the primary one.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    const auto userArea = display != nullptr ? display->userArea : mainUserArea();
    const auto position = WindowGeometry::centredPosition(userArea, frameSize(), getWidth(), getHeight());
    setBounds(position.x, position.y, getWidth(), getHeight());
}

} // namespace kvex::sevo::ui
