#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/IModelChanged.h"
#include "application/ui/toolkit/IModelEditable.h"
#include "application/ui/toolkit/ListItem.h"
#include "application/ui/toolkit/SelectionViewModel.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace kvex::sevo::ui
{

// The model of one list: the rows as shared item objects, the selection, and the row components
// (`Item`, a ListItem) it creates and fills. Subclasses replace the rows by assigning `items` (and
// usually `selection`) and emitting `modelChanged`; there is no other way in which rows change.
template <typename ItemObject, typename Item>
class ListViewModel : public SelectionViewModel, public IModelChanged, public IModelEditable
{
    static_assert(std::is_base_of_v<ListItem, Item>, "list rows are ListItems");

public:
    ListViewModel()
    {
        editModeConnection = editMode.connect([this](const bool& editing) { editModeChanged(editing); });
    }

    // While true, rows leave mouse clicks to the list box (so clicks select rows).
    ObservableProperty<bool> rowsPassClicks{true};
    std::vector<std::shared_ptr<ItemObject>> items;

    int getNumRows() override { return static_cast<int>(items.size()); }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}

    juce::Component* refreshComponentForRow(int row, bool isRowSelected, juce::Component* existing) override
    {
        // The list box hands the existing row over and owns whatever is returned.
        std::unique_ptr<juce::Component> owned(existing);
        if (row < 0 || row >= getNumRows())
            return nullptr;

        std::unique_ptr<Item> item;
        if (auto* reused = dynamic_cast<Item*>(owned.get()))
        {
            owned.release();
            item.reset(reused);
        }
        else
        {
            owned.reset();
            item = createItem();
        }
        if (!item)
            return nullptr;

        const bool editable = editMode.value && (isRowEditable(row) || isRowEditableSecondary(row));
        fillRow(row, isRowSelected, *item, items[static_cast<std::size_t>(row)], editable);
        return item.release();
    }

    virtual std::unique_ptr<Item> createItem()
    {
        auto item = std::make_unique<Item>();
        item->attachToModel(rowsPassClicks, rowChildrenTakeClicks());
        return item;
    }

    virtual void fillRow(int row, bool selected, Item& item, std::shared_ptr<ItemObject> object,
                         bool editable) = 0;

    // True when the children of a row (buttons, toggles) must receive mouse clicks.
    virtual bool rowChildrenTakeClicks() { return false; }

    void editModeChanged(bool) override { modelChanged.emit(); }

private:
    ScopedConnection editModeConnection;
};

} // namespace kvex::sevo::ui
