// The root view's standard dialogs on the real model root: canned dialogs shown through its dialog
// manager, the error notice with its help page, and the unsaved-changes prompt.
#include "support/RootNotifyFixture.h"

#include "application/ui/toolkit/DialogResult.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace kvex::sevo::test
{
namespace
{

using ui::DialogComponent;
using ui::DialogResult::close;
using ui::DialogResult::confirm;
using ui::DialogResult::dismissed;
using ui::DialogResult::secondary;

// Every test here starts with a built root and no amplifier attached. Anything a test sets, such
// as the support site, is therefore set on a running application.
class RootDialogTest : public RootNotifyFixture
{
protected:
    RootDialogTest() { build(); }
};

TEST_F(RootDialogTest, AShownDialogIsTheManagersAndItsAnswerReachesTheHandler)
{
    // Empty until the handler runs, so "not answered yet" cannot be mistaken for one of the result
    // codes.
    std::optional<int> answered;
    ui::DialogOptions options;
    options.heading = "Backup Failed";
    options.body = "Something went wrong.";
    const auto dialog = root->showDialog(
        19, options, [&](int result, std::shared_ptr<DialogComponent>) { answered = result; });
    ASSERT_NE(dialog, nullptr);
    // The caller gets the same dialog the manager holds, not a second one.
    EXPECT_EQ(root->getDialogs().currentDialog(), dialog);
    EXPECT_TRUE(root->getDialogs().isShowing());
    EXPECT_EQ(shownText(), "Backup Failed");

    answer(confirm);
    // Waited for, since the handler need not have run by the time the answer returns.
    ASSERT_TRUE(pumpUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, confirm);
    EXPECT_FALSE(root->getDialogs().isShowing());
}

TEST_F(RootDialogTest, ADialogThatNeedsAnAmplifierIsNotShownWithoutOne)
{
    bool answered = false;
    // The rename dialog reads the connected amplifier.
    EXPECT_EQ(root->showDialog(4, [&](int, std::shared_ptr<DialogComponent>) { answered = true; }), nullptr);
    // An id that yields no dialog gives null in the same way, and a caller has to check for it
    // before using the result.
    EXPECT_EQ(root->showDialog(99), nullptr);
    EXPECT_FALSE(root->getDialogs().isShowing());
    // Lets a queued call of the handler run, so that the check below would catch it.
    pumpPending();
    EXPECT_FALSE(answered);
}

TEST_F(RootDialogTest, TheErrorNoticeAppendsTheFailuresTextAfterABlankLine)
{
    root->showError("Delete Failed", "Something went wrong.",
                    std::make_exception_ptr(std::runtime_error("HTTP 500")));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(shownText(), "Delete Failed");
    EXPECT_EQ(current()->getMessage().getText().getText(), "Something went wrong.\n\nHTTP 500");

    // Without an exception the body stays as given, with no blank line added. The new notice also
    // replaces the one still up, which nobody answered.
    root->showError("Corvane Connect", "Sign-in failed.");
    EXPECT_EQ(current()->getMessage().getText().getText(), "Sign-in failed.");
}

TEST_F(RootDialogTest, HelpOnTheErrorNoticeHandsTheSupportPageToTheLauncher)
{
    setSupportSite("https://help.example.test/");
    root->showError("Backup Failed", "Something went wrong.");
    answer(secondary);
    EXPECT_EQ(pages->launcher().opened(), std::vector<std::string>{"https://help.example.test/SevoSupport"});
    EXPECT_FALSE(root->getDialogs().isShowing());

    // A fresh notice for the other button. The launcher's list is kept, so the size of 1 below is
    // the page that Help opened before.
    root->showError("Backup Failed", "Something went wrong.");
    answer(confirm);
    EXPECT_EQ(pages->launcher().opened().size(), 1u) << "OK opens nothing";
}

// The fixture's site is left unset, so Help has no address to build the page from and nothing may
// reach the launcher.
TEST_F(RootDialogTest, WithoutASupportSiteHelpOpensNothing)
{
    root->showError("Backup Failed", "Something went wrong.");
    answer(secondary);
    EXPECT_TRUE(pages->launcher().opened().empty());
}

TEST_F(RootDialogTest, TheUnsavedChangesPromptRunsTheBranchOfItsAnswer)
{
    // A result code and how often each branch must run for it. Two of the four codes run neither
    // branch, so a caller must not count on one of them being called.
    struct Case
    {
        int result;
        int yes;
        int no;
    };
    // The prompt's "No" button ends it with the close code, its close icon with the secondary one.
    for (const Case& c :
         {Case{confirm, 1, 0}, Case{close, 0, 1}, Case{secondary, 0, 0}, Case{dismissed, 0, 0}})
    {
        SCOPED_TRACE(c.result);
        // New counters for each code, so a branch that ran in an earlier round cannot hide one
        // that failed to run in this one.
        int yes = 0;
        int no = 0;
        root->askUnsavedChanges([&] { ++yes; }, [&] { ++no; });
        EXPECT_EQ(current()->getTitleLabel().getText(), "UNSAVED CHANGES");
        answer(c.result);
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(no, c.no);
        EXPECT_FALSE(root->getDialogs().isShowing());
    }
}

// No answer is given at any point, so only the confirmation's own ending can meet the wait.
TEST_F(RootDialogTest, TheConfirmationGoesAwayByItself)
{
    root->showConfirmation("Backup Successful!");
    EXPECT_EQ(shownText(), "Backup Successful!");
    EXPECT_TRUE(pumpUntil([&] { return !root->getDialogs().isShowing(); }));
}

TEST_F(RootDialogTest, TheProgressOverlayShowsItsStatusAndDetail)
{
    root->showProgress("Backup in Progress", "Please wait.");
    EXPECT_EQ(shownText(), "Backup in Progress");
    // Progress is taken down by the code that showed it, and it is gone as soon as the call
    // returns.
    root->dismissDialog();
    EXPECT_FALSE(root->getDialogs().isShowing());
}

} // namespace
} // namespace kvex::sevo::test
