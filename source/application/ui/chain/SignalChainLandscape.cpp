/*
 * Lays the chain out as one row, scaled from a fixed design size and set against the right and
 * bottom edges of the view. The scale is worked out first because scaled() reads it; then x moves
 * from left to right over the three groups. Their middles are announced last, when the slots have
 * their bounds.
 */
#include "application/ui/chain/SignalChainLandscape.h"

#include <algorithm>

namespace kvex::sevo::ui
{
namespace
{
constexpr int slotWidth = 80;
constexpr int slotHeight = 130;
constexpr int slotGap = 16;
constexpr int ampGap = 32;
constexpr int leftMargin = 36;
constexpr int rowTopInBlock = 68;
constexpr int lineBelowRowTop = 73;
constexpr int lineThickness = 6;
} // namespace

int SignalChainLandscape::scaled(int designLength) const
{
    // Cut off, not rounded: at a factor of 0.55 a length of 16 gives 8.8 and so 8.
    return static_cast<int>(factor * static_cast<float>(designLength));
}

int SignalChainLandscape::placeRow(const std::vector<EffectSkeuoComponent*>& row, int x, int y) const
{
    const int width = scaled(slotWidth);
    const int gap = scaled(slotGap);
    int used = 0;
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        row[i]->setBounds(x + used, y, width, scaled(slotHeight));
        // The gap stands between slots and not after the last: two slots at factor 1 use 80 + 16 +
        // 80 = 176.
        used += width + (i + 1 < row.size() ? gap : 0);
    }
    return used;
}

void SignalChainLandscape::layoutSlots()
{
    // The tighter side decides: a view of 810 by 532 gives min(1, 2) = 1, and the block starts 266
    // down.
    factor = std::min(static_cast<float>(getWidth()) / designWidth,
                      static_cast<float>(getHeight()) / designHeight);
    const int blockWidth = scaled(designWidth);
    const int blockHeight = scaled(designHeight);
    const int blockLeft = getWidth() - blockWidth;
    const int blockTop = getHeight() - blockHeight;
    const int rowTop = blockTop + scaled(rowTopInBlock);

    ConnectorPath path(blockWidth, blockHeight, static_cast<float>(scaled(lineThickness)), 1);
    path.addRow(rowTop - blockTop + scaled(lineBelowRowTop));
    setConnectorDrawing(path);
    // The drawing is in the block's own coordinates.
    connectorComponent().setBounds(blockLeft, blockTop, blockWidth, blockHeight);

    Centers found;
    int x = blockLeft + scaled(leftMargin);
    const auto before = preSlots();
    if (!before.empty())
    {
        const int width = placeRow(before, x, rowTop);
        found.pre = x + width / 2;
        x += width;
    }
    if (auto* amp = ampSlot())
    {
        x += scaled(ampGap);
        amp->setBounds(x, 0, scaled(ampWidth), scaled(designHeight));
        found.amp = x + scaled(ampWidth) / 2;
        x += scaled(ampWidth) + scaled(ampGap);
    }
    else
    {
        x += scaled(slotGap);
    }
    const auto after = postSlots();
    if (!after.empty())
    {
        const int width = placeRow(after, x, rowTop);
        found.post = x + width / 2;
    }
    lastCenters = found;
    centersChanged.emit(lastCenters);
}

} // namespace kvex::sevo::ui
