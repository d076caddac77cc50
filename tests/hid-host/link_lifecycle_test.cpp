// Listing, opening, closing and resetting the link.
#include "support/LinkTestSupport.h"

#include "amp-sim/SimBus.h"
#include "hid-host/HidApiLifetime.h"
#include "hid-host/QZMessageFactory.h"

#include <gtest/gtest.h>

using kvex::ampsim::DeviceIdentity;
using kvex::ampsim::NormalModeDevice;
using kvex::ampsim::ScopedAttachment;
using linktest::OpenLink;

namespace
{

// Exercises the link's life around a simulated bus: which devices it lists, what open and close
// return, what close throws away and how an unplugged amplifier shows up. attach() takes the
// identity that belongs to the product and overrides the vendor, so a foreign vendor can carry a
// known product id. Tests that need a running link use OpenLink instead. The bus is one instance
// shared by the tests, and some compare its handle count with absolute numbers, so a test must
// leave no handle open.
ScopedAttachment<NormalModeDevice> attach(std::uint16_t vendorId, std::uint16_t productId)
{
    DeviceIdentity identity = NormalModeDevice::identityFor(productId);
    identity.vendorId = vendorId;
    return ScopedAttachment<NormalModeDevice>(std::make_shared<NormalModeDevice>(identity));
}

} // namespace

TEST(LinkEnumerateTest, ListsOnlyTheVendorsKnownProductsInBusOrder)
{
    auto stage = attach(0x1ED8, 0x36);
    auto foreign = attach(0x1234, 0x37);
    auto unknownProduct = attach(0x1ED8, 0x39);
    auto update = attach(0x1ED8, 0x33);
    auto compact = attach(0x1ED8, 0x37);
    auto oldest = attach(0x1ED8, 0x32);

    kvex::QZMessageManager link;
    // Each entry is product kind, then product id. The order is that of attachment, sorted neither
    // by id nor by kind, and the foreign vendor's 0x37 and the unknown 0x39 drop out.
    const std::vector<kvex::QZDeviceEntry> expected{{6, 0x36}, {1, 0x33}, {2, 0x37}, {0, 0x32}};
    EXPECT_EQ(link.enumerateDevices(), expected);
}

TEST(LinkEnumerateTest, ProductKindTable)
{
    // Kinds do not follow the order of the ids: 0x37 is kind 2, but 0x34 is kind 3.
    const std::vector<std::pair<std::uint16_t, int>> table{{0x32, 0}, {0x33, 1}, {0x37, 2}, {0x34, 3},
                                                           {0x38, 4}, {0x35, 5}, {0x36, 6}};
    for (const auto& [productId, kind] : table)
    {
        EXPECT_EQ(kvex::qzProductKind(productId), kind) << productId;
    }
    // 0x31 and 0x39 lie just below and just above the ids in the table.
    EXPECT_FALSE(kvex::qzProductKind(0x31));
    EXPECT_FALSE(kvex::qzProductKind(0x39));
}

TEST(LinkOpenTest, OpenAndCloseAnAttachedAmplifier)
{
    auto amp = attach(0x1ED8, 0x38);
    kvex::QZMessageManager link;
    EXPECT_FALSE(link.isOpen());
    // No 0x37 is attached, so this open fails. It must leave the manager usable and hold no
    // handle, as the next open and the count of one show.
    EXPECT_FALSE(link.open(kvex::QZDeviceEntry{2, 0x37}));
    ASSERT_TRUE(link.open(kvex::QZDeviceEntry{4, 0x38}));
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(kvex::ampsim::SimBus::instance().openHandleCount(), 1);
    EXPECT_TRUE(link.close());
    EXPECT_FALSE(link.isOpen());
    // A second close has nothing to close and reports that by returning false.
    EXPECT_FALSE(link.close());
    EXPECT_EQ(kvex::ampsim::SimBus::instance().openHandleCount(), 0);
}

TEST(LinkOpenTest, AfterCloseNothingIsRetrievedAndProcessingSaysSo)
{
    OpenLink link;
    link.amp().sendToHost(*kvex::QZMessageFactory::makeLoadPreset(1, IS_LAST_ACK));
    link.link().receive();
    link.link().processMessages();
    ASSERT_TRUE(link.link().isMessageWaiting());
    link.link().close();

    EXPECT_FALSE(link.link().isMessageWaiting());
    testing::internal::CaptureStderr();
    // Prints nothing when there is no message; the captured text below holds just the line from
    // processMessages().
    EXPECT_EQ(link.link().retrieveDecodedMessage(), nullptr);
    link.link().processMessages();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::QZMessageManager::processMessages()) Device is NULL. Returning immediately.\n");
}

TEST(LinkOpenTest, CloseDropsEverythingInFlight)
{
    OpenLink link;
    auto big = linktest::envelopeOfSize(150);
    ASSERT_TRUE(link.link().sendMessage(std::make_unique<CorvaneMessageQZ>(*big)));
    // Sending the first chunk takes the big message out of the queue, which frees the slot for the
    // preset load below. A 64-byte report has room for 61 bytes after its three-byte header, so
    // 150 bytes need at least three chunks and some are still unsent at the close.
    ASSERT_TRUE(link.link().sendNextChunk());
    ASSERT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(2, UNSOLICITED)));
    // A full first chunk without its continuation leaves the link with a half-built answer.
    link.amp().sendChunkToHost(0x33, 61, std::vector<std::uint8_t>(61, 1));
    link.link().receive();
    link.link().processMessages(); // a continuation goes out, the partial answer is begun
    link.link().close();
    // Forgets the chunks written before the close, so that the check after reopening sees new
    // writes only.
    link.amp().clearWrittenReports();

    ASSERT_TRUE(link.link().open(kvex::QZDeviceEntry{2, 0x37}));
    // Nothing of the old transmission or the waiting message goes out ...
    link.sendAll();
    EXPECT_TRUE(link.amp().writtenReports().empty());
    // ... and the partial answer is gone: a continuation finds no message begun.
    link.amp().sendChunkToHost(0x34, 10, std::vector<std::uint8_t>(10, 1));
    testing::internal::CaptureStderr();
    link.receiveAll();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "(kvex::QZMessageManager::receiveNextChunk()) No buffer allocated, but received a MessageContinue. "
        "Returning false.\n(kvex::QZMessageManager::processMessages()) Receiving failed.\n");
}

TEST(LinkOpenTest, ConsumeOldMessagesDiscardsWhatIsWaiting)
{
    OpenLink link;
    for (int i = 0; i < 5; ++i)
    {
        link.amp().sendToHost(*kvex::QZMessageFactory::makeLoadPreset(i, IS_LAST_ACK));
    }
    // Both places are checked afterwards: nothing is left in the amplifier, and nothing was kept
    // in the link to be decoded later.
    link.link().consumeOldMessages();
    EXPECT_EQ(link.amp().pendingInputReports(), 0u);
    EXPECT_TRUE(link.receiveAll().empty());
}

TEST(LinkOpenTest, ConsumeOldMessagesStopsAtAReadError)
{
    OpenLink link;
    // One failing read is enough to end the loop, and it is reported once.
    link.amp().failReads(1);
    testing::internal::CaptureStderr();
    link.link().consumeOldMessages();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "(kvex::QZMessageManager::consumeOldMessages()) Read error occurred while consuming old messages.\n");
}

TEST(LinkOpenTest, UnpluggedAmplifierFailsReadsAndWrites)
{
    OpenLink link;
    // Succeeds because it merely queues; the write happens in processMessages(), after the
    // unplugging.
    ASSERT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED)));
    link.amp().unplug();
    testing::internal::CaptureStderr();
    link.link().receive();
    link.link().processMessages();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::CorvaneHIDReceiver::receive()) Error during receive.\n"
              "(kvex::QZMessageManager::attemptBeginMessageSend()) CorvaneHIDSender.send() failed.\n"
              "(kvex::QZMessageManager::processMessages()) Sending failed.\n");
    EXPECT_TRUE(link.link().enumerateDevices().empty());
}

TEST(LinkDeviceStringTest, ProductStringOfTheOpenAmplifier)
{
    DeviceIdentity identity = NormalModeDevice::identityFor(0x36);
    // The wide string must come back as UTF-8: U+00E9 becomes the two bytes C3 A9, U+20AC the
    // three bytes E2 82 AC.
    identity.productString = L"Kestrin QZ Stage \u00e9\u20ac";
    ScopedAttachment<NormalModeDevice> amp(std::make_shared<NormalModeDevice>(identity));
    kvex::QZMessageManager link;
    testing::internal::CaptureStderr();
    EXPECT_EQ(link.getDeviceString(), "Device is not open.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "(kvex::QZMessageManager::getDeviceString()) Tried to get string from non-opened device.\n");
    ASSERT_TRUE(link.open(kvex::QZDeviceEntry{6, 0x36}));
    EXPECT_EQ(link.getDeviceString(), "Kestrin QZ Stage \xC3\xA9\xE2\x82\xAC");
    link.close();
}

TEST(HidApiLifetimeTest, LibraryStaysUpWhileAnyUserHoldsIt)
{
    auto& bus = kvex::ampsim::SimBus::instance();
    // Other holders may exist already, so the user counts are checked relative to this one.
    const int before = kvex::HidApiLifetime::users();
    {
        auto outer = std::make_unique<kvex::HidApiLifetime>();
        {
            kvex::HidApiLifetime inner;
            EXPECT_EQ(kvex::HidApiLifetime::users(), before + 2);
        }
        EXPECT_EQ(kvex::HidApiLifetime::users(), before + 1);
        // With earlier users the library was already up, and this test could say nothing about who
        // initialised it.
        if (before == 0)
        {
            EXPECT_GT(bus.initCount(), 0);
        }
    }
    EXPECT_EQ(kvex::HidApiLifetime::users(), before);
}

TEST(HidApiLifetimeTest, DestroyingOneLinkNeverShutsTheLibraryUnderAnOpenOne)
{
    auto amp = attach(0x1ED8, 0x37);
    auto& bus = kvex::ampsim::SimBus::instance();
    const int exitsBefore = bus.exitsWithOpenHandles();
    kvex::QZMessageManager open;
    ASSERT_TRUE(open.open(kvex::QZDeviceEntry{2, 0x37}));
    {
        // Built and destroyed while the first link holds a handle; a library shutdown at this
        // point would raise the bus's count of exits with open handles.
        kvex::QZMessageManager other;
    }
    EXPECT_EQ(bus.exitsWithOpenHandles(), exitsBefore);
    open.close();
}
