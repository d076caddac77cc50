#pragma once

#include "application/support/Signal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kvex::sevo::ui
{

// The selection half of every list model. The list box reports its selection here, programmatic
// changes start here, and every change is announced with who caused it: `act` is false for a change
// that listeners are to treat as display only, `fromKeyboard` is true while the user steps with the
// arrow keys (listeners defer their action then).
class SelectionViewModel : public juce::ListBoxModel
{
public:
    SelectionViewModel() = default;
    SelectionViewModel(const SelectionViewModel&) = delete;
    SelectionViewModel& operator=(const SelectionViewModel&) = delete;

    // When set, a click may select only rows it answers true for; keys and `select` ignore it.
    std::function<bool(int row)> rowFilter;

    // The list box changed its selected rows (the list view answers with `setSelection`).
    Signal<> listSelectionChanged;
    // (selection, act, fromKeyboard)
    Signal<const juce::SparseSet<int>&, bool, bool> selectionChanged;
    // (first selected row or -1, act, fromKeyboard)
    Signal<int, bool, bool> selectedRowChanged;
    // Return on a selected row; the flag is always true.
    Signal<int, bool> rowActivated;
    // A click on a row that `rowFilter` refuses; the flag is always true.
    Signal<int, bool> rowRefused;

    juce::SparseSet<int> selection;

    // Replaces the selection by `row` alone (-1 leaves nothing selected) and emits, also when the
    // selection did not change.
    void select(int row, bool act);
    // The list box's selection: ignored when equal to the current one, else stored and emitted
    // with `act` true.
    void setSelection(juce::SparseSet<int> rows);
    const juce::SparseSet<int>& getSelection() const { return selection; }
    int getSelectedRow() const;

    void setKeyboardChange(bool change) { keyboardChange = change; }
    bool isKeyboardChange() const { return keyboardChange; }

    // Whether `rowFilter` lets a click select `row`, without any notification. The list view's
    // click guard asks this while the pointer moves.
    bool rowFilterAccepts(int row) const;

    // Asked before a click selects `row`; a refusal emits `rowRefused`.
    virtual bool isRowSelectable(int row);

    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;

protected:
    // Called when the list box changed the selection (only from `setSelection`'s change path).
    virtual void selectionSetByList(const juce::SparseSet<int>& rows);

private:
    void emitSelection(bool act);

    bool keyboardChange = false;
};

// The rows of a selection in ascending order, without duplicates.
std::vector<int> toRowVector(const juce::SparseSet<int>& rows);

} // namespace kvex::sevo::ui
