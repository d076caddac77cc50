/*
 * Writes a firmware image to an amplifier in update mode over HID. Both entry points end in
 * flashPayload, which finds the device, checks the image, then sends a start report, the image in
 * chunks and an end report, going on only after each is acknowledged. findDevice also sets
 * imageOffset_, so the image can be checked only after it has run. The sending helpers report
 * failure as false, and flashPayload turns that into an exception.
 */
#include "hid-host/HIDFlasher.h"

#include <hidapi.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace kvex
{

namespace
{

constexpr std::uint8_t startCommand = 0x02;
constexpr std::uint8_t chunkCommand = 0x03;
constexpr std::uint8_t endCommand = 0x04;
constexpr std::uint8_t protocolByte = 0x03;
// Index of the byte in an acknowledgement that must be zero for success.
constexpr std::size_t statusByte = 3;
constexpr std::size_t acknowledgementReadLength = 64;
// The update loaders hold their image in 4 MiB of flash.
constexpr std::size_t loaderFlashSize = 4u * 1024u * 1024u;

// For a device with exactly this product string, findDevice makes the update leave out the first
// headerSkippedOffset bytes of the image.
const wchar_t* const headerSkippingProduct = L"Vuzurizo";

std::wstring wideOrEmpty(const wchar_t* text)
{
    // hidapi may give null for a string it could not get, and a wstring cannot be built from null.
    // Longer text is cut to 255 characters.
    return text == nullptr ? std::wstring() : std::wstring(text).substr(0, 255);
}

// Closes the device on every way out of the update.
class OpenDevice
{
public:
    explicit OpenDevice(hid_device* device)
        : device_(device)
    {
    }
    ~OpenDevice()
    {
        if (device_ != nullptr)
            hid_close(device_);
    }
    // A copy would close the same handle twice.
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;

    hid_device* get() const { return device_; }

private:
    hid_device* device_;
};

[[noreturn]] void fail(const char* text)
{
    throw std::runtime_error(text);
}

} // namespace

bool HIDFlasher::isUpdateModeProduct(std::uint16_t productId)
{
    // Both ends count: 0x33, 0x34 and 0x35 are in update mode.
    return productId >= 0x33 && productId <= 0x35;
}

std::size_t HIDFlasher::maximumImageSize(std::uint16_t productId)
{
    // Zero for other products means no image, however small, fits them.
    return isUpdateModeProduct(productId) ? loaderFlashSize : 0;
}

HIDFlasher::HIDFlasher() = default;

HIDFlasher::~HIDFlasher() = default;

void HIDFlasher::flashFromData(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        throw std::invalid_argument("HIDFlasher::flashFromData data and/or dataSize is incorrect");
    flashPayload(std::vector<std::uint8_t>(data, data + size));
}

void HIDFlasher::flashFromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("HIDFlasher::flashFromFile Can't load file! \"" + path + "\"");
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    std::vector<std::uint8_t> image;
    // tellg gives -1 on failure, which skips the read and ends in the same exception as an empty
    // file.
    if (size > 0)
    {
        image.resize(static_cast<std::size_t>(size));
        file.seekg(0, std::ios::beg);
        file.read(reinterpret_cast<char*>(image.data()), size);
        // Cuts the buffer to what was really read, so a short read does not leave a tail of zeros
        // that would be flashed as data.
        image.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    }
    if (image.empty())
        throw std::runtime_error("HIDFlasher::flashFromFile Can't load binary to memory.");
    flashPayload(image);
}

bool HIDFlasher::isTarget(std::uint16_t productId) const
{
    // A targetProductId of 0 accepts any product in update mode; otherwise only that one.
    return isUpdateModeProduct(productId) && (targetProductId == 0 || productId == targetProductId);
}

HIDFlasher::DeviceRecord HIDFlasher::findDevice()
{
    // Product id 0 asks hidapi for every product of the vendor.
    hid_device_info* devices = hid_enumerate(vendorId, 0);
    // The amplifier to flash is the first one in update mode that fits the image; any other device of
    // the vendor only tells why there is nothing to flash.
    const hid_device_info* chosen = devices;
    // Without a match, chosen stays at the first device of the list, or null when the list is
    // empty.
    for (const hid_device_info* device = devices; device != nullptr; device = device->next)
    {
        if (isTarget(device->product_id))
        {
            chosen = device;
            break;
        }
    }

    DeviceRecord record;
    if (chosen != nullptr)
    {
        record.productId = chosen->product_id;
        record.vendorId = chosen->vendor_id;
        record.manufacturer = wideOrEmpty(chosen->manufacturer_string);
        record.serialNumber = wideOrEmpty(chosen->serial_number);
        record.product = wideOrEmpty(chosen->product_string);
        // Copied because the path and strings belong to the list that is freed below.
        record.path = chosen->path == nullptr ? std::string() : std::string(chosen->path);
        imageOffset_ = record.product == headerSkippingProduct ? headerSkippedOffset : 0;
    }
    hid_free_enumeration(devices);
    return record;
}

bool HIDFlasher::isDevicePresent()
{
    // Also true for a device that is not in update mode, since findDevice falls back to the first
    // one. The call updates imageOffset_ as well.
    return findDevice().productId != 0xFFFF;
}

void HIDFlasher::flashPayload(const std::vector<std::uint8_t>& image)
{
    acknowledgement_.fill(0);
    const DeviceRecord record = findDevice();
    if (record.productId == 0xFFFF)
        fail("HIDFlasher::flashPayload No Corvane product found in attached HID devices.");
    // Needed because findDevice may have returned that fallback, which must not be flashed.
    if (!isTarget(record.productId))
        fail("HIDFlasher::flashPayload Device Not In Flash Mode");
    // Refused before the device hears anything: an image that leaves nothing to send, or that no
    // firmware of this model can be.
    if (image.size() <= imageOffset_)
        fail("HIDFlasher::flashPayload Image has no data past its offset.");
    // The whole image is measured here, including any leading bytes that will be skipped.
    if (image.size() > maximumImageSize(record.productId))
        fail("HIDFlasher::flashPayload Image is too large for this amplifier.");

    const OpenDevice device(hid_open_path(record.path.c_str()));
    if (device.get() == nullptr)
        fail("HIDFlasher::flashPayload Failed to open device!");
    hid_set_nonblocking(device.get(), 1);

    std::vector<std::uint8_t> payload(image.begin() + static_cast<std::ptrdiff_t>(imageOffset_), image.end());
    // Rounds up to whole chunks with zeros, as sendChunks sends only full ones: one byte too many
    // adds chunkSize - 1 zeros, an exact multiple adds none.
    payload.resize((payload.size() + chunkSize - 1) / chunkSize * chunkSize, 0);

    if (!sendStep(device.get(), Report{0x00, startCommand, protocolByte}, startTimeoutMs))
        fail("HIDFlasher::flashPayload Failed to send start message!");
    reportProgress(0.0f);
    // The first failing chunk ends the update: nothing is sent again, no end report follows, and
    // the device is closed as the exception leaves.
    if (!sendChunks(device.get(), payload))
        fail("HIDFlasher::flashPayload Failed to send chunk messages!");
    if (!sendStep(device.get(), Report{0x00, endCommand, protocolByte}, endTimeoutMs))
        fail("HIDFlasher::flashPayload Failed to send end message!");
}

// True only when the report was written and a good acknowledgement came back in time.
bool HIDFlasher::sendStep(hid_device* device, const Report& report, int timeoutMs)
{
    if (hid_write(device, report.data(), report.size()) < 0)
        return false;
    return awaitAcknowledgement(device, timeoutMs);
}

bool HIDFlasher::sendChunks(hid_device* device, const std::vector<std::uint8_t>& payload)
{
    const std::size_t chunks = payload.size() / chunkSize;
    for (std::size_t index = 0; index < chunks; ++index)
    {
        // Only the low byte of the index fits, so numbering starts over after 255: chunk 300 goes
        // out as 44.
        Report report{0x00, chunkCommand, protocolByte, static_cast<std::uint8_t>(index & 0xFFu),
                      static_cast<std::uint8_t>(chunkSize)};
        // The data follows five leading bytes: report number, command, protocol byte, chunk number
        // and length.
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(index * chunkSize), chunkSize,
                    report.begin() + 5);
        if (hid_write(device, report.data(), report.size()) < 0)
            return false;
        // Reported after the write but before the acknowledgement, so 1.0 does not yet mean
        // success: the last chunk and the end report can still fail.
        reportProgress(static_cast<float>(index + 1) / static_cast<float>(chunks));
        if (!awaitAcknowledgement(device, chunkTimeoutMs))
            return false;
    }
    return true;
}

bool HIDFlasher::awaitAcknowledgement(hid_device* device, int timeoutMs)
{
    // Cleared so that the status of an earlier acknowledgement cannot be taken for this one.
    acknowledgement_.fill(0);
    const int read = hid_read_timeout(device, acknowledgement_.data(), acknowledgementReadLength, timeoutMs);
    // Only a report that reaches the status byte counts: silence, an error or a short read never
    // passes for success on the strength of the cleared buffer.
    return read > static_cast<int>(statusByte) && acknowledgement_[statusByte] == 0;
}

void HIDFlasher::reportProgress(float progress) const
{
    // Runs within the update itself, so a slow callback holds up the wait for the acknowledgement
    // and the next chunk.
    if (progressCallback)
        progressCallback(progress);
}

} // namespace kvex
