#include "application/ui/toolkit/ModalDialogComponent.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace kvex::sevo::ui
{
namespace
{
// The firmware worker reports its status while the dialog may already be gone on the message thread.
TEST(ModalDialogComponentThreads, StatusFromAWorkerAfterTheDialogDiedDoesNothing)
{
    auto dialog = std::make_unique<ModalDialogComponent>("Updating", nullptr, std::nullopt, std::nullopt);
    std::atomic<bool> posted{false};
    std::thread worker(
        [&dialog, &posted]
        {
            for (int i = 0; i < 50; ++i)
            {
                dialog->setStatusText("Step " + std::to_string(i));
                dialog->setProgress(i / 50.0);
            }
            posted = true;
        });
    worker.join();
    ASSERT_TRUE(posted.load());
    dialog.reset();
    // The posted closures run now, after the dialog was destroyed.
    test::pumpPending();
    SUCCEED();
}

TEST(ModalDialogComponentThreads, StatusFromAWorkerReachesALiveDialog)
{
    ModalDialogComponent dialog("Updating", nullptr, std::nullopt, std::nullopt);
    std::thread worker(
        [&dialog]
        {
            dialog.setStatusText("Writing");
            dialog.setProgress(0.5);
        });
    ASSERT_TRUE(test::pumpUntil([&] { return dialog.getStatusLabel().getText() == "Writing"; }));
    worker.join();
    EXPECT_DOUBLE_EQ(dialog.getProgressRing().getProgress(), 0.5);
}

} // namespace
} // namespace kvex::sevo::ui
