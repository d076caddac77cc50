// Answers of the account service: the user-info document and the validated account id.
#include "ConnectFuzzSupport.h"
#include "FuzzSupport.h"

#include "connect-client/connect/ResponseReaders.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::silenceStandardStreams();
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The corpus bytes become one JSON answer that both readers get; input that gives none ends
    // the run early.
    const auto answer = fuzzsupport::jsonAnswer(data, size);
    if (!answer)
    {
        return 0;
    }
    try
    {
        (void)kvex::connect::parseUserInfo(*answer);
    }
    catch (const std::exception&)
    {
    }
    // A separate try block, so a document parseUserInfo refuses still reaches this reader;
    // std::exception counts as a refusal, other types escape.
    try
    {
        (void)kvex::connect::parseValidatedId(*answer);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
