// Xlib's own declarations are needed here: the window system header comes with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "application/ui/toolkit/WindowEventQueue.h"

namespace kvex::sevo::ui
{

void takeInQueuedWindowEvents()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    // Events come only to windows: without one there is nothing to take in.
    auto* peer = juce::ComponentPeer::getNumPeers() > 0 ? juce::ComponentPeer::getPeer(0) : nullptr;
    if (display == nullptr || peer == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x11->xEventsQueued(display, QueuedAlready) == 0)
        return;
    // A client message of a type of our own: JUCE's window handling passes it by.
    static const Atom wakeType =
        juce::XWindowSystemUtilities::Atoms::getCreating(display, "SEVO_TAKE_IN_EVENTS");
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = reinterpret_cast<::Window>(peer->getNativeHandle());
    wake.xclient.message_type = wakeType;
    wake.xclient.format = 32;
    // No event mask: the server hands it to the window's own client, this process.
    x11->xSendEvent(display, wake.xclient.window, False, NoEventMask, &wake);
    x11->xFlush(display);
#endif
}

} // namespace kvex::sevo::ui
