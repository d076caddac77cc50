// Answers of the cloud backup service: a page of the backup list, one item, and a fetched backup
// whose data is decoded into a stream.
#include "ConnectFuzzSupport.h"
#include "FuzzSupport.h"

#include "connect-client/connect/SevoBackup.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceStandardStreams();
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace sevo = kvex::connect::sevo;
    const auto answer = fuzzsupport::jsonAnswer(data, size);
    if (!answer)
    {
        return 0;
    }
    try
    {
        (void)sevo::parseBackupList(*answer);
    }
    catch (const std::exception&)
    {
    }
    try
    {
        (void)sevo::parseBackupItem(*answer);
    }
    catch (const std::exception&)
    {
    }
    try
    {
        auto result = sevo::parseGetBackupResult(*answer);
        if (result.data)
        {
            const std::string bytes{std::istreambuf_iterator<char>(*result.data),
                                    std::istreambuf_iterator<char>()};
            (void)bytes.size();
        }
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
