/*
 * Takes the place of an amplifier behind both device interfaces, so dialogs run without hardware.
 * Markers, replacements and restores go into one string log, which keeps their order relative to
 * each other; the other commands do nothing. Queries answer with constants or with public fields
 * that a test sets before the dialog asks. No command changes what a later query returns.
 */
#pragma once

#include "sevo-sdk/interface/ISevoDevice.h"
#include "sevo-sdk/interface/ISevoDeviceDataSource.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"

#include <string>
#include <vector>

namespace kvex::sevo::test
{

// An amplifier that records the chooser's calls ("marker:<caption>", "replace:<unit>@<node>",
// "restore") and offers a fixed list of units per category.
class FakeDevice : public interface::ISevoDevice, public interface::ISevoDeviceDataSource
{
public:
    // When dspUnitsForCategory builds its answer, the id goes out as "CorvaneId" and the label as
    // "menuName18Max".
    struct Unit
    {
        std::string id;
        std::string label;
    };

    // After captureMarker("amp") and replaceNode("amp-d", "amp") this holds "marker:amp",
    // "replace:amp-d@amp".
    std::vector<std::string> calls;
    // Empty until a test fills it. It is read at each query, so a change made later shows only in
    // answers given after it.
    std::vector<Unit> units;
    // Returned as it stands, with no check that units holds such an id.
    std::string defaultAmp = "amp-b";
    // The categories asked for, in order.
    mutable std::vector<std::string> askedCategories;

    // Picks the entries that start with "replace:", so markers and restores drop out while order
    // and repeats stay.
    std::vector<std::string> replaces() const;

    // ISevoDevice
    void startSync() override {}
    void flush() override {}
    void notifyDisconnected() override {}
    void prepareToClose() override {}
    void restartSync() override {}
    void auditionPreset(const std::string&) override {}
    void loadPreset(interface::AmpIndex) override {}
    void auditionFactoryPreset(interface::AmpIndex) override {}
    void loadNextPreset() override {}
    void loadPreviousPreset() override {}
    void requestPreset(interface::AmpIndex) override {}
    void saveCurrentPreset() override {}
    void saveCurrentPresetTo(interface::AmpIndex, const std::string&) override {}
    void savePresetAs(const interface::IndexedPreset&, bool) override {}
    void savePresetAs(const interface::IndexedPreset&) override {}
    void savePresets(const std::vector<interface::IndexedPreset>&) override {}
    void createPresetAt(interface::AmpIndex, const std::string&) override {}
    void renamePresetAt(interface::AmpIndex, const std::string&) override {}
    void clearPreset(interface::AmpIndex, bool) override {}
    void clearPreset(interface::AmpIndex) override {}
    void swapPresets(interface::AmpIndex, interface::AmpIndex) override {}
    void shiftPreset(interface::AmpIndex, interface::AmpIndex) override {}
    void movePresets(const std::vector<interface::AmpIndex>&, interface::AmpIndex) override {}
    void insertNodeBefore(const std::string&, const std::string&) override {}
    void insertNodeAfter(const std::string&, const std::string&) override {}
    void replaceNode(const std::string& dspUnitId, const std::string& nodeId) override;
    void deleteNode(const std::string&) override {}
    void setBypass(const std::string&, bool) override {}
    void setTapTimeBPM(const std::string&, float) override {}
    void setParameter(const std::string&, const std::string&, const std::string&, double) override {}
    // Parses nothing: the result is value-initialised whatever the text.
    interface::ParsedParameterValue parseParameterValue(const std::string&, const std::string&,
                                                        const std::string&) override
    {
        return {};
    }
    void backup(const std::string&) override {}
    void restore(const std::string&) override {}
    // Says yes so that callers take their undo path, though undo and redo themselves leave no
    // entry in the log.
    bool supportsUndo() override { return true; }
    void undo() override {}
    void redo() override {}
    void captureMarker(const std::string& caption) override { calls.push_back("marker:" + caption); }
    // Only logs the request. Earlier "replace:" entries stay, so replaces() still lists them after
    // a restore.
    void restoreMarker() override { calls.push_back("restore"); }
    void userActionComplete(const std::string&) override {}
    void setUsbGain(double) override {}
    void setQASlots(const std::vector<interface::AmpIndex>&) override {}
    void setTunerEnabled(bool) override {}
    void requestConnectionStatus() override {}
    void requestAuditionStatus() override {}
    void exitAuditioning() override {}
    void loadProductProfile(std::int32_t) override {}
    void loadFactoryPresets(std::int32_t) override {}

    // ISevoDeviceDataSource
    std::size_t presetCount() const override { return 60; }
    // Refers to the member, so the reference must not outlive this device.
    const model::FactoryPresetsModel& factoryPresets() const override { return factory; }
    std::size_t presetNameLength() const override { return 16; }
    std::string presetNameCharacters() const override { return {}; }
    std::string defaultAmpDspUnitId() const override { return defaultAmp; }
    std::vector<model::DSPUnitItemModel> dspUnitsForCategory(const std::string& categoryName) const override;
    bool supportsReplaceNode(const std::string&) const override { return true; }
    // Compares exactly and by case: "amp" gives false, while "mod" and "Amp" give true.
    bool isNotAmpCategory(const std::string& categoryName) const override { return categoryName != "amp"; }
    bool supportsDeleteNode(const std::string&) const override { return true; }
    std::size_t qaSlotCount() const override { return 8; }

private:
    // Nothing in this class adds presets, so it stays as default-constructed.
    model::FactoryPresetsModel factory;
};

} // namespace kvex::sevo::test
