#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/Signal.h"
#include "application/ui/shell/PresetListItem.h"
#include "application/ui/toolkit/ListViewModel.h"
#include "application/ui/toolkit/PresetListItemObject.h"
#include "sevo-sdk/model/AmpIndex.h"

#include <functional>
#include <memory>
#include <vector>

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

// The list model of one bank's presets: the rows, the selection and the requests the rows raise.
// Message thread only; updates from other threads are posted here first.
class PresetListViewModel : public ListViewModel<PresetListItemObject, PresetListItem>
{
public:
    using Items = std::vector<std::shared_ptr<PresetListItemObject>>;

    explicit PresetListViewModel(interface::SevoDeviceConnectionManager& connectionManager);
    ~PresetListViewModel() override;

    Signal<interface::AmpIndex&> clearRequested;
    Signal<std::vector<int>, int> moveRequested;
    Signal<int, const juce::MouseEvent&> dragStarted;
    // True while a delayed load or audition chosen in this list is armed.
    ObservableProperty<bool> loadPending{false};

    // The first selected row, -1 with nothing selected.
    interface::AmpIndex selectedSlot() const;
    // The first row holding the empty preset; the selected slot when there is none.
    interface::AmpIndex nextEmptySlot() const;
    void selectPrevious();
    void selectNext();

    // Replaces the rows and the selection without a selection notification, then refreshes.
    void setItems(Items newItems, juce::SparseSet<int> newSelection);

    void fillRow(int row, bool selected, PresetListItem& item, std::shared_ptr<PresetListItemObject> object,
                 bool editable) override;
    bool rowChildrenTakeClicks() override { return true; }

protected:
    // Runs setItems on the message thread later, unless this model is gone by then.
    void postItems(Items newItems, juce::SparseSet<int> newSelection);
    // Runs the call on the message thread later, unless this model is gone by then.
    void post(std::function<void(PresetListViewModel&)> call);

    interface::SevoDeviceConnectionManager& manager;

private:
    // Posted calls hold it weakly.
    std::shared_ptr<PresetListViewModel*> alive = std::make_shared<PresetListViewModel*>(this);
};

} // namespace kvex::sevo::ui
