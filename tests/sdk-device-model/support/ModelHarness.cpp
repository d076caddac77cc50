/*
 * Lets tests drive a device model with no device behind it and see what it posts and publishes.
 * The handler stub keeps posted events in its queue until a test drains them, while the log
 * subscribes to the model's observable and turns each publication into a line of text. The log's
 * callbacks and its readers share one mutex, so lines can arrive on one thread while the test
 * takes them on another. The two functions at the end build preset JSON for a family and work out
 * how a device name is displayed.
 */
#include "support/ModelHarness.h"

#include "sevo-sdk/model/EmptyPresets.h"
#include "sevo-sdk/model/ParameterModelBase.h"
#include "sevo-sdk/model/PresetNameQZ.h"
#include "sevo-sdk/util/ISerializable.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <utility>

namespace testsupport
{
using namespace kvex::sevo;

// Pops until the queue is empty and hands ownership to the caller, so a second call returns just
// what was posted in between.
std::vector<std::unique_ptr<events::EventBase>> DeviceHandlerStub::takePosted()
{
    std::vector<std::unique_ptr<events::EventBase>> posted;
    while (auto event = queue.pop())
    {
        posted.push_back(std::move(event));
    }
    pending = false;
    return posted;
}

void DeviceHandlerStub::clearQueue()
{
    // Counted before the base class empties the queue, so a flush of an empty queue counts too.
    ++flushCount;
    EventHandler::clearQueue();
}

namespace
{
// The marker for no slot prints as "none", so expected lines don't depend on its numeric value;
// slot 3 prints as "3".
std::string slotText(uint64_t slot)
{
    return slot == events::noAmpIndex ? "none" : std::to_string(slot);
}
std::string flag(bool value)
{
    return value ? "1" : "0";
}
} // namespace

// Each subscription uses `this` as its key, so the destructor can end them all with one call. The
// callbacks also capture `this`, which is why the log can't be copied, and the observable must
// outlive it.
PublicationLog::PublicationLog(model::SevoDeviceModelObservable& observable)
    : observable(observable)
{
    observable.subscribePresetEdited(this, [this](const bool& v) { add("edited " + flag(v)); });
    observable.subscribePresetListInfo(this,
                                       [this](const interface::PresetListInfo& i)
                                       {
                                           add("listInfo slot=" + slotText(i.currentPresetIndex) + " name='" +
                                               i.presetName.displayName() +
                                               "' edited=" + flag(i.presetEdited));
                                       });
    observable.subscribeCurrentSignalChain(
        this,
        [this](const interface::CurrentSignalChainInfo& i)
        {
            {
                // The copy is stored before the line is added, so a test that has seen the line
                // finds this publication, or a later one, in lastChain(). The inner scope releases
                // the mutex first, because add() locks it again and it is not recursive.
                std::lock_guard<std::mutex> lock(mutex);
                chain = std::make_shared<interface::CurrentSignalChainInfo>(i);
            }
            // The signal chain pointer may be null; the name is then logged as ''.
            add("chain slot=" + slotText(i.currentPresetIndex) + " edited=" + flag(i.presetEdited) +
                " auditioning=" + flag(i.auditioning) + " loaded=" + flag(i.presetLoaded) + " focus='" +
                i.focusNodeId + "' name='" +
                (i.signalChain ? i.signalChain->presetInfo().displayName() : std::string()) + "'");
        });
    observable.subscribeParameterUpdate(this,
                                        [this](const model::ParameterModelUpdate& u)
                                        {
                                            {
                                                // Stored, unlocked, then logged, for the same
                                                // reasons as the chain above.
                                                std::lock_guard<std::mutex> lock(mutex);
                                                parameter = std::make_shared<model::ParameterModelUpdate>(u);
                                            }
                                            add("parameter " + u.parameter->nodeId() + "." +
                                                u.parameter->controlId() +
                                                " control=" + flag(u.updateControl));
                                        });
    // A null list is logged as 0, just like an empty one.
    observable.subscribePresetList(this, [this](const model::PublishedPresetList& l)
                                   { add("presetList " + std::to_string(l ? l->size() : 0)); });
    observable.subscribeUsbGain(this,
                                [this](const float& v)
                                {
                                    // A stream gives the short form: -3 is logged as "usbGain -3",
                                    // where std::to_string would give "-3.000000".
                                    std::ostringstream text;
                                    text << "usbGain " << v;
                                    add(text.str());
                                });
    observable.subscribeModalState(
        this, [this](const interface::ModalState& s)
        { add("modal active=" + flag(s.active) + " context=" + std::to_string(s.context)); });
    observable.subscribeConnected(this, [this](const bool& v) { add("connected " + flag(v)); });
    observable.subscribeAuditioning(this, [this](const bool& v) { add("auditioning " + flag(v)); });
    observable.subscribeQASlots(this,
                                [this](const interface::QASlots& s)
                                {
                                    std::string text = "qaSlots";
                                    for (const auto slot : s.slots)
                                    {
                                        text += " " + slotText(slot);
                                    }
                                    add(text);
                                });
    observable.subscribeFirmwareVersion(this,
                                        [this](const std::string& v) { add("firmwareVersion '" + v + "'"); });
    observable.subscribeBackupRestoreState(this,
                                           [this](const interface::BackupRestoreState& s)
                                           {
                                               add("backup operation=" + std::to_string(s.operation) +
                                                   " status=" + std::to_string(s.status) + " message='" +
                                                   s.message + "'");
                                           });
    // The two flags stand side by side: "undoRedo 10" means undo is possible and redo is not.
    observable.subscribeUndoRedoState(this, [this](const interface::UndoRedoState& s)
                                      { add("undoRedo " + flag(s.canUndo) + flag(s.canRedo)); });
    observable.subscribeFirmwareCompatibility(this,
                                              [this](const interface::FirmwareCompatibility& c) {
                                                  add("compatibility " + std::to_string(static_cast<int>(c)));
                                              });
    observable.subscribeDisconnected(this, [this](const bool& v) { add("disconnected " + flag(v)); });
    observable.subscribeClosing(this, [this](const bool& v) { add("closing " + flag(v)); });
    observable.subscribeUnsupportedMessage(this, [this](const int32_t& k)
                                           { add("unsupported " + std::to_string(k)); });
}

PublicationLog::~PublicationLog()
{
    // Must run before the members go away, since the callbacks write to the lines, the stored
    // copies and the mutex.
    observable.unsubscribe(this);
}

// Takes the mutex itself, so a caller must not hold it.
void PublicationLog::add(std::string line)
{
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(std::move(line));
}

// Swapping leaves the log empty, so successive calls return successive stretches of publications
// with no line repeated. The last chain and parameter are kept.
std::vector<std::string> PublicationLog::take()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
}

// Null until the first chain is published. A later publication replaces the pointer and leaves the
// object alone, so what a caller holds does not change under it.
std::shared_ptr<interface::CurrentSignalChainInfo> PublicationLog::lastChain() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return chain;
}

std::shared_ptr<model::ParameterModelUpdate> PublicationLog::lastParameter() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return parameter;
}

} // namespace testsupport

namespace testsupport
{

// Parses a fresh document on each call and changes the name, the factory flag and the unit in the
// "stomp" node; the rest stays as in the family's empty preset.
std::string presetJson(int family, const std::string& deviceName)
{
    using namespace kvex::sevo::model;
    auto preset = nlohmann::json::parse(emptyPresetText(family));
    preset["info"]["displayName"] = deviceName;
    preset["info"]["is_factory_default"] = false;
    // Iterates by reference, since changes to a copy of the node would never reach the document.
    for (auto& node : preset["audioGraph"]["nodes"])
    {
        if (node["nodeId"] == "stomp")
        {
            node["CorvaneId"] = "DIRI_CleanBoost";
            // Replaces the whole parameter object instead of merging into it, so no parameter of
            // the node's former unit is left beside the new one's.
            node["dspUnitParameters"] = {{"boost", 0.5}, {"bypass", false}, {"tone", 0.5}};
        }
    }
    return preset.dump();
}

std::string displayNameOf(const std::string& deviceName)
{
    const std::unique_ptr<kvex::sevo::interface::PresetNameQZ> name(
        kvex::sevo::interface::PresetNameQZ::fromDeviceName(deviceName, true));
    return name->displayName();
}

} // namespace testsupport
