#pragma once

#include "hid-host/ByteBuffer.h"

#include <hidapi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kvex
{

// The input ring: one HID poll per receive, each delivered report stored as one chunk. 77 slots, one
// always free, so at most 76 chunks wait. Each slot remembers how many bytes the read delivered, so a
// short read is never taken for a whole chunk.
class CorvaneHIDReceiver
{
public:
    static constexpr std::size_t slotCount = 77;
    static constexpr std::size_t slotSize = 64;
    static constexpr int readTimeoutMs = 1;

    CorvaneHIDReceiver();

    // One poll, waiting at most timeoutMs for a report (0: only what is already there). True when a
    // report arrived, also one the full ring had to drop.
    bool receive(hid_device* device, int timeoutMs = readTimeoutMs);
    // Refuses (false, with its line) when 76 chunks wait; bytes beyond a slot are cut.
    bool queueMessage(const ByteBuffer& chunk);
    // The oldest chunk, exactly as many bytes as were delivered; null when the ring is empty.
    std::unique_ptr<ByteBuffer> popChunk();
    void clear();
    std::size_t waiting() const;

private:
    std::array<std::array<std::uint8_t, slotSize>, slotCount> slots_{};
    std::array<std::uint8_t, slotCount> lengths_{};
    std::uint64_t readIndex_ = 0;
    std::uint64_t writeIndex_ = 0;
};

} // namespace kvex
