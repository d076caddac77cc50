/*
 * Plays the host to a simulated update-mode amplifier with hand-built raw reports, and checks how
 * the device acknowledges them and which protocol errors it records. A device is attached to the
 * simulated bus first, then opened through the plain hidapi calls. The table-driven test writes
 * one report and reads its acknowledgement before the next. The image test writes a whole session
 * and then drains the acknowledgements. The bus is shared by the whole process, so both tests
 * detach everything when they end.
 */
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"

#include <gtest/gtest.h>
#include <hidapi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::UpdateModeDevice;
using Bytes = std::vector<std::uint8_t>;

// Byte 0 is the report number and must stay 0. The untouched bytes are the padding, which the
// device also checks.
Bytes startReport()
{
    Bytes r(56, 0);
    r[1] = 0x02;
    r[2] = 0x03;
    return r;
}

// The payload fills bytes 5 to 36 (5 + 32 = 37, exclusive), which leaves bytes 37 to 55 as zero
// padding.
Bytes chunkReport(std::uint8_t counter, std::uint8_t fill = 0xAA)
{
    Bytes r(56, 0);
    r[1] = 0x03;
    r[2] = 0x03;
    r[3] = counter;
    r[4] = 32;
    std::fill(r.begin() + 5, r.begin() + 37, fill);
    return r;
}

Bytes endReport()
{
    Bytes r(56, 0);
    r[1] = 0x04;
    r[2] = 0x03;
    return r;
}

// Takes the report by value, so a case can break a single byte of an otherwise valid report inside
// its initializer list.
template <typename Edit>
Bytes edited(Bytes report, Edit edit)
{
    edit(report);
    return report;
}

// A host session as raw reports: each is written and its acknowledgement status read back.
struct SessionCase
{
    const char* name;
    std::vector<Bytes> reports;
    std::vector<int> statuses; // -1: no acknowledgement
    std::string error;         // the device's first recorded reason, empty when none
};

class UpdateModeDeviceTest : public ::testing::TestWithParam<SessionCase>
{
protected:
    // Runs even when a failed ASSERT leaves the test body early, so no device stays on the bus for
    // the next case.
    ~UpdateModeDeviceTest() override { ampsim::SimBus::instance().detachAll(); }
};

TEST_P(UpdateModeDeviceTest, ChecksEveryReportAndRefusesTheOnesThatBreakTheProtocol)
{
    const auto& c = GetParam();
    ampsim::ScopedAttachment<UpdateModeDevice> amp(std::make_shared<UpdateModeDevice>(0x35, L"Vuzurizo"));
    hid_device* device = hid_open(0x1ED8, 0x35, nullptr);
    ASSERT_NE(device, nullptr);
    std::vector<int> statuses;
    for (const auto& report : c.reports)
    {
        // A refused report is still written in full, even the one of 64 bytes. The refusal shows
        // only in the acknowledgement.
        ASSERT_EQ(hid_write(device, report.data(), report.size()), static_cast<int>(report.size()));
        std::uint8_t ack[64] = {};
        // With a timeout of 0 the read does not wait, so the acknowledgement has to be queued by
        // the time the write returns.
        const int read = hid_read_timeout(device, ack, sizeof ack, 0);
        // The status is the fourth byte, so a shorter read counts as no acknowledgement and cannot
        // pass for status 0.
        statuses.push_back(read >= 4 ? ack[3] : -1);
    }
    hid_close(device);

    EXPECT_EQ(statuses, c.statuses);
    const auto errors = amp->protocolErrors();
    // Only the first reason is compared; front() must not be called on an empty vector.
    EXPECT_EQ(errors.empty() ? std::string() : errors.front(), c.error);
}

// Each case needs as many statuses as reports. In counter_not_reset_by_start the second start sets
// the expected counter back to 0, so a host that goes on with 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Sessions, UpdateModeDeviceTest,
    ::testing::Values(SessionCase{"well_formed",
                                  {startReport(), chunkReport(0), chunkReport(1), endReport()},
                                  {0, 0, 0, 0},
                                  ""},
                      SessionCase{"counter_skips",
                                  {startReport(), chunkReport(0), chunkReport(2)},
                                  {0, 0, 1},
                                  "chunk counter 2, expected 1"},
                      SessionCase{"counter_not_reset_by_start",
                                  {startReport(), chunkReport(0), startReport(), chunkReport(1)},
                                  {0, 0, 0, 1},
                                  "chunk counter 1, expected 0"},
                      SessionCase{"length_byte_not_32",
                                  {startReport(), edited(chunkReport(0), [](Bytes& r) { r[4] = 31; })},
                                  {0, 1},
                                  "chunk length byte 31"},
                      SessionCase{"chunk_padding_not_zero",
                                  {startReport(), edited(chunkReport(0), [](Bytes& r) { r[40] = 1; })},
                                  {0, 1},
                                  "chunk report not zero-padded"},
                      SessionCase{"start_padding_not_zero",
                                  {edited(startReport(), [](Bytes& r) { r[55] = 9; })},
                                  {1},
                                  "start report not zero-padded"},
                      SessionCase{"report_of_64_bytes", {Bytes(64, 0)}, {1}, "report of 64 bytes"},
                      SessionCase{"report_number_not_zero",
                                  {edited(startReport(), [](Bytes& r) { r[0] = 1; })},
                                  {1},
                                  "report number 1"},
                      SessionCase{"chunk_before_start", {chunkReport(0)}, {1}, "chunk without start"},
                      SessionCase{"end_before_start", {endReport()}, {1}, "end without start"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The image is 544 bytes: 512 of 0x11, then 32 of 0xAA. For this model the device compares what it
// received with the part from byte 512, so a single chunk of 0xAA would match. The chunk sent here
// is well formed and gets status 0; the wrong content comes out only at the end report.
TEST(UpdateModeDeviceImageTest, RefusesTheEndWhenTheImageWasNotSentFromTheModelsOffset)
{
    ampsim::ScopedAttachment<UpdateModeDevice> amp(std::make_shared<UpdateModeDevice>(0x33, L"Vuzurizo"));
    Bytes image(512 + 32, 0x11);
    std::fill(image.begin() + 512, image.end(), 0xAA);
    amp->expectImage(image);
    hid_device* device = hid_open(0x1ED8, 0x33, nullptr);
    ASSERT_NE(device, nullptr);
    // The host sent the image's first 32 bytes instead of those from byte 512.
    for (const auto& report : {startReport(), chunkReport(0, 0x11), endReport()})
        hid_write(device, report.data(), report.size());
    std::uint8_t ack[64] = {};
    std::vector<int> statuses;
    // The three acknowledgements have queued up in order; the loop stops at the first read that
    // returns no bytes.
    while (hid_read_timeout(device, ack, sizeof ack, 0) > 0)
        statuses.push_back(ack[3]);
    hid_close(device);
    EXPECT_EQ(statuses, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(amp->protocolErrors(),
              (std::vector<std::string>{"received image differs from the image from byte 512"}));
    EXPECT_FALSE(amp->finished());
    ampsim::SimBus::instance().detachAll();
}

} // namespace
} // namespace kvex::test
