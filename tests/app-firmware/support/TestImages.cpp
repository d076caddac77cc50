/*
 * Builds named images in memory. find() returns a view into that storage, valid while the object
 * lives, or a default view for an unknown name.
 */
#include "support/TestImages.h"

namespace kvex::test
{

TestImages::TestImages(bool withStage)
{
    add("kestrinqz_2_0_6_bin", compactSize, 3);
    if (withStage)
        add("kestrinqz50_2_0_6_bin", stageSize, 5);
    add("dovraqz_2_0_6_bin", dovraSize, 7);
}

sevo::ui::ResourceView TestImages::find(const char* name) const
{
    const auto found = bytes.find(name);
    if (found == bytes.end())
        return {};
    return {found->second.data(), static_cast<int>(found->second.size())};
}

std::vector<std::uint8_t> TestImages::pattern(std::size_t size, int step)
{
    std::vector<std::uint8_t> data(size);
    // Adding i / 251 keeps the bytes from repeating every 256: with step 3, byte 0 is 0 but byte
    // 256 is 769 & 0xFF = 1, so a misplaced block shows.
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>((i * static_cast<std::size_t>(step) + i / 251) & 0xFF);
    return data;
}

void TestImages::add(const std::string& name, std::size_t size, int step)
{
    names.push_back(name);
    const auto data = pattern(size, step);
    bytes[name] = std::vector<char>(data.begin(), data.end());
}

} // namespace kvex::test
