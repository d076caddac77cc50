// Moves 60 messages of 2.5 kB from a simulated amplifier paced like a full-speed interrupt endpoint (one
// report per millisecond) to the host, pumped the way the device's receive thread pumps the link, and
// prints the time per report against the physical floor of 1 ms.
#include "amp-sim/NormalModeDevice.h"
#include "amp-sim/ScopedAttachment.h"
#include "hid-host/QZMessageFactory.h"
#include "hid-host/QZMessageManager.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace
{

CorvaneMessageQZ messageOf(std::size_t size, int slot)
{
    CorvaneMessageQZ message;
    message.set_responsetype(NOT_LAST_ACK);
    auto* preset = message.mutable_presetjsonmessage();
    preset->set_slotindex(slot);
    for (std::size_t length = size - 16; length < size; ++length)
    {
        preset->set_data(std::string(length, 'p'));
        if (message.ByteSizeLong() == size)
        {
            break;
        }
    }
    return message;
}

} // namespace

int main()
{
    constexpr int messages = 60;
    constexpr std::size_t messageSize = 2500;
    constexpr std::size_t reportsPerMessage = (messageSize + 60) / 61;

    kvex::ampsim::ScopedAttachment<kvex::ampsim::NormalModeDevice> amp(
        std::make_shared<kvex::ampsim::NormalModeDevice>());
    amp->setPaced(true);
    kvex::QZMessageManager link;
    if (!link.open(kvex::QZDeviceEntry{2, 0x37}))
    {
        std::fprintf(stderr, "could not open the simulated amplifier\n");
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    for (int slot = 1; slot <= messages; ++slot)
    {
        amp->sendToHost(messageOf(messageSize, slot));
    }
    int arrived = 0;
    while (arrived < messages)
    {
        link.receive();
        link.processMessages();
        if (link.isMessageWaiting() && link.retrieveDecodedMessage())
        {
            ++arrived;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    link.close();

    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    const double reports = static_cast<double>(messages * reportsPerMessage);
    std::printf("messages %d of %zu bytes, reports %.0f, elapsed %.1f ms, %.4f ms per report (floor 1 ms)\n",
                messages, messageSize, reports, ms, ms / reports);
    return 0;
}
