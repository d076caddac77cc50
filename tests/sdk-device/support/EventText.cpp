/*
 * Writes an event as one line of text, which the recording models store in their lists. describe()
 * prepares the stream and calls body(), which goes through the event types until one matches and
 * writes its name and fields; describe() then adds the "+u" mark. For a compound event body()
 * calls describe() again on each member, so groups may be nested to any depth.
 */
#include "support/EventText.h"

#include "sevo-sdk/events/AllEvents.h"

#include <sstream>

using namespace kvex::sevo::events;

namespace devicetest
{

namespace
{

// Writes the sentinel noAmpIndex as "none" so that a missing slot cannot be taken for a real
// number; index 3 gives "3".
std::string slot(AmpIndex index)
{
    return index == noAmpIndex ? std::string("none") : std::to_string(index);
}

// Writes the event if it is a ParamTypeEvent<T> and tells whether it did. On false the stream is
// untouched, so the caller can try one value type after another. A device report of 0.5 for
// parameter "gain" on node "amp" reads Param<float>(amp,gain,0.5,report).
template <class T>
bool param(const EventBase& event, const char* type, std::ostringstream& out)
{
    if (!isA<ParamTypeEvent<T>>(event))
    {
        return false;
    }
    // The static_cast is unchecked, so the isA test above has to come first. The branches of
    // body() rely on the same pairing.
    const auto& p = static_cast<const ParamTypeEvent<T>&>(event);
    // Floats come out with the stream's default six significant digits, so two values that differ
    // only beyond those read the same.
    out << "Param<" << type << ">(" << p.nodeId << "," << p.parameterId << "," << p.value
        << (p.isDeviceReport ? ",report" : "") << ")";
    return true;
}

// Writes the text of the first branch that matches and nothing of the later ones. A new event type
// needs its own branch here before its fields show up in the text.
void body(const EventBase& event, std::ostringstream& out)
{
    if (isA<CompoundEvents>(event))
    {
        out << "Compound[";
        const auto& group = static_cast<const CompoundEvents&>(event);
        // Members keep their order and are parted by a space: an undo followed by a redo reads
        // Compound[Undo Redo], and an empty group reads Compound[]. The pointers are dereferenced
        // unchecked, so a group must not hold a null member.
        for (std::size_t i = 0; i < group.events.size(); ++i)
        {
            // Calling describe() and not body() lets a member carry its own "+u", apart from the
            // mark of the group around it.
            out << (i ? " " : "") << describe(*group.events[i]);
        }
        out << "]";
        return;
    }
    // The || chain stops at the first value type that matches, so a parameter event is written
    // once.
    if (param<float>(event, "float", out) || param<std::int32_t>(event, "int", out) ||
        param<std::string>(event, "string", out) || param<bool>(event, "bool", out))
    {
        return;
    }
    if (isA<LoadPresetEvent>(event))
    {
        out << "LoadPreset(" << slot(static_cast<const LoadPresetEvent&>(event).slotIndex) << ")";
    }
    else if (isA<PresetEditedStatusEvent>(event))
    {
        out << "PresetEdited(" << static_cast<const PresetEditedStatusEvent&>(event).edited << ")";
    }
    else if (isA<AuditionPresetEvent>(event))
    {
        out << "Audition";
    }
    else if (isA<ModalStatusEvent>(event))
    {
        const auto& modal = static_cast<const ModalStatusEvent&>(event);
        out << "Modal(" << modal.active << "," << modal.context << ")";
    }
    else if (isA<FirmwareVersionRequestedEvent>(event))
    {
        out << "Firmware(" << static_cast<const FirmwareVersionRequestedEvent&>(event).value << ")";
    }
    else if (isA<UsbGainRequestedEvent>(event))
    {
        out << "UsbGain(" << static_cast<const UsbGainRequestedEvent&>(event).value << ")";
    }
    else if (isA<ConnectionStatusRequestedEvent>(event))
    {
        out << "Connection(" << static_cast<const ConnectionStatusRequestedEvent&>(event).value << ")";
    }
    else if (isA<AuditionStatusRequestedEvent>(event))
    {
        out << "AuditionStatus(" << static_cast<const AuditionStatusRequestedEvent&>(event).value << ")";
    }
    else if (isA<PresetRequestedEvent>(event))
    {
        // The slot is written but not the preset's JSON, so two answers for one slot with
        // different contents have the same text. A test that cares about the contents must look
        // elsewhere.
        out << "Preset(" << slot(static_cast<const PresetRequestedEvent&>(event).slotIndex) << ")";
    }
    else if (isA<CurrentPresetRequestedEvent>(event))
    {
        out << "CurrentPreset(" << slot(static_cast<const CurrentPresetRequestedEvent&>(event).slotIndex)
            << ")";
    }
    else if (isA<QASlotsRequestedEvent>(event))
    {
        out << "QASlots(";
        const auto& slots = static_cast<const QASlotsRequestedEvent&>(event).slots;
        // The comma goes before each slot except the first, so slot 1 followed by an empty one
        // reads QASlots(1,none).
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            out << (i ? "," : "") << slot(slots[i]);
        }
        out << ")";
    }
    else if (isA<NodeReplacedEvent>(event))
    {
        const auto& replaced = static_cast<const NodeReplacedEvent&>(event);
        out << "NodeReplaced(" << replaced.nodeId << "," << replaced.dspUnitId << "," << replaced.newNodeId
            << ")";
    }
    else if (isA<UnsupportedEvent>(event))
    {
        out << "Unsupported";
    }
    else if (isA<SavePresetAsEvent>(event))
    {
        const auto& save = static_cast<const SavePresetAsEvent&>(event);
        out << "SavePresetAs(" << slot(save.slotIndex) << "," << save.isLoadPreset << ")";
    }
    else if (isA<QASlotsEvent>(event))
    {
        // The "Set" keeps a request to change the slots apart from the QASlots( text of an answer
        // that reports them. SetUsbGain( and UsbGain( differ in the same way.
        out << "SetQASlots(";
        const auto& slots = static_cast<const QASlotsEvent&>(event).slots;
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            out << (i ? "," : "") << slot(slots[i]);
        }
        out << ")";
    }
    else if (isA<ShiftPresetEvent>(event) || isA<SwapPresetEvent>(event))
    {
        // Both types are read through their shared base, and the name is picked afterwards. The
        // order of the two indexes is kept, so a shift with first index 2 and second index 5 reads
        // Shift(2,5).
        const auto& two = static_cast<const TwoSlotIndexEvent&>(event);
        out << (isA<ShiftPresetEvent>(event) ? "Shift(" : "Swap(") << slot(two.firstIndex) << ","
            << slot(two.secondIndex) << ")";
    }
    else if (isA<ClearPresetEvent>(event))
    {
        const auto& clear = static_cast<const ClearPresetEvent&>(event);
        out << "Clear(" << slot(clear.slotIndex) << "," << clear.isLoadPreset << ")";
    }
    else if (isA<SaveCurrentPresetToEvent>(event))
    {
        const auto& save = static_cast<const SaveCurrentPresetToEvent&>(event);
        out << "SaveCurrentPresetTo(" << slot(save.slotIndex) << "," << save.presetName << ")";
    }
    else if (isA<SaveCurrentPresetEvent>(event))
    {
        out << "SaveCurrentPreset(" << slot(static_cast<const SaveCurrentPresetEvent&>(event).slotIndex)
            << ")";
    }
    else if (isA<RenamePresetAtEvent>(event))
    {
        const auto& rename = static_cast<const RenamePresetAtEvent&>(event);
        out << "Rename(" << slot(rename.slotIndex) << "," << rename.presetName << ")";
    }
    else if (isA<DeleteNodeEvent>(event))
    {
        const auto& node = static_cast<const DeleteNodeEvent&>(event);
        out << "DeleteNode(" << node.nodeId << "," << node.dspUnitId << ")";
    }
    else if (isA<ReplaceNodeEvent>(event) || isA<InsertBeforeNodeEvent>(event) ||
             isA<InsertAfterNodeEvent>(event))
    {
        // The three node edits share the fields of NodeEvent, so one cast serves them all.
        // InsertAfter is what remains once the other two are ruled out; a fourth type added to the
        // condition above would be given that name unless it also gets a case here.
        const auto& node = static_cast<const NodeEvent&>(event);
        out << (isA<ReplaceNodeEvent>(event)        ? "ReplaceNode("
                : isA<InsertBeforeNodeEvent>(event) ? "InsertBefore("
                                                    : "InsertAfter(")
            << node.nodeId << "," << node.dspUnitId << ")";
    }
    else if (isA<RequestPresetEvent>(event))
    {
        out << "RequestPreset(" << slot(static_cast<const RequestPresetEvent&>(event).slotIndex) << ")";
    }
    else if (isA<DisconnectionEvent>(event))
    {
        out << "Disconnection";
    }
    else if (isA<UndoEvent>(event))
    {
        out << "Undo";
    }
    else if (isA<RedoEvent>(event))
    {
        out << "Redo";
    }
    else if (isA<CaptureMarkerEvent>(event))
    {
        out << "CaptureMarker(" << static_cast<const CaptureMarkerEvent&>(event).caption << ")";
    }
    else if (isA<RestoreMarkerEvent>(event))
    {
        out << "RestoreMarker";
    }
    else if (isA<UserActionCompleteEvent>(event))
    {
        out << "UserActionComplete(" << static_cast<const UserActionCompleteEvent&>(event).caption << ")";
    }
    else if (isA<RequestFirmwareVersionEvent>(event))
    {
        out << "RequestFirmware";
    }
    else if (isA<RequestCurrentPresetEvent>(event))
    {
        out << "RequestCurrentPreset";
    }
    else if (isA<RequestAuditionStatusEvent>(event))
    {
        out << "RequestAuditionStatus";
    }
    else if (isA<RequestUsbGainEvent>(event))
    {
        out << "RequestUsbGain";
    }
    else if (isA<RequestQASlotsEvent>(event))
    {
        out << "RequestQASlots";
    }
    else if (isA<RequestConnectionStatusEvent>(event))
    {
        out << "RequestConnectionStatus";
    }
    else if (isA<ExitAuditioningEvent>(event))
    {
        out << "ExitAuditioning";
    }
    else if (isA<StartBackup>(event))
    {
        out << "StartBackup";
    }
    else if (isA<UsbGainEvent>(event))
    {
        out << "SetUsbGain(" << static_cast<const UsbGainEvent&>(event).gainDb << ")";
    }
    else
    {
        // An event with no branch of its own still leaves a text, made from its type number, so it
        // is counted and keeps its place in a recorded list.
        out << "Event#" << event.eventTypeId;
    }
}

} // namespace

std::string describe(const EventBase& event)
{
    std::ostringstream out;
    // Makes bools print as true or false, not 1 or 0. The setting belongs to this stream, and each
    // nested describe() has a stream of its own, so it is set anew for every member.
    out << std::boolalpha;
    body(event, out);
    // Added after the body so that the mark ends the text, as in RequestUsbGain+u. A test that
    // compares whole texts must include it.
    if (event.isUnsolicited)
    {
        out << "+u";
    }
    return out.str();
}

} // namespace devicetest
