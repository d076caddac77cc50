#include "hid-host/CorvaneMessageQZDecoder.h"

#include "hid-host/LinkLog.h"

namespace kvex
{

std::unique_ptr<CorvaneMessageQZ>
CorvaneMessageQZDecoder::decodeMessage(std::unique_ptr<ByteBuffer> bytes) const
{
    if (!bytes)
    {
        linkError("(kvex::CorvaneMessageQZDecoder::decodeMessage() Tried to decode a nullptr message. "
                  "Returning nullptr.\r\n");
        return nullptr;
    }
    auto message = std::make_unique<CorvaneMessageQZ>();
    // The partial parse plus the explicit check keeps protobuf's own log line off standard error.
    if (!message->ParsePartialFromArray(bytes->data(), static_cast<int>(bytes->size())) ||
        !message->IsInitialized())
    {
        linkError("(kvex::CorvaneMessageQZDecoder::decodeMessage() Failed protobuf parse.");
        return nullptr;
    }
    return message;
}

} // namespace kvex
