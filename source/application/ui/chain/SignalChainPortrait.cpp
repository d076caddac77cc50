/*
 * Stacks the chain in two columns at fixed sizes, with the amplifier between the effects before
 * and after it. placePairs() returns the top of its last row, and the positions below are counted
 * from there. Slots and lines push contentBottom down as they are placed, so it is reset first and
 * final when laidOut is emitted.
 */
#include "application/ui/chain/SignalChainPortrait.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int leftX = 47;
constexpr int rightX = 107;
constexpr int slotWidth = 44;
constexpr int slotHeight = 71;
constexpr int rowPitch = 111;
constexpr int lineInRow = 40;
constexpr int lineBetweenRows = 95;
constexpr int ampX = 19;
constexpr int ampWidth = 160;
constexpr int ampLine = 181;
constexpr int ampCentre = 178;
constexpr int lineBelowAmp = 275;
constexpr int firstPostRow = 291;
constexpr float lineThickness = 3.0f;
// How far a line's drawing reaches below the y it is added at: its thickness, or the end cap's
// circle (diameter 10) when it is the last line.
constexpr int lineReach = 7;
} // namespace

int SignalChainPortrait::placePairs(const std::vector<EffectSkeuoComponent*>& slots, int y,
                                    ConnectorPath& path)
{
    if (slots.empty())
    {
        // Fits both uses: the rows before the amplifier start at 0 anyway, and the result for
        // those after it is ignored when there are none.
        return 0;
    }
    int rowTop = y;
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        // Even indices open a row on the left, odd ones fill it on the right. Three slots from y 0
        // make rows at 0 and 111, with lines at 40, 95 and 151, and return 111.
        const bool first = i % 2 == 0;
        if (first)
        {
            if (i > 0)
            {
                addLine(path, rowTop + lineBetweenRows);
                rowTop += rowPitch;
            }
            addLine(path, rowTop + lineInRow);
        }
        slots[i]->setBounds(first ? leftX : rightX, rowTop, slotWidth, slotHeight);
        contentBottom = std::max(contentBottom, rowTop + slotHeight);
    }
    return rowTop;
}

void SignalChainPortrait::addLine(ConnectorPath& path, int y)
{
    path.addRow(y);
    contentBottom = std::max(contentBottom, y + lineReach);
}

void SignalChainPortrait::layoutSlots()
{
    ConnectorPath path(getWidth(), getHeight(), lineThickness, 1);
    contentBottom = 0;
    const auto before = preSlots();
    const int a = placePairs(before, 0, path);
    pre = 0;
    if (!before.empty())
    {
        addLine(path, a + lineBetweenRows);
        // Half the height of the section: two rows end at 111 + 71 = 182, which gives 91.
        pre = (a + slotHeight) / 2;
    }
    amp = 0;
    auto* ampSlotPicture = ampSlot();
    if (ampSlotPicture != nullptr && static_cast<int>(preCount()) == ampIndex())
    {
        ampSlotPicture->setBounds(ampX, a + rowPitch, ampWidth, ampHeight);
        addLine(path, a + ampLine);
        amp = a + ampCentre;
        contentBottom = std::max(contentBottom, a + rowPitch + ampHeight);
    }
    if (ampSlotPicture != nullptr)
    {
        addLine(path, a + lineBelowAmp);
    }
    const auto after = postSlots();
    const int postTop = a + firstPostRow;
    const int b = placePairs(after, postTop, path);
    // With a single row b equals postTop, and the middle lies 71 / 2 = 35 below it.
    post = after.empty() ? 0 : postTop + (b - postTop + slotHeight) / 2;
    setConnectorDrawing(path);
    laidOut.emit();
}

} // namespace kvex::sevo::ui
