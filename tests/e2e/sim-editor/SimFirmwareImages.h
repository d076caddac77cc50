#pragma once

#include "application/assets/ResourceList.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kvex::sevo::test
{

// Firmware images for the test editor, read from a folder laid out as a build's SEVO_FIRMWARE_DIR
// ("kestrinqz_2_0_6.bin" and so on), under the names the resource table gives them
// ("kestrinqz_2_0_6_bin"). The production editor carries none; flows hand these in through the seed.
class SimFirmwareImages final : public ui::ResourceList
{
public:
    // Throws std::runtime_error for a folder that holds none of the images, or an empty image.
    explicit SimFirmwareImages(const std::filesystem::path& folder);

    int count() const override { return static_cast<int>(names_.size()); }
    const char* nameAt(int index) const override;
    ui::ResourceView find(const char* name) const override;

private:
    std::vector<std::string> names_;
    std::map<std::string, std::vector<char>> bytes_;
};

} // namespace kvex::sevo::test
