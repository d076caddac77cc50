#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport
{

struct LogRecord
{
    spdlog::level::level_enum level;
    std::string function;
    std::string message;
};

/// Replaces the default logger for the lifetime of the object and keeps every record.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;
    /// Records whose message equals text exactly.
    std::size_t count(const std::string& text) const;
    std::size_t count(spdlog::level::level_enum level) const;

private:
    struct Store
    {
        mutable std::mutex mutex;
        std::vector<LogRecord> records;
    };

    std::shared_ptr<Store> store;
    std::shared_ptr<spdlog::logger> previous;
};

} // namespace testsupport
