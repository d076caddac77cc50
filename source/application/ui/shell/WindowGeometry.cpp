/*
 * Works out sizes and positions with plain integer arithmetic, one axis at a time. Both size
 * functions subtract the frame from the user area and pass the room left to fittedLength.
 */
#include "application/ui/shell/WindowGeometry.h"

#include <algorithm>

namespace kvex::sevo::ui
{
namespace
{

int centredCoordinate(int areaStart, int areaSize, int size, int frameBefore, int frameAfter)
{
    const int position = areaStart + areaSize / 2 - (size + frameBefore + frameAfter) / 2;
    if (position > areaStart + areaSize)
        return areaStart + areaSize;
    // An oversized window is pushed back to show its leading edge: area 0 to 1080, content 1040,
    // frame 40 and 8 give 540 - 544 = -4, so 40 is returned.
    return std::max(position, areaStart + frameBefore);
}

// The room inside the frame, limited to [lower, upper] where the room allows the lower limit.
int fittedLength(int room, int lower, int upper)
{
    room = std::max(room, 1);
    // The room wins over the lower limit: room 1000 with limits 1280 and 1440 clamps to 1280, then
    // drops to 1000. Room 1904 gives 1440.
    return std::min(std::clamp(room, lower, upper), room);
}

} // namespace

juce::Rectangle<int> WindowGeometry::initialContent(juce::Rectangle<int> userArea, Frame frame)
{
    const int width =
        fittedLength(userArea.getWidth() - (frame.left + frame.right), minimumWidth, largestInitialWidth);
    const int height =
        fittedLength(userArea.getHeight() - (frame.top + frame.bottom), minimumHeight, largestInitialHeight);
    return {0, 0, width, height};
}

juce::Point<int> WindowGeometry::minimumContent(juce::Rectangle<int> userArea, Frame frame)
{
    // Equal limits yield the minimum itself, or the room where that is smaller.
    return {fittedLength(userArea.getWidth() - (frame.left + frame.right), minimumWidth, minimumWidth),
            fittedLength(userArea.getHeight() - (frame.top + frame.bottom), minimumHeight, minimumHeight)};
}

juce::Point<int> WindowGeometry::centredPosition(juce::Rectangle<int> userArea, Frame frame, int width,
                                                 int height)
{
    return {centredCoordinate(userArea.getX(), userArea.getWidth(), width, frame.left, frame.right),
            centredCoordinate(userArea.getY(), userArea.getHeight(), height, frame.top, frame.bottom)};
}

} // namespace kvex::sevo::ui
