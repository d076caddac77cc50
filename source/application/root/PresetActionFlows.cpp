/*
 * Turns requests from the preset browser, the menus and the signal chain into dialogs and then
 * into calls on the amplifier or the model. connect() ties the signals to handlers; a handler that
 * needs an answer opens a prompt through show(), and the answer comes back later through a guarded
 * callback. Because the amplifier, the loaded slot or these flows themselves may be gone by then,
 * answers look up the device again and carry copies of what was chosen. Loads started from the
 * keyboard are delayed, and loadPending marks the list that is waiting for one.
 */
#include "application/root/PresetActionFlows.h"

#include "application/model/DeviceState.h"
#include "application/model/PresetBankModel.h"
#include "application/model/PresetClipboard.h"
#include "application/model/SignalChain.h"
#include "application/root/App.h"
#include "application/ui/dialogs/AmpPresetSelectDialog.h"
#include "application/ui/dialogs/RenameDialogComponent.h"
#include "application/ui/dialogs/SaveAsDialogComponent.h"
#include "application/ui/settings/Settings.h"
#include "application/ui/shell/CommandID.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/shell/PresetListViewModel.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/SelectionViewModel.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"

#include <spdlog/spdlog.h>

#include <optional>
#include <stdexcept>

namespace kvex::sevo::ui
{
namespace
{

using interface::AmpIndex;

// The canned prompts these flows show, by their catalogue number.
enum Prompt : int
{
    modelChooser = 0,
    duplicateTo = 2,
    saveAsPrompt = 3,
    renamePrompt = 4,
    saveAsOverwrite = 6,
    pasteOverOne = 7,
    pasteOverSeveral = 8,
    duplicateOverwrite = 9,
    newPresetPrompt = 10,
    newPresetAmp = 11,
    newPresetOverwrite = 12,
    quickAccessPrompt = 13,
    auditionRequired = 14,
    clearPrompt = 15,
};

// These rows of the bank list also serve as the index of each bank's preset list model.
constexpr int ampBankRow = 0;
constexpr int factoryBankRow = 1;

void track(const std::string& name, const connect::SegmentClient::Properties& properties = {})
{
    analytics::client().track(name, properties);
}

// The slot and name a slot dialog was answered with; the slot is -1 when none was chosen.
struct SlotChoice
{
    AmpIndex slot = -1;
    std::string name;
    bool slotEmpty = false;
};

// A null dialog or one of another type fails the cast and leaves the slot at -1, which
// confirmedSlot() treats as no choice.
SlotChoice slotChoiceOf(const std::shared_ptr<DialogComponent>& dialog)
{
    SlotChoice choice;
    if (const auto* chooser = dynamic_cast<const SaveAsDialogComponent*>(dialog.get()))
    {
        choice.slot = chooser->getSelectedSlot();
        choice.name = chooser->getName();
        choice.slotEmpty = chooser->isSelectedSlotEmpty();
    }
    return choice;
}

// The slot a slot dialog was confirmed with. None when the dialog was dismissed, or when it was
// cancelled or named no slot: those two also close it.
template <typename Dismiss>
std::optional<SlotChoice> confirmedSlot(int result, const std::shared_ptr<DialogComponent>& dialog,
                                        Dismiss&& dismiss)
{
    // This test comes first so that a dismissed dialog isn't dismissed a second time. After it, a
    // confirm with slot 5 returns the choice, while a confirm with slot -1 or any other result
    // runs dismiss() and returns nothing.
    if (result == DialogResult::dismissed)
        return std::nullopt;
    const auto choice = slotChoiceOf(dialog);
    if (result != DialogResult::confirm || choice.slot < 0)
    {
        dismiss();
        return std::nullopt;
    }
    return choice;
}

} // namespace

PresetActionFlows::PresetActionFlows(App& model, Host viewHost)
    : app(model)
    , host(std::move(viewHost))
{
    connect();
}

PresetActionFlows::~PresetActionFlows()
{
    // A pending keyboard load belongs to the browser these flows serve.
    if (host.cancelDeferredLoad)
        host.cancelDeferredLoad();
    // The filter is a plain function holding a raw this, and the bank list lives on in the model,
    // so it has to be emptied here.
    auto& bankList = app.deviceListViewModel();
    bankList.rowFilter = {};
}

std::shared_ptr<interface::SevoDeviceBase> PresetActionFlows::connectedDevice() const
{
    // The connection manager always holds a device; it is an amplifier's only while connected.
    if (!app.deviceState().connected.value)
        return {};
    // The caller gets shared ownership, which keeps the device alive through its call. The result
    // can still be null while connected, so callers test it.
    return app.connectionManager().currentDevice().lock();
}

PresetListViewModel& PresetActionFlows::ampList() const
{
    return app.deviceListViewModel().presetListViewModel(ampBankRow);
}

PresetListViewModel& PresetActionFlows::factoryList() const
{
    return app.deviceListViewModel().presetListViewModel(factoryBankRow);
}

void PresetActionFlows::connect()
{
    // The handlers below capture a raw this, so their connections are collected in one member. The
    // row filter is the exception: it isn't a connection and is reset in the destructor.
    auto& chain = app.signalChain();
    auto& bankList = app.deviceListViewModel();
    auto& amp = ampList();
    auto& factory = factoryList();

    connections += chain.saveAsRequested.connect([this](AmpIndex slot, bool auditioning)
                                                 { showSaveAsDialog(slot, auditioning); });
    connections += chain.swapRequested.connect([this](const NodeState& slot) { showModelChooser(slot); });
    connections +=
        factory.selectionChanged.connect([this](const juce::SparseSet<int>& rows, bool act, bool fromKeyboard)
                                         { onFactoryRowsSelected(rows, act, fromKeyboard); });
    connections += factory.rowActivated.connect([this](int, bool) { onFactoryRowActivated(); });
    // While a drag runs the rows take the mouse themselves.
    connections +=
        host.dragStateChanged.connect([this](bool dragging) { ampList().rowsPassClicks.set(!dragging); });
    connections += amp.clearRequested.connect([this](AmpIndex& slot) { clearPresetAt(slot); });
    connections += amp.dragStarted.connect([this](int row, const juce::MouseEvent& event)
                                           { onRowDragStarted(row, event); });
    connections += amp.moveRequested.connect([this](std::vector<int> rows, int target)
                                             { onMoveRequested(rows, target); });
    connections +=
        amp.selectionChanged.connect([this](const juce::SparseSet<int>& rows, bool act, bool fromKeyboard)
                                     { onPresetRowsSelected(rows, act, fromKeyboard); });

    // Serves two signals and checks the state again when one fires, so the prompt appears only
    // while the chain really blocks edits.
    const auto blocked = [this]
    {
        if (app.signalChain().editBlocked.value)
            showAuditionRequired();
    };
    connections += host.detailEditBlocked.connect(blocked);
    connections += chain.editRefused.connect(blocked);
    // A new undo step ends the chooser that opened the previous one.
    connections += chain.focusMoved.connect([this] { host.dismissDialogsFor(DismissFlag::unitChooser); });

    // A bank change drops the pending keyboard load; the list it was armed in must not keep waiting
    // for it (a list waiting for a load ignores the amplifier's reports of its current preset).
    connections += bankList.presetBank.connect(
        [this](const PresetBank&)
        {
            host.cancelDeferredLoad();
            ampList().loadPending.set(false);
            factoryList().loadPending.set(false);
        });
    // The filter and the refusal signal work as a pair: canSelectBankRow() says no to the factory
    // row, and onBankRowRefused() turns that into the question about unsaved changes.
    bankList.rowFilter = [this](int row)
    {
        return canSelectBankRow(row);
    };
    connections += bankList.rowRefused.connect([this](int row, bool) { onBankRowRefused(row); });
    connections +=
        app.settings().qaSlotClicked.connect([this](std::size_t slot) { chooseQuickAccessPreset(slot); });
}

std::function<void()> PresetActionFlows::guarded(std::function<void(PresetActionFlows&)> call) const
{
    // The returned function holds a weak token instead of this. It neither keeps the flows alive
    // nor touches them once the token has expired; the call is then skipped. Work that may run
    // later should take the flows from its parameter and not capture this.
    std::weak_ptr<Alive> token = alive;
    return [token, call = std::move(call)]
    {
        if (const auto flows = token.lock())
            call(*flows->flows);
    };
}

DialogComponentManager::Callback PresetActionFlows::guardedAnswer(
    std::function<void(PresetActionFlows&, int, const std::shared_ptr<DialogComponent>&)> answer) const
{
    // The same guard as in guarded(), for dialog answers: the result and the dialog are passed
    // through, and a late answer is dropped.
    std::weak_ptr<Alive> token = alive;
    return [token, answer = std::move(answer)](int result, std::shared_ptr<DialogComponent> dialog)
    {
        if (const auto flows = token.lock())
            answer(*flows->flows, result, dialog);
    };
}

std::shared_ptr<DialogComponent> PresetActionFlows::show(
    int type, DialogOptions& options,
    std::function<void(PresetActionFlows&, int, const std::shared_ptr<DialogComponent>&)> answer,
    bool hideBackdropAfter)
{
    DialogComponentManager::Callback callback;
    // Without an answer the callback stays empty. Wrapping an empty function would give a callback
    // that looks usable but throws when it is called.
    if (answer)
        callback = guardedAnswer(std::move(answer));
    return host.showDialog(type, options, std::move(callback), hideBackdropAfter);
}

std::shared_ptr<DialogComponent> PresetActionFlows::show(
    int type, std::function<void(PresetActionFlows&, int, const std::shared_ptr<DialogComponent>&)> answer,
    bool hideBackdropAfter)
{
    // For prompts that need no heading, index or text: default options are passed on to the other
    // overload.
    DialogOptions options;
    return show(type, options, std::move(answer), hideBackdropAfter);
}

// ---- browser selection -------------------------------------------------------------------------

int PresetActionFlows::rowToAct(const juce::SparseSet<int>& selection, bool act, AmpIndex current)
{
    // Returns the row to load, or -1 for none. With preset 3 loaded, selecting row 3 alone gives
    // 3, selecting 2 to 4 gives -1, and selecting 5 and 6 gives 5, the first row. With nothing
    // loaded (-1) the first selected row is taken.
    if (selection.isEmpty() || !act)
        return -1;
    const auto rows = toRowVector(selection);
    // A multiple selection holding the loaded preset keeps it loaded.
    const bool holdsCurrent = current >= 0 && selection.contains(static_cast<int>(current));
    if (rows.size() == 1 || !holdsCurrent)
        return rows.front();
    return -1;
}

void PresetActionFlows::runSelection(PresetListViewModel& list, int row, bool fromKeyboard,
                                     std::function<void(PresetActionFlows&, int)> action)
{
    if (fromKeyboard)
    {
        // The flag goes up before the load is armed. Whatever ends the wait has to lower it again:
        // the deferred call below, a direct selection, or the bank change handled in connect().
        list.loadPending.set(true);
        // The list models live in the model root, longer than these flows.
        PresetListViewModel* pending = &list;
        host.deferLoad(guarded(
                           [pending, row, action](PresetActionFlows& flows)
                           {
                               // Lowered before the action runs, so the list no longer ignores the
                               // amplifier's reports when the load it waited for begins.
                               pending->loadPending.set(false);
                               action(flows, row);
                           }),
                       keyboardDelayMs);
        return;
    }
    // A direct selection acts at once. The earlier keyboard load is cancelled first, or it would
    // fire afterwards and replace the preset just picked.
    host.cancelDeferredLoad();
    list.loadPending.set(false);
    action(*this, row);
}

void PresetActionFlows::onPresetRowsSelected(const juce::SparseSet<int>& selection, bool act,
                                             bool fromKeyboard)
{
    // Rows of the amplifier's list are its slot numbers, so the loaded slot can be compared with
    // the selection and the row handed to loadPreset() unchanged.
    const int row = rowToAct(selection, act, app.signalChain().activeIndex.value);
    if (row < 0)
        return;
    runSelection(ampList(), row, fromKeyboard,
                 [](PresetActionFlows& flows, int slot) { flows.app.signalChain().loadPreset(slot); });
}

void PresetActionFlows::onFactoryRowsSelected(const juce::SparseSet<int>& selection, bool act,
                                              bool fromKeyboard)
{
    // The comparison here is with the staged preset, since activeIndex counts the amplifier's
    // slots and not the factory rows.
    const int row = rowToAct(selection, act, app.signalChain().stagedPresetIndex());
    if (row < 0)
        return;
    runSelection(factoryList(), row, fromKeyboard,
                 [](PresetActionFlows& flows, int index) { flows.auditionFactoryRow(index); });
}

void PresetActionFlows::auditionFactoryRow(int row)
{
    // This runs from the selection signal or from the deferred load. A failure is logged here so
    // that it doesn't travel up through those callers.
    try
    {
        app.signalChain().auditionFactoryPreset(row);
    }
    catch (const std::exception& error)
    {
        spdlog::error("PresetActionFlows: factory preset {} not auditioned: {}", row, error.what());
    }
}

void PresetActionFlows::onFactoryRowActivated()
{
    // Activating a row auditions the staged preset only while edits are blocked; otherwise the
    // activation does nothing.
    if (app.signalChain().editBlocked.value)
        app.signalChain().auditionStagedPreset();
}

// ---- drag and move -----------------------------------------------------------------------------

void PresetActionFlows::onRowDragStarted(int row, const juce::MouseEvent& event)
{
    // A drag already under way is left alone, so one mouse movement can't start a second.
    if (host.dragContainer.isDragAndDropActive())
        return;
    // Dragging a selected row takes the whole selection along; dragging another row takes just
    // that one. With rows 1 to 3 selected, a drag of row 2 moves three presets and a drag of row 7
    // moves only 7, written as the range 7 to 8 because the end is exclusive.
    const auto& selection = ampList().selection;
    juce::SparseSet<int> dragged;
    if (selection.contains(row))
        dragged = selection;
    else
        dragged.addRange({row, row + 1});

    juce::Array<juce::var> description;
    for (const int each : toRowVector(dragged))
        description.add(each);
    host.presetList.startDragAndDrop(event, dragged, juce::var(description), false);
}

void PresetActionFlows::onMoveRequested(const std::vector<int>& rows, int target)
{
    const auto device = connectedDevice();
    if (!device)
        return;
    track("Presets Moved", {{"number_of_presets", std::to_string(rows.size())}});
    // The list rows are passed on as slot numbers without conversion, which holds because only the
    // amplifier's list is connected to this handler.
    device->movePresets(std::vector<AmpIndex>(rows.begin(), rows.end()), target);
}

// ---- bank switch -------------------------------------------------------------------------------

bool PresetActionFlows::canSelectBankRow(int row) const
{
    // Three things must hold together for a refusal: the factory row, a connected amplifier and
    // unsaved edits. Without an amplifier the edits don't hold up the switch.
    return !(row == factoryBankRow && app.deviceState().connected.value &&
             app.signalChain().presetEdited.value);
}

void PresetActionFlows::onBankRowRefused(int row)
{
    auto& bankList = app.deviceListViewModel();
    // Nothing is asked for another row, or when the factory bank is already shown and there is no
    // switch to make.
    if (row != factoryBankRow || bankList.presetBank.value == PresetBank::FactoryPresets)
        return;
    const auto toFactory =
        guarded([](PresetActionFlows& flows)
                { flows.app.deviceListViewModel().presetBank.set(PresetBank::FactoryPresets); });
    // Both of the prompt's continuations get the same step, so either one leads on to the factory
    // bank.
    host.askUnsavedChanges(toFactory, toFactory);
}

// ---- clear -------------------------------------------------------------------------------------

void PresetActionFlows::clearPresetAt(AmpIndex slot)
{
    // The order of the tests matters: the sign and the upper bound are checked before the index is
    // converted and used, and the row's entry is checked before its name is read. Slot -1 stops at
    // the first test.
    const auto& items = ampList().items;
    if (slot < 0 || slot >= static_cast<AmpIndex>(items.size()) || !items[static_cast<std::size_t>(slot)])
    {
        // Ctrl+Delete while the list is still empty, or with no preset loaded.
        spdlog::warn("PresetActionFlows: no preset row {} to clear ({} rows)", slot, items.size());
        return;
    }
    DialogOptions options;
    options.index = static_cast<int>(slot);
    options.heading = items[static_cast<std::size_t>(slot)]->name;
    show(
        clearPrompt, options,
        [slot](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>&)
        {
            if (result != DialogResult::confirm)
                return;
            // The device is looked up when the answer arrives, since the amplifier may have been
            // unplugged while the prompt was open. The slot is the one the prompt was opened for,
            // whatever is loaded by now.
            const auto device = flows.connectedDevice();
            if (!device)
                return;
            device->clearPreset(slot);
            track("Preset Cleared");
        },
        true);
}

// ---- new preset --------------------------------------------------------------------------------

void PresetActionFlows::newPreset()
{
    // The backdrop isn't hidden after this dialog, because an overwrite prompt or the amplifier
    // chooser may follow. Paths that end the flow early therefore have to dismiss the dialog
    // themselves.
    show(
        newPresetPrompt,
        [](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>& dialog)
        {
            const auto chosen = confirmedSlot(result, dialog, [&flows] { flows.host.dismissDialog(); });
            if (!chosen)
                return;
            // Copied by value, as the second prompt's answer needs the slot and name after this
            // callback has returned.
            const auto choice = *chosen;
            track("Preset Created");
            if (choice.slotEmpty)
            {
                flows.createPreset(choice.slot, choice.name);
                return;
            }
            flows.show(
                newPresetOverwrite,
                [choice](PresetActionFlows& again, int answer, const std::shared_ptr<DialogComponent>&)
                {
                    // A confirm goes on to createPreset(), which opens the next dialog or
                    // dismisses. A cancel has to close here, and a dismissed prompt needs nothing
                    // more.
                    if (answer == DialogResult::confirm)
                        again.createPreset(choice.slot, choice.name);
                    else if (answer != DialogResult::dismissed)
                        again.host.dismissDialog();
                },
                false);
        },
        false);
}

void PresetActionFlows::createPreset(AmpIndex slot, const std::string& name)
{
    const auto device = connectedDevice();
    // With no amplifier left there is no chooser to follow, so the open dialog is closed here.
    if (!device)
    {
        host.dismissDialog();
        return;
    }
    device->createPresetAt(slot, name);
    // The result is ignored on purpose: the preset exists already, so the user action is completed
    // whichever way the chooser ends.
    const auto ends = [](PresetActionFlows& flows, int, const std::shared_ptr<DialogComponent>&)
    {
        if (const auto current = flows.connectedDevice())
            current->userActionComplete(effectChangedCaption);
    };
    if (!show(newPresetAmp, ends, true))
    {
        // No chooser to show (no amplifier node): the step still ends.
        ends(*this, DialogResult::dismissed, nullptr);
    }
}

// ---- rename ------------------------------------------------------------------------------------

void PresetActionFlows::renamePreset()
{
    // Without a loaded slot the rename would write the chain to slot 0 on the wire.
    if (app.signalChain().activeIndex.value < 0)
    {
        spdlog::warn("PresetActionFlows: no loaded preset to rename");
        return;
    }
    show(
        renamePrompt,
        [](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>& dialog)
        {
            if (result == DialogResult::dismissed)
                return;
            // Read at the answer and not when the dialog opened, so the rename goes to the preset
            // loaded now. The slot may have become -1 meanwhile, hence the second test below.
            const auto slot = flows.app.signalChain().activeIndex.value;
            const auto* rename = dynamic_cast<const RenameDialogComponent*>(dialog.get());
            if (result == DialogResult::confirm && rename != nullptr && slot >= 0)
            {
                if (const auto device = flows.connectedDevice())
                {
                    device->renamePresetAt(slot, rename->getName());
                    track("Preset Renamed");
                }
            }
            // Reached after a confirm, a cancel and a confirm that found no amplifier, so the
            // dialog closes in all three cases.
            flows.host.dismissDialog();
        },
        false);
}

// ---- duplicate ---------------------------------------------------------------------------------

void PresetActionFlows::duplicatePreset()
{
    show(
        duplicateTo,
        [](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>& dialog)
        {
            const auto chosen = confirmedSlot(result, dialog, [&flows] { flows.host.dismissDialog(); });
            if (!chosen)
                return;
            const auto choice = *chosen;
            track("Preset Duplicated");
            // Holds a copy of the choice and takes the flows as a parameter, so the same step
            // works at once for an empty slot and later from the overwrite prompt.
            const auto save = [choice](PresetActionFlows& each)
            {
                if (const auto device = each.connectedDevice())
                    device->saveCurrentPresetTo(choice.slot, choice.name);
            };
            if (choice.slotEmpty)
            {
                save(flows);
                flows.host.dismissDialog();
                return;
            }
            // This prompt is shown with hideBackdropAfter set, so its answer only has to save. The
            // overwrite prompt of newPreset() passes false, as another dialog may come after it.
            flows.show(
                duplicateOverwrite,
                [save](PresetActionFlows& again, int answer, const std::shared_ptr<DialogComponent>&)
                {
                    if (answer == DialogResult::confirm)
                        save(again);
                },
                true);
        },
        false);
}

// ---- save and save as --------------------------------------------------------------------------

void PresetActionFlows::showSaveAsDialog(AmpIndex requested, bool auditioning)
{
    show(
        saveAsPrompt,
        [requested, auditioning](PresetActionFlows& flows, int result,
                                 const std::shared_ptr<DialogComponent>& dialog)
        {
            const auto chosen = confirmedSlot(result, dialog, [&flows] { flows.host.dismissDialog(); });
            if (!chosen)
                return;
            const auto choice = *chosen;
            // Saving back to the requested slot is the expected overwrite and needs no question,
            // unless a preset is being auditioned. With slot 4 requested and no audition, choosing
            // 4 saves at once, while an occupied slot 9 asks first. During an audition an occupied
            // slot 4 asks too. An empty slot is written without asking in both cases.
            if ((choice.slot == requested && !auditioning) || choice.slotEmpty)
            {
                flows.app.signalChain().savePresetAs(choice.slot, choice.name);
                flows.host.dismissDialog();
                return;
            }
            flows.show(
                saveAsOverwrite,
                [choice](PresetActionFlows& again, int answer, const std::shared_ptr<DialogComponent>&)
                {
                    // Any other answer leaves the slot as it was.
                    if (answer == DialogResult::confirm)
                        again.app.signalChain().savePresetAs(choice.slot, choice.name);
                },
                true);
        },
        false);
}

std::vector<MenuEntry> PresetActionFlows::saveMenuEntries()
{
    MenuEntry save;
    save.text = "Save";
    save.hasInfo = true;
    save.infoText = "Stores the latest changes to the currently loaded preset on your connected amplifier.";
    // The actions are guarded because the menu holds them and may run one after these flows have
    // gone.
    save.action = guarded([](PresetActionFlows& flows) { flows.app.signalChain().savePreset(); });

    MenuEntry saveAs;
    saveAs.text = "Save As";
    saveAs.hasInfo = true;
    saveAs.infoText = "Stores the latest changes to the currently auditioned preset onto any slot on your "
                      "connected amplifier.";
    saveAs.action = guarded([](PresetActionFlows& flows) { flows.app.signalChain().requestSaveAs(); });
    return {save, saveAs};
}

void PresetActionFlows::onSaveButton(juce::Component& button)
{
    // When saving in place isn't possible the menu is skipped. The dialog isn't opened from here:
    // connect() ties showSaveAsDialog() to the chain's saveAsRequested signal.
    if (app.signalChain().saveAsRequired.value)
    {
        app.signalChain().requestSaveAs();
        return;
    }
    host.dialogs.showMenu(button, saveMenuEntries());
}

// ---- preset menu -------------------------------------------------------------------------------

std::vector<MenuEntry> PresetActionFlows::presetMenuEntries()
{
    // The entries carry command ids and don't call the flows' own methods, so a click passes
    // through invokeCommand(). The guarded function keeps only the id; this is used just while the
    // menu is being built.
    const auto command = [this](CommandID id)
    {
        return guarded([id](PresetActionFlows& flows) { flows.invokeCommand(id); });
    };
    MenuEntry rename;
    rename.text = "Rename Preset";
    rename.hasInfo = true;
    rename.infoText =
        "Renames the currently loaded preset. Kestrin QZ and Dovra QZ amplifiers can only support 16 "
        "characters maxmimum with 2 lines of 8 characters each.";
    rename.action = command(CommandID::renamePreset);

    MenuEntry duplicate;
    duplicate.text = "Duplicate Preset to My Amp";
    duplicate.hasInfo = true;
    duplicate.infoText = "Copies and Saves the currently loaded preset and its settings onto a slot on the "
                         "connected amplifier.";
    duplicate.action = command(CommandID::duplicatePresetToMyAmp);

    MenuEntry clear;
    clear.text = "Clear Preset";
    clear.hasInfo = true;
    clear.infoText =
        "Removes all settings from the currently loaded preset and returns the preset slot to Empty. "
        "This cannot be undone.";
    clear.action = command(CommandID::clearPreset);
    // Read once, when the menu is built; an open menu doesn't follow later changes.
    clear.enabled = app.signalChain().canClear.value;
    return {rename, duplicate, clear};
}

void PresetActionFlows::showPresetMenu(juce::Component& button)
{
    host.dialogs.showMenu(button, presetMenuEntries());
}

void PresetActionFlows::invokeCommand(int commandId)
{
    // Through the command manager, so a command runs only while it is enabled.
    app.commandManager().invokeDirectly(commandId, false);
}

// ---- paste and copy ----------------------------------------------------------------------------

bool PresetActionFlows::pasteNeedsConfirmation(const std::vector<AmpIndex>& slots) const
{
    const auto& presets = app.presetBankModel().presets();
    const auto& chain = app.signalChain();
    // One occupied slot is enough to ask. A slot past the end of the known presets counts as
    // occupied: with 10 presets known, slot 10 asks. That test also comes first so that the index
    // below it stays in range.
    for (const auto slot : slots)
    {
        if (slot >= static_cast<AmpIndex>(presets.size()) ||
            !presets[static_cast<std::size_t>(slot)].isEmptyPreset())
            return true;
        // The loaded slot also holds its unsaved edits.
        if (slot == chain.activeIndex.value && chain.presetEdited.value)
            return true;
    }
    return false;
}

void PresetActionFlows::pastePresets()
{
    auto& clipboard = app.presetClipboard();
    const auto first = ampList().selectedSlot();
    // Exactly the slots the paste writes: from the selected slot, cut at the last slot.
    const auto slots = clipboard.pasteSlots(first);
    if (slots.empty())
    {
        spdlog::info("PresetActionFlows: nowhere to paste (selected slot {})", first);
        return;
    }
    // The first slot is fixed now, so changing the selection while the prompt is open doesn't move
    // the paste.
    const auto paste = [first](PresetActionFlows& flows)
    {
        flows.app.presetClipboard().paste(first);
    };
    if (!pasteNeedsConfirmation(slots))
    {
        paste(*this);
        return;
    }
    // The wording follows the number of slots written: one slot gets the single prompt, two or
    // more the other. Four copied presets pasted at the last slot are cut to one and get the
    // single prompt.
    show(
        slots.size() < 2 ? pasteOverOne : pasteOverSeveral,
        [paste](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>&)
        {
            if (result == DialogResult::confirm)
                paste(flows);
        },
        true);
}

void PresetActionFlows::copyPresets()
{
    // Copies from the list model that is current, whereas pastePresets() takes its target from the
    // amplifier's list.
    app.presetClipboard().copySelection(app.deviceListViewModel().currentPresetListViewModel().selection);
}

// ---- model chooser and audition prompt --------------------------------------------------------

void PresetActionFlows::showModelChooser(const NodeState& slot)
{
    // The title and message fields carry the node's id and its unit's id here.
    DialogOptions options;
    options.title = slot.nodeId;
    options.message = slot.dspUnitId;
    show(
        modelChooser, options,
        [nodeId = slot.nodeId](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>&)
        { flows.onModelChosen(nodeId, result); },
        true);
}

void PresetActionFlows::onModelChosen(const std::string& nodeId, int result)
{
    const auto device = connectedDevice();
    if (!device)
        return;
    if (result == DialogResult::secondary)
    {
        // Cancel: the chain returns to where it was when the chooser opened.
        device->restoreMarker();
        return;
    }
    model::NodeModel node;
    // The lookup can throw. A node that is gone ends the step here, with nothing tracked and no
    // user action completed.
    try
    {
        // The chooser swapped the unit in already; the chain may have changed since it opened.
        node = app.signalChain().active.value.signalChainModel.nodeModelChainer().nodeModelForId(nodeId);
    }
    catch (const std::exception& error)
    {
        spdlog::warn("PresetActionFlows: node {} left the chain before the chooser ended: {}", nodeId,
                     error.what());
        return;
    }
    // Results other than confirm and secondary count as an automatic choice: the swap is tracked,
    // but the user action is completed only for a manual one.
    const bool manual = result == DialogResult::confirm;
    const std::string mode = manual ? "manual" : "auto";
    if (node.isAmp())
        track("Amp Swapped", {{"amp_name", node.displayName()}, {"selection_mode", mode}});
    else
        track("Effect Swapped", {{"effect_name", node.displayName()},
                                 {"effect_category", node.nodeInfo().category()},
                                 {"selection_mode", mode}});
    if (manual)
        device->userActionComplete(effectChangedCaption);
}

void PresetActionFlows::showAuditionRequired()
{
    show(
        auditionRequired,
        [](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>&)
        {
            if (result == DialogResult::confirm)
                flows.app.signalChain().auditionStagedPreset();
        },
        true);
}

void PresetActionFlows::onEmptySlotClicked(const NodeState& slot)
{
    // Checked before opening the chooser, because the chooser swaps units into the chain while it
    // is open, and that is an edit.
    if (app.signalChain().editBlocked.value)
        showAuditionRequired();
    else
        showModelChooser(slot);
}

// ---- quick access ------------------------------------------------------------------------------

void PresetActionFlows::chooseQuickAccessPreset(std::size_t slot)
{
    auto& settings = app.settings();
    const auto assigned = settings.qaSlot(slot);
    DialogOptions options;
    options.heading = Settings::slotLabel(slot);
    // The marker for an unassigned slot becomes -1 because the option is a signed index; an
    // assigned preset 12 is passed as 12.
    options.index = assigned == Settings::noPreset ? -1 : static_cast<int>(assigned);
    show(
        quickAccessPrompt, options,
        [slot](PresetActionFlows& flows, int result, const std::shared_ptr<DialogComponent>& dialog)
        {
            if (result != DialogResult::confirm)
                return;
            const auto* chooser = dynamic_cast<const AmpPresetSelectDialog*>(dialog.get());
            // A missing dialog or one of another type gives -1, the same as no selection. The test
            // after it also keeps a negative number from being converted to an unsigned one.
            const auto chosen = chooser != nullptr ? chooser->getSelectedSlot() : AmpIndex{-1};
            if (chosen < 0)
                return;
            flows.app.settings().setQASlot(slot, static_cast<std::size_t>(chosen));
            track("Footswitch Quick Access Slot Swapped",
                  {{"quick_access_bank", Settings::slotLetter(slot)}});
        },
        true);
}

} // namespace kvex::sevo::ui
