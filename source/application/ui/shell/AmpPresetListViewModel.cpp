/*
 * Keeps one row per amplifier slot in step with the mirrored presets and with the slot the
 * amplifier reports as current. Two streams feed it: preset changes from the bank model go to
 * setPresets, and connection events go to subscribeToDevice, which follows the model of the newly
 * connected device. Work that touches the rows or the selection is posted, so it runs after the
 * callback that asked for it. Row signals are forwarded to the model's own signals through a weak
 * token.
 */
#include "application/ui/shell/AmpPresetListViewModel.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/PresetBankModel.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/PresetListInfo.h"

namespace kvex::sevo::ui
{

AmpPresetListViewModel::AmpPresetListViewModel(interface::SevoDeviceConnectionManager& connectionManager,
                                               PresetBankModel& bankModel, AssetCatalog& assets)
    : PresetListViewModel(connectionManager)
    , presetBankModel(bankModel)
    , assetCatalog(assets)
    , connectionListener(connectionManager.connectionObservable(), this)
{
    presetsConnection = presetBankModel.presetsChanged.connect(
        [this](const std::vector<model::SignalChainModel>& presets) { setPresets(presets); });

    auto& observable = connectionManager.connectionObservable();
    // Replays true at once. The device is followed from the message thread.
    observable.subscribeConnectionActive(
        this,
        [this](const bool& active)
        {
            if (!active)
                return;
            // The cast holds because the model handed back is the object that posted the closure.
            post([](PresetListViewModel& model)
                 { static_cast<AmpPresetListViewModel&>(model).subscribeToDevice(); });
        });
    observable.subscribeDeviceDisconnected(this, [this](const interface::DeviceInfo&) { postItems({}, {}); });
}

AmpPresetListViewModel::~AmpPresetListViewModel() = default;

bool AmpPresetListViewModel::isRowEditable(int)
{
    return true;
}

void AmpPresetListViewModel::subscribeToDevice()
{
    // The device can vanish between the posting of this call and its run, so the weak reference is
    // locked again here.
    const auto device = manager.currentDevice().lock();
    if (!device)
        return;
    // The rows are posted ahead of the subscription, so an index reported through it is posted
    // after them and finds its row.
    setPresets(presetBankModel.presets());
    auto& observable = device->modelObservable();
    // The old guard is replaced before subscribing, so that its clean-up cannot reach the new
    // subscription, which uses the same listener key.
    modelListener = model::ObservableListenerGuard(observable, this);
    // On the model's worker: only copy and re-post; loadPending is read on the message thread.
    observable.subscribePresetListInfo(
        this,
        [this](const interface::PresetListInfo& info)
        {
            // The info is captured by value because the closure runs after the reference passed to
            // this callback has ended.
            post([info](PresetListViewModel& model)
                 { static_cast<AmpPresetListViewModel&>(model).onPresetListInfo(info); });
        });
}

void AmpPresetListViewModel::onPresetListInfo(const interface::PresetListInfo& info)
{
    // While a load is pending, a reported index may still be the slot being left, and following it
    // would move the selection away from the chosen row.
    if (loadPending.value)
        return;
    select(static_cast<int>(static_cast<interface::AmpIndex>(info.currentPresetIndex)), false);
}

std::shared_ptr<PresetListItemObject> AmpPresetListViewModel::makeRow(const model::SignalChainModel& preset)
{
    auto row = std::make_shared<PresetListItemObject>(preset.presetInfo().presetName().displayName(),
                                                      preset.isEmptyPreset(), assetCatalog);
    // A row may outlive this model in a dialog's slot list: the forwards check the token.
    std::weak_ptr<AmpPresetListViewModel*> token = rowToken;
    row->clearRequested.connect(
        [token](interface::AmpIndex& slot)
        {
            if (const auto model = token.lock())
                (*model)->clearRequested.emit(slot);
        });
    row->moveRequested.connect(
        [token](std::vector<int> rows, int target)
        {
            if (const auto model = token.lock())
                (*model)->moveRequested.emit(std::move(rows), target);
        });
    row->dragStarted.connect(
        [token](int rowIndex, const juce::MouseEvent& event)
        {
            if (const auto model = token.lock())
                (*model)->dragStarted.emit(rowIndex, event);
        });
    return row;
}

void AmpPresetListViewModel::setPresets(const std::vector<model::SignalChainModel>& presets)
{
    const auto device = manager.currentDevice().lock();
    if (!device)
    {
        postItems({}, {});
        return;
    }
    // Row numbers double as slot numbers, so a partial list would pair rows with the wrong slots.
    // With 30 slots, a list of 29 leaves the present rows as they are.
    if (presets.size() != device->presetCount())
        return;
    Items rows;
    rows.reserve(presets.size());
    for (const auto& preset : presets)
        rows.push_back(makeRow(preset));
    // The selection is judged against the new rows when they are applied.
    post(
        [rows = std::move(rows)](PresetListViewModel& model) mutable
        {
            // Read when the closure runs, not when it is posted, so a selection made in between
            // counts. With 10 new rows, a first selected row of 3 keeps the selection, while 12 or
            // -1 leaves it empty.
            const int first = model.getSelectedRow();
            juce::SparseSet<int> kept;
            if (first >= 0 && first < static_cast<int>(rows.size()))
                kept = model.selection;
            model.setItems(std::move(rows), std::move(kept));
        });
}

} // namespace kvex::sevo::ui
