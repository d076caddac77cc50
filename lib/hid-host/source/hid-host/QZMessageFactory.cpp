/*
 * Builds the protobuf envelopes of the link. Each builder gets a new message with its response
 * type from envelope(), or delegates to an overload that does, then reaches one member through its
 * mutable_ accessor and fills in the fields. The mutable_ call alone makes the member present,
 * even if the values written are zero or false. Parameter messages go through setParameter, where
 * the C++ type of the value picks the setValue overload and so the field. Nothing is shared
 * between calls, so the builders can be used in any order.
 */
#include "hid-host/QZMessageFactory.h"

namespace kvex::QZMessageFactory
{
namespace
{

// The response type is set here once, so a builder has only its own member left to fill. Ownership
// leaves through the unique_ptr.
Envelope envelope(ResponseType responseType)
{
    auto message = std::make_unique<CorvaneMessageQZ>();
    message->set_responsetype(responseType);
    return message;
}

// Constructing a std::string from a null pointer is undefined behaviour, so null is turned into an
// empty string first. The const char* builders pass their value through here.
std::string textOf(const char* value)
{
    return value == nullptr ? std::string() : std::string(value);
}

// The value one-of of the three parameter messages, which share their field layout.
template <typename Message>
void setValue(Message& message, const std::string& value)
{
    // Writing one member of a protobuf one-of clears the others, so a message holds a single value
    // whatever was set before.
    message.set_stringparameter(value);
}

// Chosen when the value is a std::int32_t. The type reaches this point unchanged from the
// builder's signature, so 1 is stored as an integer and not as true or 1.0.
template <typename Message>
void setValue(Message& message, std::int32_t value)
{
    message.set_sint32parameter(value);
}

// Chosen for float only by exact type. A double would convert equally well to the integer, float
// and bool overloads, and the call would not compile.
template <typename Message>
void setValue(Message& message, float value)
{
    message.set_floatparameter(value);
}

// Without this overload a bool would be promoted to int and end up in the integer field.
template <typename Message>
void setValue(Message& message, bool value)
{
    message.set_boolparameter(value);
}

// The parameter messages have the same setter names, so one template serves them all. Value is
// deduced from the builder's argument, and that type alone decides which setValue runs; a new
// value type needs a setValue overload of its own.
template <typename Message, typename Value>
void setParameter(Message& message, const std::string& nodeId, const std::string& parameterId,
                  const Value& value)
{
    message.set_nodeid(nodeId);
    message.set_parameterid(parameterId);
    setValue(message, value);
}

} // namespace

// The caller has no say in the page name: the field is filled with a constant, and the setter call
// makes it count as set.
Envelope makeActiveDisplay(ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_activedisplay()->set_pagename(std::string());
    return message;
}

// The preset text is copied in whole and not checked. Its size counts towards the limit that
// QZMessageManager applies to the encoded message when it starts to send.
Envelope makeAuditionPreset(const std::string& presetData, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_auditionpreset()->set_presetdata(presetData);
    return message;
}

// A false flag is stored like a true one. The member is present either way, so passing false is
// not the same as sending no request.
Envelope makeAuditionStateRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_auditionstaterequest()->set_request(request);
    return message;
}

// The slot is not range-checked and no offset is applied, so the caller must already have counted
// it from 1.
Envelope makeClearPreset(std::int32_t slotIndex, bool isLoadPreset, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_clearpreset();
    member->set_slotindex(slotIndex);
    member->set_isloadpreset(isLoadPreset);
    return message;
}

Envelope makeConnectionStatusRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_connectionstatusrequest()->set_request(request);
    return message;
}

// Passes the index through unchanged; a negative or too large number is not caught here.
Envelope makeCurrentLoadedPresetIndexStatus(std::int32_t index, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(index);
    return message;
}

Envelope makeCurrentPresetRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_currentpresetrequest()->set_request(request);
    return message;
}

// The string is copied into the envelope, so the caller may change or free its own afterwards.
Envelope makeCurrentPresetSet(const std::string& currentPresetData, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_currentpresetset()->set_currentpresetdata(currentPresetData);
    return message;
}

// Data, slot and dirty flag are set together and form one snapshot, so a reader never has to match
// them up from separate messages. Nothing checks that they agree.
Envelope makeCurrentPresetStatus(const std::string& currentPresetData, std::int32_t currentSlotIndex,
                                 bool currentPresetDirtyStatus, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_currentpresetstatus();
    member->set_currentpresetdata(currentPresetData);
    member->set_currentslotindex(currentSlotIndex);
    member->set_currentpresetdirtystatus(currentPresetDirtyStatus);
    return message;
}

// The const char* form ends up here as well. The mutable_ accessor returns a pointer to a member
// that the envelope owns, so setParameter writes in place and there is nothing to copy back or
// free.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                    const std::string& value, ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_dspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

// textOf returns a std::string, so the inner call selects the string overload and cannot recurse
// into this one.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                    const char* value, ResponseType responseType)
{
    return makeDspUnitParameterStatus(nodeId, parameterId, textOf(value), responseType);
}

// Integer literals come here: 3 fills the integer field. Even a literal 0 does, since an exact
// match on int beats its conversion to a null pointer.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                    std::int32_t value, ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_dspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

// Needs a real float, such as 0.5f. A whole number meant for the float field must be written 3.0f,
// because 3 would pick the integer overload.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, float value,
                                    ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_dspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

// Comparisons and bool flags match this overload exactly, while an int used as a flag, such as 1,
// goes to the integer field instead.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, bool value,
                                    ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_dspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

// The member identifies the command and the flag is only its content, so exit = false still sends
// an exit message.
Envelope makeExitAuditionPreset(bool exit, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_exitauditionpreset()->set_exit(exit);
    return message;
}

Envelope makeFirmwareVersionRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_firmwareversionrequest()->set_request(request);
    return message;
}

// The version is free text here: it is neither parsed nor checked for a format.
Envelope makeFirmwareVersionStatus(const std::string& version, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_firmwareversionstatus()->set_version(version);
    return message;
}

// The member has no data to carry, so a dummy field is set to give it content. QZMessageManager
// builds one with UNSOLICITED when its queue is empty and the heartbeat interval has passed.
Envelope makeHeartbeat(ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_heartbeat()->set_dummyfield(true);
    return message;
}

// The event comes in as a plain int, so it has to be checked before the cast to the generated
// enumeration. The index needs no check because it is cut down to one byte.
Envelope makeIndexButton(std::int32_t index, int event, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_indexbutton();
    // The mask and the cast through an unsigned byte leave a value from 0 to 255: 257 becomes 1
    // and -1 becomes 255.
    member->set_index(static_cast<std::int32_t>(static_cast<std::uint8_t>(index & 0xFF)));
    // Setting a number outside the enumeration would trip the generated code's check.
    if (IndexButton_Event_IsValid(event))
    {
        // For an unknown number this is skipped and the message still goes out, with the index
        // alone.
        member->set_event(static_cast<IndexButton_Event>(event));
    }
    return message;
}

// One call stands for one tick: up gives 1 and down gives -1, so three steps upwards take three
// messages. Only the encoder with index 0 can be addressed.
Envelope makeIndexEncoder(bool up, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_indexencoder();
    member->set_index(0);
    member->set_ticks(up ? 1 : -1);
    return message;
}

Envelope makeLineOutGainRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_lineoutgainrequest()->set_request(request);
    return message;
}

// The gain is stored as given, with no clamping or NaN check, so limits are up to the caller.
Envelope makeLineOutGainSet(float valueDB, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_lineoutgainset()->set_valuedb(valueDB);
    return message;
}

// Has the same value field as makeLineOutGainSet. Only the member that is present tells a reported
// gain from a requested one.
Envelope makeLineOutGainStatus(float valueDB, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_lineoutgainstatus()->set_valuedb(valueDB);
    return message;
}

// The number is sent as given, without an offset, so a caller that counts from 0 must add 1 first.
Envelope makeLoadPreset(std::int32_t presetIndex, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_loadpreset()->set_presetindex(presetIndex);
    return message;
}

// The length comes from the std::string and not from a terminator, so zero bytes inside the data
// are kept.
Envelope makeLoopbackTest(const std::string& data, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_loopbacktest()->set_data(data);
    return message;
}

// Both values have generated enumeration types, so there is no validity check as in
// makeIndexButton. A caller that casts from a number must check it first.
Envelope makeModalStatusMessage(ModalContext context, ModalState state, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_modalstatusmessage();
    member->set_context(context);
    member->set_state(state);
    return message;
}

Envelope makePresetEditedStatus(bool presetEdited, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_preseteditedstatus()->set_presetedited(presetEdited);
    return message;
}

// The slot travels beside the data and is not compared with anything inside it.
Envelope makePresetJSONMessage(const std::string& data, std::int32_t slotIndex, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_presetjsonmessage();
    member->set_data(data);
    member->set_slotindex(slotIndex);
    return message;
}

// Name and slot describe the same preset; the builder takes both on trust from the caller.
Envelope makePresetSavedStatus(const std::string& name, std::int32_t slot, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_presetsavedstatus();
    member->set_name(name);
    member->set_slot(slot);
    return message;
}

// Takes no flag, unlike the other request builders, so the request field is true in each message
// built here.
Envelope makeProcessorUtilizationRequest(ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_processorutilizationrequest()->set_request(true);
    return message;
}

Envelope makeProductIdentificationRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_productidentificationrequest()->set_request(request);
    return message;
}

// The id is text and goes in as given; it is not matched against the product ids that the link
// serves.
Envelope makeProductIdentificationStatus(const std::string& id, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_productidentificationstatus()->set_id(id);
    return message;
}

Envelope makeQASlotsRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_qaslotsrequest()->set_request(request);
    return message;
}

// Slots are appended in the order of the vector, and duplicates are kept. An empty vector gives a
// member that is present but has no entries.
Envelope makeQASlotsSet(const std::vector<std::int32_t>& slots, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_qaslotsset();
    for (const std::int32_t slot : slots)
    {
        // The field is unsigned. Slots from 1 up keep their value, but a negative number would
        // wrap: -1 becomes 4294967295.
        member->add_slots(static_cast<std::uint32_t>(slot));
    }
    return message;
}

// Fills the status member by the same loop as makeQASlotsSet, so a change to how slots are
// converted belongs in both.
Envelope makeQASlotsStatus(const std::vector<std::int32_t>& slots, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_qaslotsstatus();
    for (const std::int32_t slot : slots)
    {
        member->add_slots(static_cast<std::uint32_t>(slot));
    }
    return message;
}

// Takes the same slot and name as makeSaveCurrentPresetTo; the member chosen is what makes it a
// rename.
Envelope makeRenamePresetAt(std::int32_t presetSlot, const std::string& presetName, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_renamepresetat();
    member->set_presetslot(presetSlot);
    member->set_presetname(presetName);
    return message;
}

// Both ids are strings, so swapped arguments still compile. The node to be replaced comes first
// and its replacement second.
Envelope makeReplaceNode(const std::string& nodeIdToReplace, const std::string& corvaneIdToReplaceWith,
                         ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_replacenode();
    member->set_nodeidtoreplace(nodeIdToReplace);
    member->set_corvaneidtoreplacewith(corvaneIdToReplaceWith);
    return message;
}

Envelope makeRetrievePreset(std::int32_t slot, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_retrievepreset()->set_slot(slot);
    return message;
}

Envelope makeSaveCurrentPreset(bool save, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_savecurrentpreset()->set_save(save);
    return message;
}

// Only a slot and a name travel here. The preset itself is not in the message.
Envelope makeSaveCurrentPresetTo(std::int32_t presetSlot, const std::string& presetName,
                                 ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_savecurrentpresetto();
    member->set_presetslot(presetSlot);
    member->set_presetname(presetName);
    return message;
}

// Carries the preset text itself, unlike makeSaveCurrentPresetTo, so it can store a preset other
// than the current one.
Envelope makeSavePresetAs(std::int32_t presetSlot, bool isLoadPreset, const std::string& presetData,
                          ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_savepresetas();
    member->set_presetslot(presetSlot);
    member->set_isloadpreset(isLoadPreset);
    member->set_presetdata(presetData);
    return message;
}

// Differs from makeDspUnitParameterStatus only in the member it fills; node, parameter and value
// are handled by the same helper.
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId,
                                 const std::string& value, ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameter(), nodeId, parameterId, value);
    return message;
}

// Without this overload a string literal would pick bool, because a pointer converts to bool by a
// standard conversion and to std::string only by a user-defined one.
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId, const char* value,
                                 ResponseType responseType)
{
    return makeSetDspUnitParameter(nodeId, parameterId, textOf(value), responseType);
}

// The field is chosen by the argument's type and not by the parameter's, so the caller must know
// which type the parameter has.
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId,
                                 std::int32_t value, ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameter(), nodeId, parameterId, value);
    return message;
}

Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId, float value,
                                 ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameter(), nodeId, parameterId, value);
    return message;
}

// Reached by exact match, so a bool variable is never sent as the integer 0 or 1.
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId, bool value,
                                 ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameter(), nodeId, parameterId, value);
    return message;
}

// Fills a third member, separate from those of makeSetDspUnitParameter and
// makeDspUnitParameterStatus, so the names must not be mixed up.
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                       const std::string& value, ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

// Goes through textOf like the other two const char* builders, so null behaves the same in all
// three.
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                       const char* value, ResponseType responseType)
{
    return makeSetDspUnitParameterStatus(nodeId, parameterId, textOf(value), responseType);
}

Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                       std::int32_t value, ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

// The float is stored without rounding or range check.
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, float value,
                                       ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, bool value,
                                       ResponseType responseType)
{
    auto message = envelope(responseType);
    setParameter(*message->mutable_setdspunitparameterstatus(), nodeId, parameterId, value);
    return message;
}

// The source index comes first and the target second. Both are plain integers, so a swapped pair
// compiles and describes a different move.
Envelope makeShiftPreset(std::int32_t indexToShiftFrom, std::int32_t indexToShiftTo,
                         ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_shiftpreset();
    member->set_indextoshiftfrom(indexToShiftFrom);
    member->set_indextoshiftto(indexToShiftTo);
    return message;
}

// Equal indexes are not filtered out; the message is built and sent like any other.
Envelope makeSwapPreset(std::int32_t indexA, std::int32_t indexB, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_swappreset();
    member->set_indexa(indexA);
    member->set_indexb(indexB);
    return message;
}

// The member is created before the number is checked, so an unknown error type still yields a
// message, only without a status.
Envelope makeUnsupportedMessageStatus(int errorType, ResponseType responseType)
{
    auto message = envelope(responseType);
    auto* member = message->mutable_unsupportedmessagestatus();
    // The same guard as in makeIndexButton: the generated setter accepts only numbers that belong
    // to the enumeration.
    if (ErrorType_IsValid(errorType))
    {
        member->set_status(static_cast<ErrorType>(errorType));
    }
    return message;
}

Envelope makeUsbGainRequest(bool request, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_usbgainrequest()->set_request(request);
    return message;
}

// Uses a member of its own, so this gain is independent of the one in makeLineOutGainSet although
// both carry a single float.
Envelope makeUsbGainSet(float valueDB, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_usbgainset()->set_valuedb(valueDB);
    return message;
}

Envelope makeUsbGainStatus(float valueDB, ResponseType responseType)
{
    auto message = envelope(responseType);
    message->mutable_usbgainstatus()->set_valuedb(valueDB);
    return message;
}

} // namespace kvex::QZMessageFactory
