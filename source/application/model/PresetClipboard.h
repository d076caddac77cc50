#pragma once

#include "application/model/Clipboard.h"
#include "application/model/PresetBank.h"
#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "sevo-sdk/model/AmpIndex.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class DeviceState;
class PresetBankModel;
class SignalChain;
struct PresetBrowserSelection;

// The editor's own preset clipboard: "Copy Preset" keeps the chosen presets of the bank shown as
// compact preset documents, "Paste Preset" writes them into amplifier slots. Keeps texts, never
// live presets, so later edits do not change what was copied. Message thread only.
class PresetClipboard : public Clipboard<std::string, interface::AmpIndex>
{
public:
    PresetClipboard(interface::SevoDeviceConnectionManager& connectionManager, DeviceState& deviceState,
                    PresetBrowserSelection& browserSelection, PresetBankModel& presetBankModel,
                    SignalChain& signalChain);
    ~PresetClipboard() override;

    PresetClipboard(const PresetClipboard&) = delete;
    PresetClipboard& operator=(const PresetClipboard&) = delete;

    ObservableProperty<bool> hasContents{false};
    std::vector<std::string> contents;
    ObservableProperty<bool> canPaste{false};

    // Keeps the presets of the rows (ascending, each once). Rows the bank does not hold are
    // skipped; when none is left the clipboard stays as it was.
    void copy(const juce::SparseSet<int>& rows, PresetBank bank);
    // Copies from the bank shown; nothing for an empty selection.
    void copySelection(const juce::SparseSet<int>& selection);
    // Writes the contents into the slots pasteSlots(first) gives; nothing when that is none.
    void paste(interface::AmpIndex first) override;

    // The slots a paste of `count` presets at `first` writes: none unless `first` is one of the
    // `slotCount` slots, else `first` up to the last slot, at most `count` of them.
    static std::vector<interface::AmpIndex> pasteSlots(interface::AmpIndex first, std::size_t count,
                                                       std::size_t slotCount);
    // The same for the contents on the current device; none without a device.
    std::vector<interface::AmpIndex> pasteSlots(interface::AmpIndex first) const;

    // Empties the clipboard (presets of one family never reach an amplifier of another).
    void clear();

private:
    void updateCanPaste();
    std::vector<std::string> presetTexts(const std::vector<int>& rows, PresetBank bank) const;

    interface::SevoDeviceConnectionManager& manager;
    DeviceState& deviceState;
    PresetBrowserSelection& browserSelection;
    PresetBankModel& presetBankModel;
    SignalChain& signalChain;
    // Declared last: these slots use every member above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
