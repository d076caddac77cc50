/*
 * Runs UsbObserver against simulated amplifiers on the process-wide SimBus, covering the initial
 * scan, live plugging and unplugging, and the sharing of hidapi. Each observer comes from
 * observe(), which wires its two signals to a vector that records the manual-clock time of every
 * signal. Two things move a test forward: drainMessageLoop() lets the posted initial scan run, and
 * advancing the clock lets a debounced arrival come due. The fixture empties the bus afterwards,
 * so devices left attached by one test are not found by the next.
 */
#include "application/platform/UsbObserver.h"

#include "app-support/ManualClock.h"
#include "app-support/SimulatedUsbMonitor.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"
#include "hid-host/HidApiLifetime.h"

#include <gtest/gtest.h>
#include <hidapi.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using namespace std::chrono_literals;
using UsbId = UsbObserver::UsbId;

constexpr UsbId id(std::uint16_t product)
{
    return UsbObserver::makeUsbId(0x1ED8, product);
}

// Ascending by product, unlike the update-mode list below. The scan test attaches 0x38 before 0x37
// and relies on this order for its expected result.
const std::vector<UsbId> normalModeIds{id(0x36), id(0x37), id(0x38)};
const std::vector<UsbId> updateModeIds{id(0x35), id(0x33), id(0x34)};

// A normal-mode amplifier as the bus lists it; what it answers does not matter here.
class ListedAmplifier final : public ampsim::SimDevice
{
public:
    explicit ListedAmplifier(std::uint16_t productId)
        : SimDevice(identity(productId))
    {
    }

protected:
    void onOutputReport(const ampsim::Report&) override {}

private:
    static ampsim::DeviceIdentity identity(std::uint16_t productId)
    {
        ampsim::DeviceIdentity i;
        i.productId = productId;
        i.productString = L"Amplifier";
        return i;
    }
};

// One recorded signal: 'A' for arrived, 'R' for removed, stamped with the manual clock.
struct Seen
{
    std::chrono::milliseconds at;
    char kind;
    UsbId id;
    bool operator==(const Seen& o) const { return at == o.at && kind == o.kind && id == o.id; }
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    // The hex flag sticks to a stream, so dec is set again for whatever gtest prints next.
    return out << s.kind << "@" << s.at.count() << "ms:0x" << std::hex << s.id << std::dec;
}

class UsbObserverSimTest : public ::testing::Test
{
protected:
    ~UsbObserverSimTest() override { ampsim::SimBus::instance().detachAll(); }

    // The slots keep a reference to seen and to this fixture, so both must outlive the observer.
    // The tests hold observers as locals, which go before the fixture's members do.
    std::unique_ptr<UsbObserver> observe(std::vector<UsbId> ids, std::vector<Seen>& seen)
    {
        auto observer = std::make_unique<UsbObserver>(std::move(ids), std::make_unique<SimulatedUsbMonitor>(),
                                                      clock.makeTimer());
        observer->arrived.connect([this, &seen](const UsbId& u) { seen.push_back({clock.now(), 'A', u}); });
        observer->removed.connect([this, &seen](const UsbId& u) { seen.push_back({clock.now(), 'R', u}); });
        return observer;
    }

    // Runs the message loop until everything posted so far has been handled.
    void drainMessageLoop()
    {
        // A marker is queued behind the messages already posted, so once it has run they have run
        // too. Messages posted later by those handlers are not waited for.
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        while (!reached)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }

    static ampsim::SimBus::DeviceId plug(std::shared_ptr<ampsim::SimDevice> device)
    {
        return ampsim::SimBus::instance().attach(std::move(device));
    }

    // Declared first so that it is built before and destroyed after the other members; the message
    // manager is there for the fixture's whole life.
    juce::ScopedJuceInitialiser_GUI juce;
    ManualClock clock;
    std::vector<Seen> normal;
    std::vector<Seen> update;
};

TEST_F(UsbObserverSimTest, InitialScanReportsEachWatchedIdFoundOnceInListOrder)
{
    // Attached out of list order and with 0x37 twice, so the expected 0x37, 0x38 can come neither
    // from bus order nor from reporting every device.
    plug(std::make_shared<ListedAmplifier>(0x38));
    plug(std::make_shared<ListedAmplifier>(0x37));
    plug(std::make_shared<ListedAmplifier>(0x37));
    plug(std::make_shared<ampsim::UpdateModeDevice>(0x33));
    const auto normalObserver = observe(normalModeIds, normal);
    const auto updateObserver = observe(updateModeIds, update);
    EXPECT_TRUE(normal.empty()) << "the scan waits for the message loop";

    drainMessageLoop();

    EXPECT_EQ(normal, (std::vector<Seen>{{0ms, 'A', id(0x37)}, {0ms, 'A', id(0x38)}}));
    EXPECT_EQ(update, (std::vector<Seen>{{0ms, 'A', id(0x33)}}));
}

TEST_F(UsbObserverSimTest, InitialScanWithNothingAttachedReportsNothing)
{
    const auto observer = observe(normalModeIds, normal);
    drainMessageLoop();
    // Well past the 200 ms debounce, so a late arrival would show up too.
    clock.advance(1s);
    EXPECT_TRUE(normal.empty());
}

TEST_F(UsbObserverSimTest, ObserverDestroyedBeforeTheLoopRunsDoesNotScan)
{
    plug(std::make_shared<ListedAmplifier>(0x37));
    // The temporary observer dies before its posted scan gets a turn; the drain then runs the loop
    // with the observer gone.
    observe(normalModeIds, normal).reset();
    drainMessageLoop();
    EXPECT_TRUE(normal.empty());
}

TEST_F(UsbObserverSimTest, PlugUnplugAndSwitchToUpdateMode)
{
    const auto normalObserver = observe(normalModeIds, normal);
    const auto updateObserver = observe(updateModeIds, update);
    drainMessageLoop();

    // Arrivals are reported 200 ms after the plug, at 1000 + 200 = 1200 and 2010 + 200 = 2210.
    // Removals carry the time of the detach itself, 2000 and 3000.
    clock.advanceTo(1000ms);
    const auto amp = plug(std::make_shared<ListedAmplifier>(0x37));
    clock.advanceTo(2000ms);
    // The amplifier reboots into its loader: the normal-mode device goes, the update-mode one comes.
    ampsim::SimBus::instance().detach(amp);
    clock.advanceTo(2010ms);
    const auto loader = plug(std::make_shared<ampsim::UpdateModeDevice>(0x33));
    clock.advanceTo(3000ms);
    ampsim::SimBus::instance().detach(loader);
    clock.advance(1s);

    // Both observers filter by vendor only, as the platform notifications they replace did.
    const std::vector<Seen> expected{
        {1200ms, 'A', id(0x37)}, {2000ms, 'R', id(0x37)}, {2210ms, 'A', id(0x33)}, {3000ms, 'R', id(0x33)}};
    EXPECT_EQ(normal, expected);
    EXPECT_EQ(update, expected);
}

TEST_F(UsbObserverSimTest, DestroyingAnObserverLeavesHidApiToAnOpenLink)
{
    ampsim::ScopedAttachment<ampsim::UpdateModeDevice> amp(std::make_shared<ampsim::UpdateModeDevice>(0x35));
    // The bus outlives each test, so its counter is compared with its value before the test rather
    // than with zero.
    const int exitsBefore = ampsim::SimBus::instance().exitsWithOpenHandles();
    {
        // Declared before the handle is opened and destroyed after hid_close, so the link's own
        // release cannot count as an exit with an open handle. Only the two observers could raise
        // the counter in between.
        HidApiLifetime link;
        hid_device* device = hid_open(0x1ED8, 0x35, nullptr);
        ASSERT_NE(device, nullptr);
        observe(normalModeIds, normal).reset();
        observe(updateModeIds, update).reset();
        hid_close(device);
    }
    EXPECT_EQ(ampsim::SimBus::instance().exitsWithOpenHandles(), exitsBefore);
}

} // namespace
} // namespace kvex::test
