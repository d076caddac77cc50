#pragma once

#include "application/ui/chain/SignalChainComponent.h"

#include <cstdint>
#include <vector>

namespace kvex::sevo::ui
{

// The chain as a horizontal strip (the overview page), designed at 810 x 266 and scaled as a
// whole: the effects before the amplifier, the amplifier large, the effects after it.
class SignalChainLandscape : public SignalChainComponent
{
public:
    // x positions in the view of the three groups' middles; 0 for a group without slots.
    struct Centers
    {
        std::int32_t pre = 0;
        std::int32_t amp = 0;
        std::int32_t post = 0;

        bool operator==(const Centers& other) const
        {
            return pre == other.pre && amp == other.amp && post == other.post;
        }
    };

    static constexpr int designWidth = 810;
    static constexpr int designHeight = 266;
    static constexpr int ampWidth = 318;

    using SignalChainComponent::SignalChainComponent;

    Signal<const Centers&> centersChanged;
    const Centers& centers() const { return lastCenters; }
    float scale() const { return factor; }

protected:
    void layoutSlots() override;

private:
    int scaled(int designLength) const;
    int placeRow(const std::vector<EffectSkeuoComponent*>& row, int x, int y) const;

    Centers lastCenters;
    float factor = 1.0f;
};

} // namespace kvex::sevo::ui
