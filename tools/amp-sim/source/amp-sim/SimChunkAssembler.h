#pragma once

#include "amp-sim/SimDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvex::ampsim
{

// Reassembles the host's output reports into messages and checks them on the way: 64-byte reports,
// report number 0x00, a known chunk type, a length of 1 to 61, a legal sequence (no continuation without
// a start, no new start inside a message) and at most 4000 bytes in all.
class SimChunkAssembler
{
public:
    struct Result
    {
        enum class Kind
        {
            partial,
            complete,
            violation
        };
        Kind kind = Kind::partial;
        std::vector<std::uint8_t> message; // complete only
        std::string violation;             // violation only
    };

    Result feed(const Report& report);
    bool midMessage() const { return inMessage_; }
    void reset();

private:
    Result fail(std::string text);

    std::vector<std::uint8_t> buffer_;
    bool inMessage_ = false;
};

} // namespace kvex::ampsim
