/*
 * Places the child knobs in centred rows, taking the number of rows from the number of children.
 * setLayout stores the geometry before it touches the bounds, because resized() reads those
 * fields.
 */
#include "application/ui/toolkit/KnobLayout.h"

#include <algorithm>
#include <cmath>

namespace kvex::sevo::ui
{

void KnobLayout::setLayout(juce::Rectangle<int> bounds, int rowCount, int knobsPerRow,
                           juce::Point<int> itemSize, float knobSpacing)
{
    itemWidth = itemSize.x;
    itemHeight = itemSize.y;
    rows = rowCount;
    perRow = knobsPerRow;
    spacing = static_cast<int>(std::ceil(knobSpacing));
    // A move that keeps the size calls no resized().
    if (bounds.getWidth() == getWidth() && bounds.getHeight() == getHeight())
        resized();
    setBounds(bounds);
}

void KnobLayout::resized()
{
    if (perRow < 1)
        return; // a look without knob rows
    const auto knobs = orderedChildren();
    const int count = static_cast<int>(knobs.size());
    // Rounds up: 7 knobs at 3 per row give (7 + 2) / 3 = 3 rows. Without knobs the result is 0 and
    // the loop is skipped.
    const int rowCount = (count + perRow - 1) / perRow;
    const int top = static_cast<int>(std::ceil((getHeight() - itemHeight * rowCount) / 2.0));
    for (int row = 0; row < rowCount; ++row)
    {
        const int inRow = std::min(perRow, count - row * perRow);
        // A short last row is centred by its own width: 2 knobs of 72 with spacing 10 take 154.
        const int rowWidth = inRow * itemWidth + (inRow - 1) * spacing;
        const int left = static_cast<int>(std::floor((getWidth() - rowWidth) / 2.0));
        const int y = top + row * itemHeight;
        for (int column = 0; column < inRow; ++column)
        {
            const int x = left + column * (itemWidth + spacing);
            knobs[static_cast<std::size_t>(row * perRow + column)]->setBounds(x, y, itemWidth, itemHeight);
        }
    }
}

} // namespace kvex::sevo::ui
