#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport
{

/// Replaces the default logger for the lifetime of the object and keeps the message texts.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Message texts (no pattern decoration) logged at or above `level`.
    std::vector<std::string> lines(spdlog::level::level_enum level = spdlog::level::trace) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
    std::shared_ptr<spdlog::logger> previous;
};

} // namespace testsupport
