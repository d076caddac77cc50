/*
 * Packs a QZ amplifier's family, presets and settings into one JSON document, stores it as
 * zlib-compressed text and turns such a file back into models. On the way out, contents builds the
 * document, and writeFile opens the target and lets writeStream compress into it. On the way in,
 * readStream inflates under a size cap and parses, and readChecked tests the result against the
 * family and counts its caller passes. Failures leave as exceptions, so a caller of readChecked
 * gets a complete backup or nothing.
 */
#include "backup/BackupFileQZ.h"

#include "events/SavePresetAsEvent.h"
#include "hid-host/QZMessageManager.h"
#include "messaging/CorvaneMessageTranslatorQZ.h"
#include "model/Device.h"
#include "model/GlobalSettingsModel.h"
#include "util/ISerializable.h"

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_streambuf.hpp>

#include <fstream>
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
        // A null envelope fails like an oversized one. The limit is inclusive: with maxMessageSize
        // at 4000, an encoded envelope of 4000 bytes passes and one of 4001 throws.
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
        // After the first short write nothing more is passed on, so the destination never gets
        // later bytes behind a gap.
        if (!*refused && destination->sputn(bytes, count) != count)
        {
            *refused = true;
        }
        return count;
    }

private:
    std::streambuf* destination;
    // Points at the caller's flag because Boost copies the sink into its chain: a flag held by
    // value would be set in the copy and lost. Both targets must outlive the chain.
    bool* refused;
};

// Collects inflated text and refuses to grow past the cap.
class CappedTextSink
{
public:
    using char_type = char;
    using category = io::sink_tag;

    explicit CappedTextSink(std::string& text)
        : text(&text)
    {
    }

    std::streamsize write(const char* bytes, std::streamsize count)
    {
        // Tested before appending, so the text never exceeds the cap however far a small file
        // would expand; reaching it exactly is allowed.
        if (text->size() + static_cast<size_t>(count) > BackupFileQZ::maxInflatedSize)
        {
            throw std::runtime_error("RestoreQZ backup inflates to more than " +
                                     std::to_string(BackupFileQZ::maxInflatedSize) + " bytes!");
        }
        text->append(bytes, static_cast<size_t>(count));
        return count;
    }

private:
    std::string* text;
};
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
        // This scope destroys the chain before refused is read. The compressor holds back output
        // until it is closed, so a refusal may come only with the last bytes.
        io::filtering_ostreambuf compressed;
        compressed.push(io::zlib_compressor(io::zlib_params(io::zlib::default_compression, io::zlib::deflated,
                                                            15, 8, io::zlib::default_strategy),
                                            bufferSize));
        compressed.push(CheckedSink(*destination, refused), bufferSize);
        // Counts uncompressed bytes taken by the chain, which is why it is compared with the
        // text's size and not with the size of the file.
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
    // Binary mode keeps newline translation away from the compressed bytes. Opening empties an
    // existing file at this path, before writeStream runs.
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
    std::string text;
    io::filtering_istreambuf inflated;
    // The 15 window bits match those writeStream compresses with; a smaller window here could not
    // read its output.
    inflated.push(io::zlib_decompressor(15, bufferSize));
    inflated.push(in, bufferSize);
    io::copy(inflated, CappedTextSink(text), bufferSize);
    // Text that is not JSON, empty text included, throws here.
    return nlohmann::json::parse(text);
}

// Returns exactly count entries. Slots the settings do not assign fall back to their own index and
// surplus ones are dropped: with count 4 and assigned 7, 2 the result is 7, 2, 2, 3. Values are
// not range-checked here; the callers do that.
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
    // Nothing but a full set of presets is accepted, so a partly loaded list never becomes a
    // backup document.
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
    // A missing family throws from at and a non-text one from get, before any preset is looked at.
    const interface::Device family =
        interface::conversions::string_to_family(json.at("family").get<std::string>());
    if (family != deviceFamily)
    {
        throw std::runtime_error("Product Family does not match. Cannot restore this backup.");
    }
    RestoredBackupQZ restored;
    // get_ref throws if presets is not an array, where iterating the plain value would also accept
    // an object or a single value.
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
        // Besides real preset indexes, -1 is accepted: with presetCount 60, values from -1 to 59
        // pass, while -2 and 60 throw.
        if (slot < -1 || slot >= static_cast<interface::AmpIndex>(presetCount))
        {
            throw std::runtime_error("Quick access slot does not name a preset. Cannot restore this backup.");
        }
    }
    return restored;
}

} // namespace kvex::sevo::backup
