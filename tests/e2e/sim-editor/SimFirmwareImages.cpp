/*
 * Loads the known firmware images from a folder into memory once, at construction, and then serves
 * them by index or by resource name. The names and the bytes do not change afterwards, so the
 * pointers handed out stay good as long as this object lives.
 */
#include "sim-editor/SimFirmwareImages.h"

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kvex::sevo::test
{
namespace
{

constexpr std::array<const char*, 3> imageFiles{"kestrinqz_2_0_6.bin", "kestrinqz50_2_0_6.bin",
                                                "dovraqz_2_0_6.bin"};

// "kestrinqz_2_0_6.bin" is "kestrinqz_2_0_6_bin" in the resource table.
std::string resourceName(std::string file)
{
    for (auto& c : file)
        if (c == '.')
            c = '_';
    return file;
}

} // namespace

SimFirmwareImages::SimFirmwareImages(const std::filesystem::path& folder)
{
    for (const char* file : imageFiles)
    {
        const auto path = folder / file;
        std::ifstream stream(path, std::ios::binary);
        // A folder may hold just some of the images; a file that does not open is passed over.
        if (!stream)
            continue;
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<char> data((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        if (data.empty())
            throw std::runtime_error("the firmware image " + path.string() + " is empty");
        names_.push_back(resourceName(file));
        bytes_[names_.back()] = std::move(data);
    }
    if (names_.empty())
        throw std::runtime_error("no firmware image in " + folder.string());
}

const char* SimFirmwareImages::nameAt(int index) const
{
    return index >= 0 && index < count() ? names_[static_cast<std::size_t>(index)].c_str() : nullptr;
}

ui::ResourceView SimFirmwareImages::find(const char* name) const
{
    // A null name is caught first, since the lookup would build a std::string from it.
    const auto found = name != nullptr ? bytes_.find(name) : bytes_.end();
    if (found == bytes_.end())
        return {};
    return {found->second.data(), static_cast<int>(found->second.size())};
}

} // namespace kvex::sevo::test
