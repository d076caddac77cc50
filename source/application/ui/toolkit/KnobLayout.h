#pragma once

#include "application/ui/toolkit/OrderedLayout.h"

namespace kvex::sevo::ui
{

// The grid of knobs on an amplifier or effect face: rows of at most perRow knobs, the block centred
// vertically and each row centred on its own, filled in the order the knobs were added.
class KnobLayout : public OrderedLayout
{
public:
    // Stores the geometry (spacing rounded up to a whole pixel) and takes the bounds; lays the knobs
    // out even when the size is unchanged. With perRow below 1 nothing is laid out.
    void setLayout(juce::Rectangle<int> bounds, int rowCount, int knobsPerRow, juce::Point<int> itemSize,
                   float knobSpacing);

    void resized() override;

    int itemWidth = 0;
    int itemHeight = 0;
    int rows = 0; // kept for the caller; the layout counts its own rows
    int perRow = 0;
    int spacing = 0;
};

} // namespace kvex::sevo::ui
