#include "common/LogCapture.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace kvex::test
{

// Keeps all records rather than the last few, so that a test asserting that something was never
// logged cannot pass because the record was pushed out.
class LogCapture::RecordSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    struct Record
    {
        spdlog::level::level_enum level;
        std::string formatted;
        std::string message;
    };

    std::vector<Record> records()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return records_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        records_.push_back({msg.level, std::string(formatted.data(), formatted.size()),
                            std::string(msg.payload.data(), msg.payload.size())});
    }

    void flush_() override {}

private:
    std::vector<Record> records_;
};

LogCapture::LogCapture(const std::string& pattern)
    : sink_(std::make_shared<RecordSink>())
    , previous_(spdlog::default_logger())
{
    sink_->set_pattern(pattern);
    auto logger = std::make_shared<spdlog::logger>("", sink_);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous_);
}

std::vector<std::string> LogCapture::lines() const
{
    std::vector<std::string> lines;
    for (auto& record : sink_->records())
    {
        std::string line = std::move(record.formatted);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> LogCapture::messages(spdlog::level::level_enum level) const
{
    std::vector<std::string> texts;
    for (auto& record : sink_->records())
    {
        if (record.level >= level)
            texts.push_back(std::move(record.message));
    }
    return texts;
}

std::string LogCapture::text() const
{
    std::string text;
    for (const auto& record : sink_->records())
        text += record.formatted;
    return text;
}

} // namespace kvex::test
