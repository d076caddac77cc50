/*
 * Wraps one chunk in a fixed-length HID report and writes it in a single call, after checking that
 * both device and chunk exist.
 */
#include "hid-host/CorvaneHIDSender.h"

#include "hid-host/LinkLog.h"

#include <algorithm>

namespace kvex
{

bool CorvaneHIDSender::send(hid_device* device, const std::shared_ptr<ByteBuffer>& chunk) const
{
    if (device == nullptr)
    {
        linkError("(kvex::CorvaneHIDSender::send()) Tried to send on a NULL device. Returning immediately.");
        return false;
    }
    if (!chunk)
    {
        linkError("(kvex::CorvaneHIDSender::send()) Tried to send a nullptr message. Returning false.\r\n");
        return false;
    }
    // The chunk buffer is shared and reused, so the report is built beside it.
    ByteBuffer report;
    report.reserve(reportLength_);
    report.push_back(0x00);
    report.insert(report.end(), chunk->begin(), chunk->end());
    // A short chunk is logged but still goes out.
    if (report.size() < reportLength_)
    {
        linkError("(kvex::CorvaneHIDSender::send()) Message is smaller than expected. Possible bug.");
    }
    // With the default length, a 10-byte chunk makes 11 bytes and is padded with zeros to 64; a
    // chunk over 63 bytes loses its tail.
    report.resize(reportLength_, 0x00);
    return hid_write(device, report.data(), report.size()) >= 0;
}

} // namespace kvex
