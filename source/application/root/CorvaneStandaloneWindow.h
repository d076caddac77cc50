#pragma once

#include "application/ui/shell/SevoMainComponentController.h"
#include "application/ui/shell/WindowFitter.h"
#include "application/ui/shell/WindowGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>

namespace kvex::sevo::ui
{

class App;
class ShellRootView;

// The program's one top-level window: it shows the root view as its owned content, fixes its size
// limits, first size and placement, and turns its close button into a quit request.
class CorvaneStandaloneWindow : public juce::DocumentWindow, private juce::Timer, private WindowFitter::Window
{
public:
    static constexpr const char* componentId = "MainWindow";

    CorvaneStandaloneWindow(const juce::String& title, juce::Colour backgroundColour);
    ~CorvaneStandaloneWindow() override;

    void closeButtonPressed() override;

    // The native frame as the window manager reports it; 0 on every side until it has.
    WindowGeometry::Frame frameSize() const;
    // Places the window at the centre of the display that shows most of it.
    void centreOnDisplay();

    juce::Component* getRootView() const { return rootView.getComponent(); }
    App& getApp() { return *app; }
    SevoMainComponentController& getController() { return *controller; }

    // The command line of a later start (the account sign-in's redirect).
    void handOverCommandLine(const std::string& commandLine);
    // While the firmware updater writes an image the program must not quit.
    bool isFlashing() const;

private:
    // Fits the window once more when the window manager has told its frame.
    void timerCallback() override;
    juce::Rectangle<int> userArea() const override;
    std::optional<WindowGeometry::Frame> knownFrame() const override;
    juce::Rectangle<int> contentBounds() const override;
    void applyFit(juce::Point<int> minimum, juce::Rectangle<int> content) override;

    static constexpr int framePollMs = 100;
    // A window manager that has set no frame within this many polls sets none.
    static constexpr int framePollTicks = 50;
    int framePollsLeft = framePollTicks;
    WindowFitter fitter{*this};

    // The model, then the controller that wires it to the root view; the root view (the owned
    // content) goes first, then the controller's subscriptions, then the model.
    std::unique_ptr<App> app;
    std::optional<SevoMainComponentController> controller;
    juce::Component::SafePointer<juce::Component> rootView;
};

} // namespace kvex::sevo::ui
