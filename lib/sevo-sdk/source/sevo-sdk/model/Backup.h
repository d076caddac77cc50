#pragma once

#include <string>
#include <utility>

namespace kvex::sevo::model
{
class SevoDeviceModel;
} // namespace kvex::sevo::model

namespace kvex::sevo::backup
{

/// The writer of a backup file, handed to the device model for the amplifier's backup phase.
/// write runs on the model's worker and reports a failure by throwing a std::exception.
class Backup
{
public:
    explicit Backup(std::string path)
        : filePath(std::move(path))
    {
    }
    virtual ~Backup() = default;
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    virtual void write(model::SevoDeviceModel& model) = 0;

    const std::string& path() const { return filePath; }

private:
    std::string filePath;
};

} // namespace kvex::sevo::backup
