#pragma once

#include "application/ui/toolkit/ListViewModel.h"
#include "application/ui/toolkit/SimpleListItem.h"

namespace kvex::sevo::ui
{

// A list of texts: each row object's `text` in a SimpleListItem. Neither edit query answers true.
template <typename ItemObject>
class SimpleListViewModel : public ListViewModel<ItemObject, SimpleListItem>
{
public:
    void fillRow(int row, bool selected, SimpleListItem& item, std::shared_ptr<ItemObject> object,
                 bool) override
    {
        const auto text = object ? juce::String(object->text) : juce::String();
        if (item.getText() != text)
            item.setText(text);
        item.selected.set(selected);
        item.rowIndex.set(row);
    }
};

} // namespace kvex::sevo::ui
