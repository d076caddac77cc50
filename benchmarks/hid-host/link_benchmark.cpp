// Cost of the link's own work on a maximum-size envelope: encode, cut into chunks, write, read back,
// reassemble and decode, against a simulated device that returns every report it is given.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimDevice.h"
#include "hid-host/CorvaneMessageQZDecoder.h"
#include "hid-host/CorvaneMessageQZEncoder.h"
#include "hid-host/QZMessageManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace
{

// Queues each report the host writes as input for the host to read, unchanged, so an envelope
// comes back as the same sequence of chunks that was sent.
class LoopbackDevice : public kvex::ampsim::SimDevice
{
public:
    LoopbackDevice()
        : SimDevice(identity())
    {
    }

private:
    // Static because it supplies the base constructor's argument, when no LoopbackDevice exists
    // yet.
    static kvex::ampsim::DeviceIdentity identity()
    {
        kvex::ampsim::DeviceIdentity id;
        // The same product id as in the entry passed to link.open below.
        id.productId = 0x37;
        return id;
    }
    void onOutputReport(const kvex::ampsim::Report& report) override { queueInputReport(report); }
};

CorvaneMessageQZ envelopeOf4000Bytes()
{
    CorvaneMessageQZ message;
    message.set_responsetype(UNSOLICITED);
    auto* preset = message.mutable_presetjsonmessage();
    preset->set_slotindex(1);
    // Field tags and length prefixes add a few bytes to the text, so the length is searched for.
    // In this range the prefixes keep their size and each extra character adds one byte; an
    // overhead of 12 bytes, for example, would be met at length 3988. Overheads from 1 to 20 bytes
    // are covered.
    for (std::size_t length = 3980; length < 4000; ++length)
    {
        preset->set_data(std::string(length, 'q'));
        if (message.ByteSizeLong() == 4000)
        {
            return message;
        }
    }
    // A changed message layout ends the run here instead of timing an envelope of another size.
    throw std::logic_error("no 4000-byte envelope");
}

void BM_EncodeChunkReassembleDecode4000(benchmark::State& state)
{
    kvex::ampsim::ScopedAttachment<LoopbackDevice> device(std::make_shared<LoopbackDevice>());
    kvex::QZMessageManager link([] { return std::int64_t{0}; }); // a still clock: no heartbeat
    link.open(kvex::QZDeviceEntry{2, 0x37});
    const CorvaneMessageQZ envelope = envelopeOf4000Bytes();
    for (auto _ : state)
    {
        // sendMessage takes ownership, so each iteration sends a fresh copy, and making that copy
        // is part of the measured time.
        link.sendMessage(std::make_unique<CorvaneMessageQZ>(envelope));
        std::unique_ptr<CorvaneMessageQZ> back;
        while (!back)
        {
            link.processMessages(); // writes the next chunk, reassembles the one read last turn
            // A chunk written in this turn is already queued again by the loopback, so it can be
            // read at once. It is reassembled in the next turn, which means the last chunk needs
            // one more turn before the message is complete.
            if (device->pendingInputReports() > 0)
            {
                link.receive();
            }
            if (link.isMessageWaiting())
            {
                back = link.retrieveDecodedMessage();
            }
        }
        benchmark::DoNotOptimize(back);
    }
    link.close();
    // The envelope is counted once per iteration, although its bytes cross the link in both
    // directions.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4000);
}
BENCHMARK(BM_EncodeChunkReassembleDecode4000);

// The same envelope without the link: the difference from the benchmark above is the cost of
// chunking, reports and reassembly.
void BM_EncodeDecode4000(benchmark::State& state)
{
    const kvex::CorvaneMessageQZEncoder encoder;
    const kvex::CorvaneMessageQZDecoder decoder;
    const CorvaneMessageQZ envelope = envelopeOf4000Bytes();
    for (auto _ : state)
    {
        // The copy is timed here too, which keeps the two benchmarks comparable.
        auto back =
            decoder.decodeMessage(encoder.encodeMessage(std::make_unique<CorvaneMessageQZ>(envelope)));
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4000);
}
BENCHMARK(BM_EncodeDecode4000);

} // namespace
