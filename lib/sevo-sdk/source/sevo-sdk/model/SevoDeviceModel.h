#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/model/GlobalSettingsModel.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "sevo-sdk/model/SevoDeviceModelEventHandler.h"
#include "sevo-sdk/model/SevoDeviceModelObservable.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvex::sevo::backup
{
class Backup;
} // namespace kvex::sevo::backup

namespace kvex::sevo::events
{
class EventHandler;
class EventBase;
class ShiftPresetEvent;
} // namespace kvex::sevo::events

namespace kvex::sevo::model
{

/// The mirror of the connected amplifier: current chain and slot, preset list, global settings,
/// flags, firmware version, undo history and marker. Only its event handler's worker changes it;
/// every change is published on the observable as values sharing nothing the model changes.
class SevoDeviceModel
{
public:
    using AmpIndex = events::AmpIndex;

    enum class ChainChangeKind
    {
        load,
        audition,
        nodeEdit,
    };

    struct UndoEntry
    {
        SignalChainModel signalChain;
        std::string caption;
    };

    struct Marker
    {
        SignalChainModel signalChain;
        std::string name;
        bool presetEdited = false;
        bool auditioning = false;
        AmpIndex presetIndex = events::noAmpIndex;
    };

    static constexpr std::size_t undoLimit = 128;

    /// What the answers to one command said of the amplifier's state.
    struct AnswerFacts
    {
        bool refused = false;
        bool currentReported = false;
        bool editedReported = false;
    };

    explicit SevoDeviceModel(int32_t deviceFamily);
    ~SevoDeviceModel();
    SevoDeviceModel(const SevoDeviceModel&) = delete;
    SevoDeviceModel& operator=(const SevoDeviceModel&) = delete;

    SevoDeviceModelObservable& observable() { return modelObservable; }
    SevoDeviceModelEventHandler& eventHandler() { return handler; }

    /// Where events for the amplifier go. Null detaches: once this returns, no post reaches the
    /// handler that was set before, so a device handler calls it before it is destroyed.
    void setDeviceEventHandler(events::EventHandler* deviceHandler);
    void setBackupExecutor(std::shared_ptr<backup::Backup> executor);
    bool hasBackupExecutor() const { return static_cast<bool>(backupExecutor); }
    /// Drops what the device handler has queued or collected (its clearQueue is its flush).
    void flushDeviceEventHandler();
    /// Posts an event to the model's own handler.
    void postEvent(std::unique_ptr<events::EventBase> event);

    AmpIndex currentPresetIndex() const { return presetIndex.load(); }
    SignalChainModel currentSignalChain() const { return signalChain; }
    PresetListModel presetList() const { return presets; }
    GlobalSettingsModel globalSettings() const { return settings; }
    bool presetEdited() const { return edited.load(); }
    bool auditioning() const { return auditioningFlag.load(); }
    int32_t deviceFamily() const { return family; }
    bool historyEmpty() const { return undoHistory.empty(); }
    /// Captions of the history, oldest first, and the undo position (for diagnostics and tests).
    std::vector<std::string> undoCaptions() const;
    std::size_t undoPosition() const { return position; }

    void setAuditioning(bool value, bool publish);
    void setPresetEdited(bool value);
    void setFirmwareVersion(const std::string& version);
    void setUsbGain(float gainDb);
    void setQASlots(const std::vector<uint64_t>& slots);

    void publishCurrentSignalChain(const SignalChainModel& chain, ChainChangeKind kind,
                                   const std::string& focusNodeId);
    void publishUndoRedoState();

    void pushUndo(const std::string& caption);
    void clearUndo();
    void clearMarker();
    void setCurrentSignalChain(const SignalChainModel& chain);

    void sendAudition(const std::string& presetJson);
    void sendCurrentPreset(const std::string& presetJson);

    void _executeBackup();

    // Preset operations.
    void _load(AmpIndex slot);
    void _load(AmpIndex slot, const std::vector<bool>& bypassStates);
    void _selection(AmpIndex slot);
    void _setPreset(const std::string& presetJson, AmpIndex slot);
    void _clearPreset(AmpIndex slot);
    void storePresetAt(const std::string& name, AmpIndex slot);
    void storeCurrentPresetAt(AmpIndex slot);
    void shiftPreset(AmpIndex from, AmpIndex to);
    void swapPresets(AmpIndex a, AmpIndex b);
    void resetPresetList();
    void audition(const std::string& presetJson, bool keepHistory, bool wasAuditioning);
    /// After the answers to a command that put a preset in place of the one playing (a whole
    /// chain set, a load, a store that loads): what the answers did not report, the command
    /// itself says, so the model holds what the amplifier now plays. A refused command changed
    /// nothing.
    void commandAnswered(const events::EventBase& command, const AnswerFacts& facts);
    /// The single shifts that gather the slots at target, in their former order. Reads no state.
    static std::vector<std::unique_ptr<events::ShiftPresetEvent>>
    makeShiftEvents(const std::vector<AmpIndex>& slots, AmpIndex target);

    // Edits and history.
    void undo();
    void redo();
    void setParameter(const std::string& nodeId, const std::string& parameterId, int32_t value,
                      bool isDeviceReport);
    void setParameter(const std::string& nodeId, const std::string& parameterId, float value,
                      bool isDeviceReport);
    void setParameter(const std::string& nodeId, const std::string& parameterId, const std::string& value,
                      bool isDeviceReport);
    void setParameter(const std::string& nodeId, const std::string& parameterId, bool value,
                      bool isDeviceReport);
    void removeNode(const std::string& nodeId);
    void insertNodeAfter(const std::string& dspUnitId, const std::string& nodeId,
                         const std::string& newNodeId, bool fromAmp);
    void insertNodeBefore(const std::string& dspUnitId, const std::string& nodeId,
                          const std::string& newNodeId, bool fromAmp);
    void replaceNode(const std::string& dspUnitId, const std::string& nodeId, const std::string& newNodeId,
                     bool fromAmp);
    void moveNode(std::size_t from, std::size_t to);
    void captureMarker(const std::string& name);
    void restoreMarker();
    bool hasMarker() const { return marker.has_value(); }

private:
    enum class NodeOperation
    {
        insertAfter,
        insertBefore,
        replace,
    };

    void postToDevice(std::unique_ptr<events::EventBase> event);
    void insertNode(const std::string& dspUnitId, const std::string& nodeId, const std::string& newNodeId,
                    NodeOperation operation, bool fromAmp);
    void loadSlot(AmpIndex slot, const std::vector<bool>* bypassStates, const char* outOfBoundsText);
    void sendSnapshot(std::size_t entry);
    void publishPresetList();
    void followCurrentSlot(AmpIndex slot);
    bool noteParameterEdit(const std::string& nodeId, const std::string& parameterId, bool isDeviceReport);
    template <class Value, class Setter>
    void applyParameter(const std::string& nodeId, const std::string& parameterId, const Value& value,
                        bool isDeviceReport, Setter setter);

    SevoDeviceModelObservable modelObservable;
    std::atomic<AmpIndex> presetIndex{events::noAmpIndex};
    MutableSignalChainModel signalChain;
    PresetListModel presets;
    // Clones of the presets, slot for slot, read-only once made and shared by every published list; a
    // slot that changes gets a new clone, so the lists published before keep the old one.
    PresetListModel publishedPresets;
    GlobalSettingsModel settings;
    std::atomic<bool> edited{false};
    std::atomic<bool> auditioningFlag{false};
    std::string firmwareVersion;
    const int32_t family;
    std::deque<UndoEntry> undoHistory;
    std::size_t position = 0;
    bool parameterChangePending = false;
    std::optional<Marker> marker;
    std::mutex deviceHandlerMutex;
    events::EventHandler* deviceHandler = nullptr;
    std::shared_ptr<backup::Backup> backupExecutor;
    std::pair<std::string, std::string> lastEditedParameter;
    // Last: its worker starts in its constructor and must find every other member built.
    SevoDeviceModelEventHandler handler;
};

} // namespace kvex::sevo::model
