/*
 * Swaps a ring buffer logger in as spdlog's default and puts the previous one back on destruction;
 * only the latest 256 records are kept.
 */
#include "support/LogCapture.h"

#include <spdlog/spdlog.h>

namespace kvex::test
{

LogCapture::LogCapture()
    : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256))
    , previous_(spdlog::default_logger())
{
    sink_->set_pattern("%l|%v");
    auto logger = std::make_shared<spdlog::logger>("capture", sink_);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous_);
}

std::vector<std::string> LogCapture::lines() const
{
    auto lines = sink_->last_formatted();
    for (auto& line : lines)
    {
        // The formatter ends each record with a line break, which would spoil exact comparisons.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
    }
    return lines;
}

} // namespace kvex::test
