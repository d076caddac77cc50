/*
 * Copies presets as JSON texts and writes them back to consecutive device slots. copy turns the
 * selected rows into texts and sets hasContents; paste pairs those texts with slots from
 * pasteSlots and hands them to the device in one savePresets call. canPaste is derived from the
 * clipboard, the bank shown, the connection and the selected slot, and is recomputed when one of
 * them signals a change. Because the contents are texts, later changes to the source presets do
 * not affect them.
 */
#include "application/model/PresetClipboard.h"

#include "application/model/DeviceState.h"
#include "application/model/PresetBankModel.h"
#include "application/model/PresetBrowserSelection.h"
#include "application/model/SignalChain.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/interface/IndexedPreset.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/util/ISerializable.h"
#include "sevo-sdk/util/Logging.h"

#include <algorithm>
#include <exception>

namespace kvex::sevo::ui
{

using interface::AmpIndex;

namespace
{

// Flattens the selected ranges into single rows. A range's end is exclusive: ranges 1 to 3 and 5
// to 6 give rows 1, 2 and 5.
std::vector<int> ascendingRows(const juce::SparseSet<int>& rows)
{
    std::vector<int> result;
    for (int r = 0; r < rows.getNumRanges(); ++r)
    {
        const auto range = rows.getRange(r);
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            result.push_back(row);
    }
    // A SparseSet keeps its ranges sorted and apart; sorting keeps that promise
    // explicit.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

} // namespace

PresetClipboard::PresetClipboard(interface::SevoDeviceConnectionManager& connectionManager,
                                 DeviceState& state, PresetBrowserSelection& selection,
                                 PresetBankModel& bankModel, SignalChain& chain)
    : manager(connectionManager)
    , deviceState(state)
    , browserSelection(selection)
    , presetBankModel(bankModel)
    , signalChain(chain)
{
    // Sets canPaste from the present state; the connections below keep it current from then on.
    updateCanPaste();
    connections += hasContents.connect([this](const bool&) { updateCanPaste(); });
    connections += browserSelection.presetBank.connect([this](const PresetBank&) { updateCanPaste(); });
    connections += deviceState.connected.connect([this](const bool&) { updateCanPaste(); });
    connections += browserSelection.ampSelectedSlot.connect([this](const AmpIndex&) { updateCanPaste(); });
    // Texts copied from one device family are dropped when the family changes, so they cannot be
    // pasted to another.
    connections += deviceState.deviceFamily.connect([this](const interface::Device&) { clear(); });
}

PresetClipboard::~PresetClipboard() = default;

void PresetClipboard::updateCanPaste()
{
    // All four conditions must hold. Factory presets can be copied but not pasted over, and a
    // selected slot of -1 means there is nowhere to start.
    canPaste.set(hasContents.value && browserSelection.presetBank.value == PresetBank::MyAmpPresets &&
                 deviceState.connected.value && browserSelection.ampSelectedSlot.value >= 0);
}

std::vector<std::string> PresetClipboard::presetTexts(const std::vector<int>& rows, PresetBank bank) const
{
    // One copy of the list serves all rows, so the bounds check and the reads below refer to the
    // same presets.
    const auto presets = presetBankModel.presetsForBank(bank);
    // The loaded slot is copied as the editor shows it, with its unsaved edits;
    // not while the editor shows a factory preset or an audition under that
    // number.
    const bool liveSlot = bank == PresetBank::MyAmpPresets && signalChain.isSlotPreset.value;
    std::vector<std::string> texts;
    for (const int row : rows)
    {
        // The list shown and the bank can differ for a moment after the device
        // changed.
        if (row < 0 || static_cast<std::size_t>(row) >= presets.size())
            continue;
        // With slot 3 loaded and edited, row 3 yields the edited chain while row 4 yields the
        // preset as the mirror holds it.
        if (liveSlot && row == signalChain.activeIndex.value)
            texts.push_back(toJsonString(signalChain.active.value.signalChainModel));
        else
            texts.push_back(toJsonString(presets[static_cast<std::size_t>(row)]));
    }
    return texts;
}

void PresetClipboard::copy(const juce::SparseSet<int>& rows, PresetBank bank)
{
    std::vector<std::string> texts;
    try
    {
        // Fetching the factory bank can throw. The texts are gathered in a local first, so a
        // failed copy leaves the earlier clipboard contents in place.
        texts = presetTexts(ascendingRows(rows), bank);
    }
    catch (const std::exception& e)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::PresetClipboard::copy", "Failed to copy presets: {}",
                 e.what());
        return;
    }
    // An empty clipboard would still enable Paste.
    if (texts.empty())
        return;
    if (const char* from = analyticsText(bank))
    {
        analytics::client().track("Presets Copied",
                                  {{"number_of_presets", std::to_string(texts.size())}, {"from", from}});
    }
    // The contents go in before the flag, so whoever reacts to hasContents finds the new texts.
    contents = std::move(texts);
    hasContents.set(true);
}

void PresetClipboard::copySelection(const juce::SparseSet<int>& selection)
{
    if (selection.getNumRanges() > 0)
        copy(selection, browserSelection.presetBank.value);
}

// Picks the run of slots a paste fills, cut off at the end of the device's list. With first 8,
// count 5 and 10 slots, end is min(13, 10) = 10, giving slots 8 and 9; a first of -1 or 10 gives
// none.
std::vector<AmpIndex> PresetClipboard::pasteSlots(AmpIndex first, std::size_t count, std::size_t slotCount)
{
    const auto slots = static_cast<AmpIndex>(slotCount);
    if (first < 0 || first >= slots)
        return {};
    const AmpIndex end = std::min(first + static_cast<AmpIndex>(count), slots);
    std::vector<AmpIndex> result;
    for (AmpIndex slot = first; slot < end; ++slot)
        result.push_back(slot);
    return result;
}

std::vector<AmpIndex> PresetClipboard::pasteSlots(AmpIndex first) const
{
    const auto device = manager.currentDevice().lock();
    if (!device)
        return {};
    return pasteSlots(first, contents.size(), device->presetCount());
}

void PresetClipboard::paste(AmpIndex first)
{
    // Checked here as well, so a call made while pasting is disabled does nothing.
    if (!canPaste.value)
        return;
    const auto device = manager.currentDevice().lock();
    if (!device)
        return;
    const auto slots = pasteSlots(first, contents.size(), device->presetCount());
    if (slots.empty())
        return;
    std::vector<interface::IndexedPreset> presets;
    // There are never more slots than texts, so the index stays within contents; texts beyond the
    // last slot are not written. Gaps in the copied selection close up: rows 1, 4 and 5 pasted at
    // 7 land in 7, 8 and 9.
    for (std::size_t i = 0; i < slots.size(); ++i)
        presets.push_back(interface::IndexedPreset{slots[i], contents[i]});
    analytics::client().track("Presets Pasted", {{"number_of_presets", std::to_string(presets.size())}});
    device->savePresets(presets);
}

void PresetClipboard::clear()
{
    contents.clear();
    // Lowering the flag also brings canPaste down, through the connection made in the constructor.
    hasContents.set(false);
}

} // namespace kvex::sevo::ui
