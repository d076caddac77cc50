#pragma once

#include "sevo-sdk/interface/IndexedPreset.h"
#include "sevo-sdk/model/AmpIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{

/// A typed text read as a knob position: ok is false (and value 0) when the text does not parse
/// or the parameter is unknown.
struct ParsedParameterValue
{
    bool ok = false;
    double value = 0.0;
};

/// Every command the program gives an amplifier. Each posts one or more events and returns at
/// once; results arrive as updates published by the device model. Callable from any thread.
class ISevoDevice
{
public:
    virtual ~ISevoDevice() = default;

    virtual void startSync() = 0;
    virtual void flush() = 0;
    virtual void notifyDisconnected() = 0;
    virtual void prepareToClose() = 0;
    virtual void restartSync() = 0;
    virtual void auditionPreset(const std::string& presetJson) = 0;
    virtual void loadPreset(AmpIndex index) = 0;
    /// Auditions a factory preset by its index in the device's factory presets; an index outside
    /// them throws std::runtime_error to the caller.
    virtual void auditionFactoryPreset(AmpIndex factoryIndex) = 0;
    virtual void loadNextPreset() = 0;
    virtual void loadPreviousPreset() = 0;
    virtual void requestPreset(AmpIndex index) = 0;
    virtual void saveCurrentPreset() = 0;
    virtual void saveCurrentPresetTo(AmpIndex index, const std::string& name) = 0;
    virtual void savePresetAs(const IndexedPreset& preset, bool load) = 0;
    virtual void savePresetAs(const IndexedPreset& preset) = 0;
    virtual void savePresets(const std::vector<IndexedPreset>& presets) = 0;
    virtual void createPresetAt(AmpIndex index, const std::string& name) = 0;
    virtual void renamePresetAt(AmpIndex index, const std::string& name) = 0;
    virtual void clearPreset(AmpIndex index, bool load) = 0;
    virtual void clearPreset(AmpIndex index) = 0;
    virtual void swapPresets(AmpIndex a, AmpIndex b) = 0;
    virtual void shiftPreset(AmpIndex from, AmpIndex to) = 0;
    virtual void movePresets(const std::vector<AmpIndex>& selection, AmpIndex target) = 0;
    virtual void insertNodeBefore(const std::string& dspUnitId, const std::string& nodeId) = 0;
    virtual void insertNodeAfter(const std::string& dspUnitId, const std::string& nodeId) = 0;
    virtual void replaceNode(const std::string& dspUnitId, const std::string& nodeId) = 0;
    virtual void deleteNode(const std::string& nodeId) = 0;
    virtual void setBypass(const std::string& nodeId, bool bypassed) = 0;
    virtual void setTapTimeBPM(const std::string& nodeId, float bpm) = 0;
    virtual void setParameter(const std::string& dspUnitId, const std::string& nodeId,
                              const std::string& parameterId, double normalized) = 0;
    virtual ParsedParameterValue parseParameterValue(const std::string& dspUnitId,
                                                     const std::string& parameterId,
                                                     const std::string& text) = 0;
    virtual void backup(const std::string& path) = 0;
    virtual void restore(const std::string& path) = 0;
    virtual bool supportsUndo() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void captureMarker(const std::string& caption) = 0;
    virtual void restoreMarker() = 0;
    virtual void userActionComplete(const std::string& caption) = 0;
    virtual void setUsbGain(double gainDb) = 0;
    virtual void setQASlots(const std::vector<AmpIndex>& slots) = 0;
    virtual void setTunerEnabled(bool on) = 0;
    virtual void requestConnectionStatus() = 0;
    virtual void requestAuditionStatus() = 0;
    virtual void exitAuditioning() = 0;
    virtual void loadProductProfile(std::int32_t family) = 0;
    virtual void loadFactoryPresets(std::int32_t family) = 0;
};

} // namespace kvex::sevo::interface
