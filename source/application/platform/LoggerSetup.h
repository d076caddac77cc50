#pragma once

#include "application/support/AppInfo.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace kvex::sevo::ui
{

// Installs the program's one logger as spdlog's default: an unnamed logger whose only sink is a
// rotating file in the user's state folder (created 0700). The library's default level and pattern
// stay, so debug records are not written.
class LoggerSetup
{
public:
    static constexpr std::size_t maxFileBytes = 5 * 1024 * 1024;
    static constexpr std::size_t maxFiles = 3;
    static inline const std::string fileName = AppInfo::applicationName() + ".log";

    LoggerSetup();
    explicit LoggerSetup(const std::filesystem::path& directory);
    // Leaves the logger installed: records written while the program goes down still reach it.
    ~LoggerSetup() = default;

    LoggerSetup(const LoggerSetup&) = delete;
    LoggerSetup& operator=(const LoggerSetup&) = delete;

    // $XDG_STATE_HOME/<application name>, or ~/.local/state/<application name>.
    static std::filesystem::path defaultDirectory();
    // False when the folder could not be made private; the logger then writes to standard error.
    bool usesFile() const { return usesFile_; }

private:
    bool usesFile_ = false;
};

} // namespace kvex::sevo::ui
