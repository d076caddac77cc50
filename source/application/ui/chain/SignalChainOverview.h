#pragma once

#include "ui/chain/SignalChainBadge.h"
#include "ui/chain/SignalChainLandscape.h"
#include "ui/toolkit/CorvaneComponent.h"
#include "ui/toolkit/ScopedConnectionList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
class AssetCatalog;
class DIRIExtensionManager;
class SignalChain;

// The overview page: the chain as a landscape strip centred on a dark ground, with the section
// badges above its groups; a badge click focuses its section.
class SignalChainOverview : public CorvaneComponent
{
public:
    static const juce::Colour backgroundColour;

    SignalChainOverview(SignalChain& signalChain, const DIRIExtensionManager& lookCatalog,
                        const AssetCatalog& assetCatalog);
    ~SignalChainOverview() override;

    SignalChainLandscape& signalChain() { return landscape; }
    SignalChainBadge& preBadge() { return pre; }
    SignalChainBadge& ampBadge() { return amp; }
    SignalChainBadge& postBadge() { return post; }
    const juce::Component& preHelpArea() const { return preHelp; }
    const juce::Component& ampHelpArea() const { return ampHelp; }
    const juce::Component& postHelpArea() const { return postHelp; }

    void resized() override;

private:
    void layoutBadges();

    SignalChainLandscape landscape;
    SignalChainBadge pre{"PRE FX"};
    SignalChainBadge amp{"AMP"};
    SignalChainBadge post{"POST FX"};
    juce::Component preHelp;
    juce::Component ampHelp;
    juce::Component postHelp;
    // Declared last: the slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
