// A preset document from the amplifier, the clipboard or a backup, read for either QZ family; what it
// writes must read back and write the same text again.
#include "FuzzSupport.h"

#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/SignalChainModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <nlohmann/json.hpp>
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

// The first byte picks the family; the rest is the document's text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kvex::sevo::model::SignalChainModel;
    namespace device = kvex::sevo::interface;
    if (size == 0)
    {
        return 0;
    }
    const std::int32_t family = (data[0] & 1) == 0 ? device::KestrinQZ : device::DovraQZ;
    const nlohmann::json document =
        nlohmann::json::parse(data + 1, data + size, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded())
    {
        return 0;
    }
    std::string written;
    try
    {
        const SignalChainModel preset(document, family);
        written = kvex::toJsonString(preset);
    }
    catch (const std::exception&)
    {
        // A refused document; the reader must only not crash.
        return 0;
    }
    std::string again;
    try
    {
        const SignalChainModel reread(nlohmann::json::parse(written), family);
        again = kvex::toJsonString(reread);
    }
    catch (const std::exception&)
    {
        // What the model wrote itself must read back.
        std::abort();
    }
    if (again != written)
    {
        std::abort();
    }
    return 0;
}
