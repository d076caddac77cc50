// The preset clipboard against the simulated amplifier: what a copy stores and reports, when a
// paste is possible, which slots a paste writes, and the family change that empties it.
#include "application/model/PresetClipboard.h"

#include "support/MessageThreadTest.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "application/assets/AssetCatalog.h"
#include "application/model/DeviceState.h"
#include "application/model/PresetBankModel.h"
#include "application/model/SignalChain.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::ScopedAttachment;
using ampsim::SimAmplifier;
using sevo::interface::AmpIndex;
using sevo::interface::Device;
using sevo::interface::SevoDeviceConnectionManager;
using sevo::ui::DeviceListViewModel;
using sevo::ui::DeviceState;
using sevo::ui::PresetBank;
using sevo::ui::PresetBankModel;
using sevo::ui::PresetClipboard;
using sevo::ui::SignalChain;

// Numbered from 0, so "SLOT 5" is the preset that the amplifier holds as its slot 6.
std::string slotName(int slot)
{
    return "SLOT " + std::to_string(slot);
}

// The amplifier's slots (1 to 60 on the wire) each named after their 0-based slot.
std::shared_ptr<SimAmplifier> namedAmplifier()
{
    auto amp = std::make_shared<SimAmplifier>(0x37);
    for (int slot = 0; slot < SimAmplifier::presetCount; ++slot)
    {
        // Each slot starts from the same empty preset, so the name is what tells them apart.
        auto document = nlohmann::json::parse(SimAmplifier::emptyPreset(0x37));
        document["info"]["displayName"] = slotName(slot);
        // Shifts to the wire's numbering: slot 0 is stored as 1 and slot 59 as 60.
        amp->setPreset(slot + 1, document.dump());
    }
    // The preset playing is the first slot's, as named now.
    amp->setCurrent(1, false);
    return amp;
}

std::string nameIn(const std::string& presetText)
{
    return nlohmann::json::parse(presetText)["info"]["displayName"].get<std::string>();
}

// A JUCE range leaves out its end, so each row becomes the range from row to row + 1. The set
// keeps its ranges sorted and merged: rows 5, 2, 0 are read back as 0, 2, 5, and a row given twice
// counts once.
juce::SparseSet<int> rowsOf(std::initializer_list<int> rows)
{
    juce::SparseSet<int> set;
    for (int row : rows)
        set.addRange({row, row + 1});
    return set;
}

// The members build on one another in the order of declaration, each taking references to earlier
// ones, and are destroyed in reverse. Moving one up would hand it an object that is not yet
// constructed.
class PresetClipboardTest : public MessageThreadTest
{
protected:
    PresetClipboardTest()
    {
        // EXPECT is used because a constructor cannot contain ASSERT, which returns from the
        // function. A failure here is recorded and the test body still runs.
        EXPECT_TRUE(pumpUntil([&] { return state.connected.value && bank.presets().size() == 60; }));
        EXPECT_TRUE(pumpUntil([&] { return !state.synchronising.value && chain.activeIndex.value >= 0; }));
        analytics().settle();
        // Cleared only after the requests under way have settled; the other way round, a late
        // report from the connection could end up in a test's counts.
        recorder.clear();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& text : clipboard.contents)
            result.push_back(nameIn(text));
        return result;
    }

    // Reads the amplifier's own memory rather than the mirror, so it shows what was really
    // written.
    std::string ampSlotName(int slot) const { return nameIn(amp->preset(slot + 1)); }

    ScopedAttachment<SimAmplifier> amp{namedAmplifier()};
    SevoDeviceConnectionManager manager;
    DeviceState state{manager};
    // The family is read from the state each time it is asked for, so a later change of family is
    // seen.
    SignalChain chain{manager,
                      SignalChain::ConnectionFacts{state.connected, [this]
                                                   {
                                                       return static_cast<int>(state.deviceFamily.value);
                                                   }}};
    PresetBankModel bank{manager};
    sevo::ui::AssetCatalog assets;
    DeviceListViewModel list{manager, state, chain, bank, assets};
    PresetClipboard clipboard{manager, state, list, bank, chain};
};

TEST_F(PresetClipboardTest, CopyStoresTheRowsInAscendingOrderAndReportsTheCount)
{
    // Given out of order on purpose; the names below are expected as 0, 2, 5.
    clipboard.copy(rowsOf({5, 2, 0}), PresetBank::MyAmpPresets);
    ASSERT_TRUE(clipboard.hasContents.value);
    // Row 0 is the loaded slot: copied live, which here equals the mirrored slot.
    EXPECT_EQ(names(), (std::vector<std::string>{slotName(0), slotName(2), slotName(5)}));
    for (const auto& text : clipboard.contents)
    {
        EXPECT_EQ(text.find('\n'), std::string::npos);
        // The JSON library writes object keys in sorted order and without spaces, so a text that
        // survives parsing and dumping unchanged already had that form.
        EXPECT_EQ(nlohmann::json::parse(text).dump(), text) << "compact, keys sorted";
    }
    awaitTracked("Presets Copied", 1);
    ASSERT_EQ(tracked("Presets Copied").size(), 1u);
    EXPECT_EQ(tracked("Presets Copied").front(),
              (std::map<std::string, std::string>{{"number_of_presets", "3"}, {"from", "my_amp_presets"}}));
}

TEST_F(PresetClipboardTest, TheLoadedRowCopiesTheLiveChainAndTheFactoryRowTheFactoryPreset)
{
    const auto loaded = static_cast<int>(chain.activeIndex.value);
    const auto factory = bank.presetsForBank(PresetBank::FactoryPresets);
    // The factory bank must reach the loaded row, as that same row is copied from it at the end.
    ASSERT_GT(factory.size(), static_cast<std::size_t>(loaded));
    // Edits not yet saved live in the shown chain only (the controller updates it in place).
    chain.active.value.signalChainModel = factory.back();
    // The live chain has to differ from the stored slot, or the copy could not show which of the
    // two it was taken from.
    ASSERT_NE(toJsonString(chain.active.value.signalChainModel), toJsonString(bank.presets().at(0)));

    // One copy covers both sources: the loaded row comes from the live chain, the row after it
    // from the mirrored bank.
    clipboard.copy(rowsOf({loaded, loaded + 1}), PresetBank::MyAmpPresets);
    ASSERT_EQ(clipboard.contents.size(), 2u);
    EXPECT_EQ(clipboard.contents[0], toJsonString(chain.active.value.signalChainModel));
    EXPECT_EQ(nameIn(clipboard.contents[1]), slotName(loaded + 1));

    // While the editor previews a factory preset under that number, the slot is the amplifier's.
    chain.previewing.set(true);
    ASSERT_FALSE(chain.isSlotPreset.value);
    clipboard.copy(rowsOf({loaded}), PresetBank::MyAmpPresets);
    // The shown chain still holds the factory preset put there above, so finding the slot's name
    // proves that the copy passed it over.
    EXPECT_EQ(names(), (std::vector<std::string>{slotName(loaded)}));
    chain.previewing.set(false);

    clipboard.copy(rowsOf({loaded}), PresetBank::FactoryPresets);
    ASSERT_EQ(clipboard.contents.size(), 1u);
    EXPECT_EQ(clipboard.contents[0], toJsonString(factory.at(static_cast<std::size_t>(loaded))));
    awaitTracked("Presets Copied", 3);
    const auto copies = tracked("Presets Copied");
    ASSERT_EQ(copies.size(), 3u);
    const std::map<std::string, std::string> factoryCopy{{"number_of_presets", "1"},
                                                         {"from", "factory_presets"}};
    // The three reports may arrive in any order, so the factory copy is counted among them instead
    // of being looked for at the end.
    EXPECT_EQ(std::count(copies.begin(), copies.end(), factoryCopy), 1);
}

TEST_F(PresetClipboardTest, RowsPastTheBankAreSkippedAndACopyOfNothingChangesNothing)
{
    // The bank has rows 0 to 59, so of these three only 59 is copied.
    clipboard.copy(rowsOf({59, 60, 75}), PresetBank::MyAmpPresets);
    EXPECT_EQ(names(), (std::vector<std::string>{slotName(59)}));

    // Three ways to copy nothing: rows past the bank, an empty selection and a bank that holds no
    // presets. Each must leave the earlier contents in place and send no report, which is why the
    // count stays at 1.
    clipboard.copy(rowsOf({60, 61}), PresetBank::MyAmpPresets);
    clipboard.copySelection(juce::SparseSet<int>());
    clipboard.copy(rowsOf({1}), static_cast<PresetBank>(2));
    EXPECT_EQ(names(), (std::vector<std::string>{slotName(59)}));
    EXPECT_TRUE(clipboard.hasContents.value);
    awaitTracked("Presets Copied", 1);
    EXPECT_EQ(analytics().count("Presets Copied"), 1u);
}

TEST_F(PresetClipboardTest, CanPasteNeedsContentsTheAmplifierBankAConnectionAndASelectedRow)
{
    struct Case
    {
        bool contents;
        PresetBank bank;
        bool connected;
        AmpIndex selected;
    };
    std::vector<Case> cases;
    // Four conditions with two values each give 16 cases. Exactly one of them allows a paste:
    // contents, the amplifier's bank, connected, slot 3 selected.
    for (bool contents : {false, true})
        for (PresetBank shown : {PresetBank::MyAmpPresets, PresetBank::FactoryPresets})
            for (bool connected : {false, true})
                for (AmpIndex selected : {AmpIndex{-1}, AmpIndex{3}})
                    cases.push_back({contents, shown, connected, selected});

    clipboard.copy(rowsOf({1}), PresetBank::MyAmpPresets);
    const auto kept = clipboard.contents;
    for (const auto& c : cases)
    {
        if (c.contents)
        {
            // Put back by hand instead of by another copy, which would depend on the bank and
            // connection left by the case before. The contents and the flag have to be set
            // together.
            clipboard.contents = kept;
            clipboard.hasContents.set(true);
        }
        else
        {
            clipboard.clear();
        }
        list.presetBank.set(c.bank);
        state.connected.set(c.connected);
        list.ampSelectedSlot.set(c.selected);
        const bool expected =
            c.contents && c.bank == PresetBank::MyAmpPresets && c.connected && c.selected >= 0;
        EXPECT_EQ(clipboard.canPaste.value, expected)
            << c.contents << " bank " << static_cast<int>(c.bank) << " " << c.connected << " " << c.selected;
    }
    // Back to the real state of the link, which was never closed, before the fixture is torn down.
    state.connected.set(true);
}

// Needs no amplifier or fixture, because this form of the function is static and takes the number
// of slots as its last argument.
TEST(PresetClipboardSlots, APasteWritesOnlySlotsThatExist)
{
    struct Case
    {
        AmpIndex first;
        std::size_t count;
        std::vector<AmpIndex> slots;
    };
    // A paste of 3 at 58 keeps 58 and 59 and drops 60. A negative start gives nothing at all: 2
    // presets from -1 do not fall through to slot 0, although that slot exists.
    const std::vector<Case> cases{
        {10, 3, {10, 11, 12}}, {58, 3, {58, 59}}, {-1, 2, {}}, {0, 1, {0}},
        {59, 1, {59}},         {60, 1, {}},       {5, 0, {}},  {-5, 3, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetClipboard::pasteSlots(c.first, c.count, 60), c.slots) << c.first << " + " << c.count;
}

TEST_F(PresetClipboardTest, PasteWritesExactlyThePasteSlotsAndCountsThem)
{
    clipboard.copy(rowsOf({2, 3, 4}), PresetBank::MyAmpPresets);
    list.ampSelectedSlot.set(10);
    ASSERT_TRUE(clipboard.canPaste.value);
    EXPECT_EQ(clipboard.pasteSlots(10), (std::vector<AmpIndex>{10, 11, 12}));

    clipboard.paste(10);
    // Waits for the last of the three slots, then expects the two before it to be written as well.
    // Slot 13 shows that the paste stopped there.
    ASSERT_TRUE(pumpUntil([&] { return ampSlotName(12) == slotName(4); }));
    EXPECT_EQ(ampSlotName(10), slotName(2));
    EXPECT_EQ(ampSlotName(11), slotName(3));
    EXPECT_EQ(ampSlotName(13), slotName(13));

    // Near the end only the slots that exist are written; nothing wraps round to slot 0.
    clipboard.paste(58);
    // The clipboard holds slots 2, 3 and 4: the first goes to 58, the second to 59, and the third
    // has no slot left.
    ASSERT_TRUE(pumpUntil([&] { return ampSlotName(59) == slotName(3); }));
    EXPECT_EQ(ampSlotName(58), slotName(2));
    EXPECT_EQ(ampSlotName(0), slotName(0));

    // No slot: nothing at all.
    clipboard.paste(-1);
    drain();
    // Two reports for three calls, as the paste without a slot sends none. The second says 2, the
    // slots written, not the 3 presets held.
    awaitTracked("Presets Pasted", 2);
    auto pastes = tracked("Presets Pasted");
    // Reports travel as separate requests: their arrival order is not fixed.
    std::sort(pastes.begin(), pastes.end());
    EXPECT_EQ(pastes, (std::vector<std::map<std::string, std::string>>{{{"number_of_presets", "2"}},
                                                                       {{"number_of_presets", "3"}}}));
    // The mirror is waited for separately from the amplifier's memory. Its size is tested first
    // because the index that follows is not checked.
    ASSERT_TRUE(pumpUntil(
        [&]
        { return bank.presets().size() == 60 && nameIn(toJsonString(bank.presets()[59])) == slotName(3); }));
    EXPECT_EQ(nameIn(toJsonString(bank.presets()[0])), slotName(0));
}

TEST_F(PresetClipboardTest, PasteDoesNothingWhilePastingIsNotPossible)
{
    clipboard.copy(rowsOf({7}), PresetBank::MyAmpPresets);
    list.ampSelectedSlot.set(20);
    list.presetBank.set(PresetBank::FactoryPresets);
    // The contents, the connection and the selected row are all in place, so the factory bank on
    // display is what blocks the paste.
    ASSERT_FALSE(clipboard.canPaste.value);
    clipboard.paste(20);
    // Back on the amplifier's bank, without a new copy.
    list.presetBank.set(PresetBank::MyAmpPresets);
    // The refused paste has not used up the contents: going back to the amplifier's bank is enough
    // to make pasting possible again.
    EXPECT_TRUE(clipboard.canPaste.value);
    // Gives a write or report that was wrongly started time to arrive, so the two checks below can
    // notice it.
    drain();
    analytics().settle();
    EXPECT_EQ(analytics().count("Presets Pasted"), 0u);
    EXPECT_EQ(ampSlotName(20), slotName(20));
}

TEST_F(PresetClipboardTest, AFamilyChangeEmptiesTheClipboard)
{
    clipboard.copy(rowsOf({1, 2}), PresetBank::MyAmpPresets);
    list.ampSelectedSlot.set(0);
    ASSERT_TRUE(clipboard.canPaste.value);
    // Set by hand, with the same amplifier still attached and connected. The checks follow without
    // pumping, so the clipboard must empty itself within this call, and pasting becomes impossible
    // although slot 0 is still selected.
    state.deviceFamily.set(Device::DovraQZ);
    EXPECT_FALSE(clipboard.hasContents.value);
    EXPECT_TRUE(clipboard.contents.empty());
    EXPECT_FALSE(clipboard.canPaste.value);
}

} // namespace
} // namespace kvex::test
