// The device layer's transport: every transport object reaches the one process-wide link.
#include "amp-sim/NormalModeDevice.h"
#include "common/LogCapture.h"
#include "amp-sim/ScopedAttachment.h"
#include "hid-host/QZMessageFactory.h"
#include "sevo-sdk/messaging/MessageTransportQZ.h"
#include "sevo-sdk/messaging/QZMessageManagerWrapper.h"

#include <gtest/gtest.h>

using kvex::ampsim::NormalModeDevice;
using kvex::ampsim::ScopedAttachment;
using kvex::sevo::messaging::MessageTransportQZ;
using kvex::sevo::messaging::QZMessageManagerWrapper;

namespace
{

// The link outlives each test because it is process-wide, so the fixture closes it to keep an open
// connection from reaching the next test. The destructor body runs before `amp_` is destroyed,
// which means the link closes while the amplifier is still attached.
class TransportTest : public testing::Test
{
protected:
    ~TransportTest() override
    {
        auto& link = QZMessageManagerWrapper::instance().manager();
        if (link.isOpen())
        {
            link.close();
        }
    }

    // Left to each test, not done during set-up, because some of them check behaviour while the
    // link is still closed.
    bool openAmp()
    {
        return QZMessageManagerWrapper::instance().manager().open(kvex::QZDeviceEntry{2, 0x37});
    }

    ScopedAttachment<NormalModeDevice> amp_{std::make_shared<NormalModeDevice>()};
};

} // namespace

TEST_F(TransportTest, TwoTransportsSeeTheSameLink)
{
    MessageTransportQZ first;
    MessageTransportQZ second;
    EXPECT_FALSE(first.isConnected());
    ASSERT_TRUE(openAmp());
    EXPECT_TRUE(first.isConnected());
    EXPECT_TRUE(second.isConnected());
    EXPECT_EQ(&QZMessageManagerWrapper::instance(), &QZMessageManagerWrapper::instance());
}

TEST_F(TransportTest, SendWithNothingOpenIsRefusedAndLogged)
{
    kvex::test::LogCapture log;
    MessageTransportQZ transport;
    EXPECT_FALSE(transport.send(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED)));

    // The amplifier is attached although the link was never opened, so an empty list shows that
    // the refused message did not get through to it.
    EXPECT_TRUE(amp_->writtenReports().empty());
    const auto lines = log.messages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the link refused an outgoing message (member 33)"), std::string::npos)
        << lines[0];
}

TEST_F(TransportTest, MessagesTravelBothWays)
{
    ASSERT_TRUE(openAmp());
    MessageTransportQZ transport;
    // Installed before the send so that the request finds it in place. It copies the preset index
    // into its answer, so the 4 sent below must come back as 4, while the response type changes
    // from UNSOLICITED to IS_LAST_ACK.
    amp_->setHandler(
        [](const CorvaneMessageQZ& message, NormalModeDevice& amp)
        {
            if (message.has_loadpreset())
            {
                amp.sendToHost(*kvex::QZMessageFactory::makeCurrentLoadedPresetIndexStatus(
                    message.loadpreset().presetindex(), IS_LAST_ACK));
            }
        });
    ASSERT_TRUE(transport.send(kvex::QZMessageFactory::makeLoadPreset(4, UNSOLICITED)));
    std::unique_ptr<CorvaneMessageQZ> answer;
    // Stops at the first answer; after ten turns without one, the null pointer fails the assertion
    // below.
    for (int turn = 0; turn < 10 && !answer; ++turn)
    {
        transport.receive(kvex::sevo::messaging::IMessageTransport::noRest);
        transport.processMessages();
        if (transport.isMessageWaiting())
        {
            answer = transport.retrieveDecodedMessage();
        }
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->responsetype(), IS_LAST_ACK);
    EXPECT_EQ(answer->currentloadedpresetindexstatus().currentloadedpresetindex(), 4);
}

TEST_F(TransportTest, RetrieveWithoutAWaitingMessageGivesNull)
{
    // With the link open, the null result comes from having no message waiting, not from a missing
    // connection.
    ASSERT_TRUE(openAmp());
    MessageTransportQZ transport;
    // Starts after opening, so output from that step is not captured. The comparison covers the
    // whole captured text, and one extra line would fail it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(transport.retrieveDecodedMessage(), nullptr);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "(kvex::QZMessageManager::retrieveDecodedMessage()) Tried to retrieve a message while msgWaiting == "
        "false.\n");
}
