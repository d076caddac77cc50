#pragma once

#include "amp-sim/SimDevice.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvex::ampsim
{

// The chunked report framing as the amplifier speaks it: report byte 0 is 0x00, then the chunk type,
// the payload length and the payload. Written apart from the host's link so a mistake in one is not
// mirrored in the other.
class SimChunkFraming
{
public:
    static constexpr std::uint8_t firstChunk = 0x33;
    static constexpr std::uint8_t continueChunk = 0x34;
    static constexpr std::uint8_t lastChunk = 0x35;
    static constexpr std::size_t maxPayload = 61;
    static constexpr std::size_t maxMessage = 4000;

    // The reports that carry one message (any size; checks belong to the receiving side).
    static std::vector<Report> split(const std::vector<std::uint8_t>& message);
    // One 64-byte report with the given header bytes and payload; the rest is zero. A payload longer
    // than a report can hold is cut.
    static Report chunkReport(std::uint8_t type, std::uint8_t lengthByte, const std::uint8_t* payload,
                              std::size_t count);
};

} // namespace kvex::ampsim
