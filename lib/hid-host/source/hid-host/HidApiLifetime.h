#pragma once

namespace kvex
{

// A share in hidapi's initialisation. The first share initialises the library and the last one shuts it
// down, so no user (the link, a USB observer, the flasher) can shut it down under another one's device.
class HidApiLifetime
{
public:
    HidApiLifetime();
    ~HidApiLifetime();
    HidApiLifetime(const HidApiLifetime&) = delete;
    HidApiLifetime& operator=(const HidApiLifetime&) = delete;

    // Shares held in the process.
    static int users();
};

} // namespace kvex
