// The normal-mode amplifier at the framing level: what it records and what it flags.
#include "amp-sim/NormalModeDevice.h"
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimChunkFraming.h"

#include <hidapi.h>

#include <gtest/gtest.h>

using kvex::ampsim::NormalModeDevice;
using kvex::ampsim::Report;
using kvex::ampsim::ScopedAttachment;
using kvex::ampsim::SimChunkFraming;

namespace
{

// The member order matters: amp_ attaches before the constructor body opens dev_, and the
// destructor body closes dev_ before amp_ is destroyed and detaches.
class NormalModeDeviceTest : public testing::Test
{
protected:
    NormalModeDeviceTest() { dev_ = hid_open(0x1ED8, 0x38, nullptr); }
    ~NormalModeDeviceTest() override { hid_close(dev_); }

    // Takes raw bytes so that a test can also send an envelope that is not a valid message; the
    // overload for messages serializes and ends up here.
    void write(const std::vector<std::uint8_t>& bytes)
    {
        for (const auto& report : SimChunkFraming::split(bytes))
        {
            hid_write(dev_, report.data(), report.size());
        }
    }
    void write(const CorvaneMessageQZ& message)
    {
        const std::string bytes = message.SerializeAsString();
        write(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    ScopedAttachment<NormalModeDevice> amp_{
        std::make_shared<NormalModeDevice>(NormalModeDevice::dovraCompact)};
    hid_device* dev_ = nullptr;
};

} // namespace

TEST_F(NormalModeDeviceTest, IdentityOfEachModel)
{
    EXPECT_EQ(NormalModeDevice::identityFor(0x37).productString, L"Kestrin QZ Compact");
    EXPECT_EQ(NormalModeDevice::identityFor(0x36).productString, L"Kestrin QZ Stage");
    EXPECT_EQ(NormalModeDevice::identityFor(0x38).productString, L"Dovra QZ Compact");
    EXPECT_EQ(amp_->identity().vendorId, 0x1ED8);
    ASSERT_NE(dev_, nullptr);
}

TEST_F(NormalModeDeviceTest, RecordsMessagesAndCountsHeartbeatsApart)
{
    CorvaneMessageQZ load;
    load.set_responsetype(UNSOLICITED);
    load.mutable_loadpreset()->set_presetindex(3);
    CorvaneMessageQZ heartbeat;
    heartbeat.set_responsetype(UNSOLICITED);
    heartbeat.mutable_heartbeat()->set_dummyfield(true);
    write(heartbeat);
    write(load);
    write(heartbeat);
    // Three messages were written, but only the load is listed; the two heartbeats around it show
    // up in their own counter and are not violations.
    const auto received = amp_->receivedMessages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].loadpreset().presetindex(), 3);
    EXPECT_EQ(amp_->heartbeatCount(), 2u);
    EXPECT_TRUE(amp_->violations().empty());
}

TEST_F(NormalModeDeviceTest, FlagsUndecodableEnvelopesAndBadChunks)
{
    // Both bytes have the varint continuation bit set, so the first field tag never ends and
    // protobuf cannot parse the envelope.
    write({0xFF, 0xFF});
    // This report bypasses write(), because split() frames whole messages and the test needs a
    // chunk with no start before it.
    const Report lone = SimChunkFraming::chunkReport(0x34, 61, nullptr, 0);
    hid_write(dev_, lone.data(), lone.size());
    const std::vector<std::string> expected{"undecodable envelope of 2 bytes",
                                            "continuation without a message start"};
    EXPECT_EQ(amp_->violations(), expected);
    EXPECT_EQ(amp_->receivedCount(), 0u);
}

TEST_F(NormalModeDeviceTest, HandlerAnswersAndTheHostReadsTheAnswer)
{
    amp_->setHandler(
        [](const CorvaneMessageQZ& message, NormalModeDevice& amp)
        {
            CorvaneMessageQZ answer;
            answer.set_responsetype(IS_LAST_ACK);
            answer.mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(
                message.loadpreset().presetindex());
            amp.sendToHost(answer);
        });
    CorvaneMessageQZ load;
    load.set_responsetype(UNSOLICITED);
    load.mutable_loadpreset()->set_presetindex(5);
    write(load);
    std::uint8_t in[64] = {};
    // The timeout is zero and no other thread runs here, so the handler must have queued its
    // answer by the time write() returned.
    ASSERT_EQ(hid_read_timeout(dev_, in, 64, 0), 64);
    // 08 02 AA 02 02 08 05 in one last chunk.
    const std::vector<std::uint8_t> expected{0x00, 0x35, 0x07, 0x08, 0x02, 0xAA, 0x02, 0x02, 0x08, 0x05};
    // Compares the three leading bytes and the seven payload bytes that 0x07 announces; the rest
    // of the 64-byte report is not checked.
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 10), expected);
}
