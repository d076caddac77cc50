#include "ui/toolkit/CircularProgress.h"
#include "ui/toolkit/Palette.h"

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

    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            for (int step = 0; step <= 1000; ++step)
                progress.setProgress(step / 1000.0);
            done = true;
        });

    while (!done.load())
    {
        paintToImage(progress);
    }
    worker.join();

    // The last value shows at the next paint: the full ring.
    const auto image = paintToImage(progress);
    EXPECT_TRUE(pixelIs(image, 13, 40, Palette::accentGreen));
    EXPECT_DOUBLE_EQ(progress.getProgress(), 1.0);
}

} // namespace
} // namespace kvex::sevo::ui
