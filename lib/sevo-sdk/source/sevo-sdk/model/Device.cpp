/*
 * Translates amplifier types to families, and families to key texts and back. One table serves
 * both text directions, so its order must match the values of the Device enum.
 */
#include "sevo-sdk/model/Device.h"

#include <array>
#include <stdexcept>

namespace kvex::sevo::interface
{

namespace
{
// Indexed by family value.
const std::array<const char*, 5> familyKeys{"kestrin-qy", "dovra", "kestrin-qz", "dovra-qz", "unknown"};
} // namespace

Device deviceTypeToFamily(int32_t deviceType)
{
    // For example, type 6 passes this test and becomes Dovra, 9 becomes DovraQZ, and 13, the
    // no-device type, reaches the end as Unknown.
    if (deviceType >= 0 && deviceType <= 4)
    {
        return KestrinQY;
    }
    if (deviceType == 5 || deviceType == 6)
    {
        return Dovra;
    }
    if (deviceType == 7 || deviceType == 8)
    {
        return KestrinQZ;
    }
    if (deviceType == 9)
    {
        return DovraQZ;
    }
    return Unknown;
}

namespace conversions
{

std::string family_to_string(int32_t family)
{
    // Checked before the cast, because -1 as size_t would index far past the table.
    if (family < 0 || family >= static_cast<int32_t>(familyKeys.size()))
    {
        throw std::invalid_argument("conversions::family_to_string invalid device family");
    }
    return familyKeys[static_cast<size_t>(family)];
}

Device string_to_family(const std::string& key)
{
    // The key "unknown" matches at index 4, which gives the same result as no match.
    for (size_t family = 0; family < familyKeys.size(); ++family)
    {
        if (key == familyKeys[family])
        {
            return static_cast<Device>(family);
        }
    }
    return Unknown;
}

} // namespace conversions

} // namespace kvex::sevo::interface
