#pragma once

#include "ui/chain/SignalChainBadge.h"
#include "ui/chain/SignalChainPortrait.h"
#include "ui/toolkit/CorvaneComponent.h"
#include "ui/toolkit/ScopedConnectionList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
class AssetCatalog;
class DIRIExtensionManager;
class SignalChain;

// The side panel beside the detail view: titles, the chain as a portrait column and the section
// badges beside its groups; a badge click focuses its section.
class SignalChainSidebar : public CorvaneComponent
{
public:
    SignalChainSidebar(SignalChain& signalChain, const DIRIExtensionManager& lookCatalog,
                       const AssetCatalog& assetCatalog);
    ~SignalChainSidebar() override;

    SignalChainPortrait& signalChain() { return portrait; }
    SignalChainBadge& preBadge() { return pre; }
    SignalChainBadge& ampBadge() { return amp; }
    SignalChainBadge& postBadge() { return post; }
    const juce::Component& preHelpArea() const { return preHelp; }
    const juce::Component& ampHelpArea() const { return ampHelp; }
    const juce::Component& postHelpArea() const { return postHelp; }
    const juce::Label& smallTitle() const { return ampAndFx; }
    const juce::Label& title() const { return signalChainTitle; }

    void resized() override;

private:
    juce::Label ampAndFx;
    juce::Label signalChainTitle;
    SignalChainPortrait portrait;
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
