// Answers of the sign-in service's token endpoint, and the redacted text their errors carry.
#include "ConnectFuzzSupport.h"
#include "FuzzSupport.h"

#include "connect/TokenRequest.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceStandardStreams();
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto answer = fuzzsupport::jsonAnswer(data, size);
    if (!answer)
    {
        return 0;
    }
    const std::string redacted = kvex::connect::redactedTokens(*answer);
    try
    {
        const auto token = kvex::connect::parseTokenResponse(*answer);
        (void)token.access_token().size();
    }
    catch (const std::exception& error)
    {
        // An error text must never carry a token the answer held.
        for (const char* name : {"access_token", "refresh_token", "id_token"})
        {
            if (answer->is_object() && answer->has_field(name) && answer->at(name).is_string())
            {
                const std::string token = answer->at(name).as_string();
                if (token.size() >= 8 && std::string(error.what()).find(token) != std::string::npos)
                {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
