/*
 * Follows the current device's preset list and keeps a copy of it for the message thread. An
 * active connection leads to a subscription on that device's model; each published list is then
 * posted to the message thread, where replace swaps the mirror and emits presetsChanged. Factory
 * presets are not mirrored but read from the device on request.
 */
#include "application/model/PresetBankModel.h"

#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/PresetListModel.h"

#include <juce_events/juce_events.h>

namespace kvex::sevo::ui
{

PresetBankModel::PresetBankModel(interface::SevoDeviceConnectionManager& connectionManager)
    : manager(connectionManager)
    , connectionListener(connectionManager.connectionObservable(), this)
{
    // Replays true at once: the device the manager holds from the start is followed from here on.
    manager.connectionObservable().subscribeConnectionActive(this,
                                                             [this](const bool& active)
                                                             {
                                                                 // Only a connection that becomes active needs work
                                                                 // here; on false the mirror and the model
                                                                 // subscription are left as they are.
                                                                 if (active)
                                                                     subscribeToDevice();
                                                             });
}

PresetBankModel::~PresetBankModel() = default;

void PresetBankModel::subscribeToDevice()
{
    const auto device = manager.currentDevice().lock();
    if (!device)
        return;
    auto& observable = device->modelObservable();
    // The guard is set before subscribing and replaces the one for the previous device, so one
    // model at a time is guarded.
    modelListener = model::ObservableListenerGuard(observable, this);
    // Held weakly so that a callback still queued does not keep the token alive past this object.
    std::weak_ptr<int> token = alive;
    observable.subscribePresetList(this,
                                   [this, token](const model::PublishedPresetList& list)
                                   {
                                       // On the model's worker: the published list never changes, so it is
                                       // only handed on; the mirror is made and touched on the message
                                       // thread.
                                       juce::MessageManager::callAsync(
                                           [this, token, list]
                                           {
                                               // The token is tested before any member is touched,
                                               // since this object may be destroyed between posting
                                               // and running. A null list empties the mirror.
                                               if (token.lock())
                                                   replace(list ? list->signalChainModels() : Presets{});
                                           });
                                   });
}

void PresetBankModel::replace(Presets presets)
{
    // Stored before the emission, so a listener that calls presets() already sees the new list.
    mirror = std::move(presets);
    presetsChanged.emit(mirror);
}

PresetBankModel::Presets PresetBankModel::presetsForBank(PresetBank bank) const
{
    switch (bank)
    {
    case PresetBank::MyAmpPresets:
        return mirror;
    case PresetBank::FactoryPresets:
        // The locked pointer keeps the device alive until its presets have been copied.
        if (const auto device = manager.currentDevice().lock())
            return device->factoryPresets().signalChainModels();
        return {};
    }
    return {};
}

} // namespace kvex::sevo::ui
