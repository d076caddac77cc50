#include "backup/BackupFileQZ.h"

#include "model/GlobalSettingsModel.h"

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

void BackupFileQZ::writeFile(const std::string& path, const nlohmann::json& contents)
{
    const std::string text = contents.dump();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
    {
        throw std::runtime_error("BackupQZ could not open " + quoted(path) + " for writing!");
    }
    {
        io::filtering_ostreambuf compressed;
        compressed.push(io::zlib_compressor(io::zlib_params(io::zlib::default_compression, io::zlib::deflated,
                                                            15, 8, io::zlib::default_strategy),
                                            bufferSize));
        compressed.push(file, bufferSize);
        const auto written = compressed.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        io::close(compressed);
        if (written != static_cast<std::streamsize>(text.size()))
        {
            throw std::runtime_error("BackupQZ could not write " + quoted(path) + "!");
        }
    }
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
    std::string text;
    io::filtering_istreambuf inflated;
    inflated.push(io::zlib_decompressor(15, bufferSize));
    inflated.push(file, bufferSize);
    io::copy(inflated, CappedTextSink(text), bufferSize);
    return nlohmann::json::parse(text);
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

} // namespace kvex::sevo::backup
