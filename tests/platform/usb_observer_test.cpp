/*
 * Checks how UsbObserver packs and parses USB ids and how it debounces device notifications, with
 * no real or simulated bus. A test feeds notifications through the state it shares with
 * ScriptedUsbMonitor and moves a ManualClock by hand, and the fixture records each signal with its
 * time. The table-driven cases pin down the 200 ms quiet period for arrivals, the immediate
 * removals and the vendor filter. Two single tests cover destruction and a monitor that fails to
 * start.
 */
#include "application/platform/UsbObserver.h"

#include "app-support/ManualClock.h"
#include "common/LogCapture.h"
#include "support/ScriptedUsbMonitor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <ostream>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using namespace std::chrono_literals;
using Action = IUsbDeviceMonitor::Action;
using UsbId = UsbObserver::UsbId;

constexpr std::uint16_t vendor = 0x1ED8;

// With the default vendor, id(0x37) is 0x00371ED8: product in the high half, vendor in the low
// half.
constexpr UsbId id(std::uint16_t product, std::uint16_t vendorId = vendor)
{
    return UsbObserver::makeUsbId(vendorId, product);
}

// Builds a sysfs path whose HID directory reads bus:vendor:product.instance, for example
// 0003:1ED8:0037.0007. Bus 0003 is USB and 0005 is Bluetooth, which lets a case change only the
// bus. The component takes 19 characters and the terminator, so it fits the buffer.
std::string hidrawPath(std::uint16_t product, std::uint16_t vendorId = vendor, const char* bus = "0003")
{
    char component[32];
    std::snprintf(component, sizeof component, "%s:%04X:%04X.%04X", bus, vendorId, product, 7u);
    return std::string("/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/") + component + "/hidraw/hidraw4";
}

TEST(UsbIdTest, KeepsVendorLowAndProductHigh)
{
    // The product is shifted up 16 bits: 0x0037 becomes 0x00370000, and the vendor 0x1ED8 fills
    // the low bits. The two lines after it take the same value apart again.
    EXPECT_EQ(UsbObserver::makeUsbId(0x1ED8, 0x0037), 0x00371ED8u);
    EXPECT_EQ(UsbObserver::vendorOf(0x00371ED8u), 0x1ED8);
    EXPECT_EQ(UsbObserver::productOf(0x00371ED8u), 0x0037);
}

// An expected value of 0 means that the path holds no USB HID directory.
struct ParseCase
{
    const char* name;
    std::string path;
    UsbId expected;
};

class ParseUsbIdTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseUsbIdTest, ReadsTheHidDeviceDirectory)
{
    EXPECT_EQ(UsbObserver::parseUsbId(GetParam().path), GetParam().expected);
}

// The id comes from the directory named bus:vendor:product.instance, wherever it stands in the
// path and in either letter case. A uhid device under /devices/virtual still counts as USB because
// its bus field is 0003. Everything else gives 0: another bus, no such directory, a directory
// without the .instance part, or a digit that is not hex, such as the G in 00G7.
INSTANTIATE_TEST_SUITE_P(
    Paths, ParseUsbIdTest,
    ::testing::Values(
        ParseCase{"usb_hidraw_node", hidrawPath(0x37), id(0x37)},
        ParseCase{"lower_case_hex", "/devices/x/usb1/1-1/1-1:1.0/0003:1ed8:0035.000a/hidraw/hidraw0",
                  id(0x35)},
        ParseCase{"behind_a_hub",
                  "/devices/pci0000:00/usb3/3-1/3-1.4/3-1.4:1.2/0003:1ED8:0036.0011/hidraw/hidraw9",
                  id(0x36)},
        ParseCase{"virtual_uhid_device", "/devices/virtual/misc/uhid/0003:1ED8:0038.0002/hidraw/hidraw1",
                  id(0x38)},
        ParseCase{"bluetooth_bus_is_not_usb", hidrawPath(0x37, vendor, "0005"), 0},
        ParseCase{"usb_interface_without_hid_node", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", 0},
        ParseCase{"truncated_component", "/devices/usb1/1-2/1-2:1.0/0003:1ED8:0037/hidraw/hidraw4", 0},
        ParseCase{"non_hex_digit", "/devices/usb1/1-2/1-2:1.0/0003:1ED8:00G7.0001/hidraw/hidraw4", 0},
        ParseCase{"empty", "", 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// One observed signal: when (on the manual clock), which signal, which id.
struct Emission
{
    std::chrono::milliseconds at;
    char kind; // 'A' arrived, 'R' removed
    UsbId id;

    bool operator==(const Emission& other) const
    {
        return at == other.at && kind == other.kind && id == other.id;
    }
};

std::ostream& operator<<(std::ostream& out, const Emission& e)
{
    // Hex is switched off again because the flag would otherwise stay on the stream gtest goes on
    // using.
    return out << e.kind << "@" << e.at.count() << "ms:0x" << std::hex << e.id << std::dec;
}

// A notification sent at an absolute time on the manual clock, so the steps of a case stand in
// ascending order.
struct Step
{
    std::chrono::milliseconds at;
    Action action;
    std::string path;
};

// The observer is built with watched, receives the steps in order, and must emit exactly expected,
// in order and at those times.
struct DebounceCase
{
    const char* name;
    std::vector<UsbId> watched;
    std::vector<Step> steps;
    std::vector<Emission> expected;
};

// Not derived from testing::Test, so both the parameterised suite and the plain one can inherit it
// without ending up with two Test bases.
class UsbObserverFixture
{
protected:
    UsbObserverFixture() = default;

    std::unique_ptr<UsbObserver> makeObserver(std::vector<UsbId> watched)
    {
        // The observer owns the monitor, while the test keeps the State behind it through a shared
        // pointer. The test can therefore send notifications, and still look at the state after
        // the observer is gone.
        auto observer = std::make_unique<UsbObserver>(
            std::move(watched), std::make_unique<ScriptedUsbMonitor>(monitor), clock.makeTimer());
        observer->arrived.connect([this](const UsbId& u) { emissions.push_back({clock.now(), 'A', u}); });
        observer->removed.connect([this](const UsbId& u) { emissions.push_back({clock.now(), 'R', u}); });
        return observer;
    }

    // First member, hence last destroyed: the message manager outlasts the clock and the rest.
    juce::ScopedJuceInitialiser_GUI juce;
    ManualClock clock;
    std::shared_ptr<ScriptedUsbMonitor::State> monitor = std::make_shared<ScriptedUsbMonitor::State>();
    std::vector<Emission> emissions;
};

class UsbObserverDebounceTest : public UsbObserverFixture, public ::testing::TestWithParam<DebounceCase>
{
};

TEST_P(UsbObserverDebounceTest, ReportsArrivalsAfterQuietAndRemovalsAtOnce)
{
    const auto& c = GetParam();
    const auto observer = makeObserver(c.watched);
    for (const auto& step : c.steps)
    {
        // The clock moves first, so a timer due before this step fires ahead of the notification.
        // In two_arrivals_far_apart_come_separately the first arrival is emitted at 200 ms while
        // the clock is on its way to 500.
        clock.advanceTo(step.at);
        monitor->notify(step.action, step.path);
    }
    // Long enough for the last pending arrival to come due, and for an unwanted extra signal to
    // appear.
    clock.advance(2s);
    EXPECT_EQ(emissions, c.expected);
}

const UsbId kestrinCompact = id(0x37);
const UsbId kestrinStage = id(0x36);
const std::vector<UsbId> normalMode{id(0x36), id(0x37), id(0x38)};

// An arrival waits for 200 ms of quiet. The same id at 150 ms moves it to 350, and a change on any
// path at 199 moves it to 399. An arrival of another id at 50 ms releases the first at once and
// starts its own wait, ending at 250. A removal is emitted immediately and leaves a pending
// arrival at its old time. Only the vendor half of the watched ids filters, so product 0x33 passes
// although it is not listed. A watched id of 0 has vendor 0, which lets through everything, even
// the id 0 of a path that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Notifications, UsbObserverDebounceTest,
    ::testing::Values(
        DebounceCase{"one_arrival_after_200ms",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37)}},
                     {{200ms, 'A', kestrinCompact}}},
        DebounceCase{"same_id_again_postpones_it",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37)}, {150ms, Action::added, hidrawPath(0x37)}},
                     {{350ms, 'A', kestrinCompact}}},
        DebounceCase{"second_device_releases_the_first",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37)}, {50ms, Action::added, hidrawPath(0x36)}},
                     {{50ms, 'A', kestrinCompact}, {250ms, 'A', kestrinStage}}},
        DebounceCase{"quiet_just_short_of_200ms_keeps_waiting",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37)}, {199ms, Action::changed, "/devices/any"}},
                     {{399ms, 'A', kestrinCompact}}},
        DebounceCase{"two_arrivals_far_apart_come_separately",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37)}, {500ms, Action::added, hidrawPath(0x37)}},
                     {{200ms, 'A', kestrinCompact}, {700ms, 'A', kestrinCompact}}},
        DebounceCase{"change_without_pending_arrival_does_nothing",
                     normalMode,
                     {{0ms, Action::changed, hidrawPath(0x37)}},
                     {}},
        DebounceCase{"removal_is_immediate",
                     normalMode,
                     {{30ms, Action::removed, hidrawPath(0x37)}},
                     {{30ms, 'R', kestrinCompact}}},
        DebounceCase{"removal_of_unwatched_product_of_the_vendor",
                     normalMode,
                     {{10ms, Action::removed, hidrawPath(0x99)}},
                     {{10ms, 'R', id(0x99)}}},
        DebounceCase{"removal_leaves_the_pending_arrival",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37)}, {100ms, Action::removed, hidrawPath(0x36)}},
                     {{100ms, 'R', kestrinStage}, {200ms, 'A', kestrinCompact}}},
        DebounceCase{"arrival_filtered_by_vendor_only",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x33)}},
                     {{200ms, 'A', id(0x33)}}},
        DebounceCase{"other_vendor_ignored",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37, 0x046D)},
                      {10ms, Action::removed, hidrawPath(0x37, 0x046D)}},
                     {}},
        DebounceCase{"non_usb_path_ignored",
                     normalMode,
                     {{0ms, Action::added, hidrawPath(0x37, vendor, "0005")},
                      {10ms, Action::removed, "/devices/pci0000:00/usb1/1-2"}},
                     {}},
        DebounceCase{"vendor_zero_watches_everything_even_unparsed_paths",
                     {0},
                     {{0ms, Action::added, "/devices/pci0000:00/usb1/1-2"},
                      {300ms, Action::removed, hidrawPath(0x37, 0x046D)}},
                     {{200ms, 'A', 0}, {300ms, 'R', id(0x37, 0x046D)}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class UsbObserverTest : public UsbObserverFixture, public ::testing::Test
{
};

TEST_F(UsbObserverTest, NothingIsReportedAfterDestruction)
{
    auto observer = makeObserver(normalMode);
    // Leaves an arrival pending, so the destruction below has a timer to deal with as well as a
    // running monitor.
    monitor->notify(Action::added, hidrawPath(0x37));
    observer.reset();
    EXPECT_FALSE(monitor->running);
    // The pending arrival would have been due at 200 ms.
    clock.advance(1s);
    EXPECT_TRUE(emissions.empty());
}

TEST_F(UsbObserverTest, MonitorThatCannotStartIsLoggedInHex)
{
    monitor->startError = 0x5f;
    // Must exist before the observer, because the monitor is started, and its failure logged,
    // while the observer is being built.
    LogCapture log;
    const auto observer = makeObserver(normalMode);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The start error 0x5f appears as bare hex digits, without a 0x prefix.
    EXPECT_EQ(lines[0], "error|Failed to register for USB notifications! 5f");
}

} // namespace
} // namespace kvex::test
