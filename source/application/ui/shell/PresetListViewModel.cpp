/*
 * Holds the rows and selection of a preset list, steps the selection round its ends and fills row
 * components. Other threads hand in new rows through postItems, which goes through post to
 * setItems on the message thread. There the rows and selection are replaced before modelChanged is
 * emitted, so listeners see a matching pair.
 */
#include "application/ui/shell/PresetListViewModel.h"

#include <juce_events/juce_events.h>

namespace kvex::sevo::ui
{

PresetListViewModel::PresetListViewModel(interface::SevoDeviceConnectionManager& connectionManager)
    : manager(connectionManager)
{
}

PresetListViewModel::~PresetListViewModel() = default;

interface::AmpIndex PresetListViewModel::selectedSlot() const
{
    return getSelectedRow();
}

interface::AmpIndex PresetListViewModel::nextEmptySlot() const
{
    for (std::size_t row = 0; row < items.size(); ++row)
    {
        // Null entries are skipped, not taken as empty slots.
        if (items[row] && items[row]->isEmpty)
            return static_cast<interface::AmpIndex>(row);
    }
    return selectedSlot();
}

void PresetListViewModel::selectPrevious()
{
    const int rows = static_cast<int>(items.size());
    const int current = getSelectedRow();
    // Wraps at the top: with 5 rows, row 0 leads to row 4 and row 3 to row 2. With nothing
    // selected, row 0 is chosen.
    if (current >= 0 && rows > 0)
        select(current == 0 ? rows - 1 : current - 1, true);
    else
        select(0, true);
}

void PresetListViewModel::selectNext()
{
    const int rows = static_cast<int>(items.size());
    const int current = getSelectedRow();
    // The test for rows also protects the remainder below from a zero divisor. With 5 rows, row 4
    // leads to 5 % 5 = 0.
    if (current >= 0 && rows > 0)
        select((current + 1) % rows, true);
    else
        select(0, true);
}

void PresetListViewModel::setItems(Items newItems, juce::SparseSet<int> newSelection)
{
    items = std::move(newItems);
    selection = std::move(newSelection);
    modelChanged.emit();
}

void PresetListViewModel::fillRow(int row, bool selected, PresetListItem& item,
                                  std::shared_ptr<PresetListItemObject> object, bool editable)
{
    // The name is read first because the next line moves the object away. Without an object the
    // name becomes empty, so a reused row does not keep its old text.
    const juce::String name = object ? juce::String(object->name) : juce::String();
    item.object.set(std::move(object));
    item.setPreset(row, name);
    item.selected.set(selected);
    item.setEditable(editable);
    item.rowIndex.set(row);
}

void PresetListViewModel::postItems(Items newItems, juce::SparseSet<int> newSelection)
{
    // The lambda is mutable so that it can move its captured rows into the model, which makes it
    // good for a single call.
    post([newItems = std::move(newItems),
          newSelection = std::move(newSelection)](PresetListViewModel& model) mutable
         { model.setItems(std::move(newItems), std::move(newSelection)); });
}

void PresetListViewModel::post(std::function<void(PresetListViewModel&)> call)
{
    std::weak_ptr<PresetListViewModel*> token = alive;
    juce::MessageManager::callAsync(
        [token, call = std::move(call)]
        {
            // Locking succeeds only while the model still owns its token; otherwise the call is
            // dropped.
            if (const auto model = token.lock())
                call(**model);
        });
}

} // namespace kvex::sevo::ui
