/*
 * Plays the amplifier at the message level: it keeps stored presets, a current preset and
 * settings, and answers each request from them. A request runs through apply, which changes the
 * state and builds the answer, then optionally through the reply mode and a test's script, and
 * last through deliver, which may drop, alter, hold or send it. Reports the amplifier makes by
 * itself skip that path and go straight to the host. One mutex guards all of this state; it is
 * released before scripts run and before messages are sent.
 */
#include "amp-sim/SimAmplifier.h"

#include "catalog/BuiltInTextTable.h"

#include <algorithm>

namespace kvex::ampsim
{
namespace
{

CorvaneMessageQZ envelope(ResponseType type)
{
    CorvaneMessageQZ message;
    message.set_responsetype(type);
    return message;
}

// Serves both as the first part of a longer answer and as a report or acknowledgement of its own,
// depending on the type passed.
CorvaneMessageQZ editedReport(bool edited, ResponseType type)
{
    auto message = envelope(type);
    message.mutable_preseteditedstatus()->set_presetedited(edited);
    return message;
}

// The refusal used for every failed request. It is marked as the last acknowledgement, so it forms
// a complete answer alone.
CorvaneMessageQZ unsupported(ErrorType error)
{
    auto message = envelope(IS_LAST_ACK);
    message.mutable_unsupportedmessagestatus()->set_status(error);
    return message;
}

CorvaneMessageQZ loadedIndex(int slot, ResponseType type)
{
    auto message = envelope(type);
    message.mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(slot);
    return message;
}

// A template because reports and echoes are different message types that share the same four value
// fields. The last branch needs no test: bool is the one alternative left.
template <typename Message>
void setValue(Message& message, const SimAmplifier::ParameterValue& value)
{
    if (const auto* f = std::get_if<float>(&value))
    {
        message.set_floatparameter(*f);
    }
    else if (const auto* i = std::get_if<std::int32_t>(&value))
    {
        message.set_sint32parameter(*i);
    }
    else if (const auto* s = std::get_if<std::string>(&value))
    {
        message.set_stringparameter(*s);
    }
    else
    {
        message.set_boolparameter(std::get<bool>(value));
    }
}

// The reverse of setValue. It gives nothing when the message carries no value, which apply answers
// as an invalid parameter.
template <typename Message>
std::optional<SimAmplifier::ParameterValue> valueOf(const Message& message)
{
    switch (message.type_case())
    {
    case Message::kFloatParameter:
        return message.floatparameter();
    case Message::kSint32Parameter:
        return message.sint32parameter();
    case Message::kStringParameter:
        return message.stringparameter();
    case Message::kBoolParameter:
        return message.boolparameter();
    default:
        return std::nullopt;
    }
}

// Keeps the kind of the value: a float stays a floating-point number in the JSON, so 1.0 is read
// back as a float and not as an integer.
nlohmann::json jsonOf(const SimAmplifier::ParameterValue& value)
{
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

std::string nameOf(const std::string& document)
{
    // The last argument turns parse exceptions off; bad text gives a discarded value instead,
    // which is tested next.
    const auto json = nlohmann::json::parse(document, nullptr, false);
    if (json.is_discarded() || !json.contains("info") || !json["info"].contains("displayName"))
    {
        return std::string();
    }
    return json["info"]["displayName"].get<std::string>();
}

// Returns text that is no JSON object unchanged. An object without "info" gets one, as indexing
// creates missing keys.
std::string renamed(const std::string& document, const std::string& name)
{
    auto json = nlohmann::json::parse(document, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        return document;
    }
    json["info"]["displayName"] = name;
    return json.dump();
}

// The pointer leads into the given document, so changes through it alter that document, and it
// must not be used after the document is replaced. Null means there is no graph or no node with
// that id.
nlohmann::json* findNode(nlohmann::json& preset, const std::string& nodeId)
{
    if (!preset.contains("audioGraph") || !preset["audioGraph"].contains("nodes"))
    {
        return nullptr;
    }
    for (auto& node : preset["audioGraph"]["nodes"])
    {
        if (node.value("nodeId", std::string()) == nodeId)
        {
            return &node;
        }
    }
    return nullptr;
}

} // namespace

// Every slot and the current preset start as the same empty preset, and every quick access entry
// points to slot 1.
SimAmplifier::SimAmplifier(std::uint16_t productId)
    : NormalModeDevice(productId)
    , productId_(productId)
    , presets_(presetCount, emptyPreset(productId))
    , current_(nlohmann::json::parse(emptyPreset(productId)))
    , quickAccess_(static_cast<std::size_t>(quickAccessCount()), 1)
{
}

std::string SimAmplifier::emptyPreset(std::uint16_t productId)
{
    // A slot nobody has written, and a cleared one, holds the family's empty preset: the same
    // document the editor knows as empty, so it shows such a slot as free.
    const auto& table = productId == dovraCompact ? sevo::model::builtInEmptyPresetBassQZ
                                                  : sevo::model::builtInEmptyPresetGuitarQZ;
    // Parsing and dumping gives the compact text that current_.dump() also produces, so stored and
    // current presets compare equal as strings.
    return nlohmann::json::parse(table.text(0)).dump();
}

int SimAmplifier::quickAccessCount() const
{
    return productId_ == kestrinStage ? 8 : 2;
}

// Slots count from 1, so slot 1 is element 0. A slot out of range gives an empty string.
std::string SimAmplifier::preset(int slot) const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return validSlot(slot) ? presets_[static_cast<std::size_t>(slot - 1)] : std::string();
}

// Changes storage only. If the slot is the current one, the current preset keeps its content until
// the slot is loaded again. A slot out of range is ignored.
void SimAmplifier::setPreset(int slot, std::string document)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (validSlot(slot))
    {
        presets_[static_cast<std::size_t>(slot - 1)] = std::move(document);
    }
}

std::string SimAmplifier::presetName(int slot) const
{
    // No lock is taken here because preset() takes it, and the mutex cannot be locked twice by one
    // thread.
    return nameOf(preset(slot));
}

int SimAmplifier::currentSlot() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return currentSlot_;
}

std::string SimAmplifier::currentPreset() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return current_.dump();
}

bool SimAmplifier::currentEdited() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return edited_;
}

void SimAmplifier::setCurrent(int slot, bool edited)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (validSlot(slot))
    {
        loadSlot(slot);
        // Set after loadSlot, which clears the flag.
        edited_ = edited;
    }
}

bool SimAmplifier::auditioning() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return auditioning_;
}

float SimAmplifier::usbGain() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return usbGain_;
}

void SimAmplifier::setUsbGain(float valueDB)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    usbGain_ = valueDB;
}

std::vector<std::uint32_t> SimAmplifier::quickAccessSlots() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return quickAccess_;
}

// The list is taken as it is, with no check of its length or of the slot numbers, and the host is
// not told.
void SimAmplifier::setQuickAccessSlots(std::vector<std::uint32_t> slots)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    quickAccess_ = std::move(slots);
}

std::string SimAmplifier::firmwareVersion() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return firmware_;
}

void SimAmplifier::setFirmwareVersion(std::string version)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    firmware_ = std::move(version);
}

std::vector<ModalContext> SimAmplifier::modalHistory() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return modal_;
}

bool SimAmplifier::tunerOn() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return tuner_;
}

std::optional<SimAmplifier::ParameterValue> SimAmplifier::parameter(const std::string& nodeId,
                                                                    const std::string& parameterId) const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    // A copy, because findNode wants a document it may change and this method is const.
    auto preset = current_;
    const nlohmann::json* node = findNode(preset, nodeId);
    if (node == nullptr || !node->contains("dspUnitParameters") ||
        !(*node)["dspUnitParameters"].contains(parameterId))
    {
        return std::nullopt;
    }
    const auto& value = (*node)["dspUnitParameters"][parameterId];
    // The kind stored in the JSON picks the type returned: 3 comes back as an integer and 0.5 as a
    // float. Integers are tested before the final float case, which would otherwise take them too.
    if (value.is_boolean())
    {
        return value.get<bool>();
    }
    if (value.is_string())
    {
        return value.get<std::string>();
    }
    if (value.is_number_integer())
    {
        return value.get<std::int32_t>();
    }
    return value.get<float>();
}

std::string SimAmplifier::nodeUnit(const std::string& nodeId) const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    auto preset = current_;
    const nlohmann::json* node = findNode(preset, nodeId);
    // An unknown node and a node without a unit both give an empty string.
    return node == nullptr ? std::string() : node->value("CorvaneId", std::string());
}

void SimAmplifier::setReplyMode(ReplyMode mode)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    replyMode_ = mode;
}

SimAmplifier::ReplyMode SimAmplifier::replyMode() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return replyMode_;
}

// The script sees each request after it has been applied. If it returns an answer, that replaces
// the built one; if it returns nothing, the built one stands.
void SimAmplifier::setScript(Script script)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    script_ = std::move(script);
}

// A positive count drops that many answers, so 2 silences the next two requests. A negative value
// drops them until this is called again, and 0 ends the silence. Dropped requests still change the
// state.
void SimAmplifier::silence(int requests)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    silent_ = requests;
}

void SimAmplifier::setAnswerDelay(SimClock::duration delay)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    delay_ = delay;
}

// Turning the hold off does not send what is already held; releaseHeldAnswers does that.
void SimAmplifier::holdAnswers(bool hold)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    hold_ = hold;
}

void SimAmplifier::releaseHeldAnswers()
{
    std::vector<Answer> held;
    SimClock::duration delay;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // The held answers are swapped out under the lock and sent after it is released. The delay
        // is the one set now, not the one set when they were held, and the hold itself stays as it
        // was.
        held.swap(held_);
        delay = delay_;
    }
    for (const auto& answer : held)
    {
        for (const auto& message : answer)
        {
            sendToHost(message, delay);
        }
    }
}

// Counts whole answers, so a held answer of two messages counts once.
std::size_t SimAmplifier::heldAnswerCount() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return held_.size();
}

// Used once, by the next non-empty answer that is not silenced. A second call before that replaces
// the first report.
void SimAmplifier::interleaveUnsolicited(CorvaneMessageQZ report)
{
    report.set_responsetype(UNSOLICITED);
    std::lock_guard<std::mutex> lock(stateMutex_);
    interleave_ = std::move(report);
}

// Marked as the last acknowledgement, so the host takes it as the end of its request. It is used
// once and replaces only the final message of an answer.
void SimAmplifier::answerNextWith(CorvaneMessageQZ wrong)
{
    wrong.set_responsetype(IS_LAST_ACK);
    std::lock_guard<std::mutex> lock(stateMutex_);
    wrongAnswer_ = std::move(wrong);
}

void SimAmplifier::reportParameterChange(const std::string& nodeId, const std::string& parameterId,
                                         ParameterValue value)
{
    auto report = envelope(UNSOLICITED);
    auto* status = report.mutable_dspunitparameterstatus();
    status->set_nodeid(nodeId);
    status->set_parameterid(parameterId);
    setValue(*status, value);
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // The value is stored before the report goes out, so a host that asks back at once reads
        // the new value. If the node does not exist nothing is stored, but the report is sent all
        // the same.
        setParameterLocked(nodeId, parameterId, value);
    }
    sendUnsolicited(report);
}

void SimAmplifier::reportPresetLoaded(int slot)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // A slot out of range loads nothing but is still reported, which lets a test send such an
        // index.
        if (validSlot(slot))
        {
            loadSlot(slot);
        }
    }
    sendUnsolicited(loadedIndex(slot, UNSOLICITED));
}

// Only sends; neither the modal history nor the tuner state changes, as those record what the host
// asked for.
void SimAmplifier::reportModal(ModalContext context, ModalState state)
{
    auto report = envelope(UNSOLICITED);
    report.mutable_modalstatusmessage()->set_context(context);
    report.mutable_modalstatusmessage()->set_state(state);
    sendUnsolicited(report);
}

void SimAmplifier::reportConnectionStatus(bool connected)
{
    auto report = envelope(UNSOLICITED);
    report.mutable_connectionstatus()->set_isconnected(connected);
    sendUnsolicited(report);
}

void SimAmplifier::reportPresetEdited(bool edited)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        edited_ = edited;
    }
    sendUnsolicited(editedReport(edited, UNSOLICITED));
}

// Goes directly to sendToHost, so silence, hold and the answer delay do not affect it. The type is
// set on a copy, whatever the caller's message carried.
void SimAmplifier::sendUnsolicited(const CorvaneMessageQZ& report)
{
    auto message = report;
    message.set_responsetype(UNSOLICITED);
    sendToHost(message);
}

void SimAmplifier::onMessage(const CorvaneMessageQZ& request)
{
    // The request is applied first, so the state changes even if a script replaces the answer or
    // deliver drops it.
    Answer answer = apply(request);
    Script script;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Copied so that it runs without the lock and may call this object's public methods, which
        // take the same mutex.
        script = script_;
        if (replyMode_ == ReplyMode::acknowledgesOnly)
        {
            answer = acknowledgementOnly(request, std::move(answer));
        }
    }
    if (script)
    {
        if (auto scripted = script(request))
        {
            // Comes after the reply mode, so a scripted answer is not cut down. An empty scripted
            // answer sends nothing to the host.
            answer = std::move(*scripted);
        }
    }
    deliver(std::move(answer));
}

// Reduces an answer to its final message for the commands listed here. A load, for example, loses
// its edited report and keeps the loaded index. Other requests, among them saving the current
// preset, keep their full answer.
SimAmplifier::Answer SimAmplifier::acknowledgementOnly(const CorvaneMessageQZ& request, Answer answer)
{
    switch (request.type_case())
    {
    case CorvaneMessageQZ::kLoadPreset:
    case CorvaneMessageQZ::kSavePresetAs:
    case CorvaneMessageQZ::kAuditionPreset:
    case CorvaneMessageQZ::kClearPreset:
    case CorvaneMessageQZ::kShiftPreset:
    case CorvaneMessageQZ::kSwapPreset:
        break;
    case CorvaneMessageQZ::kCurrentPresetSet:
        // Nothing names a status of its own for this command: the plain acknowledgement says the
        // preset is now an edited one, and never what the preset holds.
        if (!answer.empty() && answer.back().has_currentpresetstatus())
        {
            answer.back() = editedReport(true, IS_LAST_ACK);
        }
        break;
    default:
        return answer;
    }
    if (answer.size() > 1)
    {
        // Keeps the last message, the one that closes the request for the host.
        answer.erase(answer.begin(), answer.end() - 1);
    }
    return answer;
}

// The order of the steps matters. Silence comes first, so a dropped answer does not use up a
// waiting wrong answer or interleaved report. Both of those are put in before the hold, so a held
// answer already contains them.
void SimAmplifier::deliver(Answer answer)
{
    SimClock::duration delay;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (silent_ != 0)
        {
            // Only a positive count runs down; a negative one stays and silences without end.
            if (silent_ > 0)
            {
                --silent_;
            }
            return;
        }
        if (wrongAnswer_ && !answer.empty())
        {
            answer.back() = *wrongAnswer_;
            wrongAnswer_.reset();
        }
        if (interleave_ && !answer.empty())
        {
            // Keeps the final acknowledgement last: the report goes between the messages of a
            // two-part answer and in front of a single one.
            const auto at = answer.size() > 1 ? answer.begin() + 1 : answer.begin();
            answer.insert(at, *interleave_);
            interleave_.reset();
        }
        if (hold_)
        {
            held_.push_back(std::move(answer));
            return;
        }
        delay = delay_;
    }
    // Sent after the lock is released, so the state is free for other threads meanwhile.
    for (const auto& message : answer)
    {
        sendToHost(message, delay);
    }
}

// The caller must hold stateMutex_ and have checked the slot, since the index is used unchecked.
void SimAmplifier::loadSlot(int slot)
{
    currentSlot_ = slot;
    // Text that cannot be parsed gives a discarded value instead of an exception. That is why
    // other code tests current_.is_object() before it looks inside.
    current_ = nlohmann::json::parse(presets_[static_cast<std::size_t>(slot - 1)], nullptr, false);
    edited_ = false;
}

// The caller must hold stateMutex_. An unknown node changes nothing, while a parameter the node
// lacks is added. The edited flag is left to the caller.
void SimAmplifier::setParameterLocked(const std::string& nodeId, const std::string& parameterId,
                                      const ParameterValue& value)
{
    if (nlohmann::json* node = current_.is_object() ? findNode(current_, nodeId) : nullptr)
    {
        (*node)["dspUnitParameters"][parameterId] = jsonOf(value);
    }
}

// The lock is held for the whole request, so a request is applied as one step, and code in here
// must not call the public accessors, which would lock again. Each answer ends with exactly one
// last acknowledgement; anything before it is marked as not the last.
SimAmplifier::Answer SimAmplifier::apply(const CorvaneMessageQZ& request)
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    switch (request.type_case())
    {
    case CorvaneMessageQZ::kLoadPreset:
    {
        const int slot = request.loadpreset().presetindex();
        if (!validSlot(slot))
        {
            return {unsupported(INVALID_PARAM)};
        }
        loadSlot(slot);
        // Loading drops unsaved edits, so the host first hears that the preset is unedited and
        // then which slot is loaded.
        return {editedReport(false, NOT_LAST_ACK), loadedIndex(slot, IS_LAST_ACK)};
    }
    case CorvaneMessageQZ::kCurrentPresetSet:
    {
        auto document = nlohmann::json::parse(request.currentpresetset().currentpresetdata(), nullptr, false);
        // Refused before anything is assigned, so bad text leaves the current preset and its
        // edited flag as they were.
        if (document.is_discarded())
        {
            return {unsupported(INVALID_PARAM)};
        }
        current_ = std::move(document);
        edited_ = true;
        auto status = envelope(IS_LAST_ACK);
        auto* current = status.mutable_currentpresetstatus();
        // The echo is the parsed document written out again, so spacing and key order may differ
        // from the text the host sent.
        current->set_currentpresetdata(current_.dump());
        current->set_currentslotindex(currentSlot_);
        current->set_currentpresetdirtystatus(true);
        return {editedReport(true, NOT_LAST_ACK), status};
    }
    case CorvaneMessageQZ::kSaveCurrentPreset:
    {
        // A current preset that is no JSON object is not written, which keeps the stored slot
        // intact.
        if (!current_.is_object())
        {
            return {unsupported(FAILED)};
        }
        presets_[static_cast<std::size_t>(currentSlot_ - 1)] = current_.dump();
        edited_ = false;
        auto saved = envelope(IS_LAST_ACK);
        saved.mutable_presetsavedstatus()->set_name(current_["info"].value("displayName", std::string()));
        saved.mutable_presetsavedstatus()->set_slot(currentSlot_);
        // The stored preset is no longer edited, and the amplifier says so.
        return {editedReport(false, NOT_LAST_ACK), saved};
    }
    case CorvaneMessageQZ::kSaveCurrentPresetTo:
    {
        const auto& save = request.savecurrentpresetto();
        if (!validSlot(save.presetslot()) || !current_.is_object())
        {
            return {unsupported(INVALID_PARAM)};
        }
        // The name goes into the current preset before it is dumped, so the current and stored
        // copies both carry it.
        current_["info"]["displayName"] = save.presetname();
        presets_[static_cast<std::size_t>(save.presetslot() - 1)] = current_.dump();
        // The target becomes the current slot, and a later plain save writes there.
        currentSlot_ = save.presetslot();
        edited_ = false;
        auto saved = envelope(IS_LAST_ACK);
        saved.mutable_presetsavedstatus()->set_name(save.presetname());
        saved.mutable_presetsavedstatus()->set_slot(save.presetslot());
        return {editedReport(false, NOT_LAST_ACK), saved};
    }
    case CorvaneMessageQZ::kSavePresetAs:
    {
        const auto& save = request.savepresetas();
        if (!validSlot(save.presetslot()))
        {
            return {unsupported(INVALID_PARAM)};
        }
        // The text is stored as received, without parsing. The current preset changes only if the
        // request also asks for a load, even when the slot is the current one.
        presets_[static_cast<std::size_t>(save.presetslot() - 1)] = save.presetdata();
        Answer answer;
        if (save.isloadpreset())
        {
            loadSlot(save.presetslot());
            // Sent first and marked as not the last, because the saved status closes the answer.
            answer.push_back(loadedIndex(save.presetslot(), NOT_LAST_ACK));
        }
        auto saved = envelope(IS_LAST_ACK);
        saved.mutable_newpresetsavedstatus()->set_presetdata(save.presetdata());
        saved.mutable_newpresetsavedstatus()->set_presetslot(save.presetslot());
        answer.push_back(saved);
        return answer;
    }
    case CorvaneMessageQZ::kRenamePresetAt:
    {
        const auto& rename = request.renamepresetat();
        if (!validSlot(rename.presetslot()))
        {
            return {unsupported(INVALID_PARAM)};
        }
        auto& stored = presets_[static_cast<std::size_t>(rename.presetslot() - 1)];
        // Renames the stored copy only, without saving edits made to the current preset.
        stored = renamed(stored, rename.presetname());
        // The current preset is a separate copy and needs the name too; otherwise the next save
        // would bring the old name back. Its edited flag does not change.
        if (rename.presetslot() == currentSlot_ && current_.is_object())
        {
            current_["info"]["displayName"] = rename.presetname();
        }
        auto saved = envelope(IS_LAST_ACK);
        saved.mutable_presetsavedstatus()->set_name(rename.presetname());
        saved.mutable_presetsavedstatus()->set_slot(rename.presetslot());
        return {saved};
    }
    case CorvaneMessageQZ::kAuditionPreset:
    {
        // The auditioned preset plays: it is the current preset until another one is loaded.
        auto document = nlohmann::json::parse(request.auditionpreset().presetdata(), nullptr, false);
        // Data that is no object leaves the current preset as it was, though auditioning still
        // starts and the data is echoed.
        if (document.is_object())
        {
            current_ = std::move(document);
        }
        auditioning_ = true;
        auto status = envelope(IS_LAST_ACK);
        status.mutable_auditionpresetstatus()->set_presetdata(request.auditionpreset().presetdata());
        return {editedReport(true, NOT_LAST_ACK), status};
    }
    case CorvaneMessageQZ::kExitAuditionPreset:
    {
        // Only the flag is cleared, and success is reported even when nothing was being
        // auditioned.
        auditioning_ = false;
        auto status = envelope(IS_LAST_ACK);
        status.mutable_exitauditionpresetstatus()->set_issuccess(true);
        return {status};
    }
    case CorvaneMessageQZ::kAuditionStateRequest:
    {
        auto status = envelope(IS_LAST_ACK);
        status.mutable_auditionstatestatus()->set_isauditioning(auditioning_);
        return {status};
    }
    case CorvaneMessageQZ::kSwapPreset:
    {
        const int a = request.swappreset().indexa();
        const int b = request.swappreset().indexb();
        if (!validSlot(a) || !validSlot(b))
        {
            return {unsupported(INVALID_PARAM)};
        }
        std::swap(presets_[static_cast<std::size_t>(a - 1)], presets_[static_cast<std::size_t>(b - 1)]);
        // The current slot follows its preset: with slot 3 current, swapping 3 and 7 makes 7
        // current, and any other current slot stays.
        currentSlot_ = currentSlot_ == a ? b : currentSlot_ == b ? a : currentSlot_;
        auto status = envelope(IS_LAST_ACK);
        status.mutable_swappresetstatus()->set_indexa(a);
        status.mutable_swappresetstatus()->set_indexb(b);
        return {status};
    }
    case CorvaneMessageQZ::kShiftPreset:
    {
        const int from = request.shiftpreset().indextoshiftfrom();
        const int to = request.shiftpreset().indextoshiftto();
        if (!validSlot(from) || !validSlot(to))
        {
            return {unsupported(INVALID_PARAM)};
        }
        // The preset is inserted before the preset that held slot `to`: moving down it ends at
        // `to` - 1, as the host's preset list applies the same move when this is acknowledged.
        const int landing = from < to ? to - 1 : to;
        // Taken out before the insertion, so landing counts in the shortened list. Moving 2 to 5
        // in A B C D E gives landing 4 and A C D B E; moving 5 to 2 gives landing 2 and A E B C D.
        auto moved = presets_[static_cast<std::size_t>(from - 1)];
        presets_.erase(presets_.begin() + (from - 1));
        presets_.insert(presets_.begin() + (landing - 1), std::move(moved));
        // Keeps the current slot on the same preset. For a move from 2 to 5, slot 2 becomes 4,
        // slots 3 and 4 go down by one and slot 5 stays. For a move from 5 to 2, slot 5 becomes 2
        // and slots 2 to 4 go up by one.
        if (currentSlot_ == from)
        {
            currentSlot_ = landing;
        }
        else if (from < to && currentSlot_ > from && currentSlot_ <= landing)
        {
            --currentSlot_;
        }
        else if (to < from && currentSlot_ >= to && currentSlot_ < from)
        {
            ++currentSlot_;
        }
        auto status = envelope(IS_LAST_ACK);
        status.mutable_shiftpresetstatus()->set_indextoshiftfrom(from);
        status.mutable_shiftpresetstatus()->set_indextoshiftto(to);
        return {status};
    }
    case CorvaneMessageQZ::kClearPreset:
    {
        const int slot = request.clearpreset().slotindex();
        if (!validSlot(slot))
        {
            return {unsupported(INVALID_PARAM)};
        }
        presets_[static_cast<std::size_t>(slot - 1)] = emptyPreset(productId_);
        Answer answer;
        // Without this flag, clearing the current slot leaves the current preset in place, so its
        // content can still be saved back.
        if (request.clearpreset().isloadpreset())
        {
            loadSlot(slot);
            answer.push_back(loadedIndex(slot, NOT_LAST_ACK));
        }
        auto status = envelope(IS_LAST_ACK);
        status.mutable_clearpresetstatus()->set_slotindex(slot);
        answer.push_back(status);
        return answer;
    }
    case CorvaneMessageQZ::kRetrievePreset:
    {
        const int slot = request.retrievepreset().slot();
        if (!validSlot(slot))
        {
            return {unsupported(INVALID_PARAM)};
        }
        auto status = envelope(IS_LAST_ACK);
        // The stored text, so unsaved edits to the current preset do not show here.
        status.mutable_presetjsonmessage()->set_data(presets_[static_cast<std::size_t>(slot - 1)]);
        status.mutable_presetjsonmessage()->set_slotindex(slot);
        return {status};
    }
    case CorvaneMessageQZ::kCurrentPresetRequest:
    {
        auto status = envelope(IS_LAST_ACK);
        auto* current = status.mutable_currentpresetstatus();
        // Unlike a retrieved slot, this includes unsaved edits, and the flag below tells the host
        // about them.
        current->set_currentpresetdata(current_.dump());
        current->set_currentslotindex(currentSlot_);
        current->set_currentpresetdirtystatus(edited_);
        return {status};
    }
    case CorvaneMessageQZ::kReplaceNode:
    {
        const auto& replace = request.replacenode();
        // A document that is no object is treated like a missing node, and both are refused with
        // the same error.
        nlohmann::json* node = current_.is_object() ? findNode(current_, replace.nodeidtoreplace()) : nullptr;
        if (node == nullptr)
        {
            return {unsupported(INVALID_NODE_ID)};
        }
        (*node)["CorvaneId"] = replace.corvaneidtoreplacewith();
        (*node)["dspUnitParameters"] = nlohmann::json::object();
        // The node keeps its id and place but loses all parameters of the former unit, so the
        // preset now differs from its slot.
        edited_ = true;
        auto status = envelope(IS_LAST_ACK);
        status.mutable_replacenodestatus()->set_nodeidreplaced(replace.nodeidtoreplace());
        status.mutable_replacenodestatus()->set_corvaneidreplaced(replace.corvaneidtoreplacewith());
        return {editedReport(true, NOT_LAST_ACK), status};
    }
    case CorvaneMessageQZ::kSetDspUnitParameter:
    {
        const auto& set = request.setdspunitparameter();
        const auto value = valueOf(set);
        // The value is checked first: a request without one is an invalid parameter even if the
        // node is unknown as well. The parameter id is not checked, so a new one is added to the
        // node.
        if (!value || !current_.is_object() || findNode(current_, set.nodeid()) == nullptr)
        {
            return {unsupported(value ? INVALID_NODE_ID : INVALID_PARAM)};
        }
        setParameterLocked(set.nodeid(), set.parameterid(), *value);
        edited_ = true;
        auto status = envelope(IS_LAST_ACK);
        auto* echo = status.mutable_setdspunitparameterstatus();
        echo->set_nodeid(set.nodeid());
        echo->set_parameterid(set.parameterid());
        // The echo carries the value in the same field type as the request.
        setValue(*echo, *value);
        return {editedReport(true, NOT_LAST_ACK), status};
    }
    case CorvaneMessageQZ::kQASlotsRequest:
    case CorvaneMessageQZ::kQASlotsSet:
    {
        // Reading and setting share one answer. A set replaces the whole list first, so the status
        // shows the list as it stands afterwards.
        if (request.has_qaslotsset())
        {
            quickAccess_.assign(request.qaslotsset().slots().begin(), request.qaslotsset().slots().end());
        }
        auto status = envelope(IS_LAST_ACK);
        for (const std::uint32_t slot : quickAccess_)
        {
            status.mutable_qaslotsstatus()->add_slots(slot);
        }
        return {status};
    }
    case CorvaneMessageQZ::kUsbGainRequest:
    case CorvaneMessageQZ::kUsbGainSet:
    {
        // The gain is stored as given, without limits, and the answer reports it back for both
        // requests.
        if (request.has_usbgainset())
        {
            usbGain_ = request.usbgainset().valuedb();
        }
        auto status = envelope(IS_LAST_ACK);
        status.mutable_usbgainstatus()->set_valuedb(usbGain_);
        return {status};
    }
    case CorvaneMessageQZ::kFirmwareVersionRequest:
    {
        auto status = envelope(IS_LAST_ACK);
        status.mutable_firmwareversionstatus()->set_version(firmware_);
        return {status};
    }
    case CorvaneMessageQZ::kProductIdentificationRequest:
    {
        auto status = envelope(IS_LAST_ACK);
        // Every product id other than dovraCompact is identified as the guitar family, the same
        // split emptyPreset uses.
        status.mutable_productidentificationstatus()->set_id(productId_ == dovraCompact ? "dovra-qz"
                                                                                        : "kestrin-qz");
        return {status};
    }
    case CorvaneMessageQZ::kModalStatusMessage:
    {
        const ModalContext context = request.modalstatusmessage().context();
        modal_.push_back(context);
        // Every context is recorded, but only these two switch the tuner; others leave it as it
        // is.
        if (context == TUNER_ENABLE || context == TUNER_DISABLE)
        {
            tuner_ = context == TUNER_ENABLE;
        }
        auto status = envelope(IS_LAST_ACK);
        status.mutable_modalstatusmessage()->set_context(context);
        status.mutable_modalstatusmessage()->set_state(OK);
        return {status};
    }
    case CorvaneMessageQZ::kConnectionStatusRequest:
    {
        auto status = envelope(IS_LAST_ACK);
        // Connected whenever the host asks; reportConnectionStatus sends its value without storing
        // it, so it does not change this.
        status.mutable_connectionstatus()->set_isconnected(true);
        return {status};
    }
    default:
        // Request types with no case above change nothing and are still answered, so the host is
        // not left waiting.
        return {unsupported(UNSUPPORTED)};
    }
}

} // namespace kvex::ampsim
