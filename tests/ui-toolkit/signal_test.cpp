/*
 * Checks how a signal treats slots that come, go or destroy their owner while it is emitting, and
 * what handles do once their slot or signal is gone. Tests that emit use lambdas that append to a
 * local vector or add to a counter, then compare the whole record, so an extra, missing or
 * misplaced call fails. A plain handle only refers to a slot, and dropping it changes nothing,
 * whereas a scoped connection or a list of them owns the slot and disconnects it when it ends.
 * Objects captured by reference are declared before the slots that use them.
 */
#include "application/support/ScopedConnection.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

TEST(SignalTest, CallsSlotsInConnectionOrderWithTheArguments)
{
    Signal<int, const std::string&> signal;
    std::vector<std::string> calls;
    signal.connect([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    signal.connect([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    signal.emit(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(SignalTest, ASlotConnectedDuringAnEmissionWaitsForTheNextOne)
{
    Signal<> signal;
    std::vector<char> calls;
    // Lets only the first emission connect 'c'. Without it the second emission would connect one
    // more slot, and the set of slots would grow with each emit.
    bool connectOnce = true;
    signal.connect(
        [&]
        {
            calls.push_back('a');
            if (std::exchange(connectOnce, false))
                signal.connect([&] { calls.push_back('c'); });
        });
    signal.connect([&] { calls.push_back('b'); });
    signal.emit();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
    calls.clear();
    signal.emit();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'c'}));
}

TEST(SignalTest, ALaterSlotDisconnectedByAnEarlierOneIsSkipped)
{
    Signal<> signal;
    std::vector<char> calls;
    // Declared empty ahead of the slot that captures it: the disconnecting slot must be connected
    // first to run first, and at that time the slot it disconnects doesn't exist yet.
    Signal<>::Connection second;
    signal.connect(
        [&]
        {
            calls.push_back('a');
            second.disconnect();
        });
    second = signal.connect([&] { calls.push_back('b'); });
    signal.connect([&] { calls.push_back('c'); });
    // 'b' is still connected when the emission starts and gone when its turn comes, so a slot's
    // state has to be looked at just before its call, not once at the start.
    signal.emit();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'c'}));
}

TEST(SignalTest, ASlotThatDisconnectsItselfFinishesAndIsNotCalledAgain)
{
    Signal<int> signal;
    std::vector<std::string> calls;
    // The lambda needs the handle that connect() returns only after the lambda is built, so the
    // handle exists first and is assigned afterwards.
    Signal<int>::Connection self;
    // The captured string lives in the slot's callable: it must survive the slot's own disconnect.
    self = signal.connect(
        [&, text = std::string("self-disconnecting slot")](int n)
        {
            self.disconnect();
            calls.push_back(text + std::to_string(n));
        });
    signal.connect([&](int n) { calls.push_back("after" + std::to_string(n)); });
    signal.emit(1);
    signal.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self-disconnecting slot1", "after1", "after2"}));
    EXPECT_FALSE(self.isConnected());
}

// A row whose slot is disconnected by its own destructor, as a view rebuilding its rows does.
struct Row
{
    // The slot keeps the address of this row, so a connected row must stay where it was built; the
    // test holds it through a pointer for that reason.
    Row(Signal<>& signal, std::vector<std::string>& calls)
        : connection(signal.connect([this, &calls] { calls.push_back(name); }))
    {
    }

    std::string name = "row";
    // Declared after the name, so it is built last and destroyed first: the slot is disconnected
    // before the string it reads is gone.
    ScopedConnection connection;
};

TEST(SignalTest, AnOwnerDestroyedByAnEarlierSlotIsNotCalled)
{
    Signal<> signal;
    std::vector<std::string> calls;
    std::unique_ptr<Row> row;
    signal.connect(
        [&]
        {
            calls.push_back("rebuild");
            row.reset();
        });
    // Connected after the rebuilding slot, so its turn comes when the row is already deleted. A
    // call at that point would read the name of a dead object.
    row = std::make_unique<Row>(signal, calls);
    signal.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"rebuild"}));
}

TEST(SignalTest, ASignalDestroyedInsideItsOwnEmissionEndsIt)
{
    auto signal = std::make_unique<Signal<const std::string&>>();
    std::vector<std::string> calls;
    auto handle = signal->connect(
        [&](const std::string& s)
        {
            calls.push_back("first " + s);
            // The signal goes while emit() is still running on it. After this slot returns, the
            // emission may touch neither the signal's members nor the second slot.
            signal.reset();
        });
    signal->connect([&](const std::string& s) { calls.push_back("second " + s); });
    signal->emit("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"first x"}));
    EXPECT_FALSE(handle.isConnected());
    handle.disconnect();
}

TEST(SignalTest, DisconnectingKeepsPositionsAndDropsTrailingEmptyEntries)
{
    Signal<> signal;
    auto first = signal.connect([] {});
    auto middle = signal.connect([] {});
    auto last = signal.connect([] {});
    // slotCount() counts positions, not connected slots. Emptying the middle one leaves a gap and
    // the count at 3; disconnecting the last then drops both its entry and the gap before it,
    // which leaves 1.
    middle.disconnect();
    EXPECT_EQ(signal.slotCount(), 3u);
    EXPECT_TRUE(last.isConnected());
    last.disconnect();
    EXPECT_EQ(signal.slotCount(), 1u);
    EXPECT_TRUE(first.isConnected());
    EXPECT_FALSE(middle.isConnected());
}

TEST(SignalTest, DroppingAHandleLeavesTheSlotConnected)
{
    Signal<> signal;
    int calls = 0;
    {
        auto handle = signal.connect([&] { ++calls; });
    }
    signal.emit();
    EXPECT_EQ(calls, 1);
}

TEST(SignalTest, StaleHandleCopyCannotDisconnectASlotThatReusedItsPosition)
{
    Signal<> signal;
    int laterCalls = 0;
    signal.connect([] {});
    auto handle = signal.connect([] {});
    // Both handles name the slot at the second position. Once that slot is gone and a new one has
    // taken the position, the copy must not mistake the newcomer for its own slot, so the position
    // alone can't identify it.
    auto copy = handle;
    handle.disconnect(); // trailing entry dropped: its position is free again
    signal.connect([&] { ++laterCalls; });
    copy.disconnect();
    signal.emit();
    EXPECT_EQ(laterCalls, 1);
}

TEST(SignalTest, HandleOutlivingTheSignalIsInert)
{
    auto signal = std::make_unique<Signal<>>();
    auto handle = signal->connect([] {});
    ScopedConnection scoped = signal->connect([] {});
    signal.reset();
    EXPECT_FALSE(handle.isConnected());
    EXPECT_FALSE(scoped.isConnected());
    handle.disconnect();
} // the scoped connection ends after its signal: nothing happens

TEST(ScopedConnectionTest, DisconnectsWhenDestroyedOrAssignedOver)
{
    Signal<> signal;
    std::vector<char> calls;
    {
        ScopedConnection scoped = signal.connect([&] { calls.push_back('a'); });
        signal.emit();
        scoped = signal.connect([&] { calls.push_back('b'); }); // 'a' ends here
        signal.emit();
        ScopedConnection moved = std::move(scoped); // still one owner: 'b' stays connected
        EXPECT_FALSE(scoped.isConnected());
        signal.emit();
    }
    signal.emit();
    // One entry for each of the first three emissions; the fourth comes after the moved-to owner
    // has ended and adds nothing.
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'b'}));
}

TEST(ScopedConnectionListTest, DisconnectsEverySlotItHoldsWhenDestroyedOrCleared)
{
    Signal<int> signal;
    Signal<> other;
    // Each slot adds its own power of ten, so the sum shows which ones ran: 1 + 10 + 100 + 1000 =
    // 1111. After clear() only the unowned slot counts, giving 1112, and the last emission gives
    // 1113, not 1123, because the list has ended by then.
    int calls = 0;
    auto unowned = signal.connect([&](int) { ++calls; });
    {
        ScopedConnectionList list;
        list += signal.connect([&](int) { calls += 10; });
        // One list can hold connections of signals with different argument types, added singly or
        // as a vector.
        list += std::vector<SignalConnection>{signal.connect([&](int) { calls += 100; }),
                                              other.connect([&] { calls += 1000; })};
        EXPECT_EQ(list.size(), 3u);
        signal.emit(0);
        other.emit();
        EXPECT_EQ(calls, 1111);
        list.clear();
        signal.emit(0);
        other.emit();
        EXPECT_EQ(calls, 1112);
        list += signal.connect([&](int) { calls += 10; });
    }
    signal.emit(0);
    EXPECT_EQ(calls, 1113);
    EXPECT_TRUE(unowned.isConnected());
}

} // namespace
} // namespace kvex::sevo::ui
