// A backup file from the cloud or the disk, through the whole check a restore makes: inflating under the
// size limit, the JSON, the family, every preset, the settings and the quick-access slots.
#include "FuzzSupport.h"

#include "sevo-sdk/backup/BackupFileQZ.h"
#include "sevo-sdk/model/Device.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <istream>
#include <streambuf>

namespace
{
// The input itself as the reader's stream: no copy and no file per input, which cost more than the
// refusal of most inputs.
class InputBuffer : public std::streambuf
{
public:
    InputBuffer(const std::uint8_t* data, std::size_t size)
    {
        // The get area is only ever read from.
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(begin, begin, begin + size);
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceStandardStreams();
    fuzzsupport::silenceProtobufLog();
    spdlog::set_level(spdlog::level::off);
    return 0;
}

// The first byte picks the amplifier's family and its number of quick-access slots; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kvex::sevo::backup::BackupFileQZ;
    if (size == 0)
    {
        return 0;
    }
    const std::int32_t family =
        (data[0] & 1) == 0 ? kvex::sevo::interface::KestrinQZ : kvex::sevo::interface::DovraQZ;
    const std::size_t qaSlotCount = (data[0] & 2) == 0 ? 2 : 8;
    InputBuffer buffer(data + 1, size - 1);
    std::istream file(&buffer);
    try
    {
        const auto restored =
            BackupFileQZ::readChecked(file, family, BackupFileQZ::backupPresetCount, qaSlotCount);
        // A backup that passed the check holds what the restore relies on.
        if (restored.presets.size() != BackupFileQZ::backupPresetCount ||
            restored.qaSlots.size() != qaSlotCount)
        {
            std::abort();
        }
    }
    catch (const std::exception&)
    {
        // Refused with a reason: what a hostile or damaged file must get.
    }
    return 0;
}
