// The backup-and-restore page painted headless against the two controllers, the simulated
// amplifier and the fake backup service: spinner, empty state and list, a backup's page per
// family, the create button's enabled state, both confirmations, and where the page goes after
// back arrows, successes and failures.
#include "support/PageRig.h"

#include "application/ui/settings/BackupRestorePanel.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/toolkit/Fonts.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using sevo::test::paintToImage;
using sevo::test::pixelIs;
using sevo::test::pumpUntil;
using sevo::ui::BackupRestorePanel;
using sevo::ui::RestoreDetail;
using sevo::ui::Settings;

using Mode = BackupRestorePanel::Mode;
using ListMode = BackupRestorePanel::ListMode;

// Reference colour for the ink checks: an area counts as painted when it differs from this.
const juce::Colour pageBackground(0xff2b2f30);
constexpr int width = 682;
constexpr int height = 768;
// The list page: header 65, the list area, the button area 160.
const juce::Rectangle<int> listArea{0, 65, width, height - 65 - 160};
// In panel coordinates: the button area starts at 768 - 160 = 608, so the button's top is at 666.
const juce::Rectangle<int> createButtonArea{169, height - 160 + 58, 345, 44};

// Comparing this count before and after a step tells a reloaded list from one that was merely
// shown again.
std::size_t listRequests(LoopbackServer& server)
{
    std::size_t count = 0;
    for (const auto& request : server.requests())
        count += request.path == "/sevo-backup/list" ? 1u : 0u;
    return count;
}

// Adds the panel to the page rig. A test calls start first, since makePanel dereferences the
// settings and both controllers, and open comes after makePanel.
class BackupPagesTest : public PageTest
{
protected:
    void makePanel()
    {
        panel = std::make_unique<BackupRestorePanel>(*settings, assets, *backup, *restore);
        panel->setSize(width, height);
    }

    // The panel is dropped here, while the settings and controllers it was built on still exist.
    void TearDown() override { panel.reset(); }

    // Choosing the category starts the list request at once, so loading is already set when the
    // wait begins and the wait cannot end early.
    void open()
    {
        settings->category.set(Settings::Category::backupRestore);
        ASSERT_TRUE(pumpUntil([&] { return !panel->backupList().loading.value; }));
    }

    // Makes the page on two stored backups, opens it and then the first one's page.
    void openFirstBackup()
    {
        // The newest backup is listed first, so row 0 is "Newer set" and "Older set" is below it.
        // Tests that look at the opened page or delete from it depend on this order.
        ASSERT_EQ(backUp("Older set"), "");
        ASSERT_EQ(backUp("Newer set"), "");
        makePanel();
        open();
        ASSERT_EQ(panel->listMode(), ListMode::list);
        panel->backupList().listView().selectRow(0);
        ASSERT_EQ(panel->mode(), Mode::detail);
    }

    std::unique_ptr<BackupRestorePanel> panel;
};

TEST_F(BackupPagesTest, AnEmptyAccountShowsTheSpinnerFirstThenTheEmptyState)
{
    start();
    makePanel();
    // Holding the list answer freezes the page in its loading state long enough to paint it.
    store.hold(FakeBackupStore::Operation::list);
    settings->category.set(Settings::Category::backupRestore);
    EXPECT_EQ(panel->listMode(), ListMode::loading);
    auto picture = paintToImage(*panel);
    const auto centre = listArea.getCentre();
    EXPECT_TRUE(hasInk(picture, juce::Rectangle<int>(60, 60).withCentre(centre), pageBackground, 20))
        << "spinner";
    // This is where the heading will stand: 65 + 118 + 60 + 12 = 255. It must still be blank while
    // the spinner shows.
    EXPECT_FALSE(hasInk(picture, {168, 65 + 118 + 60 + 12, 346, 32}, pageBackground))
        << "no empty-state heading";

    store.release(FakeBackupStore::Operation::list);
    ASSERT_TRUE(pumpUntil([&] { return panel->listMode() == ListMode::empty; }));
    picture = paintToImage(*panel);
    // Saved for looking at; no expectation reads the file.
    sevo::test::savePng(picture, juce::File("/tmp/bk/empty.png"));
    // Top of the empty state's column, 183. The cloud takes 60, the heading starts 72 below the
    // top at 255, and the two lines follow at 311 and 333.
    const int cloudTop = 65 + 118;
    EXPECT_TRUE(hasInk(picture, {168, cloudTop, 346, 60}, pageBackground)) << "cloud";
    EXPECT_GT(brightest(picture, {168, cloudTop + 72, 346, 32}), 240) << "white heading";
    EXPECT_TRUE(hasInk(picture, {168, cloudTop + 128, 346, 22}, pageBackground)) << "first line";
    EXPECT_TRUE(hasInk(picture, {168, cloudTop + 150, 346, 22}, pageBackground)) << "second line";
    // x = 100 is left of the column, which starts at 168, so text or a panel spilling over the
    // inset would be caught here.
    EXPECT_TRUE(pixelIs(picture, 100, cloudTop + 80, pageBackground)) << "the side insets show the page";
    EXPECT_EQ(panel->emptyState().headingLabel().getText(), "Backup and Restore");
    EXPECT_EQ(panel->emptyState().firstLineLabel().getText(), "My Amp Presets and Footswitch settings");
    EXPECT_EQ(panel->emptyState().secondLineLabel().getText(), "only. Global Settings will not be stored.");
}

TEST_F(BackupPagesTest, StoredBackupsShowAsTheList)
{
    start();
    ASSERT_EQ(backUp("Sunday set"), "");
    makePanel();
    open();
    EXPECT_EQ(panel->listMode(), ListMode::list);
    const auto picture = paintToImage(*panel);
    sevo::test::savePng(picture, juce::File("/tmp/bk/list.png"));
    EXPECT_GT(brightest(picture, {16, 65 + 10, 200, 20}), 200) << "the title of the first row";
    // The arrow sits at the right edge, from x = 682 - 46 = 636.
    EXPECT_TRUE(hasInk(picture, {width - 46, 65 + 10, 24, 24}, pageBackground)) << "its arrow";
    // Rows are 44 high, so a second title would start at 65 + 44 + 10 = 119.
    EXPECT_FALSE(hasInk(picture, {16, 65 + 44 + 10, 200, 20}, pageBackground)) << "no second row";
}

TEST_F(BackupPagesTest, ABackupsPageShowsItsTitlePictureProductAndCreationTime)
{
    start();
    openFirstBackup();
    auto& detail = panel->detailPage();
    const auto item = detail.shownBackup();
    EXPECT_EQ(item.title, "Newer set");
    EXPECT_EQ(detail.detailHeader().titleLabel().getText(), "Newer set");
    EXPECT_EQ(detail.productLine().getText(), "Product: Kestrin QZ");
    // The expected text goes through the same formatter, so the check does not depend on how a
    // time is written out.
    EXPECT_EQ(detail.createdDateLine().getText().toStdString(),
              "Created: " + sevo::ui::formatTimestamp(static_cast<std::int64_t>(item.timestamp)));
    // The page opens on a change of selection, and JUCE reports none when a selected row is
    // selected again, so a leftover selection would keep the same backup from reopening.
    EXPECT_EQ(panel->backupList().listView().getNumSelectedRows(), 0) << "the row is not left selected";
}

// One backup family and what its page should show. An unknown family has an empty product line and
// no picture.
struct FamilyCase
{
    const char* name;
    const char* family;
    const char* product;
    bool picture;
};

class RestoreDetailFamilies : public PageTest, public testing::WithParamInterface<FamilyCase>
{
};

// Paints the detail page on its own, without the panel or a list, signed out and disconnected:
// showing a backup needs neither.
TEST_P(RestoreDetailFamilies, PaintsThePictureAndTheLinesOfTheFamily)
{
    start(false, false);
    RestoreDetail detail(assets, *settings, *restore);
    detail.setSize(width, height);
    detail.setBackup({"Gig", GetParam().family, 1700000000});
    const auto picture = paintToImage(detail);
    sevo::test::savePng(picture, juce::File(std::string("/tmp/bk/detail-") + GetParam().name + ".png"));
    // Header 65; the content's column: 93 free, picture 240, 35, product 22, 22, created 22, 93 free,
    // the two buttons of 44 with 12 between, 76 below.
    const juce::Rectangle<int> pictureArea{168, 65 + 93, width - 2 * 168, 240};
    // The picture area runs from y = 158 to 398. For the unknown family it has to stay blank,
    // hence equality rather than a plain true.
    EXPECT_EQ(hasInk(picture, pictureArea, pageBackground), GetParam().picture);
    EXPECT_EQ(detail.productLine().getText(), GetParam().product);
    // The first character is zero for an empty product, so no ink is expected at y = 433 in that
    // case. The created line below keeps its place at 477 either way.
    EXPECT_EQ(hasInk(picture, {168, 65 + 93 + 240 + 35, 346, 22}, pageBackground), *GetParam().product != 0);
    EXPECT_TRUE(hasInk(picture, {168, 65 + 93 + 240 + 35 + 44, 346, 22}, pageBackground)) << "created line";
    EXPECT_EQ(detail.createdDateLine().getText().toStdString(),
              "Created: " + sevo::ui::formatTimestamp(1700000000));
    EXPECT_GT(brightest(picture, {44, 20, 200, 24}), 240) << "the title in the header";
    // Counted from the bottom: the delete button starts at 768 - 76 - 44 = 648 and the restore
    // button at 592, so y = 614 is its middle. x = 200 is 32 in from its left edge.
    EXPECT_TRUE(pixelIs(picture, 200, height - 76 - 44 - 12 - 22, juce::Colour(0xff27925e), 24))
        << "the restore button's green";
    EXPECT_GT(brightest(picture, {168, height - 76 - 44, 346, 44}), 240) << "DELETE in white";
}

// The case's name becomes the test's suffix, for which GoogleTest accepts letters and digits, so
// keep spaces and hyphens out of it.
INSTANTIATE_TEST_SUITE_P(Families, RestoreDetailFamilies,
                         testing::Values(FamilyCase{"Kestrin", "kestrin-qz", "Product: Kestrin QZ", true},
                                         FamilyCase{"Dovra", "dovra-qz", "Product: Dovra QZ", true},
                                         FamilyCase{"Other", "kestrin-qy", "", false}),
                         [](const testing::TestParamInfo<FamilyCase>& param)
                         { return std::string(param.param.name); });

TEST(RestoreDetailCreatedLine, ATimeTheCalendarCannotHoldShowsItsSeconds)
{
    // The largest unsigned 64-bit value does not fit a signed timestamp. The next one, 2 to the
    // power of 62, does fit but lies far beyond any calendar date. Both fall back to plain digits.
    EXPECT_EQ(RestoreDetail::createdLine(18446744073709551615u), "Created: 18446744073709551615");
    EXPECT_EQ(RestoreDetail::createdLine(std::uint64_t{1} << 62), "Created: 4611686018427387904");
    // Zero is an ordinary time and must not be taken for a missing one.
    EXPECT_EQ(RestoreDetail::createdLine(0), "Created: " + sevo::ui::formatTimestamp(0));
}

struct Availability
{
    const char* name;
    bool signedIn;
    bool connected;
};

class CreateButton : public BackupPagesTest, public testing::WithParamInterface<Availability>
{
};

// Creating a backup needs both an account and an amplifier. Each disabled case lacks exactly one
// of them, so a check that was dropped would show up in its own case.
TEST_P(CreateButton, IsEnabledOnlyWhenSignedInAndConnected)
{
    start(GetParam().signedIn, GetParam().connected);
    makePanel();
    const bool expected = GetParam().signedIn && GetParam().connected;
    auto& button = panel->createBackupButton();
    EXPECT_EQ(button.isEnabled(), expected);
    // Relative to the button area: (682 - 345) / 2 = 168.5 is rounded to 169, and (160 - 44) / 2 =
    // 58.
    EXPECT_EQ(button.getBoundsInParent(), juce::Rectangle<int>(169, 58, 345, 44)) << "centred in 682 x 160";
    EXPECT_EQ(panel->getLocalArea(&button, button.getLocalBounds()), createButtonArea);
    const auto picture = paintToImage(*panel);
    // Trimming 40 from the sides and 12 from top and bottom leaves 265 x 20 around the text, so
    // the button's edge cannot decide the brightness.
    if (expected)
        EXPECT_GT(brightest(picture, createButtonArea.reduced(40, 12)), 240) << "white text";
    else
        EXPECT_LT(brightest(picture, createButtonArea.reduced(40, 12)), 200) << "dimmed text";

    int requests = 0;
    sevo::ui::ScopedConnection connection = backup->backupRequested.connect([&] { ++requests; });
    // A disabled button must refuse the press and also stay silent, which is why the signal is
    // counted as well.
    EXPECT_EQ(press(button), expected);
    EXPECT_EQ(requests, expected ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Page, CreateButton,
                         testing::Values(Availability{"SignedInAndConnected", true, true},
                                         Availability{"SignedOut", false, true},
                                         Availability{"Disconnected", true, false}),
                         [](const testing::TestParamInfo<Availability>& param)
                         { return std::string(param.param.name); });

// The lines around the backup's title in one confirmation. The confirm text also decides which
// button the test presses.
struct PromptCase
{
    const char* name;
    const char* title;
    const char* first;
    const char* last;
    const char* confirm;
};

class Confirmations : public BackupPagesTest, public testing::WithParamInterface<PromptCase>
{
};

TEST_P(Confirmations, AskWithTheBackupsTitleInBoldWhiteBetweenTheirLines)
{
    start();
    openFirstBackup();
    auto& detail = panel->detailPage();
    auto& button = std::string(GetParam().confirm) == "Restore" ? detail.restore() : detail.remove();
    ASSERT_TRUE(press(button));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->prompt.title, GetParam().title);
    // The message is three parts joined by line breaks, with the title in the middle; promptText
    // below relies on this shape to style them.
    EXPECT_EQ(asked->prompt.message, std::string(GetParam().first) + "\nNewer set\n" + GetParam().last);
    EXPECT_EQ(asked->prompt.confirmText, GetParam().confirm);

    const auto text = RestoreDetail::promptText(asked->prompt.message);
    // One attribute per part: 0 is the line before the title, 1 the title, 2 the line after it.
    ASSERT_EQ(text.getNumAttributes(), 3);
    EXPECT_EQ(text.getAttribute(1).colour, juce::Colours::white);
    EXPECT_EQ(text.getAttribute(1).font, sevo::ui::bodyBoldFont16());
    EXPECT_EQ(text.getAttribute(0).font, sevo::ui::bodyFont16());
    EXPECT_EQ(text.getAttribute(0).colour, juce::Colour(0xffcccccc));
    EXPECT_EQ(text.getJustification(), juce::Justification::centredTop);
    EXPECT_EQ(text.getLineSpacing(), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Detail, Confirmations,
    testing::Values(PromptCase{"Restore", "Are you sure you\nwant to restore?",
                               "All presets currently on your amp will be overwritten by",
                               "This action cannot be undone.", "Restore"},
                    PromptCase{"Delete", "Are you sure you\nwant to delete?", "This action cannot be undone.",
                               "will be permanently erased.", "Delete"}),
    [](const testing::TestParamInfo<PromptCase>& param) { return std::string(param.param.name); });

// The page has two back arrows: the one on a backup's page leads to the list, the one on the list
// leads to the settings.
TEST_F(BackupPagesTest, BackArrowsReturnToTheListAndToTheSettingsPage)
{
    start();
    openFirstBackup();
    const auto requests = listRequests(service.server());
    click(panel->detailPage().detailHeader());
    EXPECT_EQ(panel->mode(), Mode::list);
    // The list is still in memory, so going back costs no request.
    EXPECT_EQ(listRequests(service.server()), requests) << "not reloaded";

    click(panel->detailHeader());
    EXPECT_EQ(settings->category.value, Settings::Category::main);

    // Opened again from the settings page: reloaded.
    open();
    // Entering from the settings page fetches the list again, as backups may have changed
    // meanwhile.
    EXPECT_EQ(listRequests(service.server()), requests + 1);
}

TEST_F(BackupPagesTest, ASuccessfulBackupReturnsToAReloadedList)
{
    start();
    openFirstBackup();
    const auto requests = listRequests(service.server());
    // The backup is made while another one's page is open, so the success has to close that page
    // as well as refresh the list.
    ASSERT_EQ(backUp("Newest set"), "");
    EXPECT_EQ(panel->mode(), Mode::list);
    ASSERT_TRUE(pumpUntil([&] { return listRequests(service.server()) == requests + 1; }));
    // The service counts the request before the page has handled the answer, so the new row needs
    // a wait of its own.
    ASSERT_TRUE(pumpUntil([&] { return panel->backupList().listModel().items.size() == 3; }));
    EXPECT_EQ(panel->backupList().listModel().items.front()->item.title, "Newest set");
}

// A restore changes the amplifier and not the stored backups, so the list is shown again as it
// was.
TEST_F(BackupPagesTest, AConfirmedRestoreReturnsToTheListWithoutReloadingIt)
{
    start();
    openFirstBackup();
    const auto requests = listRequests(service.server());
    ASSERT_TRUE(press(panel->detailPage().restore()));
    ASSERT_TRUE(asked.has_value());
    asked->confirm();
    // A restore gets 30 seconds here instead of the default wait.
    ASSERT_TRUE(pumpUntil([&] { return !restoreOutcomes.texts.empty(); }, std::chrono::milliseconds(30000)));
    EXPECT_EQ(restoreOutcomes.texts.front(), "");
    EXPECT_EQ(panel->mode(), Mode::list);
    EXPECT_EQ(listRequests(service.server()), requests);
}

// The deleted backup is row 0, "Newer set", so the reloaded list must hold just "Older set".
TEST_F(BackupPagesTest, AConfirmedDeleteReturnsToAReloadedList)
{
    start();
    openFirstBackup();
    ASSERT_TRUE(press(panel->detailPage().remove()));
    ASSERT_TRUE(asked.has_value());
    asked->confirm();
    ASSERT_TRUE(pumpUntil([&] { return !deleteOutcomes.texts.empty(); }));
    EXPECT_EQ(deleteOutcomes.texts.front(), "");
    EXPECT_EQ(panel->mode(), Mode::list);
    ASSERT_TRUE(pumpUntil([&] { return !panel->backupList().loading.value; }));
    ASSERT_EQ(panel->backupList().listModel().items.size(), 1u);
    EXPECT_EQ(panel->backupList().listModel().items.front()->item.title, "Older set");
}

TEST_F(BackupPagesTest, AFailedDeleteLeavesTheBackupsPageOpen)
{
    start();
    openFirstBackup();
    // Gone from the service meanwhile: the delete is answered 404.
    const auto shown = panel->detailPage().shownBackup();
    // Title and family stay the same but the creation time becomes 1, which matches no stored
    // backup. The two real backups remain on the service; only the page's own item is changed.
    panel->detailPage().setBackup({shown.title, shown.productFamily, 1});
    const auto requests = listRequests(service.server());
    ASSERT_TRUE(press(panel->detailPage().remove()));
    asked->confirm();
    ASSERT_TRUE(pumpUntil([&] { return !deleteOutcomes.texts.empty(); }));
    EXPECT_NE(deleteOutcomes.texts.front(), "");
    // Staying on the page lets the user try again, and with nothing deleted the list needs no
    // reload.
    EXPECT_EQ(panel->mode(), Mode::detail);
    EXPECT_EQ(listRequests(service.server()), requests);
}

} // namespace
} // namespace kvex::test
