// Bytes of one reassembled message: decoding into an envelope, encoding it back and decoding that, then
// translating it into the event the device would publish (and that event back into a message).
#include "FuzzSupport.h"

#include "hid-host/CorvaneMessageQZDecoder.h"
#include "hid-host/CorvaneMessageQZEncoder.h"
#include "hid-host/QZMessageManager.h"
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceStandardStreams();
    fuzzsupport::silenceProtobufLog();
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kvex::CorvaneMessageQZDecoder decoder;
    auto message = decoder.decodeMessage(std::make_unique<kvex::ByteBuffer>(data, data + size));
    if (!message)
    {
        return 0;
    }
    const kvex::CorvaneMessageQZEncoder encoder(kvex::QZMessageManager::maxMessageSize);
    const auto kind = message->type_case();
    const auto response = message->responsetype();
    auto bytes = encoder.encodeMessage(std::move(message));
    if (!bytes)
    {
        return 0;
    }
    // What the link sends must read back as the same kind of message.
    auto again = decoder.decodeMessage(std::move(bytes));
    if (!again || again->type_case() != kind || again->responsetype() != response)
    {
        std::abort();
    }
    const kvex::sevo::messaging::CorvaneMessageTranslatorQZ translator;
    // No exception is caught here: one would leave the device's receive thread.
    const auto event = translator.corvaneMessageToEvent(std::move(again));
    if (event)
    {
        try
        {
            // Events from the amplifier are mostly not amplifier-bound; this only must not crash.
            (void)translator.eventToCorvaneMessage(*event);
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
