#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::test
{

// Sends the window's peer a Down key through the display server, then makes a round trip (as a
// pointer query does) that reads the key into Xlib's queue before JUCE's event handling sees the
// connection readable. Returns the number of events then waiting in that queue.
int queueDownKeyBehindARoundTrip(juce::Component& window);

} // namespace kvex::sevo::test
