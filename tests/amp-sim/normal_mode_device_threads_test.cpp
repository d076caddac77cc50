// Two threads sending multi-chunk messages to the host at once: each message's reports stay together.
#include "amp-sim/NormalModeDevice.h"
#include "amp-sim/ScopedAttachment.h"
#include "hid-host/QZMessageManager.h"

#include <thread>

#include <gtest/gtest.h>

using kvex::ampsim::NormalModeDevice;
using kvex::ampsim::ScopedAttachment;

// Both threads finish before the host opens the link, so the reports wait in the amplifier's queue
// in the order the senders put them there, and any mixing is already fixed when decoding starts.
TEST(NormalModeDeviceThreadsTest, ConcurrentSendersNeverInterleaveChunks)
{
    ScopedAttachment<NormalModeDevice> amp(std::make_shared<NormalModeDevice>());
    constexpr int perThread = 40;
    auto send = [&](char fill)
    {
        for (int i = 0; i < perThread; ++i)
        {
            CorvaneMessageQZ message;
            message.set_responsetype(UNSOLICITED);
            // 300 characters do not fit in one 64-byte report, so each message spans several. One
            // letter per thread makes a foreign chunk visible in the decoded text.
            message.mutable_loopbacktest()->set_data(std::string(300, fill));
            amp->sendToHost(message);
        }
    };
    std::thread first(send, 'a');
    std::thread second(send, 'b');
    first.join();
    second.join();

    kvex::QZMessageManager link([] { return std::int64_t{0}; });
    ASSERT_TRUE(link.open(kvex::QZDeviceEntry{2, 0x37}));
    int decoded = 0;
    // Stops once the device queue is empty and no decoded message waits.
    while (amp->pendingInputReports() > 0 || link.isMessageWaiting())
    {
        link.receive();
        link.processMessages();
        if (link.isMessageWaiting())
        {
            auto message = link.retrieveDecodedMessage();
            ASSERT_TRUE(message);
            const std::string& data = message->loopbacktest().data();
            EXPECT_EQ(data, std::string(300, data.at(0)));
            ++decoded;
        }
    }
    // Reports already taken from the device may still be inside the link, so a few more turns let
    // it finish them before counting.
    for (int turn = 0; turn < 10; ++turn)
    {
        link.processMessages();
        if (link.isMessageWaiting() && link.retrieveDecodedMessage())
        {
            ++decoded;
        }
    }
    link.close();
    EXPECT_EQ(decoded, 2 * perThread);
}
