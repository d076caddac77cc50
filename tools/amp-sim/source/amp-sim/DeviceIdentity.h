#pragma once

#include <cstdint>
#include <string>

namespace kvex::ampsim
{

// What a simulated device shows to hid_enumerate and the string getters.
struct DeviceIdentity
{
    std::uint16_t vendorId = 0x1ED8;
    std::uint16_t productId = 0;
    std::wstring productString;
    std::wstring manufacturerString;
    std::wstring serialNumber;
    // Filled in by the bus on attach when left empty.
    std::string path;
    int interfaceNumber = 0;
};

} // namespace kvex::ampsim
