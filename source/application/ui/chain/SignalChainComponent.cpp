/*
 * Keeps a list of slot pictures in step with the chain's record: each new record drops the old
 * slots, builds one per node, lays them out, connects their gestures and then settles the focus.
 * User actions run the other way, from a slot's gesture or a menu item to a call on the chain. The
 * index of the amplifier splits the list into the slots before and after it, and resized() derives
 * both counts from it. Placing the slots is left to the subclass through layoutSlots(), which runs
 * only when there is an amplifier.
 */
#include "application/ui/chain/SignalChainComponent.h"

#include "application/model/NodeObject.h"
#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/util/Logging.h"

#include <algorithm>
#include <exception>

namespace kvex::sevo::ui
{
namespace
{
constexpr const char* addSlotName = "kvex::sevo::ui::SignalChainComponent::addSlot";
constexpr int menuItemHeight = 24;
} // namespace

SignalChainComponent::SignalChainComponent(SignalChain& signalChain, const DIRIExtensionManager& lookCatalog,
                                           const AssetCatalog& assetCatalog)
    : chain(signalChain)
    , looks(lookCatalog)
    , assets(assetCatalog)
{
    addAndMakeVisible(connectorView);
    // Clicks pass through the view itself; its children take them while slotsEnabled is true.
    setInterceptsMouseClicks(false, slotsEnabled.value);
    connections.add(
        slotsEnabled.connect([this](const bool& enabled) { setInterceptsMouseClicks(false, enabled); }));
    connections.add(
        chain.active.connect([this](const SignalChain::Active& record) { onActiveChanged(record); }));
}

SignalChainComponent::~SignalChainComponent()
{
    slotConnections.clear();
    clearSlots();
}

NodeState SignalChainComponent::stateOf(const EffectSkeuoComponent& slot)
{
    // A snapshot by value, so that a posted click or an open menu can still name the node after a
    // rebuild has replaced the slot.
    return {slot.nodeId(), slot.dspUnitId(), slot.isEmptySlot(), slot.isAmp()};
}

void SignalChainComponent::onActiveChanged(const SignalChain::Active& record)
{
    // Comes first, so that the focus is looked up among the slots of the new record.
    rebuild(record);
    // Copied: the stores below replace the record.
    const std::string focused = record.focusedNodeId;
    // A focus on a node that has no slot is left as it is; the amplifier is taken only when no
    // focus is set at all.
    if (!focused.empty())
    {
        const bool shown = std::any_of(slotList.begin(), slotList.end(),
                                       [&](const Slot& slot) { return slot->nodeId() == focused; });
        if (shown)
        {
            chain.setFocusedNode(focused);
        }
        return;
    }
    if (const auto* amp = ampSlot())
    {
        // The id is copied because storing the focus can rebuild the slots and destroy the one
        // that nodeId() refers into.
        chain.setFocusedNode(std::string(amp->nodeId()));
    }
}

void SignalChainComponent::clearSlots()
{
    for (const auto& slot : slotList)
    {
        // A slot has no such parent when resized() returned before adding it, as happens in a
        // chain without an amplifier.
        if (auto* holder = slot->findParentComponentOfClass<SignalChainComponent>())
        {
            holder->removeChildComponent(slot.get());
        }
    }
    // Reset together with the list, so that ampSlot() gives null and does not index into an empty
    // vector.
    pre = 0;
    post = 0;
    ampPosition = -1;
    slotList.clear();
}

void SignalChainComponent::rebuild(const SignalChain::Active& record)
{
    // The gesture connections go before the slots whose signals they are attached to.
    slotConnections.clear();
    clearSlots();
    const auto& nodes = record.signalChainModel.nodeModelChainer();
    if (nodes.size() == 0)
    {
        return; // the previous connector drawing stays
    }
    for (const auto& node : nodes)
    {
        addSlot(node, record);
    }
    // Runs after the slots are set up, since connectSlot() copies the ids and flags that setNode()
    // fills in.
    for (const auto& slot : slotList)
    {
        connectSlot(*slot);
    }
    // Called directly because JUCE sends no resize when the bounds stay the same, and the new
    // slots are placed and shown there.
    resized();
}

void SignalChainComponent::addSlot(const model::NodeModel& node, const SignalChain::Active& record)
{
    auto slot = std::make_shared<EffectSkeuoComponent>(looks, assets);
    // Added before the setup that may throw, so a node whose setup fails still keeps its place in
    // the chain order.
    slotList.push_back(slot);
    if (node.isAmp())
    {
        // The slot was just appended: for the second node the size is 2 and the index 1. If
        // several nodes are amplifiers, the last one counts.
        ampPosition = static_cast<int>(slotList.size() - 1);
    }
    // The tree lookup is inside the try too: if it throws, setNode() was never entered, the layout
    // is still null and the second attempt below follows.
    try
    {
        // The record's tree is the one the views bind their knobs to.
        auto& tree = const_cast<NodeTree&>(record.nodeTree);
        slot->setNode(node, false, isCompact(), tree.nodeForId(node.nodeId()));
    }
    catch (const std::exception& error)
    {
        // Shown without knobs; the other slots are still built.
        SEVO_LOG(spdlog::level::err, addSlotName, "Could not set up the slot of \"{}\": {}", node.nodeId(),
                 error.what());
        if (slot->layout() == nullptr)
        {
            // Not even the look was set up: once more against no entries, which ends before the knobs.
            NodeObject none(node.nodeId(), false, {});
            // A second failure is dropped, and the slot stays in the list with what setNode() had
            // set up by then.
            try
            {
                slot->setNode(node, false, isCompact(), none);
            }
            catch (const std::exception&)
            {
            }
        }
    }
    // Done after the try block, so a slot whose setup broke off partway also gets the handler for
    // the knobs it has.
    slot->setValueHandler([this](const std::string& unitId, const std::string& nodeId,
                                 const std::string& parameterId, double value)
                          { chain.setParameter(unitId, nodeId, parameterId, value); });
}

void SignalChainComponent::connectSlot(EffectSkeuoComponent& slot)
{
    const NodeState state = stateOf(slot);
    // Turns null when the view is destroyed, so a message still queued at that moment does
    // nothing.
    const juce::Component::SafePointer<SignalChainComponent> view(this);
    // Posted: focusing stores the record, which destroys this very slot.
    slotConnections.add(slot.getClickGesture().clicked.connect(
        [view, state]
        {
            juce::MessageManager::callAsync(
                [view, state]
                {
                    if (view != nullptr)
                    {
                        view->focusSlot(state);
                    }
                });
        }));
    // Posted like the click. The position travels by value and is used as a screen position when
    // the menu opens.
    slotConnections.add(slot.contextMenuGesture().requested.connect(
        [view, state](juce::Point<int> position)
        {
            juce::MessageManager::callAsync(
                [view, state, position]
                {
                    if (view != nullptr)
                    {
                        view->showSlotMenu(position, state);
                    }
                });
        }));
}

void SignalChainComponent::focusSlot(const NodeState& slot)
{
    // Stored before the signal goes out, so listeners find the new focus in the chain. The caller
    // must pass a state of its own, not one living in a slot, because the slots may be rebuilt
    // here.
    chain.setFocusedNode(slot.nodeId);
    slotClicked.emit(slot);
}

// Searches from start up to but not including end. If all slots there are empty, the one at start
// is returned, so a section of empty pedals can still be focused.
const EffectSkeuoComponent* SignalChainComponent::firstFilledSlot(std::size_t start, std::size_t end) const
{
    // With the amplifier last in a list of five, the section after it starts at 5 and there is
    // nothing to return.
    if (start >= slotList.size() || end < start)
    {
        return nullptr;
    }
    const std::size_t last = std::min(end, slotList.size());
    for (std::size_t i = start; i < last; ++i)
    {
        if (!slotList[i]->isEmptySlot())
        {
            return slotList[i].get();
        }
    }
    return slotList[start].get();
}

void SignalChainComponent::focusSection(int section)
{
    const EffectSkeuoComponent* found = nullptr;
    switch (section)
    {
    case 0:
        // The count of slots before the amplifier is also the end of their range: with pre at 2,
        // indices 0 and 1 are searched.
        found = firstFilledSlot(0, pre);
        break;
    case 1:
        found = ampSlot();
        break;
    case 2:
        found = firstFilledSlot(static_cast<std::size_t>(ampPosition + 1), slotList.size());
        break;
    default:
        break;
    }
    // Null for an unknown section number, a missing amplifier or no slot after it; the focus then
    // stays where it was.
    if (found != nullptr)
    {
        focusSlot(stateOf(*found));
    }
}

juce::PopupMenu& SignalChainComponent::fillSlotMenu(const NodeState& slot)
{
    slotMenu.clear();
    // An empty slot gets Add alone, an amplifier Swap alone, and an effect Bypass, Swap and Remove
    // in that order.
    const bool isEffect = !slot.isPassthru && !slot.isAmp;
    const juce::Component::SafePointer<SignalChainComponent> view(this);
    // The items hold the id and not the slot, as a rebuild while the menu is open replaces the
    // slots.
    const std::string nodeId = slot.nodeId;
    if (isEffect)
    {
        slotMenu.addItem("Bypass",
                         [view, nodeId]
                         {
                             if (view != nullptr)
                             {
                                 view->chain.bypassNode(nodeId);
                             }
                         });
    }
    // Both captions lead to the same call; filling an empty slot is a swap of its placeholder
    // node.
    slotMenu.addItem(slot.isPassthru ? "Add" : "Swap",
                     [view, nodeId]
                     {
                         if (view != nullptr)
                         {
                             view->chain.swapNode(nodeId);
                         }
                     });
    if (isEffect)
    {
        slotMenu.addItem("Remove",
                         [view, nodeId]
                         {
                             if (view != nullptr)
                             {
                                 view->chain.removeNode(nodeId);
                             }
                         });
    }
    return slotMenu;
}

void SignalChainComponent::showSlotMenu(juce::Point<int> position, const NodeState& slot)
{
    fillSlotMenu(slot);
    const juce::Component::SafePointer<SignalChainComponent> view(this);
    // The call returns at once, so the work after closing sits in the callback, which also runs
    // when the menu is dismissed without a choice.
    slotMenu.showMenuAsync(juce::PopupMenu::Options()
                               .withTargetScreenArea(juce::Rectangle<int>(position.x, position.y, 1, 1))
                               .withStandardItemHeight(menuItemHeight),
                           [view](int)
                           {
                               if (view != nullptr)
                               {
                                   view->onSlotMenuClosed();
                               }
                           });
}

void SignalChainComponent::onSlotMenuClosed()
{
    // Slot bounds and pointer are compared in screen coordinates, and a slot still under the
    // pointer keeps its hover.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    for (const auto& slot : slotList)
    {
        if (!slot->getScreenBounds().contains(mouse))
        {
            slot->clearEmptyHover();
        }
    }
}

void SignalChainComponent::setConnectorDrawing(const ConnectorPath& path)
{
    connectorView.setDrawable(path.createDrawing());
}

EffectSkeuoComponent* SignalChainComponent::ampSlot() const
{
    return ampPosition >= 0 ? slotList[static_cast<std::size_t>(ampPosition)].get() : nullptr;
}

// Relies on the count that resized() makes before it calls layoutSlots(); until then the result is
// empty. The pointers do not own the slots and must not be kept across a rebuild.
std::vector<EffectSkeuoComponent*> SignalChainComponent::preSlots() const
{
    std::vector<EffectSkeuoComponent*> found;
    for (std::size_t i = 0; i < pre && i < slotList.size(); ++i)
    {
        found.push_back(slotList[i].get());
    }
    return found;
}

std::vector<EffectSkeuoComponent*> SignalChainComponent::postSlots() const
{
    std::vector<EffectSkeuoComponent*> found;
    // Without an amplifier the index is -1 and i starts at 0, so the test of ampPosition keeps the
    // whole list from being returned.
    for (std::size_t i = static_cast<std::size_t>(ampPosition + 1); ampPosition >= 0 && i < slotList.size();
         ++i)
    {
        found.push_back(slotList[i].get());
    }
    return found;
}

void SignalChainComponent::resized()
{
    CorvaneComponent::resized();
    // Covers the whole view by default; layoutSlots() may narrow it afterwards.
    connectorView.setBounds(getLocalBounds());
    // Taken out before the amplifier check, so that an early return leaves no slot showing.
    for (const auto& slot : slotList)
    {
        removeChildComponent(slot.get());
    }
    pre = 0;
    post = 0;
    if (ampPosition < 0)
    {
        return; // no amplifier: no slot is shown
    }
    // With five slots and the amplifier at index 2, both counts end at 2; the amplifier is in
    // neither.
    for (std::size_t i = 0; i < slotList.size(); ++i)
    {
        const int position = static_cast<int>(i);
        if (position < ampPosition)
        {
            ++pre;
        }
        else if (position > ampPosition)
        {
            ++post;
        }
    }
    // Laid out before they are shown: moving a component that shows asks the X server whether the
    // window is minimised, once for every knob and caption inside a slot, which made every rebuild of
    // a showing chain wait on the display. The result is the same as adding first.
    layoutSlots();
    for (const auto& slot : slotList)
    {
        addAndMakeVisible(*slot);
    }
}

} // namespace kvex::sevo::ui
