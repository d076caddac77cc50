#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The main window's size limits, first content size and placement on a display's user area.
struct WindowGeometry
{
    static constexpr int minimumWidth = 1280;
    static constexpr int minimumHeight = 768;
    static constexpr int maximumWidth = 5120;
    static constexpr int maximumHeight = 2880;
    static constexpr int largestInitialWidth = 1440;
    static constexpr int largestInitialHeight = 856;

    // The native frame round the content (0 on every side until the window manager has said).
    struct Frame
    {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
    };
    // What the size allows for while the window manager has not yet said (it tells only once the
    // window is mapped): a title bar and borders as large as common desktops draw them.
    static constexpr Frame estimatedFrame{40, 8, 8, 8};

    // The content that fills the user area inside the frame, within the initial limits; where the
    // area is smaller than the lower limits, the window fits the area instead.
    static juce::Rectangle<int> initialContent(juce::Rectangle<int> userArea, Frame frame);
    // The lower size limits, lowered to what fits inside the frame on the area, so the window
    // manager lets the window fit the screen it opens on.
    static juce::Point<int> minimumContent(juce::Rectangle<int> userArea, Frame frame);
    // Centres a window of content size w x h on the user area, measured from the area's own origin,
    // so a display beside the first centres too; the title bar stays inside the area.
    static juce::Point<int> centredPosition(juce::Rectangle<int> userArea, Frame frame, int width,
                                            int height);
};

} // namespace kvex::sevo::ui
