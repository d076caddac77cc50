/*
 * Gives host code the functions that turn plain arguments into protobuf envelopes, ready to be
 * passed to QZMessageManager::sendMessage, which takes the same unique_ptr type. The functions are
 * free and keep no state, so no call depends on an earlier one. Arguments are hardly checked:
 * ranges, slot counting and text formats are the caller's business. Where a value can have several
 * types, overloads choose the field, so the type of the argument matters as much as its value.
 */
#pragma once

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One builder per message the host can put on the wire. Each returns a complete envelope owned by the
// caller, with every field it sets marked present and `responseType` set from its last argument. Values
// are stored as given: slots arrive already counted from 1.
namespace kvex::QZMessageFactory
{

using Envelope = std::unique_ptr<CorvaneMessageQZ>;

// Has no page argument; the name sent is a constant.
Envelope makeActiveDisplay(ResponseType responseType);
Envelope makeAuditionPreset(const std::string& presetData, ResponseType responseType);
// `request` is stored as given, so false still produces a message.
Envelope makeAuditionStateRequest(bool request, ResponseType responseType);
// `slotIndex` is not checked against the number of presets.
Envelope makeClearPreset(std::int32_t slotIndex, bool isLoadPreset, ResponseType responseType);
Envelope makeConnectionStatusRequest(bool request, ResponseType responseType);
Envelope makeCurrentLoadedPresetIndexStatus(std::int32_t index, ResponseType responseType);
Envelope makeCurrentPresetRequest(bool request, ResponseType responseType);
Envelope makeCurrentPresetSet(const std::string& currentPresetData, ResponseType responseType);
// The three values should be taken at the same moment, since they are sent as one state.
Envelope makeCurrentPresetStatus(const std::string& currentPresetData, std::int32_t currentSlotIndex,
                                 bool currentPresetDirtyStatus, ResponseType responseType);

// The value overloads pick the value field by the value's type. The `const char*` forms keep a string
// literal from binding to the bool overload.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                    const std::string& value, ResponseType responseType);
// A null `value` is accepted and sent as an empty string.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                    const char* value, ResponseType responseType);
// Plain integer literals select this form, including 0 and 1.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                    std::int32_t value, ResponseType responseType);
// Pass a float such as 0.5f; a plain 0.5 is a double and makes the call ambiguous.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, float value,
                                    ResponseType responseType);
// Pass a real bool: an int flag would go to the integer field.
Envelope makeDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, bool value,
                                    ResponseType responseType);

Envelope makeExitAuditionPreset(bool exit, ResponseType responseType);
Envelope makeFirmwareVersionRequest(bool request, ResponseType responseType);
Envelope makeFirmwareVersionStatus(const std::string& version, ResponseType responseType);
// QZMessageManager sends heartbeats by itself when idle, so callers need not queue them.
Envelope makeHeartbeat(ResponseType responseType);
// `index` keeps its low 8 bits; `event` is an IndexButton event number (an unknown number is left unset).
Envelope makeIndexButton(std::int32_t index, int event, ResponseType responseType);
// Sends one tick for encoder 0: 1 for up, -1 otherwise.
Envelope makeIndexEncoder(bool up, ResponseType responseType);
Envelope makeLineOutGainRequest(bool request, ResponseType responseType);
// The gain is not clamped.
Envelope makeLineOutGainSet(float valueDB, ResponseType responseType);
Envelope makeLineOutGainStatus(float valueDB, ResponseType responseType);
Envelope makeLoadPreset(std::int32_t presetIndex, ResponseType responseType);
Envelope makeLoopbackTest(const std::string& data, ResponseType responseType);
// Both enumeration values must be valid members; they are not checked.
Envelope makeModalStatusMessage(ModalContext context, ModalState state, ResponseType responseType);
Envelope makePresetEditedStatus(bool presetEdited, ResponseType responseType);
Envelope makePresetJSONMessage(const std::string& data, std::int32_t slotIndex, ResponseType responseType);
Envelope makePresetSavedStatus(const std::string& name, std::int32_t slot, ResponseType responseType);
// The one request builder without a flag, as the request is fixed to true.
Envelope makeProcessorUtilizationRequest(ResponseType responseType);
Envelope makeProductIdentificationRequest(bool request, ResponseType responseType);
Envelope makeProductIdentificationStatus(const std::string& id, ResponseType responseType);
Envelope makeQASlotsRequest(bool request, ResponseType responseType);
// Order and duplicates are kept, and an empty list is allowed. Slots must not be negative, because
// the field is unsigned.
Envelope makeQASlotsSet(const std::vector<std::int32_t>& slots, ResponseType responseType);
Envelope makeQASlotsStatus(const std::vector<std::int32_t>& slots, ResponseType responseType);
// The name is passed on without a length check.
Envelope makeRenamePresetAt(std::int32_t presetSlot, const std::string& presetName,
                            ResponseType responseType);
// The old node comes first, the replacement second.
Envelope makeReplaceNode(const std::string& nodeIdToReplace, const std::string& corvaneIdToReplaceWith,
                         ResponseType responseType);
Envelope makeRetrievePreset(std::int32_t slot, ResponseType responseType);
Envelope makeSaveCurrentPreset(bool save, ResponseType responseType);
// Sends no preset data, only where to save and under which name.
Envelope makeSaveCurrentPresetTo(std::int32_t presetSlot, const std::string& presetName,
                                 ResponseType responseType);
// The full preset text is part of the message, so the encoded result can be large; the manager
// refuses to send one above its limit.
Envelope makeSavePresetAs(std::int32_t presetSlot, bool isLoadPreset, const std::string& presetData,
                          ResponseType responseType);

// The overloads follow the same type rules as makeDspUnitParameterStatus, but the message sets a
// value rather than reporting one.
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId,
                                 const std::string& value, ResponseType responseType);
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId, const char* value,
                                 ResponseType responseType);
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId,
                                 std::int32_t value, ResponseType responseType);
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId, float value,
                                 ResponseType responseType);
Envelope makeSetDspUnitParameter(const std::string& nodeId, const std::string& parameterId, bool value,
                                 ResponseType responseType);

// A separate message from makeDspUnitParameterStatus, despite the identical arguments.
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                       const std::string& value, ResponseType responseType);
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                       const char* value, ResponseType responseType);
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId,
                                       std::int32_t value, ResponseType responseType);
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, float value,
                                       ResponseType responseType);
Envelope makeSetDspUnitParameterStatus(const std::string& nodeId, const std::string& parameterId, bool value,
                                       ResponseType responseType);

// The order of the arguments matters here, unlike for a swap.
Envelope makeShiftPreset(std::int32_t indexToShiftFrom, std::int32_t indexToShiftTo,
                         ResponseType responseType);
// Exchanging the two indexes describes the same swap.
Envelope makeSwapPreset(std::int32_t indexA, std::int32_t indexB, ResponseType responseType);
// `errorType` is an ErrorType number (an unknown number is left unset).
Envelope makeUnsupportedMessageStatus(int errorType, ResponseType responseType);
Envelope makeUsbGainRequest(bool request, ResponseType responseType);
// Separate from the line-out gain, with the same float argument and no clamping.
Envelope makeUsbGainSet(float valueDB, ResponseType responseType);
Envelope makeUsbGainStatus(float valueDB, ResponseType responseType);

} // namespace kvex::QZMessageFactory
