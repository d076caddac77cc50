/*
 * Holds a list's selected rows and announces changes to them. A change in the list box goes out
 * through listSelectionChanged, and the view's answer comes back through setSelection, which
 * stores it, runs the subclass hook and then emits. Calls to select skip both the equality test
 * and the hook.
 */
#include "application/ui/toolkit/SelectionViewModel.h"

namespace kvex::sevo::ui
{

void SelectionViewModel::select(int row, bool act)
{
    selection.clear();
    // Ranges exclude their end, so row 4 is stored as 4 to 5.
    selection.addRange({row, row + 1});
    emitSelection(act);
}

void SelectionViewModel::setSelection(juce::SparseSet<int> rows)
{
    if (rows == selection)
        return;
    selection = std::move(rows);
    // The hook runs after storing and before the signals, so a subclass can update itself ahead of
    // the listeners.
    selectionSetByList(selection);
    emitSelection(true);
}

int SelectionViewModel::getSelectedRow() const
{
    if (selection.getNumRanges() == 0 || selection.size() <= 0)
        return -1;
    return selection[0];
}

bool SelectionViewModel::rowFilterAccepts(int row) const
{
    return !rowFilter || rowFilter(row);
}

bool SelectionViewModel::isRowSelectable(int row)
{
    if (rowFilterAccepts(row))
        return true;
    rowRefused.emit(row, true);
    return false;
}

void SelectionViewModel::selectedRowsChanged(int)
{
    listSelectionChanged.emit();
}

void SelectionViewModel::returnKeyPressed(int lastRowSelected)
{
    rowActivated.emit(lastRowSelected, true);
}

void SelectionViewModel::selectionSetByList(const juce::SparseSet<int>&) {}

void SelectionViewModel::emitSelection(bool act)
{
    // Copies: a listener may change the selection while the signals run.
    const auto current = selection;
    const auto fromKeyboard = keyboardChange;
    selectionChanged.emit(current, act, fromKeyboard);
    selectedRowChanged.emit(getSelectedRow(), act, keyboardChange);
}

std::vector<int> toRowVector(const juce::SparseSet<int>& rows)
{
    std::vector<int> result;
    result.reserve(static_cast<std::size_t>(std::max(0, rows.size())));
    // Ranges 2 to 5 and 7 to 8 give 2, 3, 4, 7.
    for (int i = 0; i < rows.getNumRanges(); ++i)
    {
        const auto range = rows.getRange(i);
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            result.push_back(row);
    }
    return result;
}

} // namespace kvex::sevo::ui
