// The link as the device uses it: a receive thread pumping while a worker queues messages.
#include "amp-sim/NormalModeDevice.h"
#include "amp-sim/ScopedAttachment.h"
#include "hid-host/QZMessageFactory.h"
#include "hid-host/QZMessageManager.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using kvex::ampsim::NormalModeDevice;
using kvex::ampsim::ScopedAttachment;

namespace
{

// Answers every preset load with the loaded index, padded to a multi-chunk answer now and then.
void answerLoads(const CorvaneMessageQZ& message, NormalModeDevice& amp)
{
    if (!message.has_loadpreset())
    {
        return;
    }
    const int index = message.loadpreset().presetindex();
    auto answer = kvex::QZMessageFactory::makePresetJSONMessage(
        std::string(static_cast<std::size_t>(index % 5) * 90, 'p'), index, IS_LAST_ACK);
    amp.sendToHost(*answer);
}

// Two threads share the link: the receiver thread receives, processes and retrieves, while the
// test's own thread only queues messages.
class LinkThreadsTest : public testing::Test
{
protected:
    LinkThreadsTest()
    {
        amp_->setHandler(answerLoads);
        link_.open(kvex::QZDeviceEntry{2, 0x37});
    }

    ~LinkThreadsTest() override
    {
        // The order matters: the flag lets the loop end, the join waits for its last round, and
        // only then is the link closed, with no other thread using it.
        stop_ = true;
        if (receiver_.joinable())
        {
            receiver_.join();
        }
        link_.close();
    }

    void startReceiving()
    {
        receiver_ = std::thread(
            [this]
            {
                while (!stop_)
                {
                    link_.receive();
                    link_.processMessages();
                    if (link_.isMessageWaiting())
                    {
                        // Retrieved before the lock is taken, so the mutex covers no more than the
                        // list of answers.
                        auto message = link_.retrieveDecodedMessage();
                        std::lock_guard<std::mutex> lock(mutex_);
                        if (message)
                        {
                            answers_.push_back(message->presetjsonmessage().slotindex());
                        }
                        changed_.notify_all();
                    }
                }
            });
    }

    bool waitForAnswers(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before waiting, so answers that came in earlier are not missed.
        // False means 20 seconds passed without enough of them.
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return answers_.size() >= count; });
    }

    // Declared before the link, so the amplifier stays attached until the link is destroyed.
    ScopedAttachment<NormalModeDevice> amp_{std::make_shared<NormalModeDevice>()};
    kvex::QZMessageManager link_;
    std::atomic<bool> stop_{false};
    std::thread receiver_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> answers_;
};

} // namespace

TEST_F(LinkThreadsTest, OneRequestAtATimeEveryAnswerArrives)
{
    startReceiving();
    constexpr int requests = 150;
    for (int index = 1; index <= requests; ++index)
    {
        ASSERT_TRUE(link_.sendMessage(kvex::QZMessageFactory::makeLoadPreset(index, UNSOLICITED)));
        // An answer proves that the request has left the queue, which is why the next
        // sendMessage() may be asserted to succeed at the first try.
        ASSERT_TRUE(waitForAnswers(static_cast<std::size_t>(index))) << index;
    }
    std::vector<int> expected;
    for (int index = 1; index <= requests; ++index)
    {
        expected.push_back(index);
    }
    // The receiver thread is still running and may touch the list.
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(answers_, expected);
    EXPECT_TRUE(amp_->violations().empty());
}

TEST_F(LinkThreadsTest, AWorkerThatRetriesARefusalLosesNothing)
{
    startReceiving();
    constexpr int requests = 150;
    for (int index = 1; index <= requests; ++index)
    {
        // No waiting for answers: the queue's one slot fills and the worker must retry.
        while (!link_.sendMessage(kvex::QZMessageFactory::makeLoadPreset(index, UNSOLICITED)))
        {
            // A refused message is not kept, so the loop builds a new one for each attempt and
            // yields to let the receiver thread empty the slot.
            std::this_thread::yield();
        }
    }
    ASSERT_TRUE(waitForAnswers(requests));
    const auto received = amp_->receivedMessages();
    // An exact count catches duplicates as well as losses; the loop below then checks the order.
    ASSERT_EQ(received.size(), static_cast<std::size_t>(requests));
    for (int index = 1; index <= requests; ++index)
    {
        EXPECT_EQ(received[static_cast<std::size_t>(index - 1)].loadpreset().presetindex(), index);
    }
    EXPECT_TRUE(amp_->violations().empty());
}
