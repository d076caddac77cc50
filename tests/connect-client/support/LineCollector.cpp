/*
 * Gathers lines handed to a callback, in arrival order, and wakes tests that block until an
 * expected line is there. The callback appends under the mutex and then notifies; both waits
 * search the whole collection each time they wake, so a line written before the wait began counts
 * too. The callback keeps a bare pointer to the collector, which must therefore outlive every copy
 * of it.
 */
#include "support/LineCollector.h"

#include <algorithm>
#include <chrono>

namespace kvex::test
{

std::function<void(const std::string&)> LineCollector::writer()
{
    return [this](const std::string& line)
    {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            lines_.push_back(line);
        }
        changed_.notify_all();
    };
}

std::vector<std::string> LineCollector::lines() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
}

bool LineCollector::waitFor(const std::string& line)
{
    std::unique_lock<std::mutex> guard(mutex_);
    // The bound only keeps a broken test from hanging.
    return changed_.wait_for(guard, std::chrono::seconds(30),
                             [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
}

bool LineCollector::waitForPrefix(const std::string& prefix, size_t count)
{
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, std::chrono::seconds(30),
                             [&]
                             {
                                 // rfind from position 0 can match only at the start of the line,
                                 // so the prefix is not searched for further in.
                                 return static_cast<size_t>(
                                            std::count_if(lines_.begin(), lines_.end(),
                                                          [&](const std::string& line)
                                                          { return line.rfind(prefix, 0) == 0; })) >= count;
                             });
}

} // namespace kvex::test
