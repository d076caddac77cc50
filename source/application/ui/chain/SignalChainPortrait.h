#pragma once

#include "ui/chain/SignalChainComponent.h"

#include <cstdint>
#include <vector>

namespace kvex::sevo::ui
{

// The chain as a fixed column (the side panel): effects two to a row, the amplifier between the
// groups.
class SignalChainPortrait : public SignalChainComponent
{
public:
    using SignalChainComponent::SignalChainComponent;

    bool isCompact() const override { return true; }

    // y positions in the view of the three groups' middles; 0 for a group without slots.
    std::int32_t preCenter() const { return pre; }
    std::int32_t ampCenter() const { return amp; }
    std::int32_t postCenter() const { return post; }

protected:
    void layoutSlots() override;

private:
    static int placePairs(const std::vector<EffectSkeuoComponent*>& slots, int y, ConnectorPath& path);

    std::int32_t pre = 0;
    std::int32_t amp = 0;
    std::int32_t post = 0;
};

} // namespace kvex::sevo::ui
