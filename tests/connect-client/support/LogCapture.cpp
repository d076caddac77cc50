/*
 * Swaps spdlog's default logger for one that writes into a string stream, and puts the earlier one
 * back on destruction.
 */
#include "support/LogCapture.h"

namespace kvex::test
{

LogCapture::LogCapture()
    : previous_(spdlog::default_logger())
    , sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_, true))
{
    auto logger = std::make_shared<spdlog::logger>("", sink_);
    // Level and message only, without a timestamp.
    logger->set_pattern("%l %v");
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous_);
}

std::string LogCapture::text() const
{
    sink_->flush();
    return stream_.str();
}

} // namespace kvex::test
