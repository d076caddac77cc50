// Outgoing side of the link: the splitting rule, the chunks on the wire, refusals, failed writes.
#include "support/LinkTestSupport.h"

#include "hid-host/ChunkRule.h"
#include "hid-host/QZMessageFactory.h"

#include <gtest/gtest.h>

using linktest::OpenLink;
using Headers = std::vector<std::pair<int, int>>;

namespace
{

// Walks the rule the way a sender would, feeding back the bytes already sent. For 62 bytes it
// gives {0x33, 61}, then {0x35, 1} once 61 are sent. The loop ends only if each step has a count
// above zero.
Headers planFor(std::size_t size)
{
    Headers headers;
    std::size_t sent = 0;
    do
    {
        const auto step = kvex::chunkStep(size, sent);
        headers.emplace_back(step.type, static_cast<int>(step.count));
        sent += step.count;
    } while (sent < size);
    return headers;
}

// Builds the long sequences: one first chunk, the given number of full 0x34 chunks, then the last
// one.
Headers repeated(std::pair<int, int> first, int continuations, std::pair<int, int> last)
{
    Headers headers{first};
    headers.insert(headers.end(), static_cast<std::size_t>(continuations), {0x34, 61});
    headers.push_back(last);
    return headers;
}

struct SplitCase
{
    std::size_t size;
    // Pairs of chunk type and payload length, in sending order.
    Headers chunks;
};

// The sizes sit on both sides of the multiples of 61. A message that fits one chunk goes out as a
// lone 0x35, so 61 bytes need no 0x33. An exact multiple such as 122 ends in a full 0x35 chunk,
// with no empty one behind it.
const std::vector<SplitCase>& splitCases()
{
    // Static, so the returned reference stays valid for the callers.
    static const std::vector<SplitCase> cases{
        {1, {{0x35, 1}}},
        {7, {{0x35, 7}}},
        {61, {{0x35, 61}}},
        {62, {{0x33, 61}, {0x35, 1}}},
        {122, {{0x33, 61}, {0x35, 61}}},
        {123, {{0x33, 61}, {0x34, 61}, {0x35, 1}}},
        {150, {{0x33, 61}, {0x34, 61}, {0x35, 28}}},
        // 65 full chunks and 35 bytes: 66 chunks.
        {4000, repeated({0x33, 61}, 64, {0x35, 35})},
    };
    return cases;
}

// An envelope is at least 7 bytes long; the smaller sizes are checked on the rule alone.
std::vector<SplitCase> wireCases()
{
    std::vector<SplitCase> cases;
    for (const auto& split : splitCases())
    {
        if (split.size >= 7)
        {
            cases.push_back(split);
        }
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<SplitCase>& info)
{
    return "bytes" + std::to_string(info.param.size);
}

class SplitRuleTest : public testing::TestWithParam<SplitCase>
{
};

// A suite of its own, because it runs on the shorter list from wireCases.
class SplitWireTest : public testing::TestWithParam<SplitCase>
{
};

} // namespace

TEST_P(SplitRuleTest, GivesTheChunkSequence)
{
    EXPECT_EQ(planFor(GetParam().size), GetParam().chunks);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitRuleTest, testing::ValuesIn(splitCases()), caseName);

TEST_P(SplitWireTest, EnvelopeOfThatSizeLeavesAsThoseReports)
{
    const auto& param = GetParam();
    auto envelope = linktest::envelopeOfSize(param.size);
    ASSERT_TRUE(envelope);
    OpenLink link;
    // Sends a copy, since sendMessage takes over the pointer and the original is needed for the
    // comparison below.
    ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*envelope)));
    link.sendAll();

    const auto reports = link.amp().writtenReports();
    EXPECT_EQ(linktest::chunkHeaders(reports), param.chunks);
    // Reports have the full 64 bytes whatever the payload, with report number 0 in front.
    for (const auto& report : reports)
    {
        EXPECT_EQ(report.size(), 64u);
        EXPECT_EQ(report[0], 0x00);
    }
    ASSERT_EQ(link.amp().receivedCount(), 1u);
    // Comparing the encoded bytes shows that the simulated amplifier put the same message together
    // again.
    EXPECT_EQ(linktest::encode(link.amp().receivedMessages()[0]), linktest::encode(*envelope));
    EXPECT_TRUE(link.amp().violations().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitWireTest, testing::ValuesIn(wireCases()), caseName);

// One byte above the largest size in the split table. The refusal comes before anything is queued,
// so no report is written afterwards.
TEST(ChunkSendTest, EnvelopeOver4000BytesIsRefusedByTheEncoder)
{
    OpenLink link;
    auto envelope = linktest::envelopeOfSize(4001);
    ASSERT_TRUE(envelope);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*envelope)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::CorvaneMessageQZEncoder::encodeMessage()) Tried to encode a message that would be too "
              "large.\n");
    link.sendAll();
    EXPECT_TRUE(link.amp().writtenReports().empty());
}

TEST(ChunkSendTest, OneMessageMayWaitBehindTheOneInTransmission)
{
    OpenLink link;
    auto big = linktest::envelopeOfSize(150);
    ASSERT_TRUE(big);
    ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*big)));
    ASSERT_TRUE(link.link().sendNextChunk()); // first chunk out: the message has left the queue
    EXPECT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(3, UNSOLICITED)));
    // The one waiting place is taken by preset 3, so preset 4 is refused and must not turn up
    // among the received messages.
    EXPECT_FALSE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(4, UNSOLICITED)));

    link.sendAll();
    const auto received = link.amp().receivedMessages();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(linktest::encode(received[0]), linktest::encode(*big));
    EXPECT_EQ(received[1].loadpreset().presetindex(), 3);
}

// Each turn polls first and then sends one chunk, so the first three polls all happen with
// something left to send. The third turn sends the last chunk, and only the fourth poll may wait.
TEST(ChunkSendTest, PollsWaitForTheAmplifierOnlyWhenNothingIsLeftToSend)
{
    OpenLink link;
    auto envelope = linktest::envelopeOfSize(150); // three chunks
    ASSERT_TRUE(envelope);
    // Taken as a baseline, because opening the link may already have caused waiting reads.
    const auto before = link.amp().waitedReads();
    ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*envelope)));
    for (int turn = 0; turn < 3; ++turn)
    {
        link.link().receive();
        link.link().processMessages();
    }
    ASSERT_EQ(link.amp().receivedCount(), 1u);
    EXPECT_EQ(link.amp().waitedReads(), before) << "a poll sat out the read wait with chunks left to send";

    link.link().receive();
    EXPECT_EQ(link.amp().waitedReads(), before + 1) << "an idle link waits for the amplifier";
}

// This manager has no open device. The send is refused by its return value alone.
TEST(ChunkSendTest, NothingOpenRefusesWithoutALine)
{
    kvex::QZMessageManager link;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(link.sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ChunkSendTest, FailedFirstChunkStartsTheMessageAgain)
{
    OpenLink link;
    auto envelope = linktest::envelopeOfSize(150);
    ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*envelope)));
    // Only the next write fails; the ones after it go through again.
    link.amp().failWrites(1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(link.link().sendNextChunk());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::QZMessageManager::attemptBeginMessageSend()) CorvaneHIDSender.send() failed.\n");
    // Back at the queue front: no other message may queue, and it goes out whole.
    EXPECT_FALSE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED)));
    link.sendAll();
    // The failed write left no report behind, and the retry begins with the 0x33 chunk again.
    EXPECT_EQ(linktest::chunkHeaders(link.amp().writtenReports()),
              (Headers{{0x33, 61}, {0x34, 61}, {0x35, 28}}));
    ASSERT_EQ(link.amp().receivedCount(), 1u);
    EXPECT_EQ(linktest::encode(link.amp().receivedMessages()[0]), linktest::encode(*envelope));
}

TEST(ChunkSendTest, FailedLaterChunkIsSentAgain)
{
    OpenLink link;
    auto envelope = linktest::envelopeOfSize(150);
    ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*envelope)));
    ASSERT_TRUE(link.link().sendNextChunk());
    link.amp().failWrites(1);
    testing::internal::CaptureStderr();
    // The failure hits the middle chunk, after 61 bytes are already out.
    EXPECT_FALSE(link.link().sendNextChunk());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::QZMessageManager::continueMessageSend()) CorvaneHIDSender.send() failed.\n");
    link.sendAll();
    // Only the failed 0x34 chunk is repeated. A second 0x33 would start the message anew for the
    // amplifier.
    EXPECT_EQ(linktest::chunkHeaders(link.amp().writtenReports()),
              (Headers{{0x33, 61}, {0x34, 61}, {0x35, 28}}));
    EXPECT_EQ(link.amp().receivedCount(), 1u);
}

TEST(ChunkSendTest, ProcessMessagesReportsAFailedSendAndSkipsReassembly)
{
    OpenLink link;
    ASSERT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED)));
    link.amp().sendToHost(*kvex::QZMessageFactory::makeLoadPreset(2, IS_LAST_ACK));
    // Puts the answer in the ring before the failure is armed, so the next call has both a message
    // to send and a chunk to reassemble.
    link.link().receive();
    link.amp().failWrites(1);
    testing::internal::CaptureStderr();
    link.link().processMessages();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::QZMessageManager::attemptBeginMessageSend()) CorvaneHIDSender.send() failed.\n"
              "(kvex::QZMessageManager::processMessages()) Sending failed.\n");
    // The failed send ended the call before the ring was read, so the answer is still there.
    EXPECT_FALSE(link.link().isMessageWaiting());
    // The retry sends the message and reassembles the answer within the same call.
    link.link().processMessages();
    EXPECT_TRUE(link.link().isMessageWaiting());
}

TEST(ChunkSendTest, BytesBehindThePayloadRepeatTheChunkBuffer)
{
    // The chunk buffer is reused without clearing; the peer reads only the payload.
    OpenLink link;
    // 70 bytes split into 61 and 9.
    auto envelope = linktest::envelopeOfSize(70);
    ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*envelope)));
    link.sendAll();
    const auto reports = link.amp().writtenReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1][2], 9);
    // The payload begins at byte 3, after the report number, type and length, so 9 bytes end at
    // byte 11. From byte 12 on the second report still holds what the first one left in the
    // buffer.
    EXPECT_TRUE(std::equal(reports[1].begin() + 12, reports[1].end(), reports[0].begin() + 12));
}
