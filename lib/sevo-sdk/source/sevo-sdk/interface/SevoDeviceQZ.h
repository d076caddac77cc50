#pragma once

#include "sevo-sdk/interface/SevoDeviceBase.h"

#include <chrono>
#include <memory>
#include <string>

namespace kvex::sevo::interface
{

/// The device of the QZ line (types 7, 8 and 9): wires the line's transport and translator into
/// the handler, loads the line's profile and factory presets, answers the line's fixed facts and
/// runs the synchronisation that follows every connection.
class SevoDeviceQZ : public SevoDeviceBase, public std::enable_shared_from_this<SevoDeviceQZ>
{
public:
    /// With its own device model, for the family of the type.
    explicit SevoDeviceQZ(std::int32_t deviceType);
    /// The model is the device's own from here on; a time-out of 0 takes the type's.
    SevoDeviceQZ(std::int32_t deviceType, std::unique_ptr<IDeviceModelAccess> model,
                 std::int64_t responseTimeoutMs = 0);
    /// For tests: the transport and translator to wire in place of the line's own.
    SevoDeviceQZ(std::int32_t deviceType, std::unique_ptr<IDeviceModelAccess> model,
                 std::shared_ptr<messaging::IMessageTransport> transport,
                 std::shared_ptr<messaging::ICorvaneMessageTranslator<CorvaneMessageQZ>> translator,
                 std::int64_t responseTimeoutMs);
    ~SevoDeviceQZ() override;

    void startSync() override;
    void restartSync() override;
    void createPresetAt(AmpIndex index, const std::string& name) override;
    void backup(const std::string& path) override;
    void restore(const std::string& path) override;
    bool supportsUndo() override { return true; }
    void setTunerEnabled(bool on) override;
    void loadProductProfile(std::int32_t family) override;
    void loadFactoryPresets(std::int32_t family) override;

    std::size_t presetCount() const override { return 60; }
    std::size_t presetNameLength() const override { return 16; }
    std::string presetNameCharacters() const override;
    std::string defaultAmpDspUnitId() const override;
    std::vector<model::DSPUnitItemModel> dspUnitsForCategory(const std::string& categoryName) const override;
    bool supportsReplaceNode(const std::string&) const override { return true; }
    bool isNotAmpCategory(const std::string& categoryName) const override { return categoryName != "amp"; }
    bool supportsDeleteNode(const std::string&) const override { return false; }
    std::size_t qaSlotCount() const override;

    IDeviceModelAccess& model() { return modelAccess(); }
    /// How long a restore waits for the amplifier to acknowledge its end (60 s; tests shorten it).
    void setRestoreAcknowledgeTimeout(std::chrono::milliseconds timeout) { restoreAckTimeout = timeout; }

private:
    void wire();
    void onFirmwareVersion(const std::string& version);
    void startPresetSync();
    void runRestore(const std::string& path);

    std::chrono::milliseconds restoreAckTimeout{60000};
};

} // namespace kvex::sevo::interface
