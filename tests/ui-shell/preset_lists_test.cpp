// The two preset lists and their rows: which published lists replace the rows, the slot queries,
// stepping with wrap-around, the row's numbers and layout, and following the amplifier.
#include "support/ShellTest.h"

#include "application/ui/shell/AmpPresetListViewModel.h"
#include "application/ui/shell/FactoryPresetListViewModel.h"
#include "application/ui/shell/PresetListItem.h"
#include "application/ui/toolkit/Palette.h"
#include "sevo-sdk/model/EmptyPresets.h"
#include "ui-support/GuiTest.h"

#include <nlohmann/json.hpp>

namespace kvex::test
{
namespace
{

using sevo::interface::AmpIndex;
using sevo::model::SignalChainModel;
using sevo::ui::AmpPresetListViewModel;
using sevo::ui::PresetListItem;
using sevo::ui::PresetListItemObject;
using sevo::ui::PresetListViewModel;

// `count` presets named "P n"; the slots listed as empty keep the family's empty preset.
std::vector<SignalChainModel> presets(int count, std::vector<int> emptySlots = {})
{
    std::vector<SignalChainModel> result;
    // Serialised once and copied for each slot, so a name set for one slot cannot leak into a
    // later empty one.
    nlohmann::json empty;
    sevo::model::emptyPresetQZGuitar().serialize(empty);
    for (int slot = 0; slot < count; ++slot)
    {
        auto document = empty;
        // The display name is the one thing changed, and it counts from 0. With emptySlots {5, 9},
        // slot 4 is named "P 4", slot 5 stays the plain empty preset and slot 6 is "P 6".
        if (std::find(emptySlots.begin(), emptySlots.end(), slot) == emptySlots.end())
            document["info"]["displayName"] = "P " + std::to_string(slot);
        result.emplace_back(document, 2);
    }
    return result;
}

std::vector<std::string> names(const PresetListViewModel& model)
{
    std::vector<std::string> result;
    for (const auto& item : model.items)
        result.push_back(item->name);
    return result;
}

using PresetListTest = ShellTest;

TEST_F(PresetListTest, OnlyAFullListReplacesTheAmplifierRows)
{
    // ampList returns the base type. The unchecked cast relies on bank 0 holding the amplifier's
    // list model.
    auto& model = static_cast<AmpPresetListViewModel&>(ampList());
    model.setPresets(presets(60));
    ASSERT_TRUE(pumpUntil([&] { return model.items.size() == 60; }));
    EXPECT_EQ(model.items[7]->name, "P 7");

    model.setPresets(presets(59));
    // There is no change to wait for, so the queue is emptied to give a wrong replacement its
    // chance to happen.
    drain();
    EXPECT_EQ(model.items.size(), 60u) << "a list of another size leaves the rows";

    auto renamed = presets(60);
    nlohmann::json document;
    // The name is changed through JSON: the preset is written out, edited and built again. The
    // list still has 60 entries, so it is accepted and row 3 changes.
    renamed[3].serialize(document);
    document["info"]["displayName"] = "Fresh";
    renamed[3] = SignalChainModel(document, 2);
    model.setPresets(renamed);
    ASSERT_TRUE(pumpUntil([&] { return model.items[3]->name == "Fresh"; }));
}

TEST_F(PresetListTest, RebuildingAfterASaveKeepsTheSelectedRow)
{
    auto& model = static_cast<AmpPresetListViewModel&>(ampList());
    model.setPresets(presets(60));
    ASSERT_TRUE(pumpUntil([&] { return model.items.size() == 60; }));
    model.select(12, false);
    // This list is full as well, so it rebuilds the rows; the selection must survive by its row
    // number.
    model.setPresets(presets(60));
    drain();
    EXPECT_EQ(model.selectedSlot(), 12);
}

TEST_F(PresetListTest, NextEmptySlotIsTheFirstEmptyRowOrElseTheSelection)
{
    struct Case
    {
        std::vector<int> empty;
        int selected;
        AmpIndex expected;
    };
    // In order: the lower of two empty rows wins; with none empty the selection is used; with
    // neither, the result is -1; and an empty row 0 beats the selected row 30, so 0 must not be
    // mistaken for "none".
    const std::vector<Case> cases{{{5, 9}, -1, 5}, {{}, 17, 17}, {{}, -1, -1}, {{0}, 30, 0}};
    for (const auto& c : cases)
    {
        auto& model = static_cast<AmpPresetListViewModel&>(ampList());
        model.setPresets(presets(60, c.empty));
        // From the second case on there are already 60 rows, so waiting for that size would
        // succeed with the previous case's rows still in place.
        drain();
        ASSERT_EQ(model.items.size(), 60u);
        // The model is shared by the cases and keeps its selection when rebuilt, so row 17 of the
        // second case would carry into the third. Setting the same items with an empty selection
        // clears it.
        if (c.selected >= 0)
            model.select(c.selected, false);
        else
            model.setItems(model.items, {});
        EXPECT_EQ(model.nextEmptySlot(), c.expected) << "first empty " << (c.empty.empty() ? -1 : c.empty[0]);
    }
}

TEST_F(PresetListTest, StepsWrapAroundAndStartAtRowZero)
{
    auto& model = static_cast<AmpPresetListViewModel&>(ampList());
    model.setPresets(presets(60));
    ASSERT_TRUE(pumpUntil([&] { return model.items.size() == 60; }));
    std::vector<std::pair<int, bool>> announced;
    sevo::ui::ScopedConnection watch =
        model.selectedRowChanged.connect([&](int row, bool act, bool) { announced.emplace_back(row, act); });

    model.select(0, false);
    // Before row 0 comes row 59, and after row 59 comes row 0 again.
    model.selectPrevious();
    EXPECT_EQ(model.selectedSlot(), 59);
    model.selectNext();
    EXPECT_EQ(model.selectedSlot(), 0);
    // With nothing selected, both directions start at row 0; a step back does not go to row 59.
    model.setItems(model.items, {});
    model.selectNext();
    EXPECT_EQ(model.selectedSlot(), 0);
    model.setItems(model.items, {});
    model.selectPrevious();
    EXPECT_EQ(model.selectedSlot(), 0);
    // One announcement from the opening select and four from the steps. The setItems calls that
    // clear the selection add none.
    ASSERT_EQ(announced.size(), 5u);
    // Entry 0 comes from select(0, false), which asks for no action, so the check begins at 1.
    for (std::size_t i = 1; i < announced.size(); ++i)
        EXPECT_TRUE(announced[i].second) << "a step acts";

    // An empty list selects row 0 as well.
    model.setItems({}, {});
    // A selected row therefore does not prove that an item exists at that index.
    model.selectNext();
    EXPECT_EQ(model.getSelectedRow(), 0);
}

TEST_F(PresetListTest, RowsShowTwoDigitNumbersAndMoveTheNameInEditMode)
{
    auto& model = static_cast<AmpPresetListViewModel&>(ampList());
    model.setPresets(presets(60));
    ASSERT_TRUE(pumpUntil([&] { return model.items.size() == 60; }));

    // One row component is filled again and again, as a JUCE list box reuses its rows, so each
    // fill must undo what the last one left behind.
    PresetListItem row;
    row.setSize(300, 44);
    model.fillRow(0, false, row, model.items[0], false);
    // The number shown is the index plus one, padded to two digits: 0 gives "01" and 59 gives
    // "60". The slot and rowIndex stay zero-based.
    EXPECT_EQ(row.getNumberLabel().getText(), "01");
    EXPECT_EQ(row.getNameLabel().getText(), "P 0");
    model.fillRow(59, true, row, model.items[59], false);
    EXPECT_EQ(row.getNumberLabel().getText(), "60");
    EXPECT_EQ(row.getSlot(), 59);
    EXPECT_EQ(row.rowIndex.value, 59);

    model.fillRow(4, false, row, model.items[4], true);
    // Edit mode moves the number and the name 31 pixels right, from 16 to 47 and from 53 to 84, to
    // make room for the remove button. The name gives up the same width, 231 to 200, so it ends at
    // 284 in both modes, 16 pixels from the edge.
    EXPECT_EQ(row.getNameLabel().getX(), 84);
    EXPECT_EQ(row.getNameLabel().getWidth(), 200);
    EXPECT_EQ(row.getNumberLabel().getX(), 47);
    EXPECT_TRUE(row.getRemoveButton().isVisible());
    // The button is centred in the 44 pixel row: (44 - 19) / 2 = 12.5, placed at 13. The drag
    // handle follows the same way, 15.5 giving 16.
    EXPECT_EQ(row.getRemoveButton().getBounds(), juce::Rectangle<int>(16, 13, 19, 19));
    EXPECT_TRUE(row.getDragHandle().isVisible());
    EXPECT_EQ(row.getDragHandle().getBounds(), juce::Rectangle<int>(271, 16, 13, 13));

    model.fillRow(4, false, row, model.items[4], false);
    EXPECT_EQ(row.getNameLabel().getX(), 53);
    EXPECT_EQ(row.getNameLabel().getWidth(), 231);
    EXPECT_EQ(row.getNumberLabel().getX(), 16);
    EXPECT_FALSE(row.getRemoveButton().isVisible());
    EXPECT_FALSE(row.getDragHandle().isVisible());

    // The separator along the top edge, and nothing where the hidden drag handle was.
    const auto picture = sevo::test::paintToImage(row);
    EXPECT_TRUE(sevo::test::regionIs(picture, {0, 0, 300, 1}, sevo::ui::Palette::border));
    // Transparent pixels also show that the row paints no background of its own here.
    EXPECT_TRUE(sevo::test::regionIs(picture, {271, 16, 13, 13}, juce::Colours::transparentBlack));
    // Painting the same area in edit mode shows that the transparent result above came from hiding
    // the handle and not from looking in the wrong place.
    model.fillRow(4, false, row, model.items[4], true);
    const auto editing = sevo::test::paintToImage(row);
    EXPECT_FALSE(sevo::test::regionIs(editing, {271, 16, 13, 13}, juce::Colours::transparentBlack))
        << "the drag handle is drawn in edit mode";
}

TEST_F(PresetListTest, EditModeOnlyAppliesToTheAmplifierList)
{
    // No amplifier is attached, so row 3 does not exist in this list. The answer depends on the
    // kind of list, not on its rows.
    EXPECT_TRUE(ampList().isRowEditable(3));
    EXPECT_FALSE(factoryList().isRowEditable(3));
    EXPECT_FALSE(factoryList().isRowEditableSecondary(3));
}

TEST_F(PresetListTest, TheRemoveIconAndADropReachTheListModel)
{
    auto& model = static_cast<AmpPresetListViewModel&>(ampList());
    model.setPresets(presets(60));
    ASSERT_TRUE(pumpUntil([&] { return model.items.size() == 60; }));
    std::vector<AmpIndex> cleared;
    std::vector<std::pair<std::vector<int>, int>> moves;
    // Declared after the vectors its handlers write to, so it disconnects before they are
    // destroyed.
    sevo::ui::ScopedConnectionList watch;
    watch += model.clearRequested.connect([&](AmpIndex& slot) { cleared.push_back(slot); });
    watch += model.moveRequested.connect([&](std::vector<int> rows, int target)
                                         { moves.emplace_back(rows, target); });

    PresetListItem row;
    row.setSize(300, 44);
    // Filling the row ties it to the model and to slot 8; the remove icon and the drop below reach
    // the model through that link.
    model.fillRow(8, false, row, model.items[8], true);
    row.getRemoveButton().onClick();
    // The target travels with the drop: 10 arrives unchanged although the row that received it is
    // number 8.
    row.dropped.emit({2, 3}, 10);
    EXPECT_EQ(cleared, std::vector<AmpIndex>{8});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, (std::vector<int>{2, 3}));
    EXPECT_EQ(moves[0].second, 10);
}

TEST_F(PresetListTest, FactoryRowsComeFromTheDeviceWithRowZeroSelected)
{
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    // The wait ends at the first non-empty list and nothing is pumped after it, so all the rows
    // must arrive in one replacement.
    EXPECT_EQ(factoryList().items.size(), 100u);
    EXPECT_EQ(factoryList().getSelectedRow(), 0);
    EXPECT_TRUE(ampList().items.empty()) << "no amplifier yet";
}

TEST_F(PresetListTest, APendingLoadKeepsTheSelectionAgainstTheAmplifiersReport)
{
    attach();
    ASSERT_TRUE(pumpUntil([&] { return ampList().getSelectedRow() == 0; })) << "follows the current slot";

    // Set before the selection, so no report can move the row between the two calls.
    ampList().loadPending.set(true);
    ampList().select(5, true);
    (*amp)->reportPresetLoaded(1);
    (*amp)->reportPresetLoaded(2);
    // Reports count from 1 and the active index from 0, so index 1 means that the second report
    // has been processed. The chain follows the amplifier even while the list holds its row.
    ASSERT_TRUE(pumpUntil([&] { return chain.activeIndex.value == 1; }));
    // Lets the list's own reaction to the reports run before its row is checked.
    drain();
    EXPECT_EQ(ampList().getSelectedRow(), 5)
        << "the report of the old slot is ignored while a load is pending";

    ampList().loadPending.set(false);
    (*amp)->reportPresetLoaded(3);
    // With no load pending the list follows again: the report of slot 3 selects row 2.
    ASSERT_TRUE(pumpUntil([&] { return ampList().getSelectedRow() == 2; }));
}

TEST_F(PresetListTest, ADisconnectionEmptiesTheAmplifierRowsOnly)
{
    attach();
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    const auto factoryRows = factoryList().items.size();
    // The simulated amplifier stores "SLOT 9"; the capitals are changed on the way to the row.
    EXPECT_EQ(names(ampList())[9], "Slot 9");
    detach();
    ASSERT_TRUE(pumpUntil([&] { return ampList().items.empty(); }));
    EXPECT_EQ(factoryList().items.size(), factoryRows);
}

} // namespace
} // namespace kvex::test

namespace kvex::test
{
namespace
{

// Each model re-posts its updates; one destroyed before they run must not be reached by them.
TEST_F(PresetListTest, UpdatesPostedToAListModelThatIsGoneDoNothing)
{
    auto ampModel = std::make_unique<sevo::ui::AmpPresetListViewModel>(manager, bank, assets);
    auto factory = std::make_unique<sevo::ui::FactoryPresetListViewModel>(manager, assets);
    auto banks = std::make_unique<sevo::ui::DeviceListViewModel>(manager, state, chain, bank, assets);
    // The message loop has not run since construction, so updates posted by the constructors are
    // still queued when the models go and are delivered in the drain below.
    ampModel.reset();
    factory.reset();
    banks.reset();
    drain();
    SUCCEED() << "the address sanitizer reports any posted call that reached a destroyed model";
}

} // namespace
} // namespace kvex::test
