#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::test
{

// Collects lines written from any thread and lets a test wait for one.
class LineCollector
{
public:
    std::function<void(const std::string&)> writer();
    std::vector<std::string> lines() const;
    // Waits until a line equal to the given one has been written; false if it never is.
    bool waitFor(const std::string& line);
    // Waits until count lines beginning with the prefix have been written; false if they never are.
    bool waitForPrefix(const std::string& prefix, size_t count = 1);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

} // namespace kvex::test
