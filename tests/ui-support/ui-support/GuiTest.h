#pragma once

// Shared support for the editor's GUI tests.
//
// In a test area's CMakeLists.txt:
//
//     sevo_add_test_area(my-area LINKS sevo_app sevo_ui_test_support GUI)
//
//   GUI       main() holds a juce::ScopedJuceInitialiser_GUI: the test thread is the message thread,
//             timers and callAsync work, components are built and painted headless.
//   JUCE_APP  main() is a JUCEApplication that runs the tests while it starts; use it (with
//             XVFB) for tests that put windows on the desktop, since JUCE installs its X error
//             handlers only for an application (under GUI, Xlib's default handler ends the process
//             on the first BadAtom). GUI with XVFB suits tests that only need displays.
//   XVFB      every test, and the test listing, runs under xvfb-run -a -s "-screen 0 1920x1080x24".
//             Without it there is no display: Desktop::getDisplays() is empty. Under Xvfb JUCE prints
//             "ERROR: X returned BadAtom ..." lines for window properties it asks for; they do no harm.
//
// In a test:
//
//     #include "ui-support/GuiTest.h"
//     using namespace kvex::sevo::test;
//
//     ASSERT_TRUE(pumpUntil([&] { return loaded; }));          // runs the message loop meanwhile
//     const juce::Image picture = paintToImage(component);     // the component's own size
//     EXPECT_TRUE(pixelIs(picture, 10, 4, juce::Colour(0xff2b2f30)));
//     EXPECT_TRUE(regionIs(picture, {0, 0, 98, 2}, juce::Colour(0xff2b2f30)));
//     savePng(picture, "/tmp/look.png");                       // to look at it while writing a test
//
// Mouse events for gestures and mouse listeners (see mouseEvent below) are synthesized and handed
// to the listener directly; a component on the desktop (JUCE_APP and XVFB) can instead be driven
// through its peer with sendMouse, which takes JUCE's whole dispatch path.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace kvex::sevo::test
{

// Runs the message loop in short slices until the predicate holds; false when the timeout (a safety
// net for a broken test, never a measurement) passes first. The predicate is checked first.
// Call it from the test body, never from inside a posted call or timer callback: JUCE's Linux loop
// loses track of its own state when a loop runs nested in one of its callbacks.
bool pumpUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// Delivers the messages already posted (callAsync, repaints, ...) and returns.
void pumpPending();

// Paints the component and its children, as on screen, into a new ARGB image of its own size times
// the scale (transparent where nothing is drawn).
juce::Image paintToImage(juce::Component& component, float scale = 1.0f);

// The pixel, unpremultiplied.
juce::Colour pixelAt(const juce::Image& image, int x, int y);

// Each of the four channels within the tolerance of the expected colour.
bool sameArgb(juce::Colour actual, juce::Colour expected, int tolerance = 0);

// One pixel's colour, with both colours as ARGB hex on failure.
::testing::AssertionResult pixelIs(const juce::Image& image, int x, int y, juce::Colour expected,
                                   int tolerance = 0);

// Every pixel of the area has the colour; on failure, the first that does not.
::testing::AssertionResult regionIs(const juce::Image& image, juce::Rectangle<int> area,
                                    juce::Colour expected, int tolerance = 0);

// "0xAARRGGBB".
std::string argbText(juce::Colour colour);

// Writes the image as PNG; false when the file cannot be written.
bool savePng(const juce::Image& image, const juce::File& file);

// A mouse event as JUCE hands it to a component's mouse listeners: the position is relative to
// `target`; `pressedOn` is the component on which the press began (may be null); the mouse-down
// time identifies the press (use the same one for its release).
juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position,
                            juce::ModifierKeys modifiers, juce::Component* pressedOn,
                            juce::Time mouseDownTime);

// Moves the mouse to the position (relative to the component) with the given buttons and keys held,
// through the peer of the component's top-level window, as the windowing system would. The window
// must be on the desktop (JUCE_APP with XVFB). False when there is no peer.
bool sendMouse(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers);

} // namespace kvex::sevo::test
