/*
 * Tests the flasher against simulated amplifiers on a shared bus. The fixture's flash() turns an
 * exception into its text, so that one comparison checks success or the exact failure, and the
 * simulated device is then asked what it received. Parameter tables cover image sizes and offsets,
 * faults at the start, chunk and end steps, and refusals before anything is sent. Single tests
 * cover the choice of device, the byte layout of the reports, progress, and flashing from memory
 * or from a file.
 */
#include "hid-host/HIDFlasher.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using namespace std::chrono_literals;
using ampsim::ScopedAttachment;
using ampsim::UpdateModeDevice;
using Fault = UpdateModeDevice::Fault;
using Bytes = std::vector<std::uint8_t>;

// Builds a repeatable image with bytes from 1 to 251: byte 0 is 1 % 251 + 1 = 2 and byte 1 is 8 %
// 251 + 1 = 9. The pattern repeats only after 251 bytes, so neighbouring 32-byte chunks differ and
// a swapped or repeated one shows up.
Bytes imageOf(std::size_t size)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>((i * 7 + 1) % 251 + 1); // never 0: padding stays visible
    return image;
}

// The bytes an amplifier must receive: the image from the offset on, zero-padded to whole chunks.
Bytes expectedPayload(const Bytes& image, std::size_t offset)
{
    // The offset must not lie past the image's end, or the range would run backwards.
    Bytes payload(image.begin() + static_cast<std::ptrdiff_t>(offset), image.end());
    // Rounds up to a multiple of 32: 600 - 512 = 88 bytes become (88 + 31) / 32 * 32 = 96, which
    // is three chunks.
    payload.resize((payload.size() + 31) / 32 * 32, 0);
    return payload;
}

// A normal-mode amplifier, as far as the flasher can see: it only lists it.
class ListedOnlyDevice final : public ampsim::SimDevice
{
public:
    explicit ListedOnlyDevice(std::uint16_t productId)
        : SimDevice(identity(productId))
    {
    }

protected:
    void onOutputReport(const ampsim::Report&) override {}

private:
    // Static, because it runs to build the argument of the base constructor, before this object's
    // own part exists.
    static ampsim::DeviceIdentity identity(std::uint16_t productId)
    {
        ampsim::DeviceIdentity id;
        id.productId = productId;
        id.productString = L"Kestrin QZ Compact";
        return id;
    }
};

class FlasherTest : public ::testing::Test
{
protected:
    // The bus is one shared instance, so a device left attached would be listed to the next test
    // as well.
    ~FlasherTest() override { ampsim::SimBus::instance().detachAll(); }

    static std::shared_ptr<UpdateModeDevice> updateDevice(std::uint16_t productId, std::wstring product = {})
    {
        return std::make_shared<UpdateModeDevice>(productId, std::move(product));
    }

    // Runs a flash and gives the exception text, or nothing on success.
    std::optional<std::string> flash(const Bytes& image, HIDFlasher& flasher)
    {
        // An empty optional stands for success and the what() text for failure. Anything thrown
        // that is not a std::exception passes through and fails the test.
        try
        {
            flasher.flashPayload(image);
            return std::nullopt;
        }
        catch (const std::exception& e)
        {
            return std::string(e.what());
        }
    }

    // Uses a flasher that is gone when this returns, so open handles can be counted afterwards.
    // Only this overload records progress; tests that bring their own flasher leave the vector
    // empty.
    std::optional<std::string> flash(const Bytes& image)
    {
        HIDFlasher flasher;
        flasher.progressCallback = [this](float p)
        {
            progress.push_back(p);
        };
        return flash(image, flasher);
    }

    // Not cleared between flashes, so a test that compares it must flash only once.
    std::vector<float> progress;
};

struct ChunkCase
{
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    std::uint16_t productId;
    const wchar_t* product;
    std::size_t imageSize;
    // Leading bytes of the image that the amplifier must not get: 512 in the rows with the exact
    // text Vuzurizo, 0 in the others.
    std::size_t offset;
    // What is left after the offset, in 32-byte chunks rounded up: 600 bytes make 19 from offset
    // 0, but 3 from offset 512.
    std::size_t chunks;
};

class FlasherChunkTest : public FlasherTest, public ::testing::WithParamInterface<ChunkCase>
{
};

TEST_P(FlasherChunkTest, SendsTheImageFromTheOffsetInCountedChunks)
{
    const auto& c = GetParam();
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(c.productId, c.product));
    const Bytes image = imageOf(c.imageSize);
    amp->expectImage(image);

    EXPECT_EQ(flash(image), std::nullopt);

    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(amp->protocolErrors().empty()) << amp->protocolErrors().front();
    EXPECT_TRUE(amp->finished());
    EXPECT_EQ(amp->chunksReceived(), c.chunks);
    EXPECT_EQ(amp->receivedBytes(), expectedPayload(image, c.offset));
    // The counter is a single byte: chunk 255 carries 255 and chunk 256 carries 0 again. The last
    // of 514 chunks has index 513 and carries 513 % 256 = 1.
    std::vector<std::uint8_t> counters(c.chunks);
    for (std::size_t i = 0; i < c.chunks; ++i)
        counters[i] = static_cast<std::uint8_t>(i % 256);
    EXPECT_EQ(amp->counters(), counters);
    // The flasher inside flash() is destroyed by now, so a handle still counted here would be a
    // leaked one.
    EXPECT_EQ(ampsim::SimBus::instance().openHandleCount(), 0);
}

// The sizes sit on the edges: 32 and 33 bytes around one full chunk, 513 with a single byte past
// the offset, and 257 and 514 chunks to pass the counter's wrap once and twice. The product text
// with a trailing space makes sure that a near match does not move the offset.
INSTANTIATE_TEST_SUITE_P(
    Images, FlasherChunkTest,
    ::testing::Values(ChunkCase{"one_byte", 0x33, L"", 1, 0, 1},
                      ChunkCase{"exactly_one_chunk", 0x33, L"", 32, 0, 1},
                      ChunkCase{"33_bytes_two_chunks", 0x33, L"", 33, 0, 2},
                      ChunkCase{"vuzurizo_600_bytes_from_512", 0x35, L"Vuzurizo", 600, 512, 3},
                      ChunkCase{"vuzurizo_513_bytes_one_chunk", 0x34, L"Vuzurizo", 513, 512, 1},
                      ChunkCase{"other_product_string_keeps_offset_0", 0x35, L"Vuzurizo ", 600, 0, 19},
                      ChunkCase{"counter_wraps_at_257th_chunk", 0x34, L"", 257 * 32, 0, 257},
                      ChunkCase{"counter_wraps_twice", 0x33, L"", 513 * 32 + 5, 0, 514}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Byte 1 tells start (2), chunk (3) and end (4) apart, while byte 2 is 3 in all of them. A chunk
// also has its counter in byte 3, its length in byte 4 and its data from byte 5 on; whatever is
// unused stays 0.
TEST_F(FlasherTest, ReportsAreExactly56BytesLaidOutAsStartChunksEnd)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x33));
    const Bytes image = imageOf(33);
    ASSERT_EQ(flash(image), std::nullopt);

    const auto reports = amp->writtenReports();
    // 33 bytes take two chunks, which with the start and the end makes four reports.
    ASSERT_EQ(reports.size(), 4u);
    Bytes start(56, 0);
    start[1] = 0x02;
    start[2] = 0x03;
    Bytes first(56, 0);
    first[1] = 0x03;
    first[2] = 0x03;
    first[3] = 0;
    first[4] = 32;
    std::copy(image.begin(), image.begin() + 32, first.begin() + 5);
    Bytes second(56, 0);
    second[1] = 0x03;
    second[2] = 0x03;
    second[3] = 1;
    // The length stays 32 although only one image byte is left: the padding counts as data.
    second[4] = 32;
    second[5] = image[32];
    Bytes end(56, 0);
    end[1] = 0x04;
    end[2] = 0x03;
    EXPECT_EQ(reports[0], start);
    EXPECT_EQ(reports[1], first);
    EXPECT_EQ(reports[2], second);
    EXPECT_EQ(reports[3], end);
}

TEST_F(FlasherTest, ProgressStartsAtZeroAndRisesPerChunkWrittenToOne)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x35));
    ASSERT_EQ(flash(imageOf(4 * 32)), std::nullopt);
    // One value before the first chunk and one for each of the four. Quarters are exact in a
    // float, so comparing for equality works.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
}

struct FailureCase
{
    const char* name;
    Fault fault;
    std::size_t report; // as UpdateModeDevice numbers them, for a 3-chunk image
    // Without the "HIDFlasher::flashPayload " in front, which the test adds.
    std::string message;
    // All that is reported up to the failure. A chunk counts once it is written, even when its
    // acknowledgement then fails.
    std::vector<float> progress;
};

class FlasherFailureTest : public FlasherTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Reports are numbered from 0: for three chunks the start is 0, the chunks are 1 to 3 and the end
// is 4. A report that was refused or left unanswered has still been written, but one whose write
// failed has not. A nack of the second chunk (report 2) thus leaves three written reports, and a
// write error there leaves two.
TEST_P(FlasherFailureTest, FailsTheStepClosesTheDeviceAndStops)
{
    const auto& c = GetParam();
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x33));
    amp->injectFault(c.fault, c.report);

    // An empty optional never equals a text, so a flash that unexpectedly succeeds fails here too.
    EXPECT_EQ(flash(imageOf(3 * 32)), "HIDFlasher::flashPayload " + c.message);

    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(ampsim::SimBus::instance().openHandleCount(), 0);
    // Nothing is sent after the failed step.
    EXPECT_EQ(amp->writtenReports().size(), c.fault == Fault::writeError ? c.report : c.report + 1);
}

// The text names the step and not the cause: every fault that the table injects at one step
// expects the same message.
const std::string startFailed = "Failed to send start message!";
const std::string chunksFailed = "Failed to send chunk messages!";
const std::string endFailed = "Failed to send end message!";

// Faults of the start expect no progress at all, so the first 0 may come only after the start was
// acknowledged. Progress can reach 1 in a flash that still fails, as with the last chunk's short
// acknowledgement or a fault of the end. The thirds are compared exactly, so the flasher's
// division has to give the same floats.
INSTANTIATE_TEST_SUITE_P(
    Faults, FlasherFailureTest,
    ::testing::Values(
        FailureCase{"nack_of_start", Fault::nack, UpdateModeDevice::startReport(), startFailed, {}},
        FailureCase{"short_ack_of_start", Fault::shortAck, UpdateModeDevice::startReport(), startFailed, {}},
        FailureCase{
            "write_error_of_start", Fault::writeError, UpdateModeDevice::startReport(), startFailed, {}},
        FailureCase{"nack_of_second_chunk",
                    Fault::nack,
                    UpdateModeDevice::chunkReport(1),
                    chunksFailed,
                    {0.0f, 1.0f / 3, 2.0f / 3}},
        FailureCase{"no_ack_of_first_chunk",
                    Fault::silence,
                    UpdateModeDevice::chunkReport(0),
                    chunksFailed,
                    {0.0f, 1.0f / 3}},
        FailureCase{"short_ack_of_last_chunk",
                    Fault::shortAck,
                    UpdateModeDevice::chunkReport(2),
                    chunksFailed,
                    {0.0f, 1.0f / 3, 2.0f / 3, 1.0f}},
        FailureCase{"write_error_of_second_chunk_reports_no_progress_for_it",
                    Fault::writeError,
                    UpdateModeDevice::chunkReport(1),
                    chunksFailed,
                    {0.0f, 1.0f / 3}},
        FailureCase{"nack_of_end",
                    Fault::nack,
                    UpdateModeDevice::endReport(3),
                    endFailed,
                    {0.0f, 1.0f / 3, 2.0f / 3, 1.0f}},
        FailureCase{"no_ack_of_end",
                    Fault::silence,
                    UpdateModeDevice::endReport(3),
                    endFailed,
                    {0.0f, 1.0f / 3, 2.0f / 3, 1.0f}},
        FailureCase{"write_error_of_end",
                    Fault::writeError,
                    UpdateModeDevice::endReport(3),
                    endFailed,
                    {0.0f, 1.0f / 3, 2.0f / 3, 1.0f}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FlasherTest, StartAcknowledgedLaterThanAChunkMayTakeStillSucceeds)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x34));
    // The acknowledgement comes 1500 ms late, so the flasher's time limit for the start must be
    // longer than that.
    amp->injectFault(Fault::slowAck, UpdateModeDevice::startReport(), 1500ms);
    EXPECT_EQ(flash(imageOf(64)), std::nullopt);
    EXPECT_TRUE(amp->finished());
}

TEST_F(FlasherTest, ChoosesTheUpdateModeAmplifierEvenWhenAnotherDeviceIsListedFirst)
{
    // Attached ahead of the amplifier, so a flasher that simply took the first device would pick
    // this one and fail.
    ScopedAttachment<ListedOnlyDevice> normal(std::make_shared<ListedOnlyDevice>(0x37));
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x35));
    EXPECT_EQ(flash(imageOf(40)), std::nullopt);
    EXPECT_TRUE(amp->finished());
    EXPECT_TRUE(normal->writtenReports().empty());
}

TEST_F(FlasherTest, WritesOnlyToTheChosenProductId)
{
    ScopedAttachment<UpdateModeDevice> first(updateDevice(0x33));
    ScopedAttachment<UpdateModeDevice> chosen(updateDevice(0x35));
    HIDFlasher flasher;
    // Both attached ids are update-mode ones, so only this setting decides between them.
    flasher.targetProductId = 0x35;
    EXPECT_EQ(flash(imageOf(40), flasher), std::nullopt);
    EXPECT_TRUE(chosen->finished());
    EXPECT_TRUE(first->writtenReports().empty());
}

TEST_F(FlasherTest, ChosenProductIdNotAttachedIsNotInFlashMode)
{
    ScopedAttachment<UpdateModeDevice> other(updateDevice(0x33));
    HIDFlasher flasher;
    // Also an update-mode id, but not attached: the flasher must fail rather than fall back to the
    // amplifier that is there.
    flasher.targetProductId = 0x34;
    EXPECT_EQ(flash(imageOf(40), flasher), "HIDFlasher::flashPayload Device Not In Flash Mode");
    EXPECT_TRUE(other->writtenReports().empty());
}

TEST_F(FlasherTest, HoldsHidApiWhileAlive)
{
    // Serves as the baseline, since others may hold the library already; the same count after the
    // block shows that the flasher gave back what it took.
    const int before = ampsim::SimBus::instance().initCount();
    {
        HIDFlasher flasher;
        EXPECT_GT(HidApiLifetime::users(), 0);
    }
    EXPECT_EQ(ampsim::SimBus::instance().initCount(), before);
}

struct RefusalCase
{
    const char* name;
    std::optional<std::uint16_t> productId; // none: nothing attached
    const wchar_t* product;
    std::size_t imageSize;
    std::string message;
};

class FlasherRefusalTest : public FlasherTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(FlasherRefusalTest, RefusesBeforeTheDeviceHearsAnything)
{
    const auto& c = GetParam();
    // Declared outside the branch, so that the device stays attached until the test ends.
    std::unique_ptr<ScopedAttachment<ampsim::SimDevice>> attached;
    std::shared_ptr<ampsim::SimDevice> device;
    if (c.productId)
    {
        // Only the update-mode device takes the row's product text; the listed-only one has a
        // fixed text of its own, so `product` has no effect there.
        if (HIDFlasher::isUpdateModeProduct(*c.productId))
            device = updateDevice(*c.productId, c.product);
        else
            device = std::make_shared<ListedOnlyDevice>(*c.productId);
        attached = std::make_unique<ScopedAttachment<ampsim::SimDevice>>(device);
    }
    EXPECT_EQ(flash(imageOf(c.imageSize)), "HIDFlasher::flashPayload " + c.message);
    if (device)
    {
        EXPECT_TRUE(device->writtenReports().empty());
    }
    // A refused flash must not report even the initial 0.
    EXPECT_TRUE(progress.empty());
}

// With the 512-byte offset, an image of 512 bytes leaves nothing to send and one of 100 ends
// before it. The oversized image is one byte above the limit, while
// LargestImageTheLoaderTakesIsAccepted uses a size right at it.
INSTANTIATE_TEST_SUITE_P(
    Refusals, FlasherRefusalTest,
    ::testing::Values(
        RefusalCase{"no_device", std::nullopt, L"", 64, "No Corvane product found in attached HID devices."},
        RefusalCase{"normal_mode_only", 0x37, L"", 64, "Device Not In Flash Mode"},
        RefusalCase{"unknown_product_of_the_vendor", 0x32, L"", 64, "Device Not In Flash Mode"},
        RefusalCase{"image_no_longer_than_offset", 0x35, L"Vuzurizo", 512,
                    "Image has no data past its offset."},
        RefusalCase{"image_shorter_than_offset", 0x33, L"Vuzurizo", 100,
                    "Image has no data past its offset."},
        RefusalCase{"image_beyond_the_loader_flash", 0x34, L"", HIDFlasher::maximumImageSize(0x34) + 1,
                    "Image is too large for this amplifier."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(FlasherTest, LargestImageTheLoaderTakesIsAccepted)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x33));
    EXPECT_EQ(flash(imageOf(HIDFlasher::maximumImageSize(0x33))), std::nullopt);
    EXPECT_TRUE(amp->finished());
}

TEST_F(FlasherTest, DeviceThatCannotBeOpenedFails)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x33));
    // The device is still listed and fails only when opened, so the error has to differ from the
    // one for a missing device.
    amp->refuseOpens(true);
    EXPECT_EQ(flash(imageOf(64)), "HIDFlasher::flashPayload Failed to open device!");
}

TEST_F(FlasherTest, FindDeviceReportsTheChosenAmplifierAndItsOffset)
{
    ScopedAttachment<ListedOnlyDevice> normal(std::make_shared<ListedOnlyDevice>(0x37));
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x34, L"Vuzurizo"));
    HIDFlasher flasher;
    const auto record = flasher.findDevice();
    EXPECT_EQ(record.productId, 0x34);
    EXPECT_EQ(record.vendorId, 0x1ED8);
    EXPECT_EQ(record.product, L"Vuzurizo");
    EXPECT_EQ(flasher.imageOffset(), 512u);
    EXPECT_TRUE(flasher.isDevicePresent());
}

TEST_F(FlasherTest, NoDeviceRecordWithoutAmplifier)
{
    HIDFlasher flasher;
    // The product id 0xFFFF marks a record without a device. Looking for one does not throw,
    // whereas flashing without one does.
    EXPECT_EQ(flasher.findDevice().productId, 0xFFFF);
    EXPECT_FALSE(flasher.isDevicePresent());
}

TEST_F(FlasherTest, NullOrEmptyDataIsAnInvalidArgument)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x33));
    const std::uint8_t byte = 1;
    // Each pair breaks one argument alone: a null pointer with size 10, then a valid pointer with
    // size 0. The first is spelled out because the list's element type is deduced from it.
    for (const auto& [data, size] : {std::pair<const std::uint8_t*, std::size_t>{nullptr, 10}, {&byte, 0}})
    {
        HIDFlasher flasher;
        try
        {
            flasher.flashFromData(data, size);
            // Records the failure without leaving the test, so the second pair still runs.
            ADD_FAILURE() << "no exception";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "HIDFlasher::flashFromData data and/or dataSize is incorrect");
        }
    }
    EXPECT_EQ(amp->reportsSeen(), 0u);
}

TEST_F(FlasherTest, FlashFromDataSendsACopyOfTheBytes)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x33));
    // 70 bytes make three chunks, the last of which holds 6 image bytes and padding.
    const Bytes image = imageOf(70);
    amp->expectImage(image);
    HIDFlasher flasher;
    flasher.flashFromData(image.data(), image.size());
    EXPECT_TRUE(amp->finished());
}

class FlasherFileTest : public FlasherTest
{
protected:
    // Removing a file that was never written just fails, and the result is ignored.
    ~FlasherFileTest() override { std::remove(path.c_str()); }

    void write(const Bytes& bytes)
    {
        // Binary mode writes the bytes unchanged, and truncating drops what an earlier write left.
        // The file closes on return, so its content is complete before the flasher opens it.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string path = ::testing::TempDir() + "flasher_image_" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin";
};

TEST_F(FlasherFileTest, FlashesTheFileAsRawBytes)
{
    ScopedAttachment<UpdateModeDevice> amp(updateDevice(0x35));
    Bytes image = imageOf(100);
    // Bytes that a text-mode read would alter on Windows: the CR LF pair would shrink to one byte
    // and 0x1A would end the file.
    image[10] = '\r';
    image[11] = '\n';
    image[40] = 0x1A;
    write(image);
    amp->expectImage(image);
    HIDFlasher flasher;
    flasher.flashFromFile(path);
    EXPECT_TRUE(amp->finished());
    EXPECT_TRUE(amp->protocolErrors().empty());
}

TEST_F(FlasherFileTest, UnreadableAndEmptyFilesFailWithTheirTexts)
{
    // No amplifier is attached, so both failures must come from the file and not from the search
    // for a device.
    HIDFlasher flasher;
    const std::string missing = path + ".missing";
    try
    {
        flasher.flashFromFile(missing);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "HIDFlasher::flashFromFile Can't load file! \"" + missing + "\"");
    }
    // Creates an empty file, which can be opened but gives no bytes. The expected error is a
    // runtime_error; the invalid_argument that flashFromData throws for empty data would not be
    // caught below and would fail the test.
    write({});
    try
    {
        flasher.flashFromFile(path);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "HIDFlasher::flashFromFile Can't load binary to memory.");
    }
}

} // namespace
} // namespace kvex::test
