// A backup file from the cloud or the disk: inflating it under the size limit, parsing the JSON, and
// reading its settings' quick-access slots the way a restore checks them.
#include "FuzzSupport.h"

#include "backup/BackupFileQZ.h"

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
    spdlog::set_level(spdlog::level::off);
    // Made before the exit handler is registered, so it is destroyed after the handler has run.
    scratchPath();
    std::atexit([] { std::remove(scratchPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kvex::sevo::backup::BackupFileQZ;
    if (!writeScratch(data, size))
    {
        return 0;
    }
    nlohmann::json contents;
    try
    {
        contents = BackupFileQZ::readFile(scratchPath());
    }
    catch (const std::exception&)
    {
        return 0;
    }
    if (!contents.is_object())
    {
        return 0;
    }
    const auto settings = contents.find("settings");
    if (settings == contents.end())
    {
        return 0;
    }
    try
    {
        (void)BackupFileQZ::readQASlots(8, *settings);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
