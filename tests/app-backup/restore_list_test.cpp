// The paged backup list against the restore controller, with the service's answers held until the
// test gives them: the spinner row, when the next page is asked for, failed pages, reloads while
// a page is outstanding, and clicks.
#include "support/PageRig.h"

#include "application/ui/settings/RestoreList.h"

#include "app-support/AnalyticsRecorder.h"
#include "common/LogCapture.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using sevo::test::paintToImage;
using sevo::test::pumpUntil;
using sevo::ui::RestoreList;

// The colour hasInk compares with: an area showing only this counts as empty.
const juce::Colour listBackground(0xff2b2f30);

// Requests are numbered from 0 in the order they reach the server, while requested() takes a
// count: requested(2) waits until request 1 is there. The height of five rows decides which tests
// see the spinner row: three backups and the spinner fit, ten backups push it out of view.
class RestoreListTest : public PageTest
{
protected:
    void SetUp() override
    {
        start();
        list = std::make_unique<RestoreList>(assets, *restore);
        // Five rows fit.
        list->setSize(682, 5 * RestoreList::rowHeight);
    }

    // Drops the list while the held pages and the controller it refers to still exist.
    void TearDown() override { list.reset(); }

    // The rows' titles; "*" for the spinner row.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> titles;
        for (const auto& row : list->listModel().items)
            titles.push_back(row->hasItem ? row->item.title : "*");
        return titles;
    }

    // Returns as soon as enough requests have come, so it can't notice one too many; the tests
    // follow it with settle() and an exact count for that.
    bool requested(std::size_t count)
    {
        return pumpUntil([&] { return pages.count() >= count; });
    }

    // Delivers what was posted up to now, twice: the list posts its own look at the last row.
    void settle()
    {
        // The marker queues behind everything already posted. Handling those messages may post new
        // ones, and the second round's marker queues behind these.
        for (int round = 0; round < 2; ++round)
        {
            bool reached = false;
            juce::MessageManager::callAsync([&reached] { reached = true; });
            ASSERT_TRUE(pumpUntil([&] { return reached; }));
        }
    }

    // Declared before the list, so the list is gone by the time this destructor waits for the
    // blocked requests.
    HeldPages pages{service.server()};
    std::unique_ptr<RestoreList> list;
};

TEST_F(RestoreListTest, AFirstPageWithACursorShowsTheSpinnerRowAndAsksForTheNextPageOnce)
{
    EXPECT_TRUE(rows().empty()) << "nothing before the first reload";
    list->reload();
    EXPECT_TRUE(list->loading.value);
    EXPECT_FALSE(list->hasRows.value);
    // The spinner row appears at once, before any answer, yet hasRows stays false until the first
    // page has landed.
    EXPECT_EQ(rows(), (std::vector<std::string>{"*"}));
    ASSERT_TRUE(requested(1));
    EXPECT_EQ(pages.cursorOf(0), 0u);

    // A cursor other than 0 means more pages follow. The three backups and the spinner make four
    // rows, all within the five that fit.
    pages.answer(0, HeldPages::items("Set", 3, 900), 500);
    ASSERT_TRUE(pumpUntil([&] { return rows().size() == 4; }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Set 1", "Set 2", "Set 3", "*"}));
    EXPECT_TRUE(list->hasRows.value);

    // The spinner row is in view: the next page is asked for by itself, once.
    ASSERT_TRUE(requested(2));
    EXPECT_EQ(pages.cursorOf(1), 500u);
    EXPECT_TRUE(list->loading.value);
    // Calls the list box's scroll hook directly, as a real scroll would, while request 1 is still
    // held.
    list->listModel().listWasScrolled();
    settle();
    EXPECT_EQ(pages.count(), 2u) << "scrolling while the page is outstanding asks for nothing more";

    // Painted: titles in white on the item rows, the arrow at the right, the spinner row without.
    const auto picture = paintToImage(*list);
    // Rows are 44 high here, so the spinner row, index 3, starts at y = 132 and its boxes at 142.
    // The arrow's box starts at x = 682 - 46 = 636, the spinner's at 341 - 12 = 329.
    EXPECT_GT(brightest(picture, {16, 10, 200, 20}), 200) << "first title";
    EXPECT_TRUE(hasInk(picture, {682 - 46, 10, 24, 24}, listBackground)) << "arrow of the first row";
    EXPECT_FALSE(hasInk(picture, {682 - 46, 3 * 44 + 10, 24, 24}, listBackground))
        << "no arrow on the spinner row";
    EXPECT_FALSE(hasInk(picture, {16, 3 * 44 + 10, 200, 20}, listBackground))
        << "no title on the spinner row";
    EXPECT_TRUE(hasInk(picture, {682 / 2 - 12, 3 * 44 + 10, 24, 24}, listBackground, 20)) << "spinner";

    // Cursor 0 ends the paging: the spinner row goes and no page is left pending.
    pages.answer(1, HeldPages::items("Old", 2, 500), 0);
    ASSERT_TRUE(pumpUntil([&] { return !list->loading.value; }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Set 1", "Set 2", "Set 3", "Old 1", "Old 2"}));
    EXPECT_FALSE(list->pendingPage());
    settle();
    EXPECT_EQ(pages.count(), 2u) << "the last page asks for nothing";
}

TEST_F(RestoreListTest, TheNextPageIsAskedForWhenScrollingBringsTheSpinnerRowIntoView)
{
    list->reload();
    ASSERT_TRUE(requested(1));
    // Eleven rows, of which five fit: the spinner at index 10 starts out of sight.
    pages.answer(0, HeldPages::items("Set", 10, 900), 300);
    ASSERT_TRUE(pumpUntil([&] { return rows().size() == 11; }));
    settle();
    EXPECT_EQ(pages.count(), 1u) << "the spinner row is out of view";
    // The cursor is kept as pending although nobody has asked with it yet.
    EXPECT_EQ(list->pendingPage(), std::optional<std::uint64_t>(300));

    list->listView().scrollToEnsureRowIsOnscreen(10);
    ASSERT_TRUE(requested(2));
    EXPECT_EQ(pages.cursorOf(1), 300u);
    // Leaves the spinner row and returns to it while request 1 is unanswered, which must not ask a
    // second time.
    list->listView().scrollToEnsureRowIsOnscreen(0);
    list->listView().scrollToEnsureRowIsOnscreen(10);
    settle();
    EXPECT_EQ(pages.count(), 2u);
}

TEST_F(RestoreListTest, AnEmptyPageWithACursorAsksForTheNextAtOnce)
{
    list->reload();
    ASSERT_TRUE(requested(1));
    // No backups but a cursor: this is not the end of the list. The spinner is the only row and so
    // is in view, which brings on the next request without a scroll.
    pages.answer(0, {}, 700);
    ASSERT_TRUE(requested(2));
    EXPECT_EQ(pages.cursorOf(1), 700u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"*"}));
    EXPECT_TRUE(list->hasRows.value) << "the spinner row counts";
}

TEST_F(RestoreListTest, AnEmptyLastFirstPageLeavesNoRows)
{
    list->reload();
    ASSERT_TRUE(requested(1));
    // The same empty page, but with cursor 0, is the end and takes the spinner row away too.
    pages.answer(0, {}, 0);
    ASSERT_TRUE(pumpUntil([&] { return !list->loading.value; }));
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(list->hasRows.value);
    settle();
    EXPECT_EQ(pages.count(), 1u);
}

TEST_F(RestoreListTest, AFailedLaterPageKeepsTheRowsAndAsksForNothingMore)
{
    list->reload();
    ASSERT_TRUE(requested(1));
    pages.answer(0, HeldPages::items("Set", 3, 900), 500);
    ASSERT_TRUE(requested(2));
    // Cleared only after the first page has come, so the event counted at the end belongs to the
    // failure.
    AnalyticsRecorder::instance().clear();
    // The pattern puts the level before the text, which lets the check below tell an error from a
    // mere notice.
    LogCapture log("%l|%v");
    pages.fail(1);
    ASSERT_TRUE(pumpUntil([&] { return !list->loading.value; }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Set 1", "Set 2", "Set 3"}));
    EXPECT_TRUE(list->hasRows.value);
    EXPECT_FALSE(list->pendingPage());
    // The failure dropped the pending cursor along with the spinner row, so a scroll finds nothing
    // to ask for and there is no silent retry.
    list->listModel().listWasScrolled();
    settle();
    EXPECT_EQ(pages.count(), 2u);
    const auto lines = log.lines();
    // rfind from position 0 asks whether the line starts with this text; the reason after it is
    // left open.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.rfind("error|Restore List Fetch Failed: ", 0) == 0; }));
    EXPECT_TRUE(AnalyticsRecorder::instance().waitForCount("Error - Restore Fetch", 1));
}

TEST_F(RestoreListTest, AFailedFirstPageLeavesNoRows)
{
    list->reload();
    ASSERT_TRUE(requested(1));
    pages.fail(0);
    ASSERT_TRUE(pumpUntil([&] { return !list->loading.value; }));
    // With no earlier page to keep, a failure ends just like an empty last page.
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(list->hasRows.value);
}

TEST_F(RestoreListTest, AReloadWhileAPageIsOutstandingShowsOnlyTheNewPage)
{
    LogCapture log("%v");
    list->reload();
    ASSERT_TRUE(requested(1));
    // The first request stays held at the server, so both are outstanding: index 0 belongs to the
    // old load, index 1 to the new one.
    list->reload();
    ASSERT_TRUE(requested(2));
    pages.answer(1, HeldPages::items("New", 2, 900), 0);
    ASSERT_TRUE(pumpUntil([&] { return !list->loading.value; }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"New 1", "New 2"}));

    // The earlier answer, released last, changes nothing.
    pages.answer(0, HeldPages::items("Old", 3, 800), 400);
    // An ignored page changes nothing in the list that could be waited for, so its log line is the
    // sign that it has arrived.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const auto lines = log.lines();
            return std::find(lines.begin(), lines.end(), "Restore List page of an earlier load ignored") !=
                   lines.end();
        }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"New 1", "New 2"}));
    EXPECT_FALSE(list->loading.value);
    // Had the old page been taken, its cursor 400 would be pending here and a third request would
    // follow.
    EXPECT_FALSE(list->pendingPage());
    settle();
    EXPECT_EQ(pages.count(), 2u);
}

TEST_F(RestoreListTest, AClickReportsTheBackupOnceAndLeavesNoRowSelected)
{
    std::vector<RestoreList::Item> selected;
    sevo::ui::ScopedConnection connection =
        list->backupSelected.connect([&](const RestoreList::Item& item) { selected.push_back(item); });
    list->reload();
    ASSERT_TRUE(requested(1));
    pages.answer(0, HeldPages::items("Set", 2, 900), 100);
    ASSERT_TRUE(pumpUntil([&] { return rows().size() == 3; }));

    // Index 1 is the second backup, whose timestamp is 900 - 1 = 899.
    list->listView().selectRow(1);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().title, "Set 2");
    EXPECT_EQ(selected.front().timestamp, 899u);
    EXPECT_EQ(selected.front().productFamily, "kestrin-qz");
    // The selection is taken back at once; a list box reports only changes, so a row left selected
    // would not answer a second click.
    EXPECT_EQ(list->listModel().getSelectedRow(), -1);
    EXPECT_EQ(list->listView().getNumSelectedRows(), 0);

    list->listView().selectRow(2);
    EXPECT_EQ(selected.size(), 1u) << "the spinner row is no backup";
    EXPECT_EQ(list->listView().getNumSelectedRows(), 0);
}

} // namespace
} // namespace kvex::test
