/*
 * Installs a default spdlog logger whose sink stores each record twice, as separate fields and as
 * formatted text, and restores the former logger on destruction. The query methods all start from
 * a copy of the sink's list, so they can run while other threads still log. Nested captures must
 * be destroyed in reverse order of creation.
 */
#include "common/LogCapture.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace kvex::test
{

class LogCapture::RecordSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    struct Record
    {
        LogRecord record;
        std::string formatted;
    };

    // Takes the mutex that base_sink holds while it calls sink_it_, so a record is never read half
    // written. The result is a copy, which lets callers move strings out of it without emptying
    // the stored records.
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
        // The message's texts are views that last only for this call, so they are copied. The
        // function name is null when a record was logged without a source location, and becomes an
        // empty string.
        records_.push_back({{msg.level, msg.source.funcname != nullptr ? msg.source.funcname : "",
                             std::string(msg.payload.data(), msg.payload.size())},
                            std::string(formatted.data(), formatted.size())});
    }

    void flush_() override {}

private:
    std::vector<Record> records_;
};

LogCapture::LogCapture(const std::string& pattern)
    : sink_(std::make_shared<RecordSink>())
    , previous_(spdlog::default_logger())
{
    // The pattern is set before the logger is installed, so no record is formatted with another
    // one.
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
        // Strips the line end the formatter adds, whether "\n" or "\r\n": "info|x\r\n" becomes
        // "info|x". Line breaks inside the message stay.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> LogCapture::messages(spdlog::level::level_enum level) const
{
    std::vector<std::string> texts;
    for (auto& record : sink_->records())
    {
        // Levels rise with severity, so asking for warn also returns err and critical.
        if (record.record.level >= level)
        {
            texts.push_back(std::move(record.record.message));
        }
    }
    return texts;
}

std::string LogCapture::text() const
{
    std::string text;
    for (const auto& record : sink_->records())
    {
        text += record.formatted;
    }
    return text;
}

std::vector<LogRecord> LogCapture::records() const
{
    std::vector<LogRecord> all;
    for (auto& record : sink_->records())
    {
        all.push_back(std::move(record.record));
    }
    return all;
}

std::size_t LogCapture::count(const std::string& text) const
{
    const auto all = records();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const LogRecord& r) { return r.message == text; }));
}

std::size_t LogCapture::count(spdlog::level::level_enum level) const
{
    const auto all = records();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const LogRecord& r) { return r.level == level; }));
}

} // namespace kvex::test
