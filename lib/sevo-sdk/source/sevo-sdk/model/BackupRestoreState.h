#pragma once

#include <cstdint>
#include <string>

namespace kvex::sevo::interface
{

/// Progress of a backup or a restore; message holds a failure's text and is empty otherwise.
struct BackupRestoreState
{
    static constexpr std::int32_t backup = 0;
    static constexpr std::int32_t restore = 1;

    static constexpr std::int32_t started = 0;
    static constexpr std::int32_t succeeded = 1;
    static constexpr std::int32_t failed = 2;

    std::int32_t operation = backup;
    std::int32_t status = started;
    std::string message;

    bool operator==(const BackupRestoreState& other) const
    {
        return operation == other.operation && status == other.status && message == other.message;
    }
    bool operator!=(const BackupRestoreState& other) const { return !(*this == other); }
};

} // namespace kvex::sevo::interface
