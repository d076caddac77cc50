#include "application/ui/toolkit/CircularProgress.h"
#include "application/ui/toolkit/Palette.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <thread>

namespace kvex::sevo::ui
{
namespace
{

using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pixelIs;

// A worker reports progress (as the firmware update does) while the message thread paints.
TEST(CircularProgressThreadsTest, ProgressSetFromAWorkerWhilePainting)
{
    CircularProgress progress;
    progress.setSize(100, 80);
    progress.setVisible(true);

    // The worker keeps reporting until the message thread has painted a number of times while it
    // ran, so that writes and paints overlap; its last report is the full ring.
    std::atomic<bool> stop{false};
    std::atomic<int> reports{0};
    std::thread worker(
        [&]
        {
            for (int step = 0; !stop.load(); step = (step + 1) % 1000)
            {
                progress.setProgress(step / 1000.0);
                ++reports;
            }
            progress.setProgress(1.0);
        });

    for (int paints = 0; paints < 20 || reports.load() < 1000; ++paints)
        paintToImage(progress);
    stop = true;
    worker.join();

    // The last value shows at the next paint: the full ring.
    const auto image = paintToImage(progress);
    EXPECT_TRUE(pixelIs(image, 13, 40, Palette::accentGreen));
    EXPECT_DOUBLE_EQ(progress.getProgress(), 1.0);
}

} // namespace
} // namespace kvex::sevo::ui
