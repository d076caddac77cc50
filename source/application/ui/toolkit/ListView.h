#pragma once

#include "application/support/ScopedConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kvex::sevo::ui
{

class SelectionViewModel;

// The list box of every list: custom row components, the model's selection mirrored both ways,
// wrap-around arrow keys, a stacked drag image, clicks on rows the model refuses kept from the
// list box, and a scroll bar drawn over the rows (which keep the full width).
//
// The list never owns its model; declare the model before the list so that it outlives it.
// (juce::ListBox is a juce::SettableTooltipClient already.)
class ListView : public juce::ListBox
{
public:
    ListView();
    ~ListView() override;

    // Sees every key first; answering true consumes it.
    std::function<bool(const juce::KeyPress&)> keyHandler = [](const juce::KeyPress&)
    {
        return false;
    };
    bool wrapAround = true;

    // Hides juce::ListBox::setModel: attaches to the model's signals as well.
    void setModel(juce::ListBoxModel* newModel);

    bool keyPressed(const juce::KeyPress& key) override;
    juce::ScaledImage createSnapshotOfRows(const juce::SparseSet<int>& rows, int& imageX,
                                           int& imageY) override;
    // The drag image for a pointer at `pointer` (list coordinates).
    juce::ScaledImage snapshotOfRowsAt(const juce::SparseSet<int>& rows, juce::Point<int> pointer,
                                       int& imageX, int& imageY);

    // The scroll bar drawn over the rows (the viewport's own stay hidden).
    juce::ScrollBar& getOverlayScrollBar();

    void resized() override;
    // Over the list box's outline: the focus ring while the list has the keyboard focus inside a
    // part that shows it (a dialog).
    void paintOverChildren(juce::Graphics& g) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    class ClickGuard;
    class ScrollSync;

    void selectFromKeyboard(int row);
    void applyModelSelection();
    void refreshContent();
    void onListSelectionChanged();

    SelectionViewModel* selectionModel = nullptr;
    bool refreshing = false;
    std::unique_ptr<ClickGuard> clickGuard;
    std::unique_ptr<ScrollSync> scrollSync;

    // Last: their slots use the members above.
    ScopedConnection listSelectionConnection;
    ScopedConnection selectionConnection;
    ScopedConnection modelConnection;
};

} // namespace kvex::sevo::ui
