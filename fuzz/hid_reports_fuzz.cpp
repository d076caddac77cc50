// A stream of input reports from a hostile amplifier, through the link's ring, reassembly and decoding.
// The input is a sequence of records: one header byte, then the report's bytes. The header's low seven
// bits give the report's length (at most 64: short reads included); its top bit leaves the report in the
// ring without a processing step, so the ring can fill up and several chunks wait.
#include "FuzzSupport.h"

#include "amp-sim/NormalModeDevice.h"
#include "amp-sim/ScopedAttachment.h"
#include "hid-host/QZMessageManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
using kvex::ampsim::NormalModeDevice;

constexpr std::uint16_t productId = NormalModeDevice::kestrinCompact;

NormalModeDevice& amplifier()
{
    static kvex::ampsim::ScopedAttachment<NormalModeDevice> amp(
        std::make_shared<NormalModeDevice>(productId));
    return *amp;
}

void takeMessage(kvex::QZMessageManager& link)
{
    link.processMessages();
    if (link.isMessageWaiting())
    {
        if (auto message = link.retrieveDecodedMessage())
        {
            // Touch the decoded envelope the way a reader of it would.
            (void)message->ByteSizeLong();
            (void)message->type_case();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceStandardStreams();
    fuzzsupport::silenceProtobufLog();
    amplifier();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NormalModeDevice& amp = amplifier();
    amp.clearInput();
    // A clock that never moves: no heartbeat goes out, so every step is a receiving one.
    kvex::QZMessageManager link([] { return std::int64_t{0}; });
    if (!link.open(kvex::QZDeviceEntry{*kvex::qzProductKind(productId), productId}))
    {
        return 0;
    }
    std::size_t offset = 0;
    while (offset < size)
    {
        const std::uint8_t header = data[offset++];
        const std::size_t length =
            std::min<std::size_t>({header & 0x7Fu, NormalModeDevice::reportSize, size - offset});
        amp.queueInputReport(kvex::ampsim::Report(data + offset, data + offset + length));
        offset += length;
        if (length == 0)
        {
            // An empty read is "no data" and leaves nothing to receive.
            amp.clearInput();
            continue;
        }
        link.receive();
        if ((header & 0x80u) == 0)
        {
            takeMessage(link);
        }
    }
    // Whatever still waits in the ring.
    for (std::size_t i = 0; i < kvex::CorvaneHIDReceiver::slotCount; ++i)
    {
        takeMessage(link);
    }
    link.close();
    return 0;
}
