#pragma once

#include <string>

struct _XDisplay;

namespace kvex::sevo::e2e
{

// The part of a window manager that closes windows, for a display that runs none (Xvfb): while this
// lives, the atoms of the close protocol exist, so a program started meanwhile offers that protocol
// on its windows (toolkits look the atoms up only if they exist, and a display without a window
// manager has none of them); close() then asks a window to close as its close button does.
class WindowCloser
{
public:
    WindowCloser();
    ~WindowCloser();
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

    // False when the display could not be reached.
    bool ready() const { return display_ != nullptr; }
    // Sends the window (an id as xdotool prints it) the close request; false when it could not go.
    bool close(const std::string& windowId) const;

private:
    // Kept open: a display whose last client leaves is reset, and its atoms with it.
    _XDisplay* display_ = nullptr;
    unsigned long protocols_ = 0;
    unsigned long deleteWindow_ = 0;
};

} // namespace kvex::sevo::e2e
