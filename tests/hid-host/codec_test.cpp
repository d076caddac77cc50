// Envelope encoder and decoder on their own.
#include "support/LinkTestSupport.h"

#include "hid-host/CorvaneMessageQZDecoder.h"
#include "hid-host/CorvaneMessageQZEncoder.h"
#include "hid-host/QZMessageFactory.h"

#include <gtest/gtest.h>

namespace
{

// Drives the envelope encoder and decoder apart from any link, with a table of cases for each.
// Both report failure the same way, by a null result and a fixed text on stderr, so the tests
// compare the captured text as well as the result. A case that succeeds must leave stderr empty.
// The decoder's input is written out byte by byte, so neither half is checked with the help of the
// other.
struct EncodeCase
{
    std::string name;
    std::function<std::unique_ptr<CorvaneMessageQZ>()> make;
    bool encodes;
    std::string expectedStderr;
};

class EncoderTest : public testing::TestWithParam<EncodeCase>
{
};

struct DecodeCase
{
    std::string name;
    std::vector<std::uint8_t> bytes;
    // Zero is a valid result, the type_case() of an envelope that carries no member, which is why
    // failure needs a negative number.
    int expectedCase; // -1: the decode fails
};

class DecoderTest : public testing::TestWithParam<DecodeCase>
{
};

} // namespace

TEST_P(EncoderTest, EncodesOrSaysWhy)
{
    const kvex::CorvaneMessageQZEncoder encoder;
    testing::internal::CaptureStderr();
    // The case holds a function that builds the message, because a unique_ptr cannot be copied
    // along with the case.
    auto bytes = encoder.encodeMessage(GetParam().make());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().expectedStderr);
    EXPECT_EQ(bytes != nullptr, GetParam().encodes);
}

// The size limit is inclusive: 4000 encoded bytes pass and 4001 are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncoderTest,
    testing::Values(
        EncodeCase{
            "Null", [] { return std::unique_ptr<CorvaneMessageQZ>(); }, false,
            "(kvex::CorvaneMessageQZEncoder::encodeMessage()) Tried to encode a nullptr message. Returning "
            "nullptr. \r\n\n"},
        EncodeCase{"Exactly4000",
                   [] { return std::make_unique<CorvaneMessageQZ>(*linktest::envelopeOfSize(4000)); }, true,
                   ""},
        EncodeCase{
            "Over4000", [] { return std::make_unique<CorvaneMessageQZ>(*linktest::envelopeOfSize(4001)); },
            false,
            "(kvex::CorvaneMessageQZEncoder::encodeMessage()) Tried to encode a message that would be too "
            "large.\n"},
        EncodeCase{"NothingSet", [] { return std::make_unique<CorvaneMessageQZ>(); }, false,
                   "(kvex::CorvaneMessageQZEncoder::encodeMessage()) Failed to encode message.\n"},
        // Encoding does not check required fields.
        EncodeCase{"MissingRequiredMemberField",
                   []
                   {
                       auto message = std::make_unique<CorvaneMessageQZ>();
                       message->set_responsetype(UNSOLICITED);
                       // mutable_loadpreset() selects the member but fills in no preset index. The
                       // encoder lets that through, while the decoder refuses a member that lacks
                       // its field.
                       message->mutable_loadpreset();
                       return message;
                   },
                   true, ""}),
    [](const auto& info) { return info.param.name; });

TEST_P(DecoderTest, DecodesOrSaysWhy)
{
    const kvex::CorvaneMessageQZDecoder decoder;
    testing::internal::CaptureStderr();
    auto message = decoder.decodeMessage(std::make_unique<kvex::ByteBuffer>(GetParam().bytes));
    const std::string err = testing::internal::GetCapturedStderr();
    if (GetParam().expectedCase < 0)
    {
        EXPECT_EQ(message, nullptr);
        EXPECT_EQ(err, "(kvex::CorvaneMessageQZDecoder::decodeMessage() Failed protobuf parse.\n");
        return;
    }
    // Stops the test on null, since type_case() below would dereference it.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(err, "");
    EXPECT_EQ(static_cast<int>(message->type_case()), GetParam().expectedCase);
}

// In Heartbeat, 08 00 is the response type and CA 0C a varint tag: 0x4A + (0x0C << 7) = 1610 = 201
// * 8 + 2, so field 201, length-delimited, with 02 bytes to follow. CutShort announces the same
// two bytes but ends after one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecoderTest,
    testing::Values(DecodeCase{"Heartbeat", {0x08, 0x00, 0xCA, 0x0C, 0x02, 0x08, 0x01}, 201},
                    DecodeCase{"EmptyEnvelope", {0x08, 0x00}, 0},
                    DecodeCase{"Answer", {0x08, 0x02, 0xAA, 0x02, 0x02, 0x08, 0x05}, 37},
                    DecodeCase{"NoBytes", {}, -1}, DecodeCase{"UnknownResponseType", {0x08, 0x03}, -1},
                    DecodeCase{"MemberMissingItsField", {0x08, 0x02, 0xAA, 0x02, 0x00}, -1},
                    DecodeCase{"CutShort", {0x08, 0x00, 0xCA, 0x0C, 0x02, 0x08}, -1}),
    [](const auto& info) { return info.param.name; });

TEST(DecoderNullTest, NullBufferSaysSo)
{
    const kvex::CorvaneMessageQZDecoder decoder;
    testing::internal::CaptureStderr();
    EXPECT_EQ(decoder.decodeMessage(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::CorvaneMessageQZDecoder::decodeMessage() Tried to decode a nullptr message. Returning "
              "nullptr.\r\n\n");
}
