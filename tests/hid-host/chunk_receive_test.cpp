// Incoming side of the link: reassembly, malformed input with its exact lines, the ring.
#include "support/LinkTestSupport.h"

#include "hid-host/CorvaneHIDReceiver.h"
#include "hid-host/QZMessageFactory.h"

#include <functional>

#include <gtest/gtest.h>

using kvex::ampsim::NormalModeDevice;
using linktest::OpenLink;

namespace
{

// Captured output is compared with these strings as a whole, so a changed character or line ending
// in a log message fails the cases that use it.
const std::string receiveTag = "(kvex::QZMessageManager::receiveNextChunk()) ";
const std::string receivingFailed = "(kvex::QZMessageManager::processMessages()) Receiving failed.\n";
const std::string decodeFailed =
    "(kvex::CorvaneMessageQZDecoder::decodeMessage() Failed protobuf parse.\n"
    "(kvex::QZMessageManager::retrieveDecodedMessage()) Message failed to decode. "
    "Dropping message.\n";

// The pattern repeats only after 256 bytes. It begins with 1, which protobuf reads as a tag with
// field number 0, so a message made of filler never parses.
std::vector<std::uint8_t> filler(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

// The first chunk of a 150-byte message whose rest never comes.
void sendLoneStart(NormalModeDevice& amp)
{
    amp.sendChunkToHost(0x33, 61, filler(61));
}

// A multi-chunk follower opens with a start chunk. If a partial message were still buffered, that
// start would log the line about an incomplete message, which a case has to list in its expected
// output.
enum class Follow
{
    single, // a one-chunk message
    multi   // a three-chunk message
};

struct MalformedCase
{
    std::string name;
    // Runs before the good message is queued and before stderr is captured, so it only prepares
    // what the link will read later.
    std::function<void(NormalModeDevice&)> inject;
    std::string expectedStderr;
    Follow follow;
};

CorvaneMessageQZ followingMessage(Follow follow)
{
    if (follow == Follow::single)
    {
        return *kvex::QZMessageFactory::makeCurrentLoadedPresetIndexStatus(5, IS_LAST_ACK);
    }
    // Sizes from 123 to 183 bytes take three chunks, so a small change in length from the response
    // type does not alter the count.
    auto message = linktest::envelopeOfSize(150);
    message->set_responsetype(IS_LAST_ACK);
    return *message;
}

// Each entry pairs an injected fault with the exact log it must cause. Type 54 in the log is 0x36
// in decimal. The 4001-byte message takes 66 chunks: 65 full ones carry 3965 bytes, and the last
// one's 36 bytes pass the limit, so it is refused once, with no chunk of its own left to cause a
// second line. Together with the three chunks of its follower it still fits the ring of 76.
std::vector<MalformedCase> malformedCases()
{
    return {
        {"WrongChunkType", [](NormalModeDevice& amp) { amp.sendChunkToHost(0x36, 5, filler(5)); },
         receiveTag + "Received message's type is not valid. (type = 54, size = 5 Returning false.\n" +
             receivingFailed,
         Follow::single},
        {"WrongTypeDropsThePartialMessage",
         [](NormalModeDevice& amp)
         {
             // The wrong type arrives while 61 bytes are buffered. They must go as well, or they
             // would get in the way of the next message.
             sendLoneStart(amp);
             amp.sendChunkToHost(0x36, 3, filler(3));
         },
         receiveTag + "Received message's type is not valid. (type = 54, size = 3 Returning false.\n" +
             receivingFailed,
         Follow::single},
        {"LengthZero", [](NormalModeDevice& amp) { amp.sendChunkToHost(0x35, 0, {}); },
         receiveTag + "Payload is empty. Dropping message.\r\n\n" + receivingFailed, Follow::single},
        {"LengthZeroDropsThePartialMessage",
         [](NormalModeDevice& amp)
         {
             sendLoneStart(amp);
             amp.sendChunkToHost(0x34, 0, {});
         },
         receiveTag + "Payload is empty. Dropping message.\r\n\n" + receivingFailed, Follow::multi},
        {"LengthAbove61", [](NormalModeDevice& amp) { amp.sendChunkToHost(0x35, 62, filler(61)); },
         receiveTag + "Payload size too large. Dropping message.\r\n\n" + receivingFailed, Follow::single},
        {"ContinuationWithoutStart", [](NormalModeDevice& amp) { amp.sendChunkToHost(0x34, 61, filler(61)); },
         receiveTag + "No buffer allocated, but received a MessageContinue. Returning false.\n" +
             receivingFailed,
         Follow::single},
        {"MessageOver4000Bytes", [](NormalModeDevice& amp) { amp.sendBytesToHost(filler(4001)); },
         receiveTag + "Received message is too large. Returning false.\n" + receivingFailed, Follow::multi},
        {"UndecodablePayload",
         [](NormalModeDevice& amp) {
             // Each byte has its continuation bit set, so the first protobuf tag runs off the end
             // of the data.
             amp.sendBytesToHost({0xFF, 0xFF, 0xFF});
         },
         decodeFailed, Follow::single},
        {"MissingRequiredField",
         [](NormalModeDevice& amp) {
             // The wire format itself is valid: field 1 holds a varint and field 37 an empty
             // length-delimited value. What makes the parse fail is the check for required fields.
             amp.sendBytesToHost({0x08, 0x02, 0xAA, 0x02, 0x00});
         },
         decodeFailed, Follow::single},
        {"ReadError", [](NormalModeDevice& amp) { amp.failReads(1); },
         "(kvex::CorvaneHIDReceiver::receive()) Error during receive.\n", Follow::single},
        {"ShortRead",
         [](NormalModeDevice& amp)
         {
             amp.shortenNextRead(6); // report number, type, length and 3 of the 7 payload bytes
             amp.sendToHost(*kvex::QZMessageFactory::makeLoadPreset(9, IS_LAST_ACK));
         },
         receiveTag + "Chunk is shorter than its length byte claims. Dropping message.\n" + receivingFailed,
         Follow::single},
        {"ShortReadDropsThePartialMessage",
         [](NormalModeDevice& amp)
         {
             // The shortened continuation makes the link drop the 61 bytes already buffered. The
             // last chunk, type 0x35, then counts as a complete message of its own. Its 28 filler
             // bytes do not parse, which is why the decode lines follow the receive lines.
             sendLoneStart(amp);
             amp.sendChunkToHost(0x34, 61, filler(61));
             // Acts on the report queued last, so it has to come before the next chunk is queued.
             amp.shortenLastQueuedReport(40);
             amp.sendChunkToHost(0x35, 28, filler(28));
         },
         receiveTag + "Chunk is shorter than its length byte claims. Dropping message.\n" + receivingFailed +
             decodeFailed,
         Follow::multi},
        {"ReadOfOneByte",
         [](NormalModeDevice& amp)
         {
             // Leaves the report number and the type, so there is no length byte to check the
             // chunk against.
             amp.shortenNextRead(2);
             amp.sendToHost(*kvex::QZMessageFactory::makeLoadPreset(9, IS_LAST_ACK));
         },
         receiveTag + "Received a malformed or empty message. Returning false.\n" + receivingFailed,
         Follow::single},
        {"NewStartDropsTheIncompleteMessage", sendLoneStart,
         receiveTag + "Received the start of a message while another was incomplete. Dropping the incomplete "
                      "one.\n",
         Follow::multi},
    };
}

class MalformedInputTest : public testing::TestWithParam<MalformedCase>
{
};

} // namespace

TEST_P(MalformedInputTest, LogsTheLineAndTheNextMessageArrivesWhole)
{
    const auto& param = GetParam();
    OpenLink link;
    param.inject(link.amp());
    const CorvaneMessageQZ good = followingMessage(param.follow);
    link.amp().sendToHost(good);

    // Capture starts only now, so output from opening the link is not compared.
    testing::internal::CaptureStderr();
    const auto messages = link.receiveAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), param.expectedStderr);
    // Exactly one message: the malformed input must not yield one, and the good one must not be
    // lost with it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(linktest::encode(messages[0]), linktest::encode(good));
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedInputTest, testing::ValuesIn(malformedCases()),
                         [](const auto& info) { return info.param.name; });

// 3000 bytes take 50 chunks, 49 full ones with 2989 bytes and a last one with 11, which is within
// the ring's 76.
TEST(ChunkReceiveTest, ReassemblesAMultiChunkAnswer)
{
    OpenLink link;
    auto message = linktest::envelopeOfSize(3000);
    link.amp().sendToHost(*message);
    const auto messages = link.receiveAll();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(linktest::encode(messages[0]), linktest::encode(*message));
}

TEST(ChunkReceiveTest, WaitingMessageHoldsTheRingUntilRetrieved)
{
    OpenLink link;
    link.amp().sendToHost(*kvex::QZMessageFactory::makeCurrentLoadedPresetIndexStatus(1, IS_LAST_ACK));
    link.amp().sendToHost(*kvex::QZMessageFactory::makeCurrentLoadedPresetIndexStatus(2, IS_LAST_ACK));
    link.link().receive();
    link.link().receive();
    // The first call makes message 1 ready. The other two must leave chunk 2 in the ring and not
    // overwrite the waiting message; one call after the retrieval then delivers it.
    link.link().processMessages();
    link.link().processMessages();
    link.link().processMessages();
    ASSERT_TRUE(link.link().isMessageWaiting());
    EXPECT_EQ(
        link.link().retrieveDecodedMessage()->currentloadedpresetindexstatus().currentloadedpresetindex(), 1);
    link.link().processMessages();
    EXPECT_EQ(
        link.link().retrieveDecodedMessage()->currentloadedpresetindexstatus().currentloadedpresetindex(), 2);
}

// Asking too early is reported by a null result and a log line, not by an exception.
TEST(ChunkReceiveTest, RetrieveWithoutAWaitingMessage)
{
    OpenLink link;
    testing::internal::CaptureStderr();
    EXPECT_EQ(link.link().retrieveDecodedMessage(), nullptr);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "(kvex::QZMessageManager::retrieveDecodedMessage()) Tried to retrieve a message while msgWaiting == "
        "false.\n");
}

TEST(ReceiverRingTest, The77thChunkIsDroppedAndTheFirst76StayInOrder)
{
    kvex::CorvaneHIDReceiver ring;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 76; ++i)
    {
        // The third byte carries the position, so the loop that pops the chunks can prove their
        // order.
        EXPECT_TRUE(ring.queueMessage(kvex::ByteBuffer{0x35, 1, static_cast<std::uint8_t>(i)}));
    }
    // The capture is closed and opened again so that the line for the full ring is tied to the
    // 77th chunk alone.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    // 200 lies outside 0 to 75, so this chunk would stand out if it had replaced a stored one.
    EXPECT_FALSE(ring.queueMessage(kvex::ByteBuffer{0x35, 1, 200}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::CorvaneHIDReceiver::queueMessage()) Tried to queue a chunk when the queue is full.\n");
    EXPECT_EQ(ring.waiting(), 76u);
    for (int i = 0; i < 76; ++i)
    {
        auto chunk = ring.popChunk();
        ASSERT_TRUE(chunk);
        EXPECT_EQ((*chunk)[2], i);
    }
    EXPECT_EQ(ring.popChunk(), nullptr);
}

// With one chunk in and one out per round, 200 rounds go past the 76 places more than twice.
// Lengths run from 0 to 63, and a place gets a different length when it is used again: round 60
// stores 60 bytes and round 136, 76 later, stores 8. Bytes or lengths left from the earlier use
// would break the comparison.
TEST(ReceiverRingTest, WrapsAroundAndKeepsDeliveredLengths)
{
    kvex::CorvaneHIDReceiver ring;
    for (int round = 0; round < 200; ++round)
    {
        const kvex::ByteBuffer chunk(static_cast<std::size_t>(round % 64), static_cast<std::uint8_t>(round));
        ASSERT_TRUE(ring.queueMessage(chunk));
        auto popped = ring.popChunk();
        ASSERT_TRUE(popped);
        EXPECT_EQ(*popped, chunk);
    }
}

TEST(ReceiverRingTest, FullRingThroughTheLink)
{
    OpenLink link;
    for (int i = 0; i < 77; ++i)
    {
        link.amp().sendToHost(*kvex::QZMessageFactory::makeCurrentLoadedPresetIndexStatus(i, IS_LAST_ACK));
    }
    testing::internal::CaptureStderr();
    // Nothing is processed between these calls, so the chunks pile up. The 77th receive finds the
    // ring full and its message is lost.
    for (int i = 0; i < 77; ++i)
    {
        link.link().receive();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::CorvaneHIDReceiver::queueMessage()) Tried to queue a chunk when the queue is full.\n");
    const auto messages = link.receiveAll();
    ASSERT_EQ(messages.size(), 76u);
    // The newest message is the one dropped; 0 to 75 arrive in order.
    for (int i = 0; i < 76; ++i)
    {
        EXPECT_EQ(
            messages[static_cast<std::size_t>(i)].currentloadedpresetindexstatus().currentloadedpresetindex(),
            i);
    }
}
