// The update-mode amplifier holding the host's writes at chosen reports while a flasher runs on its
// own thread: the update stands still there, then goes on and ends with the whole image.
#include "hid-host/HIDFlasher.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::ScopedAttachment;
using ampsim::UpdateModeDevice;
using Bytes = std::vector<std::uint8_t>;

// Leaves reports before and after the held chunks 1, 4 and 6.
constexpr std::size_t chunks = 8;

// The step of 5 is odd, so the values repeat only after 256 bytes: 3, 8, 13 and so on. Data
// shifted by less than that differs from the image.
Bytes patternImage()
{
    Bytes image(chunks * HIDFlasher::chunkSize);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 5 + 3);
    return image;
}

// A safety net for a broken run only; the waits end on their condition.
bool eventually(const std::function<bool()>& condition)
{
    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The flashing thread uses the other members through the captured pointer, so it has to be joined
// before they are destroyed.
class UpdateModeHoldTest : public testing::Test
{
protected:
    ~UpdateModeHoldTest() override
    {
        // Releasing comes before joining: a thread still stuck in a held write would never finish,
        // and join would block forever.
        amp->releaseAllHolds();
        // A test that ends before startFlash has no thread, and joining one that is not joinable
        // throws.
        if (flashing.joinable())
            flashing.join();
        ampsim::SimBus::instance().detachAll();
    }

    void startFlash()
    {
        flashing = std::thread(
            [this]
            {
                HIDFlasher flasher;
                flasher.progressCallback = [this](float progress)
                {
                    lastProgress = progress;
                };
                // An exception that left the thread function would terminate the process. Caught
                // here, it leaves succeeded false while done is still set.
                try
                {
                    flasher.flashPayload(image);
                    succeeded = true;
                }
                catch (const std::exception&)
                {
                }
                // Set last, so a test that sees done can rely on the value of succeeded.
                done = true;
            });
    }

    const Bytes image = patternImage();
    ScopedAttachment<UpdateModeDevice> amp{
        std::make_shared<UpdateModeDevice>(UpdateModeDevice::kestrinCompactId)};
    // The thread writes these while the test reads them, hence the atomics. The start value of -1
    // cannot be mistaken for a reported fraction.
    std::atomic<float> lastProgress{-1.0f};
    std::atomic<bool> succeeded{false};
    std::atomic<bool> done{false};
    std::thread flashing;
};

TEST_F(UpdateModeHoldTest, TheUpdateStandsStillAtEachHeldReportUntilReleased)
{
    amp->expectImage(image);
    // Both holds are armed before the thread starts, so the flasher cannot run past them.
    amp->holdReport(UpdateModeDevice::startReport());
    amp->holdReport(UpdateModeDevice::chunkReport(4));
    // A release that finds nothing held is no release of a hold to come.
    amp->releaseHeldReport();
    startFlash();

    ASSERT_TRUE(eventually([this] { return amp->holdingReport(); }));
    // A held report is not counted as seen until it is released.
    EXPECT_EQ(amp->reportsSeen(), 0u);
    EXPECT_FALSE(done);
    amp->releaseHeldReport();
    // Just after the release the first hold might still show, so the count is checked too: the
    // start report and chunks 0 to 3 make 5.
    ASSERT_TRUE(eventually([this] { return amp->holdingReport() && amp->reportsSeen() == 5u; }));
    EXPECT_EQ(amp->chunksReceived(), 4u);
    // The host is inside the write of chunk 4, so the last progress it reported is 4 / 8 = 0.5.
    EXPECT_FLOAT_EQ(lastProgress, 4.0f / chunks);
    EXPECT_FALSE(done);

    amp->releaseHeldReport();
    ASSERT_TRUE(eventually([this] { return done.load(); }));
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(amp->finished());
    EXPECT_EQ(amp->receivedBytes(), image);
    EXPECT_TRUE(amp->protocolErrors().empty());
    EXPECT_FALSE(amp->holdingReport());
}

TEST_F(UpdateModeHoldTest, ReleasingEveryHoldLetsTheHeldReportGoAndDisarmsTheRest)
{
    amp->holdReport(UpdateModeDevice::chunkReport(1));
    amp->holdReport(UpdateModeDevice::chunkReport(6));
    startFlash();
    ASSERT_TRUE(eventually([this] { return amp->holdingReport(); }));
    // The start report and chunk 0 have passed; chunk 1 is the one held.
    EXPECT_EQ(amp->reportsSeen(), 2u);

    amp->releaseAllHolds();
    // Armed afterwards: no longer taken.
    amp->holdReport(UpdateModeDevice::endReport(chunks));
    // Nobody releases chunk 6 or the end report, so the flash can finish only if neither of them
    // is held.
    ASSERT_TRUE(eventually([this] { return done.load(); }));
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(amp->receivedBytes(), image);
}

} // namespace
} // namespace kvex::test
