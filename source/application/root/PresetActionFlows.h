#pragma once

#include "application/model/NodeState.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "application/ui/toolkit/DialogComponentManager.h"
#include "application/ui/toolkit/DialogOptions.h"
#include "application/ui/toolkit/MenuEntry.h"

#include "sevo-sdk/model/AmpIndex.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{
class SevoDeviceBase;
}

namespace kvex::sevo::ui
{

class App;
class DialogComponent;
class PresetListViewModel;

// Every preset action of the editor as the user runs it: the browser's selections, drags and
// drops, the preset commands, the header bars' buttons and menus, the model chooser, the audition
// prompt and the quick-access slots. Decides which prompt shows, what each answer does and which
// operation of the current device or the signal chain runs. Message thread only.
class PresetActionFlows
{
public:
    // How long a keyboard choice in the browser waits for the user to rest.
    static constexpr int keyboardDelayMs = 200;
    static constexpr const char* effectChangedCaption = "Effect changed";

    // What the flows need of the view that owns them.
    struct Host
    {
        DialogComponentManager& dialogs;
        // Builds the prompt of a canned type and shows it; null when none was built.
        std::function<std::shared_ptr<DialogComponent>(int type, DialogOptions& options,
                                                       DialogComponentManager::Callback onResult,
                                                       bool hideBackdropAfter)>
            showDialog;
        // Close popup menus, then the current dialog (whatever it is, or when its flags match).
        std::function<void()> dismissDialog;
        std::function<void(int mask)> dismissDialogsFor;
        // The unsaved-changes prompt: "Yes" saves the preset first, then runs onYes; "No" runs onNo.
        std::function<void(std::function<void()> onYes, std::function<void()> onNo)> askUnsavedChanges;
        // The pending keyboard load of the browser: arm (replacing a pending one) and cancel.
        std::function<void(std::function<void()> load, int milliseconds)> deferLoad;
        std::function<void()> cancelDeferredLoad;
        // Where dragged preset rows start from, and the container the drag runs in.
        juce::ListBox& presetList;
        juce::DragAndDropContainer& dragContainer;
        // The container's drag start (true) and end (false).
        Signal<bool>& dragStateChanged;
        // The detail view refused an edit.
        Signal<>& detailEditBlocked;
    };

    PresetActionFlows(App& app, Host host);
    ~PresetActionFlows();

    PresetActionFlows(const PresetActionFlows&) = delete;
    PresetActionFlows& operator=(const PresetActionFlows&) = delete;

    // The browser's lists.
    void onPresetRowsSelected(const juce::SparseSet<int>& selection, bool act, bool fromKeyboard);
    void onFactoryRowsSelected(const juce::SparseSet<int>& selection, bool act, bool fromKeyboard);
    void onFactoryRowActivated();
    void onRowDragStarted(int row, const juce::MouseEvent& event);
    void onMoveRequested(const std::vector<int>& rows, int target);
    bool canSelectBankRow(int row) const;
    void onBankRowRefused(int row);

    // The preset commands.
    void clearPresetAt(interface::AmpIndex slot);
    void newPreset();
    void renamePreset();
    void duplicatePreset();
    void pastePresets();
    void copyPresets();

    // The header bars' buttons.
    void onSaveButton(juce::Component& button);
    void showPresetMenu(juce::Component& button);

    void showSaveAsDialog(interface::AmpIndex slot, bool auditioning);
    void showModelChooser(const NodeState& slot);
    void showAuditionRequired();
    // A click on an empty chain slot: the audition prompt while a staged preset blocks edits, else
    // the model chooser.
    void onEmptySlotClicked(const NodeState& slot);
    void chooseQuickAccessPreset(std::size_t slot);

    // The entries of the two header menus, as they would show now.
    std::vector<MenuEntry> saveMenuEntries();
    std::vector<MenuEntry> presetMenuEntries();

private:
    struct Alive
    {
        PresetActionFlows* flows;
    };

    void connect();
    // Runs `call` later only while these flows live.
    std::function<void()> guarded(std::function<void(PresetActionFlows&)> call) const;
    DialogComponentManager::Callback guardedAnswer(
        std::function<void(PresetActionFlows&, int, const std::shared_ptr<DialogComponent>&)> answer) const;
    std::shared_ptr<DialogComponent>
    show(int type, DialogOptions& options,
         std::function<void(PresetActionFlows&, int, const std::shared_ptr<DialogComponent>&)> answer,
         bool hideBackdropAfter);
    std::shared_ptr<DialogComponent>
    show(int type,
         std::function<void(PresetActionFlows&, int, const std::shared_ptr<DialogComponent>&)> answer,
         bool hideBackdropAfter);

    // The first row to act on, or -1 when the selection leaves the list as it is.
    static int rowToAct(const juce::SparseSet<int>& selection, bool act, interface::AmpIndex current);
    void runSelection(PresetListViewModel& list, int row, bool fromKeyboard,
                      std::function<void(PresetActionFlows&, int)> action);
    void auditionFactoryRow(int row);

    bool pasteNeedsConfirmation(const std::vector<interface::AmpIndex>& slots) const;
    void createPreset(interface::AmpIndex slot, const std::string& name);
    void onModelChosen(const std::string& nodeId, int result);
    void invokeCommand(int commandId);

    std::shared_ptr<interface::SevoDeviceBase> connectedDevice() const;
    PresetListViewModel& ampList() const;
    PresetListViewModel& factoryList() const;

    App& app;
    Host host;
    std::shared_ptr<Alive> alive = std::make_shared<Alive>(Alive{this});
    // Last: its slots use every member above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
