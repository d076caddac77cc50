#pragma once

#include "hid-host/ByteBuffer.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <memory>

namespace kvex
{

// Bytes to envelope: a parse that fails or leaves a required field unset gives null.
class CorvaneMessageQZDecoder
{
public:
    // The buffer is freed in every case.
    std::unique_ptr<CorvaneMessageQZ> decodeMessage(std::unique_ptr<ByteBuffer> bytes) const;
};

} // namespace kvex
