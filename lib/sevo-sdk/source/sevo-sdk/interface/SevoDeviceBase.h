#pragma once

#include "sevo-sdk/interface/IDeviceModelAccess.h"
#include "sevo-sdk/interface/ISevoDevice.h"
#include "sevo-sdk/interface/ISevoDeviceDataSource.h"
#include "sevo-sdk/interface/SevoDeviceBaseEventHandler.h"
#include "sevo-sdk/messaging/ICorvaneMessageTranslator.h"
#include "sevo-sdk/messaging/IMessageTransport.h"
#include "sevo-sdk/model/ParameterModelBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvex::sevo::model
{
class FactoryPresetsModel;
class ProductProfileModel;
} // namespace kvex::sevo::model

namespace kvex::sevo::interface
{

/// The device operations that do not depend on the amplifier line. Each builds events and posts
/// them: amplifier-bound ones on the device handler's queue, model-only ones on the model's.
class SevoDeviceBase : public ISevoDevice, public ISevoDeviceDataSource
{
public:
    ~SevoDeviceBase() override;

    void flush() override;
    void notifyDisconnected() override;
    void prepareToClose() override;
    void auditionPreset(const std::string& presetJson) override;
    void loadPreset(AmpIndex index) override;
    void auditionFactoryPreset(AmpIndex factoryIndex) override;
    void loadNextPreset() override;
    void loadPreviousPreset() override;
    void requestPreset(AmpIndex index) override;
    void saveCurrentPreset() override;
    void saveCurrentPresetTo(AmpIndex index, const std::string& name) override;
    void savePresetAs(const IndexedPreset& preset, bool load) override;
    void savePresetAs(const IndexedPreset& preset) override;
    void savePresets(const std::vector<IndexedPreset>& presets) override;
    void renamePresetAt(AmpIndex index, const std::string& name) override;
    void clearPreset(AmpIndex index, bool load) override;
    void clearPreset(AmpIndex index) override;
    void swapPresets(AmpIndex a, AmpIndex b) override;
    void shiftPreset(AmpIndex from, AmpIndex to) override;
    void movePresets(const std::vector<AmpIndex>& selection, AmpIndex target) override;
    void insertNodeBefore(const std::string& dspUnitId, const std::string& nodeId) override;
    void insertNodeAfter(const std::string& dspUnitId, const std::string& nodeId) override;
    void replaceNode(const std::string& dspUnitId, const std::string& nodeId) override;
    void deleteNode(const std::string& nodeId) override;
    void setBypass(const std::string& nodeId, bool bypassed) override;
    void setTapTimeBPM(const std::string& nodeId, float bpm) override;
    void setParameter(const std::string& dspUnitId, const std::string& nodeId, const std::string& parameterId,
                      double normalized) override;
    ParsedParameterValue parseParameterValue(const std::string& dspUnitId, const std::string& parameterId,
                                             const std::string& text) override;
    void undo() override;
    void redo() override;
    void captureMarker(const std::string& caption) override;
    void restoreMarker() override;
    void userActionComplete(const std::string& caption) override;
    void setUsbGain(double gainDb) override;
    void setQASlots(const std::vector<AmpIndex>& slots) override;
    void requestConnectionStatus() override;
    void requestAuditionStatus() override;
    void exitAuditioning() override;

    const model::FactoryPresetsModel& factoryPresets() const override;

    std::int32_t deviceType() const { return type; }
    std::int32_t deviceFamily() const;
    AmpIndex currentPresetIndex() const;
    std::string parameterUnits(const std::string& dspUnitId, const std::string& parameterId) const;
    int parameterValueType(const std::string& dspUnitId, const std::string& parameterId) const;
    SevoDeviceBaseEventHandler& eventHandler() { return *handler; }
    /// The subscription point for every value the device's model publishes.
    model::SevoDeviceModelObservable& modelObservable() { return deviceModel->modelObservable(); }

    /// Writes a checked backup's presets (compact documents, slot order) and quick-access slots,
    /// then reloads the slot the amplifier was playing.
    void applyRestoredPresets(const std::vector<std::string>& presets, const std::vector<AmpIndex>& qaSlots);

    /// 3000 ms for the larger guitar amplifier, 2000 ms for every other type.
    static std::int64_t responseTimeoutFor(std::int32_t deviceType);

protected:
    /// The model is owned from here on; the handler is built on it with the type's time-out (or
    /// the one given, for tests) and attached to it.
    SevoDeviceBase(std::int32_t deviceType, std::unique_ptr<IDeviceModelAccess> model,
                   std::int64_t responseTimeoutMs = 0);

    void postToDevice(std::unique_ptr<events::EventBase> event);
    void postToModel(std::unique_ptr<events::EventBase> event);
    std::shared_ptr<model::ParameterModelBase> parameterTemplate(const std::string& dspUnitId,
                                                                 const std::string& parameterId) const;
    IDeviceModelAccess& modelAccess() { return *deviceModel; }

    const std::int32_t type;
    // Declared before the handler: the handler's threads post into it, so it goes last.
    std::unique_ptr<IDeviceModelAccess> deviceModel;
    std::unique_ptr<SevoDeviceBaseEventHandler> handler;
    // Both are built once per family for the whole process and shared read-only by every device
    // of that family: a device is made on each connection, on the caller's thread.
    std::shared_ptr<const model::ProductProfileModel> productProfile;
    std::shared_ptr<const model::FactoryPresetsModel> factoryPresetsModel;
    std::shared_ptr<messaging::IMessageTransport> transport;
    std::shared_ptr<messaging::ICorvaneMessageTranslator<CorvaneMessageQZ>> translator;
};

} // namespace kvex::sevo::interface
