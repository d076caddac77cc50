#pragma once

#include "amp-sim/NormalModeDevice.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kvex::ampsim
{

// The amplifier at the message level: 60 preset slots holding preset documents, the current preset,
// audition state, USB gain and quick-access slots. Each request gets zero or more NOT_LAST_ACK answers
// and one IS_LAST_ACK answer; reports can be sent unasked. Scripts make it silent, late, or answer with
// the wrong kind. Slots are counted from 1 throughout, as on the wire.
class SimAmplifier : public NormalModeDevice
{
public:
    static constexpr int presetCount = 60;
    using ParameterValue = std::variant<float, std::int32_t, std::string, bool>;
    using Answer = std::vector<CorvaneMessageQZ>;
    // Given a request, the answer to send instead of the usual one (the state still changes as usual);
    // none keeps the usual answer.
    using Script = std::function<std::optional<Answer>(const CorvaneMessageQZ& request)>;
    // How the commands that change the current preset or the slots as a whole are answered
    // (loading, setting, auditioning, storing, clearing, moving and swapping presets): with the
    // reports that follow the change, or with the final answer alone, as the message tables
    // promise no more. The state changes the same in both.
    enum class ReplyMode
    {
        reportsBack,
        acknowledgesOnly,
    };

    explicit SimAmplifier(std::uint16_t productId = kestrinCompact);

    // The empty preset of this amplifier's family (the built-in one), as every slot holds it at
    // first and a cleared slot holds it again.
    static std::string emptyPreset(std::uint16_t productId);
    int quickAccessCount() const;

    // State, read and set by tests.
    std::string preset(int slot) const;
    void setPreset(int slot, std::string document);
    std::string presetName(int slot) const;
    int currentSlot() const;
    std::string currentPreset() const;
    bool currentEdited() const;
    void setCurrent(int slot, bool edited);
    bool auditioning() const;
    float usbGain() const;
    void setUsbGain(float valueDB);
    std::vector<std::uint32_t> quickAccessSlots() const;
    void setQuickAccessSlots(std::vector<std::uint32_t> slots);
    std::string firmwareVersion() const;
    void setFirmwareVersion(std::string version);
    std::vector<ModalContext> modalHistory() const;
    // Whether the tuner is switched on (by the host's TUNER_ENABLE, off by its TUNER_DISABLE).
    bool tunerOn() const;
    // A parameter of the current preset, as the last set or report left it.
    std::optional<ParameterValue> parameter(const std::string& nodeId, const std::string& parameterId) const;
    // The DSP unit a node of the current preset runs.
    std::string nodeUnit(const std::string& nodeId) const;

    void setReplyMode(ReplyMode mode);
    ReplyMode replyMode() const;

    // Scripts and faults.
    void setScript(Script script);
    // The next `requests` requests get no answer at all; a negative count silences for good.
    void silence(int requests);
    void setAnswerDelay(SimClock::duration delay);
    // While held, answers wait until released (a deterministic way to make them late).
    void holdAnswers(bool hold);
    void releaseHeldAnswers();
    std::size_t heldAnswerCount() const;
    // Sent unasked in the middle of the next answer: after its first part, or before a lone final answer.
    void interleaveUnsolicited(CorvaneMessageQZ report);
    // The next request's final answer is this message instead (marked IS_LAST_ACK).
    void answerNextWith(CorvaneMessageQZ wrong);

    // Reports sent unasked, as the front panel or a footswitch would cause them.
    void reportParameterChange(const std::string& nodeId, const std::string& parameterId,
                               ParameterValue value);
    void reportPresetLoaded(int slot);
    void reportModal(ModalContext context, ModalState state);
    void reportConnectionStatus(bool connected);
    void reportPresetEdited(bool edited);
    void sendUnsolicited(const CorvaneMessageQZ& report);

protected:
    void onMessage(const CorvaneMessageQZ& request) override;

private:
    Answer apply(const CorvaneMessageQZ& request);
    static Answer acknowledgementOnly(const CorvaneMessageQZ& request, Answer answer);
    void deliver(Answer answer);
    bool validSlot(int slot) const { return slot >= 1 && slot <= presetCount; }
    void loadSlot(int slot);
    void setParameterLocked(const std::string& nodeId, const std::string& parameterId,
                            const ParameterValue& value);

    mutable std::mutex stateMutex_;
    std::uint16_t productId_;
    std::vector<std::string> presets_;
    int currentSlot_ = 1;
    nlohmann::json current_;
    bool edited_ = false;
    bool auditioning_ = false;
    float usbGain_ = 0.0f;
    std::vector<std::uint32_t> quickAccess_;
    std::string firmware_ = "2.0.6";
    std::vector<ModalContext> modal_;
    bool tuner_ = false;

    ReplyMode replyMode_ = ReplyMode::reportsBack;
    Script script_;
    int silent_ = 0;
    SimClock::duration delay_ = SimClock::duration::zero();
    bool hold_ = false;
    std::vector<Answer> held_;
    std::optional<CorvaneMessageQZ> interleave_;
    std::optional<CorvaneMessageQZ> wrongAnswer_;
};

} // namespace kvex::ampsim
