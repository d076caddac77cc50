#pragma once

#include "amp-sim/SimDevice.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kvex::ampsim
{

// An amplifier in firmware-update mode: it takes a start command, numbered 32-byte chunks and an
// end command (56-byte reports) and acknowledges each with a 64-byte report whose byte 3 is the
// status (0 success). It checks every report (length, report number, counter, length byte, zero
// padding) and, given the image the host meant to send, that the received bytes are that image from
// the model's offset on. A report that breaks a rule is refused (status 1) and the reason recorded.
class UpdateModeDevice final : public SimDevice
{
public:
    static constexpr std::uint16_t kestrinCompactId = 0x33;
    static constexpr std::uint16_t kestrinStageId = 0x35;
    static constexpr std::uint16_t dovraCompactId = 0x34;
    static constexpr std::size_t hostReportLength = 56;
    static constexpr std::size_t chunkBytes = 32;
    static constexpr std::uint8_t statusOk = 0;
    static constexpr std::uint8_t statusRefused = 1;

    // What the host's reports do to the acknowledgement of one of them.
    enum class Fault
    {
        nack,       // acknowledged with status 1
        silence,    // never acknowledged
        shortAck,   // acknowledged with a 3-byte report that stops before the status
        slowAck,    // acknowledged after the fault's delay
        writeError, // the host's write of that report fails
    };

    // Reports are numbered in the order the host sends them: the start is 0, chunk k is k + 1, the end
    // of an image of n chunks is n + 1.
    static constexpr std::size_t startReport() { return 0; }
    static constexpr std::size_t chunkReport(std::size_t chunk) { return chunk + 1; }
    static constexpr std::size_t endReport(std::size_t chunks) { return chunks + 1; }

    static DeviceIdentity identityFor(std::uint16_t productId, std::wstring productString = {});

    explicit UpdateModeDevice(std::uint16_t productId, std::wstring productString = {});

    void injectFault(Fault fault, std::size_t report, SimClock::duration delay = SimClock::duration::zero());
    // The image the host is meant to write; the end command is refused when the received bytes differ.
    void expectImage(std::vector<std::uint8_t> image);
    // Leading image bytes this model does not receive (512 for the "Vuzurizo" loader).
    std::size_t imageOffset() const;

    // The host's write of report `report` (numbered as above) does not return until
    // releaseHeldReport: the update stands still there for as long as a test needs, with no
    // acknowledgement time-out running. Several reports may be armed; each holds once.
    void holdReport(std::size_t report);
    // Lets the report held now go on; armed reports still to come stay armed.
    void releaseHeldReport();
    // Lets every held and armed report go, for good.
    void releaseAllHolds();
    // Whether a write of the host waits in holdReport's hold now.
    bool holdingReport() const;

    // Chunk payloads received since the last start, in order.
    std::vector<std::uint8_t> receivedBytes() const;
    std::size_t chunksReceived() const;
    // Chunk counters as the host sent them.
    std::vector<std::uint8_t> counters() const;
    bool finished() const;
    std::vector<std::string> protocolErrors() const;
    std::size_t reportsSeen() const;

protected:
    void onOutputReport(const Report& report) override;

private:
    struct ScriptedFault
    {
        Fault fault;
        std::size_t report;
        SimClock::duration delay;
    };

    enum class Phase
    {
        idle,
        receiving,
        finished,
    };

    void waitWhileHeld();
    std::uint8_t check(const Report& report);
    std::uint8_t checkChunk(const Report& report);
    std::uint8_t checkEnd();
    std::uint8_t refuse(std::string reason);
    void acknowledge(std::uint8_t command, std::uint8_t status, std::size_t reportIndex);
    void armWriteErrorFor(std::size_t reportIndex);

    mutable std::mutex stateMutex_;
    std::vector<ScriptedFault> faults_;
    std::vector<std::uint8_t> expectedImage_;
    bool hasExpectedImage_ = false;
    Phase phase_ = Phase::idle;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> counters_;
    std::uint8_t nextCounter_ = 0;
    std::vector<std::string> errors_;
    std::size_t reportsSeen_ = 0;

    // Taken before stateMutex_, never under it.
    mutable std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    std::set<std::size_t> holdPoints_;
    bool holding_ = false;
    bool holdsEnded_ = false;
};

} // namespace kvex::ampsim
