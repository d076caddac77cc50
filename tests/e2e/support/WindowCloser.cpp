/*
 * Holds one X connection and sends close requests over it as client messages. The constructor
 * creates the two protocol atoms that close() puts into each message.
 */
#include "support/WindowCloser.h"

#include <X11/Xlib.h>

namespace kvex::sevo::e2e
{

WindowCloser::WindowCloser()
    : display_(XOpenDisplay(nullptr))
{
    if (display_ == nullptr)
        return;
    // False for only_if_exists makes the server create the atom when it is missing.
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSync(display_, False);
}

WindowCloser::~WindowCloser()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

bool WindowCloser::close(const std::string& windowId) const
{
    if (display_ == nullptr || windowId.empty())
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::stoul(windowId));
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display_, event.xclient.window, False, NoEventMask, &event) != 0;
    // Xlib buffers requests; the sync returns once the server has processed the event.
    XSync(display_, False);
    return sent;
}

} // namespace kvex::sevo::e2e
