#include "sim-editor/SimStateDump.h"

#include "application/ui/chain/EffectSkeuoComponent.h"
#include "application/ui/toolkit/CircularProgress.h"
#include "application/ui/toolkit/Knob.h"
#include "application/ui/toolkit/WindowEventQueue.h"
#include "sim-editor/SimComponentText.h"
#include "sim-editor/SimDeviceState.h"

#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <typeinfo>

namespace kvex::sevo::test
{
namespace
{

// Shown is worked out from the top down: asking every component (isShowing) would ask the X server
// whether the window is minimised once per component, which made a dump cost tens of milliseconds.
nlohmann::json describe(juce::Component& component, bool showing)
{
    const auto bounds = component.getScreenBounds();
    nlohmann::json node;
    node["class"] = juce::String(typeid(component).name()).toStdString();
    node["id"] = component.getComponentID().toStdString();
    node["infoTitle"] = component.getProperties()["infoTitle"].toString().toStdString();
    node["bounds"] = {bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight()};
    node["showing"] = showing;
    // Only where it matters: most components are enabled and the dump stays light.
    if (!component.isEnabled())
        node["disabled"] = true;
    if (const auto text = shownText(component); !text.empty())
        node["text"] = text;
    if (!component.getName().isEmpty())
        node["name"] = component.getName().toStdString();
    // The one component with the keyboard focus, where typed keys go.
    if (component.hasKeyboardFocus(false))
        node["focused"] = true;
    if (const auto* slider = dynamic_cast<juce::Slider*>(&component))
        node["value"] = slider->getValue();
    if (const auto* knob = dynamic_cast<ui::Knob*>(&component))
        node["parameter"] = knob->getParameterName();
    else if (const auto* picture = dynamic_cast<ui::EffectSkeuoComponent*>(&component))
    {
        node["nodeId"] = picture->nodeId();
        node["unit"] = picture->dspUnitId();
    }
    // A progress ring: how far it shows (outside 0 to 1 the waiting animation).
    if (const auto* ring = dynamic_cast<const ui::CircularProgress*>(&component))
        node["progress"] = ring->getProgress();
    auto& children = node["children"] = nlohmann::json::array();
    for (auto* child : component.getChildren())
        children.push_back(describe(*child, showing && child->isVisible()));
    return node;
}

nlohmann::json simulatorState()
{
    auto& bus = ampsim::SimBus::instance();
    nlohmann::json state;
    state["openHandles"] = bus.openHandleCount();
    state["exitsWithOpenHandles"] = bus.exitsWithOpenHandles();
    auto& devices = state["devices"] = nlohmann::json::array();
    for (const auto& device : bus.attachedDevices())
    {
        nlohmann::json entry;
        entry["productId"] = device->identity().productId;
        if (const auto amplifier = std::dynamic_pointer_cast<ampsim::SimAmplifier>(device))
        {
            entry["currentPreset"] = amplifier->currentPreset();
            entry["currentSlot"] = amplifier->currentSlot();
            entry["edited"] = amplifier->currentEdited();
            entry["tuner"] = amplifier->tunerOn();
            auto& modal = entry["modalHistory"] = nlohmann::json::array();
            for (const auto context : amplifier->modalHistory())
                modal.push_back(static_cast<int>(context));
        }
        entry.update(describeDeviceState(*device));
        devices.push_back(std::move(entry));
    }
    return state;
}

} // namespace

void writeStateDump(juce::Component* window, const nlohmann::json& harness)
{
    const char* target = std::getenv("SEVO_SIM_DUMP");
    if (target == nullptr)
        return;
    nlohmann::json dump;
    dump["simulator"] = simulatorState();
    dump["modal"] = juce::ModalComponentManager::getInstance()->getNumModalComponents();
    // As far as the editor has taken its input in: a drag has ended once this is false again.
    dump["mouseButtonDown"] = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    // Where the pointer was at the last mouse event taken in (not where it is now).
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // Asked while a flow waits on the editor: a key the query read in must not wait for the next event.
    ui::takeInQueuedWindowEvents();
    dump["mouse"] = {pointer.x, pointer.y};
    if (window != nullptr)
        dump["window"] = describe(*window, window->isShowing());
    auto& desktop = dump["desktop"] = nlohmann::json::array();
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* component = juce::Desktop::getInstance().getComponent(i);
            component != nullptr && component != window)
            desktop.push_back(describe(*component, component->isShowing()));
    dump["harness"] = harness;
    const std::string path = target;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream stream(temporary, std::ios::trunc);
        stream << dump.dump(1);
    }
    std::rename(temporary.c_str(), path.c_str());
}

} // namespace kvex::sevo::test
