#pragma once

#include "application/ui/shell/WindowGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kvex::sevo::ui
{

// Keeps the main window's first size inside the screen it opens on. The window manager tells the
// frame only once the window is mapped, so the first size allows for an estimated frame; when the
// real one is known the window is fitted once more, unless the user has resized it by then.
class WindowFitter
{
public:
    // What the fitter needs of the window.
    class Window
    {
    public:
        virtual ~Window() = default;
        // The user area of the display the window is (or will be) on.
        virtual juce::Rectangle<int> userArea() const = 0;
        // The frame the window manager reports; empty until it has.
        virtual std::optional<WindowGeometry::Frame> knownFrame() const = 0;
        virtual juce::Rectangle<int> contentBounds() const = 0;
        // Sets the lower size limits and the content's size, and centres the window.
        virtual void applyFit(juce::Point<int> minimum, juce::Rectangle<int> content) = 0;
    };

    explicit WindowFitter(Window& window);

    // The first size, at construction.
    void fitFirst();
    // Looks for the frame again; true once nothing more is to be done (fitted, or resized by the user).
    bool frameChecked();

private:
    void fit(WindowGeometry::Frame frame);

    Window& window;
    juce::Rectangle<int> fitted;
};

} // namespace kvex::sevo::ui
