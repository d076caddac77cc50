#pragma once

#include "application/assets/ResourceList.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvex::test
{

// Byte patterns under the names of the three firmware images, of the sizes of the real images.
class TestImages final : public sevo::ui::ResourceList
{
public:
    static constexpr std::size_t compactSize = 1895488;
    static constexpr std::size_t stageSize = 1893536;
    static constexpr std::size_t dovraSize = 1802848;

    explicit TestImages(bool withStage = true);

    int count() const override { return static_cast<int>(names.size()); }
    const char* nameAt(int index) const override { return names[static_cast<std::size_t>(index)].c_str(); }
    sevo::ui::ResourceView find(const char* name) const override;

    // A pattern that repeats only after many chunks, so a lost or repeated chunk shows.
    static std::vector<std::uint8_t> pattern(std::size_t size, int step);

private:
    void add(const std::string& name, std::size_t size, int step);

    std::vector<std::string> names;
    std::map<std::string, std::vector<char>> bytes;
};

} // namespace kvex::test
