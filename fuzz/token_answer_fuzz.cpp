// Answers of the sign-in service's token endpoint: the token, its refresh time and the redacted text
// their errors carry.
#include "ConnectFuzzSupport.h"
#include "FuzzSupport.h"

#include "connect-client/connect/AuthState.h"
#include "connect-client/connect/TokenRequest.h"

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

namespace
{
bool isTokenName(const std::string& name)
{
    return name == "access_token" || name == "refresh_token" || name == "id_token";
}

// Whether any member named like a token still holds something other than the redaction mark.
bool holdsToken(const web::json::value& json)
{
    if (!json.is_object())
    {
        return false;
    }
    for (const auto& member : json.as_object())
    {
        if (isTokenName(member.first) &&
            !(member.second.is_string() && member.second.as_string() == "<redacted>"))
        {
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto answer = fuzzsupport::jsonAnswer(data, size);
    if (!answer)
    {
        return 0;
    }
    const auto redacted = fuzzsupport::jsonAnswer(kvex::connect::redactedTokens(*answer));
    // (A number beyond a double's range is written as "inf", which no JSON reader takes back.)
    if (redacted && holdsToken(*redacted))
    {
        std::abort();
    }
    try
    {
        const auto token = kvex::connect::parseTokenResponse(*answer);
        // The session takes its refresh time from the answer's lifetime; any token time will do.
        (void)kvex::connect::computeRefreshTime(kvex::connect::systemTicks(), token.expires_in());
    }
    catch (const std::exception& error)
    {
        // An error text carries the answer only in its redacted form.
        if (holdsToken(*answer) && std::string(error.what()).find(answer->serialize()) != std::string::npos)
        {
            std::abort();
        }
    }
    return 0;
}
