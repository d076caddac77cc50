#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/chain/SignalChainBadge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kvex::sevo::ui
{

// What the overview and the side panel show of the chain's three sections: a badge each, whose
// click focuses the section, and an area each that carries the section's help text.
class ChainSections
{
public:
    static constexpr int badgeHeight = 16;
    static constexpr int preBadgeWidth = 44;
    static constexpr int ampBadgeWidth = 33;
    static constexpr int postBadgeWidth = 53;

    // `focusSection` takes 0, 1 or 2 for pre, amp and post; it is called while this object lives.
    explicit ChainSections(std::function<void(int)> focusSection);
    ChainSections(const ChainSections&) = delete;
    ChainSections& operator=(const ChainSections&) = delete;

    // Gives the panel its help text and adds the three areas to it, under what it adds later.
    void attachHelp(juce::Component& panel);
    // Adds the badges to the panel, shown or left for the panel to show.
    void addBadges(juce::Component& panel, bool visible);

    SignalChainBadge pre{"PRE FX"};
    SignalChainBadge amp{"AMP"};
    SignalChainBadge post{"POST FX"};
    juce::Component preHelp;
    juce::Component ampHelp;
    juce::Component postHelp;

private:
    // Declared last: the slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
