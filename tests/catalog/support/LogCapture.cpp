/*
 * Swaps spdlog's default logger for one that writes to a ring buffer, and puts the previous one
 * back on destruction. The buffer holds 256 messages, so older ones are lost once more arrive.
 * Captures that overlap must end in reverse order, or a wrong logger is restored.
 */
#include "support/LogCapture.h"

namespace catalog_test
{

LogCapture::LogCapture()
    : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256))
    , previous_(spdlog::default_logger())
{
    auto logger = std::make_shared<spdlog::logger>("", sink_);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous_);
}

std::vector<std::string> LogCapture::lines(spdlog::level::level_enum level) const
{
    std::vector<std::string> texts;
    for (const spdlog::details::log_msg_buffer& message : sink_->last_raw())
    {
        if (message.level >= level)
        {
            // The payload is a view without a terminating zero, so its size is passed along.
            texts.emplace_back(message.payload.data(), message.payload.size());
        }
    }
    return texts;
}

} // namespace catalog_test
