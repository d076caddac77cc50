/*
 * Captures what goes through spdlog's default logger into a store that the capture object and its
 * sink share. Logging threads append to the store, and the queries work on a copy taken under the
 * store's mutex. The previous logger comes back on destruction, so nested captures must end in
 * reverse order.
 */
#include "common/LogRecords.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <utility>

namespace testsupport
{
namespace
{

// Holds shared ownership of the store, so a logger still referenced elsewhere can write after the
// capture object is gone.
template <class Store>
class CaptureSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    explicit CaptureSink(std::shared_ptr<Store> store)
        : store(std::move(store))
    {
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        LogRecord record{msg.level, msg.source.funcname ? msg.source.funcname : "",
                         std::string(msg.payload.data(), msg.payload.size())};
        // The sink's own mutex is already held here and the store's is taken second. Readers take
        // just the store's, so the two cannot deadlock.
        std::lock_guard<std::mutex> lock(store->mutex);
        store->records.push_back(std::move(record));
    }
    void flush_() override {}

private:
    std::shared_ptr<Store> store;
};

} // namespace

LogCapture::LogCapture()
    : store(std::make_shared<Store>())
    , previous(spdlog::default_logger())
{
    auto logger = std::make_shared<spdlog::logger>("", std::make_shared<CaptureSink<Store>>(store));
    // Trace lets every level through, since a new logger would otherwise drop messages below info.
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture()
{
    spdlog::set_default_logger(previous);
}

std::vector<LogRecord> LogCapture::records() const
{
    std::lock_guard<std::mutex> lock(store->mutex);
    return store->records;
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

} // namespace testsupport
