#pragma once

namespace kvex
{

// One holder's share of the HID library. hidapi has a single process-wide state: the first
// reference initialises it and only the last one shuts it down, so that no owner can pull it away
// from another that still has a device open.
class HidApiReference
{
public:
    HidApiReference();
    ~HidApiReference();

    HidApiReference(const HidApiReference&) = delete;
    HidApiReference& operator=(const HidApiReference&) = delete;

    // Number of references alive in the process.
    static int count();
};

} // namespace kvex
