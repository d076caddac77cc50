#pragma once

#include "application/ui/shell/ComponentController.h"
#include "application/ui/shell/PlatformQuitHook.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/ParameterModelUpdate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kvex::sevo::ui
{

// Connects the device model's notifications that concern the whole window to the root view: a
// change of the preset's edited state or a new preset list closes the dialogs it makes obsolete, and
// parameter values the amplifier reports reach the chain's view model. Message thread; the device
// model's callbacks arrive on its worker and are only re-posted, to do nothing once the view or this
// controller has gone.
class SevoMainComponentController : public ComponentController<juce::Component>
{
public:
    // The dismiss masks of the dialogs (their flags say which of these close them).
    enum DismissMask : int
    {
        presetBecameUnedited = 1,
        presetBecameEdited = 2,
        presetListChanged = 4,
    };

    struct Wiring
    {
        interface::SevoDeviceConnectionManager& connectionManager;
        // Closes popup menus and the dialogs whose dismiss flags meet the mask, on the root view.
        std::function<void(juce::Component& rootView, int mask)> dismissDialogsFor;
        // The chain's own rule: nothing while a factory preset is staged, and only what it holds.
        std::function<void(const model::ParameterModelUpdate& update)> applyParameterUpdate;
    };

    explicit SevoMainComponentController(Wiring wiring);
    ~SevoMainComponentController() override;

    void connectModel() override;

    PlatformQuitHook quitHook;

private:
    void onDeviceChanged();
    using Action = std::function<void(SevoMainComponentController&, juce::Component&)>;
    // Runs `action` with the root view on the message thread, if both it and the controller live.
    static void post(std::weak_ptr<SevoMainComponentController*> token, Action action);

    Wiring wiring;
    std::weak_ptr<interface::SevoDeviceBase> subscribedDevice;
    std::shared_ptr<SevoMainComponentController*> alive =
        std::make_shared<SevoMainComponentController*>(this);
};

} // namespace kvex::sevo::ui
