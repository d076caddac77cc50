// Xlib's own declarations: the window system header comes with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/QueuedKey.h"

namespace kvex::sevo::test
{
namespace
{
// X.h's KeyPress, which JUCE's header takes back (the name is JUCE's own class).
constexpr int keyPressEvent = 2;
} // namespace

int queueDownKeyBehindARoundTrip(juce::Component& window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return 0;
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent key{};
    key.xkey.type = keyPressEvent;
    key.xkey.display = display;
    key.xkey.window = reinterpret_cast<::Window>(peer->getNativeHandle());
    key.xkey.root = x11->xRootWindow(display, x11->xDefaultScreen(display));
    key.xkey.keycode = x11->xKeysymToKeycode(display, XK_Down);
    key.xkey.same_screen = True;
    // No event mask: the server hands it to the window's own client, this process.
    x11->xSendEvent(display, key.xkey.window, False, NoEventMask, &key);
    x11->xSync(display, False);
    return x11->xEventsQueued(display, QueuedAlready);
}

} // namespace kvex::sevo::test
