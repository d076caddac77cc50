#pragma once

#include "hid-host/ByteBuffer.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <cstdint>
#include <memory>

namespace kvex
{

// Envelope to bytes, refusing anything larger than the link carries.
class CorvaneMessageQZEncoder
{
public:
    explicit CorvaneMessageQZEncoder(std::uint16_t sizeLimit = 4000)
        : sizeLimit_(sizeLimit)
    {
    }

    // Null on failure (with its line on standard error). The envelope is destroyed in every case.
    std::unique_ptr<ByteBuffer> encodeMessage(std::unique_ptr<CorvaneMessageQZ> message) const;

    std::uint16_t sizeLimit() const { return sizeLimit_; }

private:
    std::uint16_t sizeLimit_;
};

} // namespace kvex
