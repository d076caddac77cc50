/*
 * Fits the window at once with the known or estimated frame, then again from frameChecked, which
 * is to be called until it returns true.
 */
#include "application/ui/shell/WindowFitter.h"

namespace kvex::sevo::ui
{

WindowFitter::WindowFitter(Window& windowToFit)
    : window(windowToFit)
{
}

void WindowFitter::fitFirst()
{
    fit(window.knownFrame().value_or(WindowGeometry::estimatedFrame));
}

bool WindowFitter::frameChecked()
{
    const auto frame = window.knownFrame();
    if (!frame)
        return false;
    // fitted starts at 0, 0, so contentBounds must report that origin too for an untouched window
    // to match.
    if (window.contentBounds() == fitted)
        fit(*frame);
    return true;
}

void WindowFitter::fit(WindowGeometry::Frame frame)
{
    const auto area = window.userArea();
    fitted = WindowGeometry::initialContent(area, frame);
    window.applyFit(WindowGeometry::minimumContent(area, frame), fitted);
}

} // namespace kvex::sevo::ui
