/*
 * Checks how connection news reaches subscribers and how subscriptions end. The callbacks append
 * text to one shared list, so a single comparison shows what arrived and in which order. Most
 * subjects pass on only values published after the subscription, while the connection-active
 * subject also replays its latest value at once. Subscriptions are grouped by an owner's address,
 * and one unsubscribe call ends the owner's subscriptions across several subjects.
 */
#include "sevo-sdk/model/SevoDeviceConnectionObservable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using kvex::sevo::interface::DeviceInfo;
using kvex::sevo::interface::SevoDeviceConnectionObservable;

class ConnectionObservableTest : public testing::Test
{
protected:
    SevoDeviceConnectionObservable observable;
    std::vector<std::string> seen;
    // Owners are told apart by address, not by value: both hold 0, yet ending the subscriptions of
    // one must leave the other's in place.
    const int ownerA = 0;
    const int ownerB = 0;
};

TEST_F(ConnectionObservableTest, ConnectionActiveReplaysTrueAtOnce)
{
    observable.subscribeConnectionActive(&ownerA,
                                         [&](const bool& v) { seen.push_back(v ? "active" : "inactive"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"active"}));
}

TEST_F(ConnectionObservableTest, PlainSubjectsDeliverOnlyLaterValues)
{
    const DeviceInfo amp{8, "Kestrin QZ 100", 0x36};
    // Published before anyone subscribes, so this value must not show up later.
    observable.publishDeviceConnected(amp);
    observable.subscribeDeviceConnected(&ownerA, [&](const DeviceInfo& d) { seen.push_back(d.displayName); });
    observable.subscribeDeviceOpened(&ownerA, [&](const bool&) { seen.push_back("opened"); });
    EXPECT_TRUE(seen.empty());
    observable.publishDeviceOpened(true);
    observable.publishDeviceConnected(amp);
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "Kestrin QZ 100"}));
}

TEST_F(ConnectionObservableTest, UnsubscribingAnOwnerEndsAllItsSubscriptionsAndOnlyThose)
{
    observable.subscribeDeviceConnected(&ownerA, [&](const DeviceInfo&) { seen.push_back("a-connected"); });
    observable.subscribeDeviceDisconnected(&ownerA,
                                           [&](const DeviceInfo&) { seen.push_back("a-disconnected"); });
    observable.subscribeConnectionActive(&ownerA, [&](const bool&) { seen.push_back("a-active"); });
    observable.subscribeDeviceDisconnected(&ownerB,
                                           [&](const DeviceInfo&) { seen.push_back("b-disconnected"); });
    // Drops the "a-active" that was replayed during subscribing, so that only what follows the
    // unsubscribe is compared.
    seen.clear();

    observable.unsubscribe(&ownerA);
    observable.publishDeviceConnected(DeviceInfo{});
    observable.publishDeviceDisconnected(DeviceInfo{});
    observable.publishConnectionActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"b-disconnected"}));

    observable.unsubscribe(&ownerA); // a second time does nothing
    observable.unsubscribe(&seen);   // an owner never seen does nothing

    // Nothing is published after this call, so "a-again" can only come from the replay.
    observable.subscribeConnectionActive(&ownerA, [&](const bool&) { seen.push_back("a-again"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"b-disconnected", "a-again"}))
        << "the owner may subscribe again";
}

TEST_F(ConnectionObservableTest, UnsubscribeAllEndsEveryOwner)
{
    observable.subscribeDeviceConnectionFailed(&ownerA, [&](const DeviceInfo&) { seen.push_back("a"); });
    observable.subscribeDeviceConnectionFailed(&ownerB, [&](const DeviceInfo&) { seen.push_back("b"); });
    observable.unsubscribeAll();
    observable.publishDeviceConnectionFailed(DeviceInfo{});
    EXPECT_TRUE(seen.empty());
}

TEST_F(ConnectionObservableTest, AnOwnerMayEndItsSubscriptionsFromInsideItsCallback)
{
    observable.subscribeDeviceOpened(&ownerA,
                                     [&](const bool&)
                                     {
                                         seen.push_back("opened");
                                         // Ends the subscription whose callback is running as well
                                         // as the one on the connected subject below. The second
                                         // opened message and the connected message therefore add
                                         // nothing.
                                         observable.unsubscribe(&ownerA);
                                     });
    observable.subscribeDeviceConnected(&ownerA, [&](const DeviceInfo&) { seen.push_back("connected"); });
    observable.publishDeviceOpened(true);
    observable.publishDeviceOpened(true);
    observable.publishDeviceConnected(DeviceInfo{});
    EXPECT_EQ(seen, (std::vector<std::string>{"opened"}));
}

TEST(DeviceInfo, DefaultsToNoDevice)
{
    // The type defaults to 13, not 0, so a zero test on deviceType would not recognise a
    // default-constructed value.
    const DeviceInfo none;
    EXPECT_EQ(none.deviceType, 13);
    EXPECT_TRUE(none.displayName.empty());
    EXPECT_EQ(none.productId, 0);
}

} // namespace
