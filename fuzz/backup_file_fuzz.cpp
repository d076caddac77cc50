// A backup file from the cloud or the disk, through the whole check a restore makes: inflating under the
// size limit, the JSON, the family, every preset, the settings and the quick-access slots.
#include "FuzzSupport.h"

#include "backup/BackupFileQZ.h"
#include "model/Device.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace
{
std::string scratchPath()
{
    // Memory-backed where there is one: the reader takes a path, and every input is written there.
    static const std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/sevo-fuzz-backup-" + std::to_string(::getpid()) + ".qzb";
    return path;
}

bool writeScratch(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceStandardStreams();
    fuzzsupport::silenceProtobufLog();
    spdlog::set_level(spdlog::level::off);
    // Made before the exit handler is registered, so it is destroyed after the handler has run.
    scratchPath();
    std::atexit([] { std::remove(scratchPath().c_str()); });
    return 0;
}

// The first byte picks the amplifier's family and its number of quick-access slots; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kvex::sevo::backup::BackupFileQZ;
    if (size == 0 || !writeScratch(data + 1, size - 1))
    {
        return 0;
    }
    const std::int32_t family =
        (data[0] & 1) == 0 ? kvex::sevo::interface::KestrinQZ : kvex::sevo::interface::DovraQZ;
    const std::size_t qaSlotCount = (data[0] & 2) == 0 ? 2 : 8;
    try
    {
        const auto restored =
            BackupFileQZ::readChecked(scratchPath(), family, BackupFileQZ::backupPresetCount, qaSlotCount);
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
