/*
 * Models a device as a log of written reports and a timed queue of input reports, with faults that
 * can be armed on either path. hostWrite logs a report and passes it to the subclass, which
 * answers through queueInputReport; hostRead delivers that answer once its arrival time has come.
 * mutex_ guards the log, the queue, the pacing times and the fault settings. outputMutex_ is taken
 * before it and held for the whole write.
 */
#include "amp-sim/SimDevice.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace kvex::ampsim
{

SimDevice::SimDevice(DeviceIdentity identity)
    : identity_(std::move(identity))
{
}

SimDevice::~SimDevice() = default;

int SimDevice::hostWrite(const std::uint8_t* data, std::size_t length)
{
    // Held until onOutputReport returns, so a second writer waits for the first one's pacing and
    // handling. mutex_ is given up earlier, because the subclass calls back into methods that lock
    // it.
    std::unique_lock<std::mutex> output(outputMutex_);
    SimClock::time_point done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pluggedIn_)
        {
            setError(L"Device unplugged");
            return -1;
        }
        // Tested after the plug state, so a write to an unplugged device does not use up an armed
        // failure.
        if (failWrites_ > 0)
        {
            --failWrites_;
            setError(L"Simulated write error");
            return -1;
        }
        if (data == nullptr)
        {
            setError(L"Null buffer");
            return -1;
        }
        done = SimClock::now();
        // With the last write done at 10.0 ms, a write at 10.4 is done at 11.4 when frame-paced
        // and at 11.0 when only paced. After an idle spell the paced write is done at once, the
        // frame-paced one still takes its interval.
        if (framePaced_)
        {
            done = std::max(done, lastWriteDone_) + reportInterval;
        }
        else if (paced_)
        {
            done = std::max(done, lastWriteDone_ + reportInterval);
        }
        lastWriteDone_ = done;
        written_.emplace_back(data, data + length);
    }
    if (paced_ || framePaced_)
    {
        std::this_thread::sleep_until(done);
    }
    onOutputReport(Report(data, data + length));
    return static_cast<int>(length);
}

int SimDevice::hostRead(std::uint8_t* data, std::size_t length, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto deadline = SimClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Every wake-up runs all the checks again, so a spurious one does no harm and an unplugging or
    // a newly armed read error is noticed during the wait.
    for (bool first = true;; first = false)
    {
        if (!pluggedIn_)
        {
            setError(L"Device unplugged");
            return -1;
        }
        if (failReads_ > 0)
        {
            --failReads_;
            setError(L"Simulated read error");
            return -1;
        }
        const auto now = SimClock::now();
        if (!input_.empty() && input_.front().arrival <= now)
        {
            return readLocked(lock, data, length);
        }
        // Counted on the first pass only, so one read adds at most one however often it wakes.
        if (first && timeoutMs != 0)
        {
            ++waitedReads_;
        }
        if (timeoutMs >= 0 && now >= deadline)
        {
            return 0;
        }
        auto wakeAt = timeoutMs < 0 ? SimClock::time_point::max() : deadline;
        if (!input_.empty())
        {
            // No notification comes when a queued report falls due, so the wait itself must end at
            // that time.
            wakeAt = std::min(wakeAt, input_.front().arrival);
        }
        if (wakeAt == SimClock::time_point::max())
        {
            inputChanged_.wait(lock);
        }
        else
        {
            inputChanged_.wait_until(lock, wakeAt);
        }
    }
}

// The unnamed lock parameter shows that the caller must hold mutex_; input_ must not be empty. The
// report leaves the queue whole, so bytes beyond the delivered count are lost.
int SimDevice::readLocked(std::unique_lock<std::mutex>&, std::uint8_t* data, std::size_t length)
{
    Report report = std::move(input_.front().bytes);
    std::size_t count = std::min({length, report.size(), input_.front().deliver});
    input_.pop_front();
    // Zero means no cut is armed, so shortenNextRead(0) merely cancels an earlier one.
    if (shortRead_ > 0)
    {
        count = std::min(count, shortRead_);
        shortRead_ = 0;
    }
    if (count > 0)
    {
        std::memcpy(data, report.data(), count);
    }
    return static_cast<int>(count);
}

bool SimDevice::hostOpen()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pluggedIn_ && !refuseOpens_;
}

std::wstring SimDevice::lastError() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
}

// Needs mutex_ held by the caller, as lastError copies the text under it.
void SimDevice::setError(std::wstring text)
{
    lastError_ = std::move(text);
}

void SimDevice::queueInputReport(Report report, SimClock::duration delay)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto arrival = SimClock::now() + delay;
        // Reports leave in order: one queued later never overtakes an earlier one.
        if (framePaced_)
        {
            // Two reports queued at 5.0 ms on an idle device without delay arrive at 6.0 and 7.0
            // here, but at 5.0 and 6.0 when only paced.
            arrival = std::max(arrival, lastArrival_) + reportInterval;
        }
        else
        {
            arrival = std::max(arrival, paced_ ? lastArrival_ + reportInterval : lastArrival_);
        }
        lastArrival_ = arrival;
        input_.push_back(PendingReport{std::move(report), arrival});
        ++inputQueued_;
    }
    inputChanged_.notify_all();
}

std::size_t SimDevice::queuedInputCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return inputQueued_;
}

std::size_t SimDevice::pendingInputReports() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return input_.size();
}

std::size_t SimDevice::waitedReads() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return waitedReads_;
}

void SimDevice::clearInput()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // lastArrival_ stays, so later reports are still ordered and paced after the dropped ones.
    input_.clear();
}

std::vector<Report> SimDevice::writtenReports() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

std::size_t SimDevice::writtenCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return written_.size();
}

void SimDevice::clearWrittenReports()
{
    std::lock_guard<std::mutex> lock(mutex_);
    written_.clear();
}

void SimDevice::setPaced(bool paced)
{
    std::lock_guard<std::mutex> lock(mutex_);
    paced_ = paced;
}

void SimDevice::setFramePaced(bool framePaced)
{
    std::lock_guard<std::mutex> lock(mutex_);
    framePaced_ = framePaced;
}

bool SimDevice::paced() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return paced_;
}

void SimDevice::failReads(int count)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failReads_ = count;
    }
    // Wakes a waiting read so that it fails now and not at its timeout.
    inputChanged_.notify_all();
}

void SimDevice::failWrites(int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failWrites_ = count;
}

void SimDevice::shortenNextRead(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    shortRead_ = bytes;
}

void SimDevice::shortenLastQueuedReport(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!input_.empty())
    {
        // With 0 bytes the host's read uses up the report and returns 0, which looks just like a
        // timeout.
        input_.back().deliver = bytes;
    }
}

void SimDevice::refuseOpens(bool refuse)
{
    std::lock_guard<std::mutex> lock(mutex_);
    refuseOpens_ = refuse;
}

// Drops the unread reports and wakes a waiting read, which then returns -1. Nothing in this class
// sets pluggedIn_ back to true.
void SimDevice::unplug()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pluggedIn_ = false;
        input_.clear();
    }
    inputChanged_.notify_all();
}

bool SimDevice::pluggedIn() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pluggedIn_;
}

} // namespace kvex::ampsim
