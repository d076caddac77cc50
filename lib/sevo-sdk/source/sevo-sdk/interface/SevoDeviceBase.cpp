/*
 * Turns each call on the device into events and puts them on one of two queues. Commands for the
 * amplifier go through postToDevice to the handler, while undo steps, markers and the
 * disconnection notice go through postToModel to the device model. The current slot is read from
 * the model, and several methods choose their events by it. Sequences such as savePresets rely on
 * the order of posting: a busy mark, the work, then the mark that ends it. The handler holds a
 * plain pointer to the model and the model one to the handler, so the constructor and destructor
 * link and unlink them in a fixed order.
 */
#include "sevo-sdk/interface/SevoDeviceBase.h"

#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "sevo-sdk/model/ProductProfileModel.h"
#include "sevo-sdk/util/TextUtilities.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace kvex::sevo::interface
{

namespace
{

constexpr std::int32_t largerGuitarAmp = 8;
constexpr std::int32_t sevoBusyBegin = 10;
constexpr std::int32_t sevoBusyEnd = 11;

events::AmpIndex toEventSlot(AmpIndex index)
{
    // -1 becomes the events' "no slot", all bits set.
    return static_cast<events::AmpIndex>(index);
}

// Treats all negative indexes as the same "no slot": -1 matches -2, but -1 does not match 0.
bool sameSlot(AmpIndex a, AmpIndex b)
{
    return (a < 0 && b < 0) || a == b;
}

} // namespace

// In milliseconds; the constructor uses it when it is given no positive timeout.
std::int64_t SevoDeviceBase::responseTimeoutFor(std::int32_t deviceType)
{
    return deviceType == largerGuitarAmp ? 3000 : 2000;
}

// The handler's initializer reads deviceModel, so deviceModel must be declared before handler in
// the class: members are initialized in declaration order, not in the order written here. A
// timeout of 0 or less selects the default for the device type, 3000 for type 8 and 2000 for the
// others.
SevoDeviceBase::SevoDeviceBase(std::int32_t deviceType, std::unique_ptr<IDeviceModelAccess> model,
                               std::int64_t responseTimeoutMs)
    : type(deviceType)
    , deviceModel(std::move(model))
    , handler(std::make_unique<SevoDeviceBaseEventHandler>(
          deviceModel.get(), responseTimeoutMs > 0 ? responseTimeoutMs : responseTimeoutFor(deviceType)))
{
    // Linked last, once both objects exist, so that the model can post its own amplifier-bound
    // events.
    deviceModel->setDeviceEventHandler(handler.get());
}

SevoDeviceBase::~SevoDeviceBase()
{
    // The model must never post into a handler that is going, and no thread of the handler may
    // outlive the model.
    deviceModel->setDeviceEventHandler(nullptr);
    handler.reset();
}

void SevoDeviceBase::postToDevice(std::unique_ptr<events::EventBase> event)
{
    handler->post(std::move(event));
}

void SevoDeviceBase::postToModel(std::unique_ptr<events::EventBase> event)
{
    deviceModel->postEvent(std::move(event));
}

std::int32_t SevoDeviceBase::deviceFamily() const
{
    return deviceTypeToFamily(type);
}

AmpIndex SevoDeviceBase::currentPresetIndex() const
{
    return deviceModel->currentPresetIndex();
}

void SevoDeviceBase::flush()
{
    handler->clearQueue();
}

void SevoDeviceBase::notifyDisconnected()
{
    // Goes to the model's queue rather than the handler's, since it is news for the model and not
    // a command for the amplifier.
    postToModel(std::make_unique<events::DisconnectionEvent>());
}

void SevoDeviceBase::prepareToClose()
{
    handler->prepareToClose();
}

void SevoDeviceBase::auditionPreset(const std::string& presetJson)
{
    postToDevice(std::make_unique<events::AuditionPresetEvent>(presetJson));
}

void SevoDeviceBase::loadPreset(AmpIndex index)
{
    postToDevice(std::make_unique<events::LoadPresetEvent>(toEventSlot(index)));
}

void SevoDeviceBase::auditionFactoryPreset(AmpIndex factoryIndex)
{
    // Throws std::runtime_error when there is no factory preset model, before the index is looked
    // at.
    const auto& presets = factoryPresets();
    // A negative index is as much out of bounds as one past the end; the list says so.
    const auto index = factoryIndex < 0 ? presets.size() : static_cast<std::size_t>(factoryIndex);
    // From here on it is an ordinary audition: the amplifier gets the preset document, not a
    // factory index.
    auditionPreset(presets.jsonForIndex(index));
}

void SevoDeviceBase::loadNextPreset()
{
    const auto current = currentPresetIndex();
    // With no current slot there is nothing to step from; a load of "no slot" would reach the
    // amplifier as a real slot.
    if (current < 0)
    {
        return;
    }
    const auto next = current + 1;
    // Wraps at the end: with 100 presets, slot 42 leads to 43 and slot 99 to 0.
    loadPreset(next >= static_cast<AmpIndex>(presetCount()) ? 0 : next);
}

void SevoDeviceBase::loadPreviousPreset()
{
    const auto current = currentPresetIndex();
    if (current < 0)
    {
        return;
    }
    // Wraps the other way: with 100 presets, slot 0 leads to 99.
    loadPreset(current == 0 ? static_cast<AmpIndex>(presetCount()) - 1 : current - 1);
}

void SevoDeviceBase::requestPreset(AmpIndex index)
{
    postToDevice(std::make_unique<events::RequestPresetEvent>(toEventSlot(index)));
}

void SevoDeviceBase::saveCurrentPreset()
{
    postToDevice(std::make_unique<events::SaveCurrentPresetEvent>(toEventSlot(currentPresetIndex())));
}

void SevoDeviceBase::saveCurrentPresetTo(AmpIndex index, const std::string& name)
{
    postToDevice(std::make_unique<events::SaveCurrentPresetToEvent>(toEventSlot(index), name));
}

void SevoDeviceBase::savePresetAs(const IndexedPreset& preset, bool load)
{
    postToDevice(
        std::make_unique<events::SavePresetAsEvent>(toEventSlot(preset.index), preset.presetJson, load));
}

// Asks for a load only when the written slot is the current one, so that the amplifier does not go
// on playing what was just overwritten.
void SevoDeviceBase::savePresetAs(const IndexedPreset& preset)
{
    savePresetAs(preset, sameSlot(preset.index, currentPresetIndex()));
}

// Writes a batch of presets between a busy mark and its end mark. An empty batch returns before
// the first mark, so no busy state is shown for nothing.
void SevoDeviceBase::savePresets(const std::vector<IndexedPreset>& presets)
{
    if (presets.empty())
    {
        return;
    }
    postToDevice(std::make_unique<events::ModalStatusEvent>(true, sevoBusyBegin));
    // Read once, so that every preset in the batch is compared with the same slot even if the
    // current one changes meanwhile.
    const auto current = currentPresetIndex();
    if (presets.size() == 1)
    {
        // A single preset needs no separate load event; the flag in the save does it.
        savePresetAs(presets.front(), sameSlot(presets.front().index, current));
    }
    else
    {
        // Saves with loading off and only notes whether the current slot was hit. With slot 5
        // current and presets for slots 3, 5 and 7, three saves are posted and then one load of
        // slot 5, so the load comes after the last write.
        bool overwroteCurrent = false;
        for (const auto& preset : presets)
        {
            overwroteCurrent = overwroteCurrent || sameSlot(preset.index, current);
            savePresetAs(preset, false);
        }
        if (overwroteCurrent)
        {
            loadPreset(current);
        }
    }
    // Must be posted last: it goes through the same queue as the saves and ends the busy state
    // begun above.
    postToDevice(std::make_unique<events::ModalStatusEvent>(false, sevoBusyEnd));
}

// The current slot is renamed by saving the current preset under the new name, which stores the
// preset as well as the name. Other slots get the plain rename event.
void SevoDeviceBase::renamePresetAt(AmpIndex index, const std::string& name)
{
    if (sameSlot(index, currentPresetIndex()))
    {
        saveCurrentPresetTo(index, name);
        return;
    }
    postToDevice(std::make_unique<events::RenamePresetAtEvent>(toEventSlot(index), name));
}

void SevoDeviceBase::clearPreset(AmpIndex index, bool load)
{
    postToDevice(std::make_unique<events::ClearPresetEvent>(toEventSlot(index), load));
}

// Loads the cleared slot only if it is the current one, by the same rule as savePresetAs.
void SevoDeviceBase::clearPreset(AmpIndex index)
{
    clearPreset(index, sameSlot(index, currentPresetIndex()));
}

void SevoDeviceBase::swapPresets(AmpIndex a, AmpIndex b)
{
    postToDevice(std::make_unique<events::SwapPresetEvent>(toEventSlot(a), toEventSlot(b)));
}

void SevoDeviceBase::shiftPreset(AmpIndex from, AmpIndex to)
{
    // A shift onto itself would change nothing, so no event is sent.
    if (from == to)
    {
        return;
    }
    postToDevice(std::make_unique<events::ShiftPresetEvent>(toEventSlot(from), toEventSlot(to)));
}

// The model works out the shifts and this method only sends them, in the order given, since each
// shift may change the slot numbers that the next one relies on. An empty plan returns before the
// busy mark is posted.
void SevoDeviceBase::movePresets(const std::vector<AmpIndex>& selection, AmpIndex target)
{
    auto plan = deviceModel->makeShiftEvents(selection, target);
    if (plan.empty())
    {
        return;
    }
    postToDevice(std::make_unique<events::ModalStatusEvent>(true, sevoBusyBegin));
    for (auto& shift : plan)
    {
        // Hands each event over to the queue; the plan holds only null pointers afterwards.
        postToDevice(std::move(shift));
    }
    postToDevice(std::make_unique<events::ModalStatusEvent>(false, sevoBusyEnd));
}

void SevoDeviceBase::insertNodeBefore(const std::string& dspUnitId, const std::string& nodeId)
{
    postToDevice(std::make_unique<events::InsertBeforeNodeEvent>(nodeId, dspUnitId));
}

void SevoDeviceBase::insertNodeAfter(const std::string& dspUnitId, const std::string& nodeId)
{
    postToDevice(std::make_unique<events::InsertAfterNodeEvent>(nodeId, dspUnitId));
}

// The callers put the DSP unit first, but the event takes the node first. Both are strings, so
// swapping them would still compile.
void SevoDeviceBase::replaceNode(const std::string& dspUnitId, const std::string& nodeId)
{
    postToDevice(std::make_unique<events::ReplaceNodeEvent>(nodeId, dspUnitId));
}

void SevoDeviceBase::deleteNode(const std::string& nodeId)
{
    postToDevice(std::make_unique<events::DeleteNodeEvent>(nodeId, std::string()));
}

void SevoDeviceBase::setBypass(const std::string& nodeId, bool bypassed)
{
    // Bypass travels as an ordinary bool parameter named "bypass", so it needs no event type of
    // its own; setTapTimeBPM does the same with a float.
    postToDevice(std::make_unique<events::ParamTypeEvent<bool>>(false, nodeId, "bypass", bypassed));
}

void SevoDeviceBase::setTapTimeBPM(const std::string& nodeId, float bpm)
{
    postToDevice(std::make_unique<events::ParamTypeEvent<float>>(false, nodeId, "tapTimeBPM", bpm));
}

// Looks up the parameter's description for this device family. The lock yields a shared pointer
// that keeps the template alive while the caller uses it, or null, which each caller must check.
std::shared_ptr<model::ParameterModelBase>
SevoDeviceBase::parameterTemplate(const std::string& dspUnitId, const std::string& parameterId) const
{
    return model::NodeModelFactory::instance()
        .parameterTemplate(dspUnitId, parameterId, deviceFamily())
        .lock();
}

// Turns a normalized knob position into the parameter's own kind of value and posts it in a
// ParamTypeEvent of the matching type. An unknown parameter is dropped without an error, as no
// conversion can be chosen for it.
void SevoDeviceBase::setParameter(const std::string& dspUnitId, const std::string& nodeId,
                                  const std::string& parameterId, double normalized)
{
    const auto parameter = parameterTemplate(dspUnitId, parameterId);
    if (!parameter)
    {
        return;
    }
    // The type code decides both the conversion and the event's value type, so the two must agree
    // in each case: 0 is float, 1 integer, 2 text and 3 bool.
    switch (parameter->typeCode())
    {
    case 0:
        postToDevice(std::make_unique<events::ParamTypeEvent<float>>(
            false, nodeId, parameterId, parameter->floatForNormalized(normalized)));
        return;
    case 1:
        postToDevice(std::make_unique<events::ParamTypeEvent<std::int32_t>>(
            false, nodeId, parameterId, parameter->intForNormalized(normalized)));
        return;
    case 2:
        postToDevice(std::make_unique<events::ParamTypeEvent<std::string>>(
            false, nodeId, parameterId, parameter->textForNormalized(normalized)));
        return;
    case 3:
        postToDevice(std::make_unique<events::ParamTypeEvent<bool>>(
            false, nodeId, parameterId, parameter->boolForNormalized(normalized)));
        return;
    // Other type codes have no event form, so nothing is sent.
    default:
        return;
    }
}

namespace
{

// Goes the opposite way to setParameter, from typed text to a normalized position. Numbers and
// bools are parsed first and then converted; list entries are looked up by the text itself. An
// empty result means that the text gave no position.
std::optional<double> positionForText(const model::ParameterModelBase& parameter, const std::string& text)
{
    switch (parameter.typeCode())
    {
    case model::ParameterModelBase::Continuous:
        if (const auto value = kvex::util::parseFloat(text))
        {
            return parameter.normalizedForFloat(*value);
        }
        return std::nullopt;
    case model::ParameterModelBase::Discrete:
        if (const auto value = kvex::util::parseInt(text))
        {
            return parameter.normalizedForInt(*value);
        }
        return std::nullopt;
    case model::ParameterModelBase::List:
        return parameter.normalizedForText(text);
    case model::ParameterModelBase::ListBool:
        if (const auto value = kvex::util::parseBool(text))
        {
            return parameter.normalizedForBool(*value);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

// Posts nothing; it only computes the position, which a caller can then pass to setParameter. A
// missing parameter and unreadable text give the same result, with ok false, so a caller cannot
// tell them apart.
ParsedParameterValue SevoDeviceBase::parseParameterValue(const std::string& dspUnitId,
                                                         const std::string& parameterId,
                                                         const std::string& text)
{
    const auto parameter = parameterTemplate(dspUnitId, parameterId);
    const auto position = parameter ? positionForText(*parameter, text) : std::nullopt;
    return position ? ParsedParameterValue{true, *position} : ParsedParameterValue{};
}

std::string SevoDeviceBase::parameterUnits(const std::string& dspUnitId, const std::string& parameterId) const
{
    const auto parameter = parameterTemplate(dspUnitId, parameterId);
    return parameter ? parameter->units() : std::string();
}

int SevoDeviceBase::parameterValueType(const std::string& dspUnitId, const std::string& parameterId) const
{
    const auto parameter = parameterTemplate(dspUnitId, parameterId);
    // 4 means unknown parameter; it lies outside the codes 0 to 3 that setParameter can send.
    return parameter ? parameter->typeCode() : 4;
}

void SevoDeviceBase::undo()
{
    // Without undo support the call is silently ignored. Redo, both marker calls and
    // userActionComplete have the same guard, so callers need not check first.
    if (supportsUndo())
    {
        postToModel(std::make_unique<events::UndoEvent>());
    }
}

void SevoDeviceBase::redo()
{
    if (supportsUndo())
    {
        postToModel(std::make_unique<events::RedoEvent>());
    }
}

void SevoDeviceBase::captureMarker(const std::string& caption)
{
    if (supportsUndo())
    {
        postToModel(std::make_unique<events::CaptureMarkerEvent>(caption));
    }
}

void SevoDeviceBase::restoreMarker()
{
    if (supportsUndo())
    {
        postToModel(std::make_unique<events::RestoreMarkerEvent>());
    }
}

void SevoDeviceBase::userActionComplete(const std::string& caption)
{
    if (supportsUndo())
    {
        postToModel(std::make_unique<events::UserActionCompleteEvent>(caption));
    }
}

void SevoDeviceBase::setUsbGain(double gainDb)
{
    // The wire carries a float.
    postToDevice(std::make_unique<events::UsbGainEvent>(static_cast<float>(gainDb)));
}

// Keeps the order and length of the list, since a position in it is a quick-access slot; an entry
// of -1 is passed on as "no slot".
void SevoDeviceBase::setQASlots(const std::vector<AmpIndex>& slots)
{
    std::vector<events::AmpIndex> eventSlots;
    eventSlots.reserve(slots.size());
    for (const auto slot : slots)
    {
        eventSlots.push_back(toEventSlot(slot));
    }
    postToDevice(std::make_unique<events::QASlotsEvent>(std::move(eventSlots)));
}

void SevoDeviceBase::requestConnectionStatus()
{
    postToDevice(std::make_unique<events::RequestConnectionStatusEvent>());
}

void SevoDeviceBase::requestAuditionStatus()
{
    postToDevice(std::make_unique<events::RequestAuditionStatusEvent>());
}

void SevoDeviceBase::exitAuditioning()
{
    postToDevice(std::make_unique<events::ExitAuditioningEvent>());
}

// Writes a restored set back to the amplifier. The position in the list is the slot number, so the
// first entry goes to slot 0, and slots past the end of the list are not written. The quick-access
// slots follow the presets.
void SevoDeviceBase::applyRestoredPresets(const std::vector<std::string>& presets,
                                          const std::vector<AmpIndex>& qaSlots)
{
    for (std::size_t slot = 0; slot < presets.size(); ++slot)
    {
        // Loading stays off for each write; the current slot is loaded once below, after
        // everything has been posted. With slot 3 current, the last event is a load of slot 3,
        // which brings in its restored preset.
        savePresetAs(IndexedPreset{static_cast<AmpIndex>(slot), presets[slot]}, false);
    }
    setQASlots(qaSlots);
    const auto current = currentPresetIndex();
    // Nothing to reload without a current slot ("no slot" would reach the amplifier as a slot).
    if (current >= 0)
    {
        loadPreset(current);
    }
}

// Throws rather than returning an empty list, so a caller such as auditionFactoryPreset must be
// ready for the exception until the model has been loaded.
const model::FactoryPresetsModel& SevoDeviceBase::factoryPresets() const
{
    if (!factoryPresetsModel)
    {
        throw std::runtime_error("SevoDeviceBase::factoryPresets model doesn't exist");
    }
    return *factoryPresetsModel;
}

} // namespace kvex::sevo::interface
