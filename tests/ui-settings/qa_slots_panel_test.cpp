/*
 * Checks the page that lists the footswitch slots in banks of four, both its layout and what its
 * buttons ask for. A rig supplies a simulated amplifier and the settings model; slots set on the
 * simulator reach the page through the model once connected. The expected rows come from a
 * separate calculation in `expectedTops`, which the parameterised test walks alongside the page's
 * own rows and its painted picture. The remaining tests cover a page without slots, the choice of
 * a slot and a rebuild when the slots change.
 */
#include "support/Ink.h"
#include "support/SettingsRig.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/settings/QASlotsPanel.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace settingstest
{
namespace
{
using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pixelIs;
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::QASlotsPanel;
using kvex::sevo::ui::Settings;

const juce::Colour pageBackground(0xff2b2f30);
// The colour of a translucent white line after blending, as it appears in the picture.
const juce::Colour slotLine = pageBackground.overlaidWith(juce::Colour(0x19ffffff));
const juce::Colour buttonBackground(0xff333333);

constexpr int pageWidth = 400;

struct PageCase
{
    const char* name;
    std::uint16_t productId;
    std::vector<std::uint32_t> slots; // as on the wire, from 1; empty: the amplifier's own
    // How many slots the page must show. It is given separately because `slots` may be empty while
    // the amplifier brings its own.
    std::size_t count;
};

class QASlotsPanelTest : public ::testing::TestWithParam<PageCase>
{
};

// The tops of the rows under the header, in order: bank headers and slots.
std::vector<int> expectedTops(std::size_t count)
{
    std::vector<int> tops;
    int y = QASlotsPanel::headerHeight;
    for (std::size_t i = 0; i < count; ++i)
    {
        // A bank header comes before slots 0, 4, 8 and so on. Five slots thus give seven tops: a
        // header, four slots, a second header and one slot.
        if (i % 4 == 0)
        {
            tops.push_back(y);
            y += QASlotsPanel::bankHeaderHeight;
        }
        tops.push_back(y);
        y += QASlotsPanel::slotHeight;
    }
    return tops;
}

TEST_P(QASlotsPanelTest, BanksOfFourWithALetterAndAPresetButtonEach)
{
    const auto& c = GetParam();
    SettingsRig rig(c.productId);
    // Set before connecting, so the model reads these slots when it first meets the amplifier.
    if (!c.slots.empty())
        rig.sim->setQuickAccessSlots(c.slots);
    ASSERT_TRUE(rig.connect());
    kvex::sevo::ui::AssetCatalog assets;
    QASlotsPanel page(*rig.settings, assets);
    const auto tops = expectedTops(c.count);
    // The last row's bottom plus 40 spare pixels, which leave bare page for the final check. With
    // no rows the header takes the place of the last row.
    const int height =
        (tops.empty() ? QASlotsPanel::headerHeight : tops.back() + QASlotsPanel::slotHeight) + 40;
    page.setBounds(0, 0, pageWidth, height);

    EXPECT_EQ(page.getProperties()["infoTitle"].toString(), "Footswitch Quick Access");
    ASSERT_EQ(page.rowComponents().size(), tops.size());
    std::vector<std::string> banks;
    std::string letters;
    const auto picture = paintToImage(page);
    keepPicture(picture, c.name);
    // Counts slots alone, while `r` counts bank headers too, so the two drift apart by one per
    // bank.
    std::size_t slot = 0;
    for (std::size_t r = 0; r < tops.size(); ++r)
    {
        SCOPED_TRACE(r);
        auto* row = page.rowComponents()[r].get();
        EXPECT_EQ(row->getY(), tops[r]);
        EXPECT_EQ(row->getWidth(), pageWidth);
        if (auto* bank = dynamic_cast<QASlotsPanel::BankHeader*>(row))
        {
            banks.push_back(bank->titleLabel().getText().toStdString());
            EXPECT_EQ(bank->getHeight(), QASlotsPanel::bankHeaderHeight);
            continue;
        }
        auto* slotRow = dynamic_cast<QASlotsPanel::Slot*>(row);
        ASSERT_NE(slotRow, nullptr);
        letters += slotRow->letterLabel().getText().toStdString();
        // Compared with the model's own label, so the check holds whatever presets the simulator
        // has.
        EXPECT_EQ(slotRow->presetButton().getText().toStdString(), rig.settings->qaSlotPresetLabel(slot));
        EXPECT_EQ(slotRow->presetButton().getBounds(), juce::Rectangle<int>(54, 13, 160, 48));
        // Below the first slot of a bank, the top row of a slot is plain, since the line between
        // two slots belongs to the upper one.
        const int top = tops[r];
        // A line above the first slot of a bank, one under every slot.
        EXPECT_TRUE(pixelIs(picture, 300, top, slot % 4 == 0 ? slotLine : pageBackground, 1));
        EXPECT_TRUE(pixelIs(picture, 300, top + 1, pageBackground));
        EXPECT_TRUE(pixelIs(picture, 300, top + QASlotsPanel::slotHeight - 1, slotLine, 1));
        // Just inside the button, which starts at 54, 13 within the row, and left of its text.
        EXPECT_TRUE(pixelIs(picture, 60, top + 17, buttonBackground, 2));
        // The letter's area ends at x 41, before the button begins.
        EXPECT_TRUE(hasInk(picture, {13, top + 25, 28, 18}, pageBackground));
        ++slot;
    }
    // Confirms that the rows were not only right in number but held the expected share of slots.
    EXPECT_EQ(slot, c.count);
    std::vector<std::string> wantedBanks;
    std::string wantedLetters;
    for (std::size_t i = 0; i < c.count; ++i)
    {
        if (i % 4 == 0)
            wantedBanks.push_back("Bank " + std::to_string(i / 4 + 1));
        wantedLetters += Settings::slotLetter(i);
    }
    EXPECT_EQ(banks, wantedBanks);
    EXPECT_EQ(letters, wantedLetters);
    // Nothing below the last slot but the page.
    EXPECT_TRUE(kvex::sevo::test::regionIs(picture, {0, height - 30, pageWidth, 30}, pageBackground));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, QASlotsPanelTest,
    ::testing::Values(PageCase{"qa_page_8", kvex::ampsim::SimAmplifier::kestrinStage, {}, 8},
                      PageCase{
                          "qa_page_5", kvex::ampsim::SimAmplifier::kestrinCompact, {1, 2, 10, 60, 3}, 5}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(QASlotsPanelPageTest, WithoutSlotsOnlyTheHeaderAndTheHeaderGoesBack)
{
    SettingsRig rig; // never connected: no slots
    kvex::sevo::ui::AssetCatalog assets;
    QASlotsPanel page(*rig.settings, assets);
    page.setBounds(0, 0, pageWidth, 300);
    EXPECT_TRUE(page.rowComponents().empty());
    EXPECT_EQ(page.detailHeader().getBounds(),
              juce::Rectangle<int>(0, 0, pageWidth, QASlotsPanel::headerHeight));
    EXPECT_EQ(page.detailHeader().titleLabel().getText(), "Footswitch Quick Access");

    // Moved away from main first, so that finding main afterwards proves the header's click did
    // it.
    rig.settings->category.set(Settings::Category::quickAccess);
    page.detailHeader().getClickGesture().clicked.emit();
    EXPECT_EQ(rig.settings->category.value, Settings::Category::main);
}

TEST(QASlotsPanelPageTest, AButtonAsksForItsSlotAndAnEmptyOneShowsNoPreset)
{
    SettingsRig rig;
    rig.sim->setQuickAccessSlots({4, 61});
    ASSERT_TRUE(rig.connect());
    kvex::sevo::ui::AssetCatalog assets;
    QASlotsPanel page(*rig.settings, assets);
    page.setBounds(0, 0, pageWidth, 400);
    // Two slots and their bank header: index 0 is the header and the slots follow at 1 and 2.
    ASSERT_EQ(page.rowComponents().size(), 3u);
    auto& second = dynamic_cast<QASlotsPanel::Slot&>(*page.rowComponents()[2]);
    // Slot value 61 leaves the button without text, while 4 gives a label that starts with the
    // two-digit number.
    EXPECT_EQ(second.presetButton().getText(), "");
    auto& first = dynamic_cast<QASlotsPanel::Slot&>(*page.rowComponents()[1]);
    EXPECT_TRUE(first.presetButton().getText().startsWith("04: "));

    std::vector<std::size_t> chosen;
    kvex::sevo::ui::ScopedConnection connection =
        rig.settings->qaSlotClicked.connect([&](std::size_t index) { chosen.push_back(index); });
    second.presetButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !chosen.empty(); }));
    // The signal carries the slot's index from 0, not its row: the second slot is 1 although its
    // row is 2.
    EXPECT_EQ(chosen, std::vector<std::size_t>{1});
}

TEST(QASlotsPanelPageTest, NewSlotsRebuildThePage)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    kvex::sevo::ui::AssetCatalog assets;
    QASlotsPanel page(*rig.settings, assets);
    page.setBounds(0, 0, pageWidth, 900);
    // The rig's default amplifier has two slots, which with one bank header make three rows.
    ASSERT_EQ(page.rowComponents().size(), 3u);

    rig.reportQASlots({1, 2, 3, 4, 5, 6});
    // The report arrives through the message loop. Six slots need two bank headers, so the rebuilt
    // page has eight rows.
    ASSERT_TRUE(pumpUntil([&] { return page.rowComponents().size() == 8u; }));
    // The last slot lies below the page header, two bank headers and five slots, so a leftover or
    // misplaced row would shift it.
    EXPECT_EQ(page.rowComponents()[7]->getY(), expectedTops(6)[7]);
}

} // namespace
} // namespace settingstest
