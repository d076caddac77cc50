#pragma once

#include "application/model/NodeState.h"
#include "application/model/NodeTree.h"
#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "sevo-sdk/interface/ISevoDevice.h"
#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"
#include "sevo-sdk/model/PresetName.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kvex::sevo::interface
{
class SevoDeviceBase;
class SevoDeviceConnectionManager;
struct CurrentSignalChainInfo;
struct PresetListInfo;
} // namespace kvex::sevo::interface

namespace kvex::sevo::model
{
struct ParameterModelUpdate;
}

namespace kvex::sevo::ui
{

class DeviceState;

// The preset the editor shows, and every edit of it turned into an operation of the current device.
// Follows the current device's model: each published value is re-posted to the message thread and
// folded into the properties below. Lives on the message thread and takes no lock.
class SignalChain
{
public:
    using AmpIndex = interface::AmpIndex;
    using PresetNamePtr = std::shared_ptr<const interface::PresetName>;

    // What the views draw the chain from.
    struct Active
    {
        // Owned by the record: its parameters are shared with no one but copies of the record.
        model::SignalChainModel signalChainModel;
        NodeTree nodeTree;
        // The node the detail view shows; empty when none was chosen.
        std::string focusedNodeId;
    };

    // The facts of the amplifier connection the chain reads.
    struct ConnectionFacts
    {
        ObservableProperty<bool>& connected;
        std::function<std::int32_t()> deviceFamily;
    };

    static constexpr const char* passthruUnitId = "DIRI_Passthru";
    static constexpr const char* removeCaption = "Remove Effect";

    // The editor's own: the connection flag and the family come from the amplifier connection state.
    SignalChain(interface::SevoDeviceConnectionManager& connectionManager, DeviceState& deviceState);
    SignalChain(interface::SevoDeviceConnectionManager& connectionManager, ConnectionFacts facts);
    ~SignalChain();

    SignalChain(const SignalChain&) = delete;
    SignalChain& operator=(const SignalChain&) = delete;

    ObservableProperty<AmpIndex> activeIndex{-1};
    // A new name object for every store, so every store notifies.
    ObservableProperty<PresetNamePtr> presetName;
    ObservableProperty<bool> presetEdited{false};
    ObservableProperty<bool> auditioning{false};
    ObservableProperty<bool> previewing{false};
    // Every store notifies, also of an equal record: see storeActive.
    ObservableProperty<Active> active;
    ObservableProperty<bool> autoAudition{true};
    ObservableProperty<bool> canUndo{false};
    ObservableProperty<bool> canRedo{false};
    ObservableProperty<bool> isEmptyPreset{false};

    // Derived from the properties above and the connection; recomputed whenever an input changes.
    ObservableProperty<bool> editBlocked{false};
    ObservableProperty<bool> isSlotPreset{false};
    ObservableProperty<bool> canSave{false};
    ObservableProperty<bool> canClear{false};
    ObservableProperty<bool> saveAsRequired{true};
    ObservableProperty<bool> canDuplicate{false};
    ObservableProperty<bool> canRename{false};

    Signal<> chainStateChanged;
    Signal<AmpIndex, bool> saveAsRequested;
    Signal<const NodeState&> swapRequested;
    Signal<> editRefused;
    Signal<> focusMoved;

    void loadPreset(AmpIndex slot);
    // Throws when the index names no factory preset of the current device.
    void auditionFactoryPreset(AmpIndex factoryIndex);
    void auditionStagedPreset();
    AmpIndex stagedPresetIndex() const { return stagedIndex; }

    void setParameter(const std::string& dspUnitId, const std::string& nodeId, const std::string& parameterId,
                      double normalized);
    interface::ParsedParameterValue parseParameterEntry(const std::string& dspUnitId,
                                                        const std::string& parameterId,
                                                        const std::string& text);
    std::string parameterUnits(const std::string& dspUnitId, const std::string& parameterId);
    int parameterEntryKind(const std::string& dspUnitId, const std::string& parameterId);
    void bypassNode(const std::string& nodeId);
    void removeNode(const std::string& nodeId);
    void swapNode(const std::string& nodeId);
    void setFocusedNode(const std::string& nodeId);

    void savePreset();
    void savePresetAs(AmpIndex slot, const std::string& name);
    void requestSaveAs();

    PresetNamePtr makePresetName(const interface::PresetName& name) const;
    void setActive(AmpIndex slot, const interface::PresetName& name, bool edited, bool isAuditioning);
    void subscribeToDevice();
    void onCurrentSignalChainInfo(const interface::CurrentSignalChainInfo& info);
    // A parameter value the device model published, re-posted by the shell: its text (and, when
    // the update asks the controls to follow, its position) into the tree of the shown record, its
    // position into the record's chain. Dropped while previewing and when the record lacks the
    // node or the parameter.
    void applyParameterUpdate(const model::ParameterModelUpdate& update);

private:
    // The text a parameter shows, for the value just sent, in the shown record's tree.
    void showParameterText(const std::string& nodeId, const std::string& parameterId, double normalized);

    // Posted tasks hold this weakly: once the chain is gone they do nothing.
    struct AliveToken
    {
        SignalChain* chain;
    };

    void bindDerivedProperties();
    void recomputeDerived();
    void storeActive(Active record);
    void onPresetListInfo(const interface::PresetListInfo& info);
    void closePendingRemoval(const interface::CurrentSignalChainInfo& info);
    // Auditions the staged factory preset; false (logged and reported) when the device refused.
    bool auditionStaged(interface::SevoDeviceBase& device);
    std::shared_ptr<interface::SevoDeviceBase> lockDevice() const;
    // The current device; throws when there is none, for edits that log their failure.
    std::shared_ptr<interface::SevoDeviceBase> requireDevice() const;
    // Emits `editRefused` and answers true while edits are blocked.
    bool refuseWhileBlocked();
    bool isConnected() const { return facts.connected.value; }

    interface::SevoDeviceConnectionManager& manager;
    ConnectionFacts facts;

    AmpIndex stagedIndex = -1;
    bool staged = false;
    // The removal waiting for the report that names its node, and the device it was asked of: the
    // undo step it closes belongs to that device's history alone.
    struct PendingRemoval
    {
        std::string nodeId;
        std::weak_ptr<interface::SevoDeviceBase> device;
    };
    std::optional<PendingRemoval> pendingRemoval;
    AmpIndex lastIndex = -1;

    std::shared_ptr<AliveToken> alive = std::make_shared<AliveToken>(AliveToken{this});
    // The derived properties' bindings, to this object's properties and to the connection flag.
    ScopedConnectionList bindings;
    // The current device's model; replaced, ending the old model's subscriptions, for each device.
    model::ObservableListenerGuard deviceListener;
    // Declared last: its callback replaces deviceListener, so it ends first.
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
