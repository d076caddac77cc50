#pragma once

#include "amp-sim/DeviceIdentity.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::ampsim
{

using Report = std::vector<std::uint8_t>;
using SimClock = std::chrono::steady_clock;

// One simulated HID device at the report level: the host's reads and writes arrive here through the
// hidapi shim. Subclasses give the reports their meaning (onOutputReport) and answer by queueing input
// reports. Faults at this level: read and write errors, short reads, unplugging, refused opens.
class SimDevice
{
public:
    static constexpr std::size_t reportSize = 64;
    // A full-speed interrupt endpoint moves at most one report per frame each way.
    static constexpr std::chrono::milliseconds reportInterval{1};

    explicit SimDevice(DeviceIdentity identity);
    virtual ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    const DeviceIdentity& identity() const { return identity_; }
    // The bus assigns the path on attach, before any host can see the device.
    void assignPath(std::string path) { identity_.path = std::move(path); }

    // Host side, called by the hidapi shim. Results follow hidapi: bytes moved, 0 for no data, -1 on error.
    int hostWrite(const std::uint8_t* data, std::size_t length);
    int hostRead(std::uint8_t* data, std::size_t length, int timeoutMs);
    bool hostOpen();
    std::wstring lastError() const;

    // Device side: an input report for the host, available after the delay (and, when paced, no sooner
    // than one report interval after the previous one).
    void queueInputReport(Report report, SimClock::duration delay = SimClock::duration::zero());
    std::size_t pendingInputReports() const;
    // Host reads that asked to wait and found no report ready: each one sat in the read's time-out.
    std::size_t waitedReads() const;
    // Every input report ever queued for the host.
    std::size_t queuedInputCount() const;
    void clearInput();

    // Every report the host wrote successfully, in order.
    std::vector<Report> writtenReports() const;
    std::size_t writtenCount() const;
    void clearWrittenReports();

    void setPaced(bool paced);
    bool paced() const;
    // One report per frame, as the bus moves them: each written report takes a whole interval, and
    // each input report becomes readable one interval after the later of its queueing and the
    // previous input report. So an answer's first report comes one frame after the request's last,
    // and a one-request-at-a-time exchange can take no less than its reports times the interval.
    void setFramePaced(bool framePaced);

    // Faults.
    void failReads(int count);
    void failWrites(int count);
    // The next read that finds a report delivers only its first `bytes` bytes (the rest is lost).
    void shortenNextRead(std::size_t bytes);
    // The report queued last is delivered cut to its first `bytes` bytes.
    void shortenLastQueuedReport(std::size_t bytes);
    void refuseOpens(bool refuse);
    void unplug();
    bool pluggedIn() const;

protected:
    // Called for each report the host wrote, one at a time, without the device's lock held.
    virtual void onOutputReport(const Report& report) = 0;

private:
    struct PendingReport
    {
        Report bytes;
        SimClock::time_point arrival;
        std::size_t deliver = std::numeric_limits<std::size_t>::max();
    };

    int readLocked(std::unique_lock<std::mutex>& lock, std::uint8_t* data, std::size_t length);
    void setError(std::wstring text);

    DeviceIdentity identity_;
    mutable std::mutex mutex_;
    std::condition_variable inputChanged_;
    std::deque<PendingReport> input_;
    std::vector<Report> written_;
    SimClock::time_point lastArrival_{};
    SimClock::time_point lastWriteDone_{};
    std::wstring lastError_;
    bool paced_ = false;
    bool framePaced_ = false;
    bool pluggedIn_ = true;
    bool refuseOpens_ = false;
    int failReads_ = 0;
    int failWrites_ = 0;
    std::size_t shortRead_ = 0;
    std::size_t inputQueued_ = 0;
    std::size_t waitedReads_ = 0;
    // Serialises onOutputReport so subclasses see the host's reports one at a time.
    std::mutex outputMutex_;
};

} // namespace kvex::ampsim
