#pragma once

#include <cstdint>
#include <string>

namespace kvex::sevo::model
{
class PresetListModel;
class GlobalSettingsModel;
} // namespace kvex::sevo::model

namespace kvex::sevo::backup
{

/// The writer of one backup file. The device model runs it on its worker with its own preset
/// list, settings and family once the amplifier has entered its backup phase; a failure is
/// reported by throwing a std::exception whose text the model publishes.
class Backup
{
public:
    explicit Backup(std::string path)
        : filePath(std::move(path))
    {
    }
    virtual ~Backup() = default;

    virtual void write(const model::PresetListModel& presets, const model::GlobalSettingsModel& settings,
                       std::int32_t family) = 0;

    const std::string& path() const { return filePath; }

private:
    std::string filePath;
};

} // namespace kvex::sevo::backup
