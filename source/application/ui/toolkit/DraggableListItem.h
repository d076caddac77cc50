#pragma once

#include "application/support/Signal.h"
#include "application/ui/toolkit/ListItem.h"

#include <vector>

namespace kvex::sevo::ui
{

// A row that other rows can be dropped on: a bar shows where the drop would insert, and a drop
// reports the dragged rows with the insertion index.
class DraggableListItem : public ListItem, public juce::DragAndDropTarget
{
public:
    using ListItem::ListItem;

    // (dragged rows, insertion index)
    Signal<std::vector<int>, int> dropped;
    // (row, the press that starts the drag); the list starts the drag itself.
    Signal<int, const juce::MouseEvent&> dragStarted;

    bool isDropAfter() const { return dropAfter; }
    bool isDropBefore() const { return dropBefore; }

    // Asks the list to start a drag of this row, unless a drag is running or there is no drag
    // container above the row. `offset` is not used.
    void beginDrag(juce::Point<int> offset, const juce::MouseEvent& event);

    void paint(juce::Graphics& g) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override;

private:
    // Whether a drop at this position goes after the row (anything but the upper half of row 0).
    bool dropsAfter(juce::Point<int> position) const;
    void markInsertion(juce::Point<int> position);
    void clearMarks();

    bool dropAfter = false;
    bool dropBefore = false;
};

} // namespace kvex::sevo::ui
