/*
 * Turns a stream of reports back into whole messages. feed judges one report per call, appends its
 * payload to buffer_ and answers partial until a last chunk hands the bytes over as complete. A
 * broken rule goes through fail, which drops the partial message, so the next report is judged as
 * if no message were open. Reports must be fed in the order they were sent, since buffer_ and
 * inMessage_ carry over between calls.
 */
#include "amp-sim/SimChunkAssembler.h"

#include "amp-sim/SimChunkFraming.h"

namespace kvex::ampsim
{

SimChunkAssembler::Result SimChunkAssembler::feed(const Report& report)
{
    if (report.size() != SimDevice::reportSize)
    {
        return fail("report of " + std::to_string(report.size()) + " bytes, expected 64");
    }
    if (report[0] != 0x00)
    {
        return fail("report number " + std::to_string(report[0]) + ", expected 0");
    }
    const std::uint8_t type = report[1];
    const std::size_t length = report[2];
    if (type != SimChunkFraming::firstChunk && type != SimChunkFraming::continueChunk &&
        type != SimChunkFraming::lastChunk)
    {
        return fail("unknown chunk type " + std::to_string(type));
    }
    if (length == 0 || length > SimChunkFraming::maxPayload)
    {
        return fail("chunk length " + std::to_string(length));
    }
    if (type == SimChunkFraming::firstChunk && inMessage_)
    {
        return fail("message start inside a message");
    }
    // A last chunk is exempt: with no message open it is a whole message in one report, as
    // SimChunkFraming::split sends one of up to 61 bytes.
    if (type == SimChunkFraming::continueChunk && !inMessage_)
    {
        return fail("continuation without a message start");
    }
    if (type == SimChunkFraming::firstChunk && length != SimChunkFraming::maxPayload)
    {
        return fail("first chunk of " + std::to_string(length) + " bytes, expected 61");
    }
    if (type == SimChunkFraming::continueChunk && length != SimChunkFraming::maxPayload)
    {
        return fail("continuation chunk of " + std::to_string(length) + " bytes, expected 61");
    }
    if (!inMessage_)
    {
        buffer_.clear();
    }
    // 65 full chunks hold 3965 bytes, so the last chunk may then bring at most 35 more.
    if (buffer_.size() + length > SimChunkFraming::maxMessage)
    {
        return fail("message longer than 4000 bytes");
    }
    buffer_.insert(buffer_.end(), report.begin() + 3,
                   report.begin() + 3 + static_cast<std::ptrdiff_t>(length));
    if (type != SimChunkFraming::lastChunk)
    {
        inMessage_ = true;
        return Result{};
    }
    inMessage_ = false;
    Result result;
    result.kind = Result::Kind::complete;
    result.message = std::move(buffer_);
    // A moved-from vector is only sure to be valid, not empty, hence the clear.
    buffer_.clear();
    return result;
}

void SimChunkAssembler::reset()
{
    buffer_.clear();
    inMessage_ = false;
}

SimChunkAssembler::Result SimChunkAssembler::fail(std::string text)
{
    reset();
    Result result;
    result.kind = Result::Kind::violation;
    result.violation = std::move(text);
    return result;
}

} // namespace kvex::ampsim
