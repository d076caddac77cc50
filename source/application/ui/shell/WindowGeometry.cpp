#include "ui/shell/WindowGeometry.h"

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
    return std::max(position, areaStart + frameBefore);
}

} // namespace

juce::Rectangle<int> WindowGeometry::initialContent(juce::Rectangle<int> userArea, Frame frame)
{
    const int width =
        std::clamp(userArea.getWidth() - (frame.left + frame.right), minimumWidth, largestInitialWidth);
    const int height =
        std::clamp(userArea.getHeight() - (frame.top + frame.bottom), minimumHeight, largestInitialHeight);
    return {0, 0, width, height};
}

juce::Point<int> WindowGeometry::centredPosition(juce::Rectangle<int> userArea, Frame frame, int width,
                                                 int height)
{
    return {centredCoordinate(userArea.getX(), userArea.getWidth(), width, frame.left, frame.right),
            centredCoordinate(userArea.getY(), userArea.getHeight(), height, frame.top, frame.bottom)};
}

} // namespace kvex::sevo::ui
