/*
 * Plays the receiving side of a firmware update. onOutputReport takes each report through fixed
 * steps: wait if it is held, count it, check it, arm a write error for the report after it, and
 * queue the acknowledgement. The checks move phase_ from idle through receiving to finished and
 * gather the bytes that the end command compares. Scripted faults alter the acknowledgement or the
 * host's write, not the outcome of the checks. The steps after the wait run under stateMutex_, and
 * the base's mutex_ is taken inside it.
 */
#include "amp-sim/UpdateModeDevice.h"

#include <algorithm>

namespace kvex::ampsim
{

namespace
{

constexpr std::uint8_t startCommand = 0x02;
constexpr std::uint8_t chunkCommand = 0x03;
constexpr std::uint8_t endCommand = 0x04;
constexpr std::uint8_t protocolByte = 0x03;
constexpr std::size_t headerSkippedOffset = 512;
constexpr std::size_t shortAckLength = 3;

const wchar_t* const headerSkippingProduct = L"Vuzurizo";

std::wstring defaultProductString(std::uint16_t productId)
{
    switch (productId)
    {
    case UpdateModeDevice::kestrinCompactId:
        return L"Kestrin QZ Compact Loader";
    case UpdateModeDevice::kestrinStageId:
        return L"Kestrin QZ Stage Loader";
    case UpdateModeDevice::dovraCompactId:
        return L"Dovra QZ Compact Loader";
    default:
        return L"Loader";
    }
}

bool zeroFrom(const Report& report, std::size_t first)
{
    // Clamping first to the report's size makes a start beyond the end an empty range, which
    // passes.
    return std::all_of(report.begin() + static_cast<std::ptrdiff_t>(std::min(first, report.size())),
                       report.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace

DeviceIdentity UpdateModeDevice::identityFor(std::uint16_t productId, std::wstring productString)
{
    DeviceIdentity identity;
    identity.productId = productId;
    identity.productString =
        productString.empty() ? defaultProductString(productId) : std::move(productString);
    identity.manufacturerString = L"Corvane";
    // The id is written in decimal: 0x33 gives UPD51.
    identity.serialNumber = L"UPD" + std::to_wstring(productId);
    return identity;
}

UpdateModeDevice::UpdateModeDevice(std::uint16_t productId, std::wstring productString)
    : SimDevice(identityFor(productId, std::move(productString)))
{
}

void UpdateModeDevice::injectFault(Fault fault, std::size_t report, SimClock::duration delay)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    faults_.push_back(ScriptedFault{fault, report, delay});
    // armWriteErrorFor arms a report while the one before it is handled. For the report due next
    // that moment has passed, and report 0 has none before it, so the failure is armed here.
    if (fault == Fault::writeError && report == reportsSeen_)
        failWrites(1);
}

void UpdateModeDevice::expectImage(std::vector<std::uint8_t> image)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    expectedImage_ = std::move(image);
    // An empty image is a valid expectation, so a flag and not the vector's size tells checkEnd to
    // compare.
    hasExpectedImage_ = true;
}

std::size_t UpdateModeDevice::imageOffset() const
{
    // The product string alone decides, whatever the product id.
    return identity().productString == headerSkippingProduct ? headerSkippedOffset : 0;
}

// Report numbers never start again, so a hold on one already handled has no effect. After
// releaseAllHolds new holds are ignored, which keeps a late call from blocking the host.
void UpdateModeDevice::holdReport(std::size_t report)
{
    std::lock_guard<std::mutex> lock(holdMutex_);
    if (!holdsEnded_)
        holdPoints_.insert(report);
}

void UpdateModeDevice::releaseHeldReport()
{
    std::lock_guard<std::mutex> lock(holdMutex_);
    // A release cannot be given in advance: with nothing held, the next armed report still sets
    // holding_ and waits.
    holding_ = false;
    holdChanged_.notify_all();
}

void UpdateModeDevice::releaseAllHolds()
{
    std::lock_guard<std::mutex> lock(holdMutex_);
    holdsEnded_ = true;
    holdPoints_.clear();
    holding_ = false;
    holdChanged_.notify_all();
}

bool UpdateModeDevice::holdingReport() const
{
    std::lock_guard<std::mutex> lock(holdMutex_);
    return holding_;
}

void UpdateModeDevice::waitWhileHeld()
{
    std::unique_lock<std::mutex> lock(holdMutex_);
    // Reports arrive one at a time (the base serialises them): the next index is the count so far.
    const auto point = holdPoints_.find(reportsSeen());
    if (point == holdPoints_.end())
        return;
    holdPoints_.erase(point);
    holding_ = true;
    // The wait gives up holdMutex_ so that another thread can release the report. stateMutex_ is
    // not held either, so the getters and injectFault stay usable during a hold.
    holdChanged_.wait(lock, [this] { return !holding_; });
}

std::vector<std::uint8_t> UpdateModeDevice::receivedBytes() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return received_;
}

std::size_t UpdateModeDevice::chunksReceived() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Includes chunks refused for their counter, length byte or padding, since checkChunk logs the
    // counter before testing it. The count can therefore exceed the received bytes divided by 32.
    return counters_.size();
}

std::vector<std::uint8_t> UpdateModeDevice::counters() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return counters_;
}

bool UpdateModeDevice::finished() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return phase_ == Phase::finished;
}

std::vector<std::string> UpdateModeDevice::protocolErrors() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return errors_;
}

std::size_t UpdateModeDevice::reportsSeen() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return reportsSeen_;
}

void UpdateModeDevice::onOutputReport(const Report& report)
{
    waitWhileHeld();
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Counted before the checks, so a refused report uses up a number too.
    const std::size_t index = reportsSeen_++;
    const std::uint8_t status = check(report);
    armWriteErrorFor(reportsSeen_);
    // A report too short to hold a command is acknowledged with command 0.
    acknowledge(report.size() > 1 ? report[1] : 0, status, index);
}

std::uint8_t UpdateModeDevice::check(const Report& report)
{
    // Must come first: the tests after it index the report without checking its size.
    if (report.size() != hostReportLength)
        return refuse("report of " + std::to_string(report.size()) + " bytes");
    if (report[0] != 0x00)
        return refuse("report number " + std::to_string(report[0]));
    if (report[2] != protocolByte)
        return refuse("protocol byte " + std::to_string(report[2]));
    switch (report[1])
    {
    case startCommand:
        if (!zeroFrom(report, 3))
            return refuse("start report not zero-padded");
        // A start is taken in any phase, so the host can begin again after a failed or finished
        // update. The recorded errors and the report numbering run on.
        phase_ = Phase::receiving;
        received_.clear();
        counters_.clear();
        nextCounter_ = 0;
        return statusOk;
    case chunkCommand:
        return checkChunk(report);
    case endCommand:
        if (!zeroFrom(report, 3))
            return refuse("end report not zero-padded");
        return checkEnd();
    default:
        return refuse("unknown command " + std::to_string(report[1]));
    }
}

std::uint8_t UpdateModeDevice::checkChunk(const Report& report)
{
    if (phase_ != Phase::receiving)
        return refuse("chunk without start");
    counters_.push_back(report[3]);
    // A refused chunk leaves nextCounter_ and received_ as they were, so the host can send it
    // again with the same counter.
    if (report[3] != nextCounter_)
        return refuse("chunk counter " + std::to_string(report[3]) + ", expected " +
                      std::to_string(nextCounter_));
    if (report[4] != chunkBytes)
        return refuse("chunk length byte " + std::to_string(report[4]));
    // The payload fills bytes 5 to 36, which leaves 37 to 55 to be zero.
    if (!zeroFrom(report, 5 + chunkBytes))
        return refuse("chunk report not zero-padded");
    received_.insert(received_.end(), report.begin() + 5, report.begin() + 5 + chunkBytes);
    // Wraps from 255 to 0: the last of 300 chunks carries counter 43.
    nextCounter_ = static_cast<std::uint8_t>(nextCounter_ + 1);
    return statusOk;
}

// Without an expected image, any end command in the receiving phase is accepted. A refused one
// leaves the phase as it is, so the host may still send chunks or another end.
std::uint8_t UpdateModeDevice::checkEnd()
{
    if (phase_ != Phase::receiving)
        return refuse("end without start");
    if (hasExpectedImage_)
    {
        const std::size_t offset = imageOffset();
        std::vector<std::uint8_t> expected;
        if (expectedImage_.size() > offset)
            expected.assign(expectedImage_.begin() + static_cast<std::ptrdiff_t>(offset),
                            expectedImage_.end());
        // The host sends whole chunks, so the expected bytes are zero-padded to a multiple of 32.
        // A 1000-byte image with offset 512 leaves 488 bytes, padded to 512.
        expected.resize((expected.size() + chunkBytes - 1) / chunkBytes * chunkBytes, 0);
        if (received_ != expected)
            return refuse("received image differs from the image from byte " + std::to_string(offset));
    }
    phase_ = Phase::finished;
    return statusOk;
}

std::uint8_t UpdateModeDevice::refuse(std::string reason)
{
    errors_.push_back(std::move(reason));
    return statusRefused;
}

void UpdateModeDevice::acknowledge(std::uint8_t command, std::uint8_t status, std::size_t reportIndex)
{
    SimClock::duration delay = SimClock::duration::zero();
    std::size_t length = reportSize;
    // All faults scripted for this report apply together: a short acknowledgement can also be
    // slow, the last delay wins, and silence beats the rest wherever it stands in the list.
    for (const auto& scripted : faults_)
    {
        if (scripted.report != reportIndex)
            continue;
        switch (scripted.fault)
        {
        case Fault::nack:
            // The checks have already run, so an accepted chunk stays accepted and sending it
            // again fails on the counter.
            status = statusRefused;
            break;
        case Fault::silence:
            return;
        case Fault::shortAck:
            length = shortAckLength;
            break;
        case Fault::slowAck:
            delay = scripted.delay;
            break;
        case Fault::writeError:
            break;
        }
    }
    Report ack(reportSize, 0);
    ack[0] = 0x00;
    ack[1] = command;
    ack[2] = protocolByte;
    ack[3] = status;
    ack.resize(length);
    queueInputReport(std::move(ack), delay);
}

// A write fails before its report reaches onOutputReport, so the failure has to be armed one
// report ahead. The failed write is not counted, and the host's next attempt takes the same
// number. failWrites sets the count and does not add to it, so two such faults on one report fail
// a single write.
void UpdateModeDevice::armWriteErrorFor(std::size_t reportIndex)
{
    for (const auto& scripted : faults_)
    {
        if (scripted.fault == Fault::writeError && scripted.report == reportIndex)
            failWrites(1);
    }
}

} // namespace kvex::ampsim
