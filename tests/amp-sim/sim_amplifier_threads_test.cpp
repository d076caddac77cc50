// The amplifier answering a pumping host while a test thread sends reports at the same time.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "hid-host/QZMessageFactory.h"
#include "hid-host/QZMessageManager.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using kvex::ampsim::ScopedAttachment;
using kvex::ampsim::SimAmplifier;

// The amplifier has to answer one thread's requests while a second thread makes it send reports,
// and neither stream may lose a message. Both streams reach the host over one link, which the
// receiver thread pumps.
TEST(SimAmplifierThreadsTest, AnswersAndReportsFromTwoThreadsAllArrive)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>());
    kvex::QZMessageManager link([] { return std::int64_t{0}; });
    ASSERT_TRUE(link.open(kvex::QZDeviceEntry{2, 0x37}));

    // Guards the two counters, which the receiver writes and the test thread reads in its waits.
    std::mutex mutex;
    std::condition_variable changed;
    int finals = 0;
    int reports = 0;
    // Atomic because the receiver polls it without taking the mutex.
    std::atomic<bool> stop{false};
    std::thread receiver(
        [&]
        {
            while (!stop)
            {
                link.receive();
                link.processMessages();
                if (link.isMessageWaiting())
                {
                    auto message = link.retrieveDecodedMessage();
                    std::lock_guard<std::mutex> lock(mutex);
                    if (message && message->responsetype() == IS_LAST_ACK)
                    {
                        ++finals;
                    }
                    if (message && message->responsetype() == UNSOLICITED)
                    {
                        ++reports;
                    }
                    changed.notify_all();
                }
            }
        });

    constexpr int count = 100;
    std::thread panel(
        [&]
        {
            for (int i = 0; i < count; ++i)
            {
                amp->reportParameterChange("amp", "mid", static_cast<float>(i) / count);
            }
        });
    for (int i = 1; i <= count; ++i)
    {
        ASSERT_TRUE(link.sendMessage(kvex::QZMessageFactory::makeSetDspUnitParameter(
            "amp", "gain", static_cast<float>(i) / count, UNSOLICITED)));
        std::unique_lock<std::mutex> lock(mutex);
        // Waiting for final answer number i before the next send keeps one request outstanding at
        // a time. The predicate is tested before sleeping, so an answer that came earlier is not
        // missed.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return finals >= i; }));
    }
    panel.join();
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return reports >= count; }));
    }
    // The receiver ends before the link closes, so it is not pumping a link being closed.
    stop = true;
    receiver.join();
    link.close();
    // The last value sent is 100/100, exactly 1.0f, so plain equality works.
    EXPECT_EQ(amp->parameter("amp", "gain"), SimAmplifier::ParameterValue(1.0f));
    EXPECT_TRUE(amp->violations().empty());
}
