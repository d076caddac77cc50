#pragma once

#include <spdlog/common.h>
#include <spdlog/logger.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{

struct LogRecord
{
    spdlog::level::level_enum level;
    std::string function;
    std::string message;
};

// Replaces spdlog's default logger while alive and keeps every record logged meanwhile (all of
// them, so that a test asserting that something was never logged cannot pass because the record
// was pushed out). Records from any thread are kept.
class LogCapture
{
public:
    // The pattern formats what lines() and text() give back, e.g. "%l|%s|%!|%v".
    explicit LogCapture(const std::string& pattern = "%l|%v");
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // One formatted record per entry, oldest first, without the line end.
    std::vector<std::string> lines() const;

    // The message texts alone, without the pattern's decoration, at or above a level.
    std::vector<std::string> messages(spdlog::level::level_enum level = spdlog::level::trace) const;

    // Every formatted record with its line end, run together.
    std::string text() const;

    // Level, logging function and message text of every record, oldest first.
    std::vector<LogRecord> records() const;
    // Records whose message equals text exactly.
    std::size_t count(const std::string& text) const;
    // Records at exactly this level.
    std::size_t count(spdlog::level::level_enum level) const;

private:
    class RecordSink;

    std::shared_ptr<RecordSink> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

} // namespace kvex::test
