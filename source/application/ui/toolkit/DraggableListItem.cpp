/*
 * Turns a row into both ends of a drag. beginDrag only announces the start and leaves the drag to
 * the listener, while the drop callbacks keep the insertion bar up to date and finally emit the
 * dragged rows with an index. The bar and the emitted index both come from dropsAfter, so the row
 * lands where the bar was drawn.
 */
#include "application/ui/toolkit/DraggableListItem.h"

namespace kvex::sevo::ui
{
namespace
{
const juce::Colour dropBarColour{0xff0078ff};
constexpr int dropBarHeight = 2;
constexpr int dragAutoRepeatMs = 16;
constexpr int autoScrollSpeed = 8;
} // namespace

void DraggableListItem::beginDrag(juce::Point<int>, const juce::MouseEvent& event)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || container->isDragAndDropActive())
        return;
    // Repeats drag events while the mouse rests, so that a list held at its edge keeps scrolling.
    juce::Desktop::getInstance().beginDragAutoRepeat(dragAutoRepeatMs);
    // Last: the listener starts the drag and may rebuild the rows.
    dragStarted.emit(rowIndex.value, event);
}

void DraggableListItem::paint(juce::Graphics& g)
{
    ListItem::paint(g);
    if (!dropAfter && !dropBefore)
        return;
    g.setColour(dropBarColour);
    g.fillRect(0, dropAfter ? getHeight() - dropBarHeight : 0, getWidth(), dropBarHeight);
}

bool DraggableListItem::isInterestedInDragSource(const SourceDetails&)
{
    return true;
}

void DraggableListItem::itemDragEnter(const SourceDetails& details)
{
    markInsertion(details.localPosition);
}

void DraggableListItem::itemDragMove(const SourceDetails& details)
{
    markInsertion(details.localPosition);
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        // autoScroll expects viewport coordinates; scrolling starts within half a row's height of
        // an edge.
        const auto position = viewport->getLocalPoint(this, details.localPosition);
        viewport->autoScroll(position.x, position.y, getHeight() / 2, autoScrollSpeed);
    }
}

void DraggableListItem::itemDragExit(const SourceDetails&)
{
    clearMarks();
}

void DraggableListItem::itemDropped(const SourceDetails& details)
{
    if (const auto* array = details.description.getArray())
    {
        std::vector<int> rows;
        rows.reserve(static_cast<std::size_t>(array->size()));
        bool numbers = true;
        for (const auto& element : *array)
        {
            // One element that is not a number rejects the whole drop, as the cast would turn it
            // into a misleading row. An empty array passes and emits an empty list.
            numbers = numbers && (element.isInt() || element.isInt64() || element.isDouble());
            rows.push_back(static_cast<int>(element));
        }
        if (numbers)
        {
            // Row 3 gives 4, and the upper half of row 0 gives 0. The index is taken and the marks
            // cleared before the emit, because a listener may rebuild the rows.
            const int insertIndex = dropsAfter(details.localPosition) ? rowIndex.value + 1 : rowIndex.value;
            clearMarks();
            dropped.emit(std::move(rows), insertIndex);
            return;
        }
    }
    clearMarks();
}

bool DraggableListItem::shouldDrawDragImageWhenOver()
{
    return true;
}

bool DraggableListItem::dropsAfter(juce::Point<int> position) const
{
    // Doubling y avoids rounding the half height: in a row 0 that is 21 high, y 10 gives 20 and
    // goes before, y 11 gives 22 and goes after.
    return rowIndex.value != 0 || position.y * 2 >= getHeight();
}

void DraggableListItem::markInsertion(juce::Point<int> position)
{
    dropAfter = dropsAfter(position);
    dropBefore = !dropAfter;
    repaint();
}

void DraggableListItem::clearMarks()
{
    dropAfter = false;
    dropBefore = false;
    repaint();
}

} // namespace kvex::sevo::ui
