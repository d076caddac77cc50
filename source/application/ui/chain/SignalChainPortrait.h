#pragma once

#include "application/ui/chain/SignalChainComponent.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kvex::sevo::ui
{

// The chain as a fixed column (the side panel): effects two to a row, the amplifier between the
// groups. A chain with more than two effects on one side reaches below the design height; the
// panel asks for the height a chain needs and is told after every layout.
class SignalChainPortrait : public SignalChainComponent
{
public:
    static constexpr int designWidth = 200;
    static constexpr int designHeight = 362;
    static constexpr int ampHeight = 134;

    using SignalChainComponent::SignalChainComponent;

    // Emitted at the end of every layout: after a chain change and after every size change.
    Signal<> laidOut;
    // The height the shown chain needs, slots and connector caps included; never below the design
    // height, which holds two effects on each side.
    int contentHeight() const { return std::max(designHeight, contentBottom); }

    bool isCompact() const override { return true; }

    // y positions in the view of the three groups' middles; 0 for a group without slots.
    std::int32_t preCenter() const { return pre; }
    std::int32_t ampCenter() const { return amp; }
    std::int32_t postCenter() const { return post; }

protected:
    void layoutSlots() override;

private:
    int placePairs(const std::vector<EffectSkeuoComponent*>& slots, int y, ConnectorPath& path);
    void addLine(ConnectorPath& path, int y);

    std::int32_t pre = 0;
    std::int32_t amp = 0;
    std::int32_t post = 0;
    int contentBottom = 0;
};

} // namespace kvex::sevo::ui
