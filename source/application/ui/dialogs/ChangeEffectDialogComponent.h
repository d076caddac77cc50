#pragma once

#include "application/support/ScopedConnection.h"
#include "application/ui/dialogs/SwapListViewModel.h"
#include "application/ui/dialogs/SwapOption.h"
#include "application/ui/toolkit/DelayedExecute.h"
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/ListView.h"

#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;

// Picks the amplifier or effect model of one node, applying each choice at once (a live
// preview). A choice made with the arrow keys is applied only once the user rests on a row.
// Swap mode: "Done" (101, Return) and "Cancel" (100, Escape); new-preset mode: "Done" alone,
// which takes Escape too.
class ChangeEffectDialogComponent : public DialogComponent
{
public:
    static constexpr int width = 448;
    static constexpr int height = 703;
    static constexpr int rowHeight = 62;
    static constexpr int keyboardDelayMs = 250;

    ChangeEffectDialogComponent(std::vector<SwapOption> options, AssetCatalog& catalog, std::string category,
                                bool swapMode);
    ~ChangeEffectDialogComponent() override;

    juce::Label& getMessageLabel() { return messageLabel; }
    ListView& getList() { return list; }
    SwapListViewModel& getModel() { return model; }
    const std::vector<SwapOption>& getOptions() const { return options; }
    // Whether a keyboard choice waits to be applied.
    bool hasPendingChoice() const { return applyTimer.isTimerRunning(); }

private:
    void fillList(AssetCatalog& catalog);
    void onSelectedRow(int row, bool fromKeyboard);
    // Drops a pending keyboard choice the moment the modal state ends, whatever the result: the
    // backdrop keeps a closed dialog alive until the next one, and after "Cancel" restored the
    // preset (or "Done" closed the undo step) nothing may change it any more.
    void stopTimerWhenModalEnds();

    juce::Label messageLabel;
    SwapListViewModel model;
    ListView list;
    std::vector<SwapOption> options;
    DelayedExecute applyTimer;
    bool watchingModalState = false;
    ScopedConnection selectionConnection;
};

} // namespace kvex::sevo::ui
