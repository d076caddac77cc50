// The hidapi functions as the simulated bus serves them.
#include "amp-sim/NormalModeDevice.h"
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimBus.h"

#include <hidapi.h>

#include <gtest/gtest.h>

using kvex::ampsim::DeviceIdentity;
using kvex::ampsim::NormalModeDevice;
using kvex::ampsim::Report;
using kvex::ampsim::ScopedAttachment;
using kvex::ampsim::SimBus;

namespace
{

// A device that answers every report with the same report, for the report-level checks.
class EchoDevice : public kvex::ampsim::SimDevice
{
public:
    explicit EchoDevice(DeviceIdentity identity)
        : SimDevice(std::move(identity))
    {
    }

protected:
    void onOutputReport(const Report& report) override { queueInputReport(report); }
};

// Gives the test devices one shared product string, so a test tells them apart by vendor, product
// and serial number. The serial stays empty unless a caller passes one.
DeviceIdentity identity(std::uint16_t vendorId, std::uint16_t productId, std::wstring serial = L"")
{
    DeviceIdentity id;
    id.vendorId = vendorId;
    id.productId = productId;
    id.productString = L"Echo";
    id.serialNumber = std::move(serial);
    return id;
}

struct Enumerated
{
    std::uint16_t vendorId;
    std::uint16_t productId;
    bool operator==(const Enumerated& o) const { return vendorId == o.vendorId && productId == o.productId; }
};

// Copies the linked list from hid_enumerate into plain values, keeping its order, so the list can
// be freed here and the result compared with ==.
std::vector<Enumerated> enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<Enumerated> found;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (auto* info = list; info != nullptr; info = info->next)
    {
        found.push_back({info->vendor_id, info->product_id});
    }
    // When nothing matches, as for 0x1ED8 with 0x38, the loop adds nothing and the call gets
    // whatever list hid_enumerate returned; hidapi accepts null here.
    hid_free_enumeration(list);
    return found;
}

// The devices overlap on purpose: a_ and c_ share a vendor, a_ and b_ share a product, so a filter
// that ignored either id would return the wrong pair. They attach in declaration order, which is
// the order the enumeration test expects.
class HidApiTest : public testing::Test
{
protected:
    ScopedAttachment<EchoDevice> a_{std::make_shared<EchoDevice>(identity(0x1ED8, 0x37, L"A1"))};
    ScopedAttachment<EchoDevice> b_{std::make_shared<EchoDevice>(identity(0x1234, 0x37))};
    ScopedAttachment<EchoDevice> c_{std::make_shared<EchoDevice>(identity(0x1ED8, 0x33, L"C1"))};
};

} // namespace

TEST_F(HidApiTest, EnumerateFiltersByVendorAndProduct)
{
    using E = std::vector<Enumerated>;
    // Zero matches any id, in either position, so two zeros list all three devices.
    EXPECT_EQ(enumerate(0, 0), (E{{0x1ED8, 0x37}, {0x1234, 0x37}, {0x1ED8, 0x33}}));
    EXPECT_EQ(enumerate(0x1ED8, 0), (E{{0x1ED8, 0x37}, {0x1ED8, 0x33}}));
    EXPECT_EQ(enumerate(0, 0x37), (E{{0x1ED8, 0x37}, {0x1234, 0x37}}));
    EXPECT_EQ(enumerate(0x1ED8, 0x38), E{});
    c_.detach();
    EXPECT_EQ(enumerate(0x1ED8, 0), (E{{0x1ED8, 0x37}}));
}

TEST_F(HidApiTest, OpenByIdsSerialOrPath)
{
    hid_device* byIds = hid_open(0x1ED8, 0x33, nullptr);
    ASSERT_NE(byIds, nullptr);
    // A serial that does not match fails the open even though both ids do. The failed open must
    // not add a handle, or the count below would be 4 instead of 3.
    EXPECT_EQ(hid_open(0x1ED8, 0x33, L"nope"), nullptr);
    hid_device* bySerial = hid_open(0x1ED8, 0x37, L"A1");
    ASSERT_NE(bySerial, nullptr);
    hid_device* byPath = hid_open_path(c_->identity().path.c_str());
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(SimBus::instance().openHandleCount(), 3);
    hid_close(byIds);
    hid_close(bySerial);
    hid_close(byPath);
    // The count is absolute, not relative to a start value, so a test that leaves a handle open on
    // the shared bus would break this one.
    EXPECT_EQ(SimBus::instance().openHandleCount(), 0);
}

TEST_F(HidApiTest, RefusedOpen)
{
    // The device stays attached here; only opening it fails.
    a_->refuseOpens(true);
    EXPECT_EQ(hid_open(0x1ED8, 0x37, nullptr), nullptr);
}

TEST_F(HidApiTest, WriteReadAndTheReadFaults)
{
    hid_device* dev = hid_open(0x1ED8, 0x37, nullptr);
    ASSERT_NE(dev, nullptr);
    std::uint8_t out[64] = {0x00, 0x35, 0x01, 0x42};
    std::uint8_t in[64] = {};
    // Nothing has been written yet, so the echo queue is empty, and a zero timeout returns 0 at
    // once instead of waiting.
    EXPECT_EQ(hid_read_timeout(dev, in, 64, 0), 0);
    ASSERT_EQ(hid_write(dev, out, 64), 64);
    EXPECT_EQ(hid_read_timeout(dev, in, 64, 0), 64);
    // The echo keeps the first byte of the written buffer, so 0x42 comes back at index 3, where it
    // was put.
    EXPECT_EQ(in[3], 0x42);

    hid_write(dev, out, 64);
    // The echo waiting in the queue has 64 bytes; the fault cuts what the next read returns to 5.
    a_->shortenNextRead(5);
    EXPECT_EQ(hid_read_timeout(dev, in, 64, 0), 5);

    // With no report waiting, a read with zero timeout would return 0, so the -1 can only come
    // from the fault.
    a_->failReads(1);
    EXPECT_EQ(hid_read_timeout(dev, in, 64, 0), -1);
    EXPECT_EQ(std::wstring(hid_error(dev)), L"Simulated read error");

    a_->failWrites(1);
    EXPECT_EQ(hid_write(dev, out, 64), -1);
    // The two successful writes are recorded and the failed one is not.
    EXPECT_EQ(a_->writtenReports().size(), 2u);

    ASSERT_EQ(hid_set_nonblocking(dev, 1), 0);
    // Without the nonblocking mode this read would wait. The 0 also shows that the failed write
    // caused no echo and that the shortened read left no remainder behind.
    EXPECT_EQ(hid_read(dev, in, 64), 0);
    hid_close(dev);
}

TEST_F(HidApiTest, UnpluggedDeviceFailsItsOpenHandle)
{
    hid_device* dev = hid_open(0x1ED8, 0x37, nullptr);
    ASSERT_NE(dev, nullptr);
    // The handle outlives its device: reads and writes on it return -1, and it still has to be
    // closed.
    a_.detach();
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(hid_read_timeout(dev, buffer, 64, 1), -1);
    EXPECT_EQ(hid_write(dev, buffer, 64), -1);
    EXPECT_EQ(hid_open(0x1ED8, 0x37, nullptr), nullptr);
    hid_close(dev);
}

TEST_F(HidApiTest, ProductStringIsCutToTheBuffer)
{
    hid_device* dev = hid_open(0x1ED8, 0x37, nullptr);
    // The length counts wide characters including the terminator, so 3 leaves room for two letters
    // of "Echo". The x fill means the terminator has to come from the call.
    wchar_t text[3] = {L'x', L'x', L'x'};
    ASSERT_EQ(hid_get_product_string(dev, text, 3), 0);
    EXPECT_EQ(std::wstring(text), L"Ec");
    hid_close(dev);
}

TEST_F(HidApiTest, ExitWithAnOpenHandleIsCounted)
{
    auto& bus = SimBus::instance();
    // The bus is shared by the tests in the process, so the count is compared with its value at
    // the start.
    const int before = bus.exitsWithOpenHandles();
    hid_init();
    hid_exit();
    EXPECT_EQ(bus.exitsWithOpenHandles(), before);
    hid_device* dev = hid_open(0x1ED8, 0x37, nullptr);
    hid_exit();
    EXPECT_EQ(bus.exitsWithOpenHandles(), before + 1);
    hid_close(dev);
}

TEST_F(HidApiTest, ListenersHearAttachAndDetach)
{
    std::vector<std::pair<SimBus::Change, std::uint16_t>> heard;
    // The callback writes to a local vector by reference, so it must be removed before that vector
    // goes away. The fixture's devices attached earlier and are not heard.
    const auto id = SimBus::instance().addListener([&](SimBus::Change change, const DeviceIdentity& who)
                                                   { heard.emplace_back(change, who.productId); });
    {
        // Leaving the inner scope detaches the device, which produces the second event.
        ScopedAttachment<EchoDevice> d(std::make_shared<EchoDevice>(identity(0x1ED8, 0x38)));
    }
    SimBus::instance().removeListener(id);
    ScopedAttachment<EchoDevice> unheard(std::make_shared<EchoDevice>(identity(0x1ED8, 0x36)));
    const std::vector<std::pair<SimBus::Change, std::uint16_t>> expected{{SimBus::Change::attached, 0x38},
                                                                         {SimBus::Change::detached, 0x38}};
    EXPECT_EQ(heard, expected);
}

TEST_F(HidApiTest, ReportsLeaveInOrderEvenWhenAnEarlierOneIsLate)
{
    hid_device* dev = hid_open(0x1ED8, 0x37, nullptr);
    // The first report is due 2 ms after the second could leave, yet it must be read first. The
    // timeout of -1 makes the reads wait for it.
    a_->queueInputReport(Report(64, 1), std::chrono::milliseconds(2));
    a_->queueInputReport(Report(64, 2));
    std::uint8_t in[64] = {};
    ASSERT_EQ(hid_read_timeout(dev, in, 64, -1), 64);
    EXPECT_EQ(in[0], 1);
    ASSERT_EQ(hid_read_timeout(dev, in, 64, -1), 64);
    EXPECT_EQ(in[0], 2);
    hid_close(dev);
}

TEST_F(HidApiTest, PacedDeviceDeliversEveryReportInOrder)
{
    for (const bool frames : {false, true})
    {
        SCOPED_TRACE(frames ? "one report per frame" : "paced");
        a_->setPaced(!frames);
        a_->setFramePaced(frames);
        hid_device* dev = hid_open(0x1ED8, 0x37, nullptr);
        // All five writes come before the first read, so the echoes queue up and the pacing has
        // something to spread out. The first byte numbers them.
        for (std::uint8_t i = 0; i < 5; ++i)
        {
            std::uint8_t out[64] = {i};
            ASSERT_EQ(hid_write(dev, out, 64), 64);
        }
        for (std::uint8_t i = 0; i < 5; ++i)
        {
            std::uint8_t in[64] = {};
            ASSERT_EQ(hid_read_timeout(dev, in, 64, -1), 64);
            EXPECT_EQ(in[0], i);
        }
        hid_close(dev);
    }
}
