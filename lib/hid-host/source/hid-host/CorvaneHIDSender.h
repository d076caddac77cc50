#pragma once

#include "hid-host/ByteBuffer.h"

#include <hidapi.h>

#include <cstdint>
#include <memory>

namespace kvex
{

// Writes one chunk as one HID output report: report number 0x00, then the chunk, 64 bytes in all.
class CorvaneHIDSender
{
public:
    explicit CorvaneHIDSender(std::uint8_t reportLength = 64)
        : reportLength_(reportLength)
    {
    }

    // True unless the write reports an error.
    bool send(hid_device* device, const std::shared_ptr<ByteBuffer>& chunk) const;

private:
    std::uint8_t reportLength_;
};

} // namespace kvex
