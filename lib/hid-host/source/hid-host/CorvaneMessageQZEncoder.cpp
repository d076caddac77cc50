/*
 * Serializes an envelope into a byte buffer, and logs and returns null when there is no message,
 * it is too large or no bytes result.
 */
#include "hid-host/CorvaneMessageQZEncoder.h"

#include "hid-host/LinkLog.h"

#include <string>

namespace kvex
{

std::unique_ptr<ByteBuffer>
CorvaneMessageQZEncoder::encodeMessage(std::unique_ptr<CorvaneMessageQZ> message) const
{
    if (!message)
    {
        linkError("(kvex::CorvaneMessageQZEncoder::encodeMessage()) Tried to encode a nullptr message. "
                  "Returning nullptr. \r\n");
        return nullptr;
    }
    // The size is computed before any encoding, and the limit itself is allowed: by default 4000
    // bytes pass and 4001 do not.
    if (message->ByteSizeLong() > sizeLimit_)
    {
        linkError("(kvex::CorvaneMessageQZEncoder::encodeMessage()) Tried to encode a message that would be "
                  "too large.");
        return nullptr;
    }
    // Encoding does not check required fields: a field never set is simply left out.
    std::string bytes;
    // An envelope with no field set serializes successfully to zero bytes, so emptiness needs its
    // own test.
    if (!message->SerializePartialToString(&bytes) || bytes.empty())
    {
        linkError("(kvex::CorvaneMessageQZEncoder::encodeMessage()) Failed to encode message.");
        return nullptr;
    }
    return std::make_unique<ByteBuffer>(bytes.begin(), bytes.end());
}

} // namespace kvex
