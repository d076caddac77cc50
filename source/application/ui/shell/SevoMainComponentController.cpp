/*
 * Passes what the device model reports on to the root view. connectModel listens to the
 * connection, whose notice leads to onDeviceChanged; that moves the three model subscriptions to
 * the current device. Their callbacks go through post, which hops to the message thread and looks
 * up the view before running the action. Callbacks hold a weak token to alive rather than this, so
 * destroying the controller disarms those still queued.
 */
#include "application/ui/shell/SevoMainComponentController.h"

#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/model/PresetListInfo.h"

namespace kvex::sevo::ui
{

SevoMainComponentController::SevoMainComponentController(Wiring wiringToUse)
    : wiring(std::move(wiringToUse))
{
}

SevoMainComponentController::~SevoMainComponentController()
{
    // Every subscriber's subscriptions on both observables end here, as the window goes.
    wiring.connectionManager.connectionObservable().unsubscribeAll();
    // The current device need not be the one subscribed to, so both are released; the second call
    // is harmless where they are the same.
    if (const auto device = wiring.connectionManager.currentDevice().lock())
        device->modelObservable().unsubscribeAll();
    if (const auto device = subscribedDevice.lock())
        device->modelObservable().unsubscribe(this);
}

void SevoMainComponentController::connectModel()
{
    std::weak_ptr<SevoMainComponentController*> token = alive;
    auto& observable = wiring.connectionManager.connectionObservable();
    // The subject replays its value, so this runs at once for the device that exists from the start.
    observable.subscribeConnectionActive(this,
                                         [token](bool)
                                         {
                                             // The flag is ignored: onDeviceChanged asks the
                                             // manager for the device itself.
                                             if (const auto self = token.lock())
                                                 (*self)->onDeviceChanged();
                                         });
    observable.subscribeDeviceConnectionFailed(this, [](const interface::DeviceInfo&) {});
}

void SevoMainComponentController::onDeviceChanged()
{
    const auto device = wiring.connectionManager.currentDevice().lock();
    // With no device, subscribedDevice is kept, so the next different device still finds the old
    // one to unsubscribe from.
    if (!device)
        return;
    if (const auto previous = subscribedDevice.lock(); previous && previous != device)
        previous->modelObservable().unsubscribe(this);
    subscribedDevice = device;

    auto& model = device->modelObservable();
    // The same device can be announced again; unsubscribing first avoids doubled callbacks.
    model.unsubscribe(this);
    // The callbacks run on the model's worker: they hold only the token and post.
    std::weak_ptr<SevoMainComponentController*> token = alive;
    model.subscribePresetEdited(this,
                                [token](bool edited)
                                {
                                    // The masks are single bits: edited true sends 2, false sends
                                    // 1.
                                    post(token,
                                         [edited](SevoMainComponentController& self, juce::Component& view) {
                                             self.wiring.dismissDialogsFor(
                                                 view, edited ? presetBecameEdited : presetBecameUnedited);
                                         });
                                });
    model.subscribePresetListInfo(this,
                                  [token](const interface::PresetListInfo&)
                                  {
                                      post(token, [](SevoMainComponentController& self, juce::Component& view)
                                           { self.wiring.dismissDialogsFor(view, presetListChanged); });
                                  });
    model.subscribeParameterUpdate(this,
                                   [token](const model::ParameterModelUpdate& update)
                                   {
                                       // The update is captured by value, as the action runs after
                                       // this callback has returned.
                                       post(token,
                                            [update](SevoMainComponentController& self, juce::Component&)
                                            { self.wiring.applyParameterUpdate(update); });
                                   });
}

void SevoMainComponentController::post(std::weak_ptr<SevoMainComponentController*> token, Action action)
{
    juce::MessageManager::callAsync(
        [token, action = std::move(action)]
        {
            // The lock keeps the pointer cell alive, not the controller, so the check relies on
            // the controller being destroyed on this same thread.
            const auto self = token.lock();
            if (!self)
                return;
            auto* view = (*self)->getComponent();
            if (view == nullptr)
                return;
            action(**self, *view);
        });
}

} // namespace kvex::sevo::ui
