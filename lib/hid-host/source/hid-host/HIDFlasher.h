#pragma once

#include "hid-host/HidApiLifetime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct hid_device_;

namespace kvex
{

// Writes a firmware image into an amplifier in firmware-update mode over its own report protocol:
// a start command, the image in numbered 32-byte chunks and an end command, each acknowledged.
// Blocks the calling thread for the whole update; every failure is thrown.
class HIDFlasher
{
public:
    struct DeviceRecord
    {
        std::uint16_t productId = 0xFFFF; // 0xFFFF: no device
        std::uint16_t vendorId = 0;
        std::wstring manufacturer;
        std::wstring serialNumber;
        std::wstring product;
        std::string path;
    };

    static constexpr std::uint16_t vendorId = 0x1ED8;
    static constexpr std::size_t reportLength = 56;
    static constexpr std::size_t chunkSize = 32;
    static constexpr std::size_t headerSkippedOffset = 512;
    static constexpr int startTimeoutMs = 20000;
    static constexpr int chunkTimeoutMs = 1000;
    static constexpr int endTimeoutMs = 1000;

    // True for the product ids of the amplifiers in firmware-update mode.
    static bool isUpdateModeProduct(std::uint16_t productId);
    // Largest image the update loader of that model can take (its flash size); 0 for other ids.
    static std::size_t maximumImageSize(std::uint16_t productId);

    HIDFlasher();
    virtual ~HIDFlasher();

    HIDFlasher(const HIDFlasher&) = delete;
    HIDFlasher& operator=(const HIDFlasher&) = delete;

    // Called on the flashing thread: 0 once the start is acknowledged, then chunks written / chunks.
    std::function<void(float)> progressCallback;
    // The update-mode product id the image is meant for; 0 takes the first amplifier in update mode.
    std::uint16_t targetProductId = 0;

    void flashFromData(const std::uint8_t* data, std::size_t size);
    void flashFromFile(const std::string& path);
    void flashPayload(const std::vector<std::uint8_t>& image);

    DeviceRecord findDevice();
    bool isDevicePresent();

    // Leading image bytes that are not sent, as the last findDevice set it.
    std::size_t imageOffset() const { return imageOffset_; }

private:
    using Report = std::array<std::uint8_t, reportLength>;

    bool isTarget(std::uint16_t productId) const;
    bool sendStep(hid_device_* device, const Report& report, int timeoutMs);
    bool sendChunks(hid_device_* device, const std::vector<std::uint8_t>& payload);
    bool awaitAcknowledgement(hid_device_* device, int timeoutMs);
    void reportProgress(float progress) const;

    std::size_t imageOffset_ = 0;
    std::array<std::uint8_t, 65> acknowledgement_{};
    HidApiLifetime hidApi_;
};

} // namespace kvex
