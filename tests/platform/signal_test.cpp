/*
 * Pins down how a signal calls its slots and how the connection handles behave. Slots sit in
 * ordered positions, an emission works on the slots present when it began, and a handle refers to
 * one particular connection without owning it. The tests therefore change connections during an
 * emission, reuse positions and let handles outlive the signal.
 */
#include "ui/Signal.h"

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

TEST(SignalTest, EmissionRunsOnTheSnapshotTakenAtItsStart)
{
    Signal<> signal;
    std::vector<char> calls;
    Signal<>::Connection second;
    // The slot captures second by reference because the handle is assigned only after this slot
    // has been connected.
    signal.connect(
        [&]
        {
            calls.push_back('a');
            second.disconnect();                           // still called in this emission
            signal.connect([&] { calls.push_back('c'); }); // first called by the next emission
        });
    second = signal.connect([&] { calls.push_back('b'); });
    signal.emit();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
    calls.clear();
    // The first slot connects yet another c during this run, which has to wait in turn, so c
    // appears once and not twice.
    signal.emit();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'c'}));
}

TEST(SignalTest, DisconnectingKeepsPositionsAndDropsTrailingEmptyEntries)
{
    Signal<> signal;
    auto first = signal.connect([] {});
    auto middle = signal.connect([] {});
    auto last = signal.connect([] {});
    // An emptied middle entry keeps its place, so the count stays 3. Once the last one goes, both
    // empty entries are at the end and the count drops straight to 1.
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
    auto copy = handle;
    handle.disconnect(); // trailing entry dropped: its position is free again
    // Takes the position that copy still refers to, so a handle needs more than the position to
    // recognise its own connection.
    signal.connect([&] { ++laterCalls; });
    copy.disconnect();
    signal.emit();
    EXPECT_EQ(laterCalls, 1);
}

TEST(SignalTest, HandleOutlivingTheSignalIsInert)
{
    auto signal = std::make_unique<Signal<>>();
    auto handle = signal->connect([] {});
    // The handle must notice that the signal is gone instead of reaching into freed memory.
    signal.reset();
    EXPECT_FALSE(handle.isConnected());
    handle.disconnect();
}

} // namespace
} // namespace kvex::sevo::ui
