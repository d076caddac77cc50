// The URL the browser hands back after sign-in: the URI itself, its query's pairs, their decoded
// texts and the error text shown for a refused sign-in.
#include "FuzzSupport.h"

#include "connect-client/connect/RedirectQuery.h"

#include <cpprest/base_uri.h>
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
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
    const std::string url(reinterpret_cast<const char*>(data), size);
    // The query splitter also sees text no URI parser has checked.
    for (const auto& [name, value] : kvex::connect::splitRedirectQuery(url))
    {
        try
        {
            (void)kvex::connect::decodeQueryText(value);
        }
        catch (const std::exception&)
        {
        }
    }
    try
    {
        const web::uri uri(url);
        (void)kvex::connect::describeAuthError(uri);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
