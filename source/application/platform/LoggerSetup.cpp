#include "application/platform/LoggerSetup.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace kvex::sevo::ui
{
namespace
{

// Creates the folder (and its parents) and makes the folder itself private to the user; a folder that
// is not ours, or a link, is refused rather than written into. Why it could not be used, or empty.
std::string preparePrivateDirectory(const std::filesystem::path& directory)
{
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
        return error.message();
    struct stat info
    {
    };
    if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return "not a folder of this user";
    if (::chmod(directory.c_str(), S_IRWXU) != 0)
        return std::strerror(errno);
    return {};
}

} // namespace

LoggerSetup::LoggerSetup()
    : LoggerSetup(defaultDirectory())
{
}

LoggerSetup::LoggerSetup(const std::filesystem::path& directory)
{
    std::shared_ptr<spdlog::sinks::sink> sink;
    // Said on standard error, since there is no log to say it in.
    if (const auto refusal = preparePrivateDirectory(directory); !refusal.empty())
    {
        std::fprintf(stderr, "%s: the log folder %s cannot be used (%s); logging to standard error\n",
                     AppInfo::applicationName().c_str(), directory.c_str(), refusal.c_str());
    }
    else
    {
        try
        {
            sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((directory / fileName).string(),
                                                                          maxFileBytes, maxFiles);
            usesFile_ = true;
        }
        catch (const spdlog::spdlog_ex& error)
        {
            std::fprintf(stderr, "%s: cannot open the log file: %s\n", AppInfo::applicationName().c_str(),
                         error.what());
        }
    }
    if (!sink)
        sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("", std::move(sink));
    // Records are few; each reaches the file at once, so none is lost when the program is killed.
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(std::move(logger));
}

std::filesystem::path LoggerSetup::defaultDirectory()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::filesystem::path(state) / AppInfo::applicationName();
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local" / "state" /
           AppInfo::applicationName();
}

} // namespace kvex::sevo::ui
