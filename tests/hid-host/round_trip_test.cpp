// Envelopes of every size the link carries, through the simulated amplifier in both directions.
#include "support/LinkTestSupport.h"

#include <gtest/gtest.h>

using linktest::OpenLink;

namespace
{

// Both loops start here, so with an upper end of 4000 each test tries 3994 sizes. The closing
// check of at least 3990 lets no more than four of them be skipped.
constexpr std::size_t smallestEnvelope = 7;

} // namespace

TEST(RoundTripTest, HostToAmplifierEverySizeUpTo4000)
{
    OpenLink link;
    std::size_t carried = 0;
    for (std::size_t size = smallestEnvelope; size <= 4000; ++size)
    {
        const auto envelope = linktest::envelopeOfSize(size);
        if (!envelope)
        {
            continue;
        }
        ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*envelope))) << size;
        // One step is expected per 61 bytes, rounded up: 61 gives 1, 62 gives 2, 122 still gives 2
        // and 4000 gives 66. Exactly that many steps are run, so a message that needed one more
        // would be missing from the received list.
        const std::size_t chunks = size <= 61 ? 1 : (size + 60) / 61;
        for (std::size_t step = 0; step < chunks; ++step)
        {
            ASSERT_TRUE(link.link().sendNextChunk()) << size;
        }
        const auto received = link.amp().receivedMessages();
        ASSERT_EQ(received.size(), 1u) << size;
        ASSERT_EQ(linktest::encode(received[0]), linktest::encode(*envelope)) << size;
        // The check above wants exactly one message, so what this size left behind must go before
        // the next size is sent.
        link.amp().clearReceived();
        link.amp().clearWrittenReports();
        ++carried;
    }
    EXPECT_TRUE(link.amp().violations().empty());
    // Only sizes where a length prefix grows by a byte have no envelope of the test's two shapes.
    EXPECT_GE(carried, 3990u);
}

TEST(RoundTripTest, AmplifierToHostEverySizeUpTo4000)
{
    OpenLink link;
    std::size_t carried = 0;
    for (std::size_t size = smallestEnvelope; size <= 4000; ++size)
    {
        auto envelope = linktest::envelopeOfSize(size);
        if (!envelope)
        {
            continue;
        }
        // Changed before sending, and the comparison below encodes this same envelope, so the
        // expected bytes include the new response type.
        envelope->set_responsetype(NOT_LAST_ACK);
        link.amp().sendToHost(*envelope);
        std::unique_ptr<CorvaneMessageQZ> arrived;
        for (std::size_t turn = 0; turn < 80 && !arrived; ++turn)
        {
            link.link().receive();
            link.link().processMessages();
            if (link.link().isMessageWaiting())
            {
                arrived = link.link().retrieveDecodedMessage();
                // A waiting message must also be retrievable; without this check a null would
                // merely use up another turn.
                ASSERT_TRUE(arrived) << size;
            }
        }
        ASSERT_TRUE(arrived) << size;
        ASSERT_EQ(linktest::encode(*arrived), linktest::encode(*envelope)) << size;
        ++carried;
    }
    EXPECT_GE(carried, 3990u);
}
