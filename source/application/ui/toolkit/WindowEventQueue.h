#pragma once

namespace kvex::sevo::ui
{

// Xlib reads the display connection during any round trip (a pointer query, say) and keeps the
// events it finds on the way in a queue of its own. JUCE takes events in only when the connection
// turns readable, so an event queued that way waits for the next one the server sends: a key
// pressed while nothing else moves is never taken in. Whoever queries the display outside JUCE's
// event handling calls this afterwards; it makes the server send one event to this process when
// the queue holds any, and JUCE then takes in the whole queue. Another round trip may read that
// event in too before JUCE sees it: a caller that queries again calls again. Does nothing without
// a display or a window.
void takeInQueuedWindowEvents();

} // namespace kvex::sevo::ui
