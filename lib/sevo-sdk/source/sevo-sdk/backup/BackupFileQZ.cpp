#include "sevo-sdk/backup/BackupFileQZ.h"

#include "hid-host/QZMessageManager.h"
#include "sevo-sdk/events/SavePresetAsEvent.h"
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/GlobalSettingsModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_streambuf.hpp>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>

namespace kvex::sevo::backup
{

namespace
{
namespace io = boost::iostreams;

constexpr std::streamsize bufferSize = 4096;

std::string quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// Every preset goes to the amplifier in one envelope; one the link cannot carry would stop a
// restore half-way, with part of the amplifier's presets already overwritten.
void checkEnvelopeSizes(const std::vector<model::SignalChainModel>& presets)
{
    const messaging::CorvaneMessageTranslatorQZ translator;
    for (size_t slot = 0; slot < presets.size(); ++slot)
    {
        const events::SavePresetAsEvent save(slot, kvex::toJsonString(presets[slot]), false);
        const auto envelope = translator.eventToCorvaneMessage(save);
        if (!envelope || envelope->ByteSizeLong() > kvex::QZMessageManager::maxMessageSize)
        {
            throw std::runtime_error("Preset " + std::to_string(slot + 1) +
                                     " is too large to send to the amplifier. Cannot restore this backup.");
        }
    }
}

std::string presetCountError(size_t found, size_t required)
{
    return "Did not retrieve correct number of presets. Found " + std::to_string(found) + ", require " +
           std::to_string(required) + "!";
}

// Hands the compressed bytes to the destination and notes when it takes fewer than it was given (a
// full disk). It always reports every byte as taken: the compressor treats a short count as "try
// again" and would retry the refused bytes for ever.
class CheckedSink
{
public:
    using char_type = char;
    using category = io::sink_tag;

    CheckedSink(std::streambuf& destination, bool& refused)
        : destination(&destination)
        , refused(&refused)
    {
    }

    std::streamsize write(const char* bytes, std::streamsize count)
    {
        if (!*refused && destination->sputn(bytes, count) != count)
        {
            *refused = true;
        }
        return count;
    }

private:
    std::streambuf* destination;
    bool* refused;
};

// The zlib stream's state, ended however the reading ends.
class Inflater
{
public:
    Inflater()
    {
        const int result = inflateInit2(&stream, 15);
        if (result == Z_MEM_ERROR)
        {
            throw std::bad_alloc();
        }
        if (result != Z_OK)
        {
            throw io::zlib_error(result);
        }
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream stream{};
};

// The whole zlib stream (RFC 1950) inflated, refused once it grows past the cap. Errors are the
// stream library's: zlib_error for a damaged or cut-off stream, bad_alloc when zlib runs out of
// memory. Bytes after the end of the stream are not read. zlib is driven directly: through a
// stream filter chain every inflated byte was copied twice more, which cost more than inflating.
std::string inflateCapped(std::istream& in)
{
    constexpr size_t chunk = 64 * 1024;
    std::unique_ptr<char[]> input(new char[chunk]);
    std::unique_ptr<char[]> output(new char[chunk]);
    Inflater inflater;
    z_stream& stream = inflater.stream;
    std::string text;
    bool inputEnded = false;
    for (;;)
    {
        if (stream.avail_in == 0 && !inputEnded)
        {
            in.read(input.get(), static_cast<std::streamsize>(chunk));
            stream.next_in = reinterpret_cast<Bytef*>(input.get());
            stream.avail_in = static_cast<uInt>(in.gcount());
            inputEnded = stream.avail_in == 0;
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.get());
        stream.avail_out = static_cast<uInt>(chunk);
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        const size_t produced = chunk - stream.avail_out;
        if (text.size() + produced > BackupFileQZ::maxInflatedSize)
        {
            throw std::runtime_error("RestoreQZ backup inflates to more than " +
                                     std::to_string(BackupFileQZ::maxInflatedSize) + " bytes!");
        }
        text.append(output.get(), produced);
        if (result == Z_STREAM_END)
        {
            return text;
        }
        if (result == Z_MEM_ERROR)
        {
            throw std::bad_alloc();
        }
        // No progress is possible only once the input has run out: the stream was cut off.
        if (result == Z_BUF_ERROR ? inputEnded : result != Z_OK)
        {
            throw io::zlib_error(result);
        }
    }
}
} // namespace

void BackupFileQZ::writeStream(std::ostream& out, const nlohmann::json& contents, const std::string& path)
{
    std::streambuf* destination = out.rdbuf();
    if (destination == nullptr)
    {
        throw std::runtime_error("BackupQZ could not write " + quoted(path) + "!");
    }
    const std::string text = contents.dump();
    bool refused = false;
    std::streamsize written = 0;
    {
        io::filtering_ostreambuf compressed;
        compressed.push(io::zlib_compressor(io::zlib_params(io::zlib::default_compression, io::zlib::deflated,
                                                            15, 8, io::zlib::default_strategy),
                                            bufferSize));
        compressed.push(CheckedSink(*destination, refused), bufferSize);
        written = compressed.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        io::close(compressed);
    }
    // The compressor writes to the stream's buffer directly, so a refused write leaves no mark on the
    // stream itself: only the counts tell.
    if (refused || written != static_cast<std::streamsize>(text.size()))
    {
        throw std::runtime_error("BackupQZ could not write " + quoted(path) + "!");
    }
}

void BackupFileQZ::writeFile(const std::string& path, const nlohmann::json& contents)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
    {
        throw std::runtime_error("BackupQZ could not open " + quoted(path) + " for writing!");
    }
    writeStream(file, contents, path);
    file.close();
    // A full disk shows only here; a partial file must not pass for a backup.
    if (file.fail())
    {
        throw std::runtime_error("BackupQZ could not write " + quoted(path) + "!");
    }
}

nlohmann::json BackupFileQZ::readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        throw std::runtime_error("RestoreQZ could not open " + quoted(path) + " for reading!");
    }
    return readStream(file);
}

nlohmann::json BackupFileQZ::readStream(std::istream& in)
{
    return nlohmann::json::parse(inflateCapped(in));
}

std::vector<interface::AmpIndex> BackupFileQZ::readQASlots(size_t count, const nlohmann::json& settings)
{
    model::GlobalSettingsModel model;
    model.deserialize(settings);
    const auto assigned = model.qaSlots();
    std::vector<interface::AmpIndex> slots;
    for (size_t i = 0; i < count; ++i)
    {
        slots.push_back(i < assigned.size() ? static_cast<interface::AmpIndex>(assigned[i])
                                            : static_cast<interface::AmpIndex>(i));
    }
    return slots;
}

nlohmann::json BackupFileQZ::contents(int32_t family, const std::vector<model::SignalChainModel>& presets,
                                      const model::GlobalSettingsModel& settings)
{
    nlohmann::json result;
    result["family"] = interface::conversions::family_to_string(family);
    if (presets.size() != backupPresetCount)
    {
        throw std::runtime_error(presetCountError(presets.size(), backupPresetCount));
    }
    auto& presetsJson = result["presets"] = nlohmann::json::array();
    for (const auto& preset : presets)
    {
        nlohmann::json presetJson;
        preset.serialize(presetJson);
        presetsJson.push_back(std::move(presetJson));
    }
    nlohmann::json settingsJson;
    settings.serialize(settingsJson);
    result["settings"] = std::move(settingsJson);
    return result;
}

RestoredBackupQZ BackupFileQZ::readChecked(const std::string& path, int32_t deviceFamily, size_t presetCount,
                                           size_t qaSlotCount)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
    {
        throw std::runtime_error("RestoreQZ could not open " + quoted(path) + " for reading!");
    }
    return readChecked(file, deviceFamily, presetCount, qaSlotCount);
}

RestoredBackupQZ BackupFileQZ::readChecked(std::istream& in, int32_t deviceFamily, size_t presetCount,
                                           size_t qaSlotCount)
{
    const nlohmann::json json = readStream(in);
    const interface::Device family =
        interface::conversions::string_to_family(json.at("family").get<std::string>());
    if (family != deviceFamily)
    {
        throw std::runtime_error("Product Family does not match. Cannot restore this backup.");
    }
    RestoredBackupQZ restored;
    for (const auto& presetJson : json.at("presets").get_ref<const nlohmann::json::array_t&>())
    {
        restored.presets.emplace_back(presetJson, family);
    }
    if (restored.presets.size() != presetCount)
    {
        throw std::runtime_error(presetCountError(restored.presets.size(), presetCount));
    }
    checkEnvelopeSizes(restored.presets);
    restored.qaSlots = readQASlots(qaSlotCount, json.at("settings"));
    for (const interface::AmpIndex slot : restored.qaSlots)
    {
        if (slot < -1 || slot >= static_cast<interface::AmpIndex>(presetCount))
        {
            throw std::runtime_error("Quick access slot does not name a preset. Cannot restore this backup.");
        }
    }
    return restored;
}

} // namespace kvex::sevo::backup
