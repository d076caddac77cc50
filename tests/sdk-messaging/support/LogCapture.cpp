/*
 * Swaps spdlog's default logger for one that writes to a 64-record ring buffer, and puts the
 * former logger back on destruction.
 */
#include "support/LogCapture.h"

#include <spdlog/spdlog.h>

namespace kvex::test
{

LogCapture::LogCapture()
    : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64))
    , previous(spdlog::default_logger())
{
    sink->set_pattern("%l|%s|%!|%v");
    auto logger = std::make_shared<spdlog::logger>("", sink);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous);
}

std::vector<std::string> LogCapture::records() const
{
    auto lines = sink->last_formatted();
    // Formatted records carry the platform's line ending; stripping it lets callers compare plain
    // text.
    for (auto& line : lines)
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
    return lines;
}

} // namespace kvex::test
