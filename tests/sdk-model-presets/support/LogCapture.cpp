/*
 * Collects log output in memory by swapping spdlog's default logger for one that writes to a ring
 * buffer, and puts the earlier logger back on destruction.
 */
#include "support/LogCapture.h"

namespace testsupport
{

// Only the last 256 messages are kept.
LogCapture::LogCapture()
    : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256))
    , previous(spdlog::default_logger())
{
    sink->set_pattern("%l|%v");
    auto logger = std::make_shared<spdlog::logger>("", sink);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous);
}

std::vector<std::string> LogCapture::lines(spdlog::level::level_enum level) const
{
    std::vector<std::string> result;
    for (const std::string& line : sink->last_formatted())
    {
        // The level name stands before the first bar, so bars inside the message stay intact.
        const auto bar = line.find('|');
        const auto lineLevel = spdlog::level::from_str(line.substr(0, bar));
        if (lineLevel >= level)
        {
            std::string text = line.substr(bar + 1);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            {
                text.pop_back();
            }
            result.push_back(text);
        }
    }
    return result;
}

} // namespace testsupport
