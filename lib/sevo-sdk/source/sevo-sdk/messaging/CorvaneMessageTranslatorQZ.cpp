/*
 * Translates in both directions between events and the envelopes of the amplifier link, and
 * decides which answer may end the wait for a request. Going out, an event is offered to one group
 * of functions after another; a group returns null for an event it does not know, and the first
 * envelope built is the result. Coming in, the envelope's one-of case selects a function from a
 * table, which builds the event from the fields of that member. The only lasting data are constant
 * tables built at first use, so calls do not depend on each other or on their order.
 */
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"

#include "hid-host/QZMessageFactory.h"
#include "sevo-sdk/events/AllEvents.h"

#include <spdlog/spdlog.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvex::sevo::messaging
{

namespace
{

using namespace kvex::sevo::events;
namespace factory = kvex::QZMessageFactory;
using Envelope = std::unique_ptr<CorvaneMessageQZ>;

// The host never marks its own messages as answers.
constexpr ResponseType sent = UNSOLICITED;

// The pass-through unit that takes the place of a removed effect.
const char* const passThroughUnit = "DIRI_Passthru";

// Given as the function name in the source location of each warning, so that warnings raised in
// helpers appear in the log under the public method that reached them.
const char* const incomingFunction =
    "kvex::sevo::messaging::CorvaneMessageTranslatorQZ::corvaneMessageToEvent";

// A macro, because __FILE__ and __LINE__ must expand where the warning is written; in a helper
// function they would give the helper's own line for each warning.
#define TRANSLATOR_WARN(...)                                                                                 \
    spdlog::default_logger_raw()->log(spdlog::source_loc{__FILE__, __LINE__, incomingFunction},              \
                                      spdlog::level::warn, __VA_ARGS__)

// An unchecked downcast: the caller must have tested the event with isA<E> first, since a wrong E
// is undefined behaviour and not an error that shows. The result refers to the caller's event and
// lives no longer than it.
template <class E>
const E& as(const EventBase& event)
{
    return static_cast<const E&>(event);
}

// ---- event to message ----

// A slot the 32-bit wire field cannot carry (or "no slot") gets no message at all: truncating it
// would address some other, real slot.
template <class Build>
Envelope withWireSlot(AmpIndex slot, Build build)
{
    const auto wire = toWireSlot(slot);
    return wire ? build(*wire) : nullptr;
}

// The two-slot form needs both ends: if either slot cannot be converted there is no message at
// all, even when the other one is fine.
template <class Build>
Envelope withWireSlots(AmpIndex first, AmpIndex second, Build build)
{
    const auto wireFirst = toWireSlot(first);
    const auto wireSecond = toWireSlot(second);
    return wireFirst && wireSecond ? build(*wireFirst, *wireSecond) : nullptr;
}

// Quick-access slots travel as plain 32-bit values: "no slot" becomes 0, as it arrived.
std::vector<std::int32_t> wireQuickAccessSlots(const std::vector<AmpIndex>& slots)
{
    std::vector<std::int32_t> wire;
    wire.reserve(slots.size());
    // Slot 4 goes out as 5. An entry with "no slot" is sent as 0 and not skipped, so the list
    // keeps its length and the entries after it keep their positions.
    for (const AmpIndex slot : slots)
        wire.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(slot + 1)));
    return wire;
}

// The tail of presetMessage, which calls it when none of its own cases match. Null means either
// that the event belongs to another group or that its slot has no wire form; the callers treat
// both alike.
Envelope slotMoveMessage(const EventBase& event)
{
    if (isA<SwapPresetEvent>(event))
    {
        const auto& swap = as<SwapPresetEvent>(event);
        return withWireSlots(swap.firstIndex, swap.secondIndex,
                             [](std::int32_t a, std::int32_t b)
                             { return factory::makeSwapPreset(a, b, sent); });
    }
    if (isA<ShiftPresetEvent>(event))
    {
        const auto& shift = as<ShiftPresetEvent>(event);
        // The order of the two slots carries the meaning here: the first is where the preset is
        // taken from, the second where it goes. A shift from slot 2 to slot 5 is 3 and 6 on the
        // wire.
        return withWireSlots(shift.firstIndex, shift.secondIndex,
                             [](std::int32_t from, std::int32_t to)
                             { return factory::makeShiftPreset(from, to, sent); });
    }
    if (isA<ClearPresetEvent>(event))
    {
        const auto& clear = as<ClearPresetEvent>(event);
        // Capturing by reference is sound because withWireSlot calls the lambda before it returns,
        // while the event is still held by the caller.
        return withWireSlot(clear.slotIndex, [&](std::int32_t slot)
                            { return factory::makeClearPreset(slot, clear.isLoadPreset, sent); });
    }
    if (isA<RequestPresetEvent>(event))
        return withWireSlot(as<RequestPresetEvent>(event).slotIndex,
                            [](std::int32_t slot) { return factory::makeRetrievePreset(slot, sent); });
    // Asks for the preset in use, so there is no slot to convert and the request cannot fail on
    // one.
    if (isA<RequestCurrentPresetEvent>(event))
        return factory::makeCurrentPresetRequest(true, sent);
    return nullptr;
}

// Cases in the order they are tried; each class is a leaf, so the first match is the only one.
Envelope presetMessage(const EventBase& event)
{
    if (isA<LoadPresetEvent>(event))
        return withWireSlot(as<LoadPresetEvent>(event).slotIndex,
                            [](std::int32_t slot) { return factory::makeLoadPreset(slot, sent); });
    if (isA<CurrentPresetSetEvent>(event))
        return factory::makeCurrentPresetSet(as<CurrentPresetSetEvent>(event).presetJson, sent);
    if (isA<SaveCurrentPresetEvent>(event))
        return factory::makeSaveCurrentPreset(true, sent);
    if (isA<SaveCurrentPresetToEvent>(event))
    {
        const auto& save = as<SaveCurrentPresetToEvent>(event);
        return withWireSlot(save.slotIndex, [&](std::int32_t slot)
                            { return factory::makeSaveCurrentPresetTo(slot, save.presetName, sent); });
    }
    if (isA<SavePresetAsEvent>(event))
    {
        const auto& save = as<SavePresetAsEvent>(event);
        // The factory takes the load flag before the JSON, while the SavePresetAsEvent constructor
        // used for incoming messages takes the JSON first.
        return withWireSlot(
            save.slotIndex, [&](std::int32_t slot)
            { return factory::makeSavePresetAs(slot, save.isLoadPreset, save.presetJson, sent); });
    }
    if (isA<RenamePresetAtEvent>(event))
    {
        const auto& rename = as<RenamePresetAtEvent>(event);
        return withWireSlot(rename.slotIndex, [&](std::int32_t slot)
                            { return factory::makeRenamePresetAt(slot, rename.presetName, sent); });
    }
    if (isA<AuditionPresetEvent>(event))
        return factory::makeAuditionPreset(as<AuditionPresetEvent>(event).presetJson, sent);
    return slotMoveMessage(event);
}

// Builds the same kind of message for both events, so replacing and deleting a node differ only in
// the unit that is named.
Envelope nodeMessage(const EventBase& event)
{
    if (isA<ReplaceNodeEvent>(event))
    {
        const auto& replace = as<ReplaceNodeEvent>(event);
        return factory::makeReplaceNode(replace.nodeId, replace.dspUnitId, sent);
    }
    // A deletion goes out as a replacement: the node id stays in use and now holds the
    // pass-through unit. The kReplaceNodeStatus message is accordingly read as a
    // NodeReplacedEvent, with no separate event for a deletion.
    if (isA<DeleteNodeEvent>(event))
        return factory::makeReplaceNode(as<DeleteNodeEvent>(event).nodeId, passThroughUnit, sent);
    return nullptr;
}

// T fixes the type in which the value is handed to the factory, so it must be the very type the
// event was tested for; valueMessage makes that test before each call.
template <class T>
Envelope parameterMessage(const EventBase& event)
{
    const auto& parameter = as<ParamTypeEvent<T>>(event);
    return factory::makeSetDspUnitParameter(parameter.nodeId, parameter.parameterId, parameter.value, sent);
}

// ParamTypeEvent is a separate class for each value type, hence one test per type. The four types
// match the four value cases in parameterEvent; a new one has to be added in both places to travel
// both ways.
Envelope valueMessage(const EventBase& event)
{
    if (isA<ParamTypeEvent<float>>(event))
        return parameterMessage<float>(event);
    if (isA<ParamTypeEvent<std::int32_t>>(event))
        return parameterMessage<std::int32_t>(event);
    if (isA<ParamTypeEvent<std::string>>(event))
        return parameterMessage<std::string>(event);
    if (isA<ParamTypeEvent<bool>>(event))
        return parameterMessage<bool>(event);
    return nullptr;
}

// The last group tried, so a null from here is the final result of eventToCorvaneMessage: the
// event has no message.
Envelope settingsMessage(const EventBase& event)
{
    if (isA<RequestQASlotsEvent>(event))
        return factory::makeQASlotsRequest(true, sent);
    // Quick-access slots and USB gain use different classes per direction: QASlotsEvent and
    // UsbGainEvent set a value on the amplifier, while its reports arrive as QASlotsRequestedEvent
    // and UsbGainRequestedEvent.
    if (isA<QASlotsEvent>(event))
        return factory::makeQASlotsSet(wireQuickAccessSlots(as<QASlotsEvent>(event).slots), sent);
    if (isA<RequestUsbGainEvent>(event))
        return factory::makeUsbGainRequest(true, sent);
    if (isA<UsbGainEvent>(event))
        return factory::makeUsbGainSet(as<UsbGainEvent>(event).gainDb, sent);
    if (isA<RequestFirmwareVersionEvent>(event))
        return factory::makeFirmwareVersionRequest(true, sent);
    // Unlike a slot that does not fit, an unknown context does not give null: modalTypeToContext
    // throws std::runtime_error, which leaves eventToCorvaneMessage. Only the context is sent, not
    // the event's active flag, which on the way in is worked out again from the context.
    if (isA<ModalStatusEvent>(event))
        return factory::makeModalStatusMessage(
            CorvaneMessageTranslatorQZ::modalTypeToContext(as<ModalStatusEvent>(event).context), OK, sent);
    if (isA<RequestConnectionStatusEvent>(event))
        return factory::makeConnectionStatusRequest(true, sent);
    if (isA<RequestAuditionStatusEvent>(event))
        return factory::makeAuditionStateRequest(true, sent);
    if (isA<ExitAuditioningEvent>(event))
        return factory::makeExitAuditionPreset(true, sent);
    return nullptr;
}

// ---- message to event ----

template <class Status>
std::unique_ptr<EventBase> parameterEvent(const Status& status, bool isDeviceReport)
{
    // Serves both parameter status messages, whose accessors have the same names. There is no
    // default label, so a compiler with switch warnings on can point out a value type that was
    // added to the message but not here.
    switch (status.type_case())
    {
    case Status::kFloatParameter:
        return std::make_unique<ParamTypeEvent<float>>(isDeviceReport, status.nodeid(), status.parameterid(),
                                                       status.floatparameter());
    case Status::kStringParameter:
        return std::make_unique<ParamTypeEvent<std::string>>(isDeviceReport, status.nodeid(),
                                                             status.parameterid(), status.stringparameter());
    case Status::kSint32Parameter:
        return std::make_unique<ParamTypeEvent<std::int32_t>>(isDeviceReport, status.nodeid(),
                                                              status.parameterid(), status.sint32parameter());
    case Status::kBoolParameter:
        return std::make_unique<ParamTypeEvent<bool>>(isDeviceReport, status.nodeid(), status.parameterid(),
                                                      status.boolparameter());
    // A status without a value gives no event, and corvaneMessageToEvent then returns null without
    // a log entry.
    case Status::TYPE_NOT_SET:
        break;
    }
    return nullptr;
}

std::vector<AmpIndex> quickAccessSlots(const QASlotsStatus& status)
{
    std::vector<AmpIndex> slots;
    slots.reserve(static_cast<std::size_t>(status.slots_size()));
    // The cast comes before the subtraction so that it is done in AmpIndex: in 32 unsigned bits, 0
    // - 1 would wrap to 4294967295. Wire value 5 becomes slot 4, and 0 becomes the "no slot" that
    // wireQuickAccessSlots turns back into 0.
    for (const std::uint32_t wire : status.slots())
        slots.push_back(static_cast<AmpIndex>(wire) - 1);
    return slots;
}

using Translation = std::unique_ptr<EventBase> (*)(const CorvaneMessageQZ&);

// Panel messages are recognised but have no event of their own. The caller still gets an
// UnsupportedEvent, with reason 0, and not the null that an unknown case gives.
std::unique_ptr<EventBase> unsupportedPanelMessage(const char* which)
{
    TRANSLATOR_WARN("*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent {} Message", which);
    return std::make_unique<UnsupportedEvent>(0);
}

std::unique_ptr<EventBase> modalStatusEvent(const CorvaneMessageQZ& m)
{
    const auto [context, active] =
        CorvaneMessageTranslatorQZ::contextToModalStatus(m.modalstatusmessage().context());
    // The pair holds the context first, the constructor takes the active flag first. An integer
    // and a bool convert into each other silently, so swapped arguments would still compile.
    return std::make_unique<ModalStatusEvent>(active, context);
}

// Reports that the amplifier turned a message down; the reason is narrowed first, so the event
// carries 0 or one of the known error types.
std::unique_ptr<EventBase> unsupportedEvent(const CorvaneMessageQZ& m)
{
    TRANSLATOR_WARN("*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent Unsupported Message");
    return std::make_unique<UnsupportedEvent>(
        CorvaneMessageTranslatorQZ::errorTypeToUnsupportedReason(m.unsupportedmessagestatus().status()));
}

// Every kind the amplifier sends that has an event; the others are logged and dropped.
const std::unordered_map<int, Translation>& translations()
{
    using M = CorvaneMessageQZ;
    // Built once, even if two threads arrive together, and only read after that. The entries are
    // plain function pointers, so a lambda here cannot capture anything, and it must return
    // exactly std::unique_ptr<EventBase>; that is why those ending in make_unique of a derived
    // class spell out the return type.
    static const std::unordered_map<int, Translation> table = {
        {M::kIndexButton,
         [](const M&)
         {
             return unsupportedPanelMessage("IndexButton");
         }},
        {M::kIndexEncoder,
         [](const M&)
         {
             return unsupportedPanelMessage("IndexEncoder");
         }},
        {M::kLoopbackTest,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<LoopbackEvent>(m.loopbacktest().data());
         }},
        {M::kPresetJSONMessage,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<PresetRequestedEvent>(fromWireSlot(m.presetjsonmessage().slotindex()),
                                                           m.presetjsonmessage().data());
         }},
        {M::kCurrentPresetStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             const auto& status = m.currentpresetstatus();
             return std::make_unique<CurrentPresetRequestedEvent>(fromWireSlot(status.currentslotindex()),
                                                                  status.currentpresetdirtystatus(),
                                                                  status.currentpresetdata());
         }},
        {M::kSetDspUnitParameterStatus,
         [](const M& m)
         {
             // False marks the status of a set command, true in the next entry a report from the
             // device; otherwise both messages are read alike.
             return parameterEvent(m.setdspunitparameterstatus(), false);
         }},
        {M::kDspUnitParameterStatus,
         [](const M& m)
         {
             return parameterEvent(m.dspunitparameterstatus(), true);
         }},
        {M::kCurrentLoadedPresetIndexStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             // The class that orders a load when it goes out here reports one. Handing this event
             // to eventToCorvaneMessage would send a load command; the same holds for others used
             // both ways, such as the swap, shift and clear events.
             return std::make_unique<LoadPresetEvent>(
                 fromWireSlot(m.currentloadedpresetindexstatus().currentloadedpresetindex()));
         }},
        {M::kPresetEditedStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<PresetEditedStatusEvent>(m.preseteditedstatus().presetedited());
         }},
        {M::kReplaceNodeStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             // The node keeps its id.
             const auto& status = m.replacenodestatus();
             return std::make_unique<NodeReplacedEvent>(status.nodeidreplaced(), status.corvaneidreplaced(),
                                                        status.nodeidreplaced());
         }},
        {M::kShiftPresetStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<ShiftPresetEvent>(fromWireSlot(m.shiftpresetstatus().indextoshiftfrom()),
                                                       fromWireSlot(m.shiftpresetstatus().indextoshiftto()));
         }},
        {M::kSwapPresetStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<SwapPresetEvent>(fromWireSlot(m.swappresetstatus().indexa()),
                                                      fromWireSlot(m.swappresetstatus().indexb()));
         }},
        {M::kCurrentLoadedPresetIndexBypassStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             const auto& status = m.currentloadedpresetindexbypassstatus();
             // The flags are copied into a vector of their own, because the message is destroyed
             // once corvaneMessageToEvent is done.
             return std::make_unique<CurrentLoadedPresetBypassEvent>(
                 fromWireSlot(status.currentloadedpresetindex()),
                 std::vector<bool>(status.bypassstatus().begin(), status.bypassstatus().end()));
         }},
        {M::kCurrentDisplayedPresetIndexStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<CurrentDisplayedPresetEvent>(
                 fromWireSlot(m.currentdisplayedpresetindexstatus().currentdisplayedpresetindex()));
         }},
        {M::kPresetSavedStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<SaveCurrentPresetToEvent>(fromWireSlot(m.presetsavedstatus().slot()),
                                                               m.presetsavedstatus().name());
         }},
        {M::kClearPresetStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             // The load flag is a fixed false: it matters for the outgoing command, where
             // makeClearPreset receives it.
             return std::make_unique<ClearPresetEvent>(fromWireSlot(m.clearpresetstatus().slotindex()),
                                                       false);
         }},
        {M::kNewPresetSavedStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<SavePresetAsEvent>(fromWireSlot(m.newpresetsavedstatus().presetslot()),
                                                        m.newpresetsavedstatus().presetdata(), false);
         }},
        {M::kAuditionPresetStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<AuditionPresetEvent>(m.auditionpresetstatus().presetdata());
         }},
        {M::kExitAuditionPresetStatus,
         [](const M&) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<ExitAuditioningEvent>();
         }},
        {M::kAuditionStateStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<AuditionStatusRequestedEvent>(m.auditionstatestatus().isauditioning());
         }},
        {M::kProductIdentificationStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<ProductIdentificationRequestedEvent>(
                 m.productidentificationstatus().id());
         }},
        {M::kFirmwareVersionStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<FirmwareVersionRequestedEvent>(m.firmwareversionstatus().version());
         }},
        {M::kUsbGainStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<UsbGainRequestedEvent>(m.usbgainstatus().valuedb());
         }},
        {M::kQASlotsStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<QASlotsRequestedEvent>(quickAccessSlots(m.qaslotsstatus()));
         }},
        {M::kModalStatusMessage, modalStatusEvent},
        {M::kUnsupportedMessageStatus, unsupportedEvent},
        {M::kConnectionStatus,
         [](const M& m) -> std::unique_ptr<EventBase>
         {
             return std::make_unique<ConnectionStatusRequestedEvent>(m.connectionstatus().isconnected());
         }},
    };
    return table;
}

} // namespace

// While a firmware version request is awaited, a kUsbGainStatus is refused and only
// kFirmwareVersionStatus ends the wait. A modal status message is answered by its own kind, so its
// entry maps the case to itself.
bool CorvaneMessageTranslatorQZ::isExpectedResponse(int awaitedCase, int answerCase) const
{
    // Requests not listed accept any final answer.
    static const std::unordered_map<int, int> onlyAnswer = {
        {CorvaneMessageQZ::kModalStatusMessage, CorvaneMessageQZ::kModalStatusMessage},
        {CorvaneMessageQZ::kFirmwareVersionRequest, CorvaneMessageQZ::kFirmwareVersionStatus},
    };
    const auto found = onlyAnswer.find(awaitedCase);
    // The order of the test matters: found may be read only when it is not the end iterator.
    return found == onlyAnswer.end() || found->second == answerCase;
}

std::unique_ptr<CorvaneMessageQZ>
CorvaneMessageTranslatorQZ::eventToCorvaneMessage(const EventBase& event) const
{
    // A null here can also mean that a preset event matched but its slot has no wire form. The
    // later groups are then tried as well, but none of them knows a preset event, so the result is
    // still null.
    if (auto message = presetMessage(event))
        return message;
    if (auto message = nodeMessage(event))
        return message;
    if (auto message = valueMessage(event))
        return message;
    return settingsMessage(event);
}

std::unique_ptr<EventBase>
CorvaneMessageTranslatorQZ::corvaneMessageToEvent(std::unique_ptr<CorvaneMessageQZ> message) const
{
    if (message == nullptr)
        return nullptr;
    // An envelope with no member set has case 0, which the table does not hold, so it is logged
    // and dropped like any unknown kind.
    const int typeCase = message->type_case();
    const auto& table = translations();
    const auto found = table.find(typeCase);
    if (found == table.end())
    {
        TRANSLATOR_WARN("*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent {} not handled.", typeCase);
        return nullptr;
    }
    // The function only borrows the message, which is still owned here and freed on return, so an
    // event must not keep references into it.
    return found->second(*message);
}

ModalContext CorvaneMessageTranslatorQZ::modalTypeToContext(int context)
{
    // The check is generated from the enum, so a context added to the message definition is
    // accepted without a change here. It has to precede the cast, which would turn any number into
    // a ModalContext without complaint.
    if (!ModalContext_IsValid(context))
        throw std::runtime_error("CorvaneMessageTranslatorQZ::modalTypeToContext failed");
    return static_cast<ModalContext>(context);
}

std::pair<std::int32_t, bool> CorvaneMessageTranslatorQZ::contextToModalStatus(int context)
{
    // Context 4 gives (4, true) and 5 gives (5, false). The range is not checked, so new contexts
    // must keep to the even and odd pairing for the flag to be right.
    return {context, context % 2 == 0};
}

std::int32_t CorvaneMessageTranslatorQZ::errorTypeToUnsupportedReason(int errorType)
{
    // The range test relies on the error types being numbered without gaps: 3 stays 3, while 0, 6
    // and -1 all become 0. A type added after the last one is reported as 0 until the upper bound
    // is moved.
    return errorType >= FAILED && errorType <= FACTORY_RESTORE_IN_PROGRESS ? errorType : 0;
}

} // namespace kvex::sevo::messaging
