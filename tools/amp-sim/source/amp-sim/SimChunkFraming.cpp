/*
 * Cuts a message into fixed-size reports. split picks the chunk types and sizes, and chunkReport
 * lays out the bytes; the latter takes type and length byte as given, so it can also build reports
 * that break the framing.
 */
#include "amp-sim/SimChunkFraming.h"

#include <algorithm>

namespace kvex::ampsim
{

std::vector<Report> SimChunkFraming::split(const std::vector<std::uint8_t>& message)
{
    std::vector<Report> reports;
    // An empty message still gives one report, a last chunk of length 0, which
    // SimChunkAssembler::feed refuses.
    if (message.size() <= maxPayload)
    {
        reports.push_back(chunkReport(lastChunk, static_cast<std::uint8_t>(message.size()), message.data(),
                                      message.size()));
        return reports;
    }
    std::size_t offset = 0;
    while (offset < message.size())
    {
        const std::size_t left = message.size() - offset;
        const std::size_t count = std::min(left, maxPayload);
        // 122 bytes go out as a first and a last chunk of 61 each; 123 bytes need a first, a
        // continuation and a last chunk of 1 byte.
        std::uint8_t type = continueChunk;
        if (offset == 0)
        {
            type = firstChunk;
        }
        else if (left <= maxPayload)
        {
            type = lastChunk;
        }
        reports.push_back(
            chunkReport(type, static_cast<std::uint8_t>(count), message.data() + offset, count));
        offset += count;
    }
    return reports;
}

Report SimChunkFraming::chunkReport(std::uint8_t type, std::uint8_t lengthByte, const std::uint8_t* payload,
                                    std::size_t count)
{
    Report report(SimDevice::reportSize, 0);
    report[1] = type;
    report[2] = lengthByte;
    const std::size_t room = SimDevice::reportSize - 3;
    if (payload != nullptr)
    {
        std::copy_n(payload, std::min(count, room), report.begin() + 3);
    }
    return report;
}

} // namespace kvex::ampsim
