#pragma once

#include "application/model/NodeState.h"
#include "application/model/SignalChain.h"
#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "application/ui/chain/ConnectorPath.h"
#include "application/ui/chain/EffectSkeuoComponent.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kvex::sevo::ui
{
class AssetCatalog;
class DIRIExtensionManager;

// The shown chain as one small picture per node, joined by connector lines: rebuilt for every
// store of the chain's record, with the focus kept, a click focusing a slot and a right-click
// opening the slot menu. The forms place the slots (layoutSlots).
class SignalChainComponent : public CorvaneComponent
{
public:
    using Slot = std::shared_ptr<EffectSkeuoComponent>;

    SignalChainComponent(SignalChain& signalChain, const DIRIExtensionManager& lookCatalog,
                         const AssetCatalog& assetCatalog);
    ~SignalChainComponent() override;

    ObservableProperty<bool> slotsEnabled{true};
    Signal<const NodeState&> slotClicked;

    // 0 the first filled slot before the amplifier, 1 the amplifier, 2 the first filled slot after it.
    void focusSection(int section);
    void resized() override;
    virtual bool isCompact() const { return false; }

    const std::vector<Slot>& slots() const { return slotList; }
    int ampIndex() const { return ampPosition; }
    std::uint32_t preCount() const { return pre; }
    std::uint32_t postCount() const { return post; }
    const DrawableComponent& connector() const { return connectorView; }
    // Clears the slot menu and fills it for the slot, as a right-click does before showing it.
    juce::PopupMenu& fillSlotMenu(const NodeState& slot);

protected:
    virtual void layoutSlots() = 0;
    void setConnectorDrawing(const ConnectorPath& path);
    DrawableComponent& connectorComponent() { return connectorView; }
    // The slots before and after the amplifier slot, in order.
    std::vector<EffectSkeuoComponent*> preSlots() const;
    std::vector<EffectSkeuoComponent*> postSlots() const;
    EffectSkeuoComponent* ampSlot() const;

private:
    void onActiveChanged(const SignalChain::Active& record);
    void rebuild(const SignalChain::Active& record);
    void clearSlots();
    void addSlot(const model::NodeModel& node, const SignalChain::Active& record);
    void connectSlot(EffectSkeuoComponent& slot);
    void focusSlot(const NodeState& slot);
    const EffectSkeuoComponent* firstFilledSlot(std::size_t start, std::size_t end) const;
    void showSlotMenu(juce::Point<int> position, const NodeState& slot);
    void onSlotMenuClosed();
    static NodeState stateOf(const EffectSkeuoComponent& slot);

    SignalChain& chain;
    const DIRIExtensionManager& looks;
    const AssetCatalog& assets;
    DrawableComponent connectorView;
    std::vector<Slot> slotList;
    int ampPosition = -1;
    std::uint32_t pre = 0;
    std::uint32_t post = 0;
    juce::PopupMenu slotMenu;
    // Declared last: the slots' connections first, then the view's own.
    ScopedConnectionList slotConnections;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
