#pragma once

#include "application/ui/chain/ChainSections.h"
#include "application/ui/chain/SignalChainComponent.h"
#include "application/ui/toolkit/CorvaneComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace kvex::sevo::ui
{
class AssetCatalog;
class DIRIExtensionManager;
class SignalChain;

// Base of the overview and the side panel: a view of the chain and its three sections' badges and
// help areas; a badge click focuses its section in the view. The panels add and place them.
template <typename View>
class SignalChainPanel : public CorvaneComponent
{
    static_assert(std::is_base_of_v<SignalChainComponent, View>, "the panel shows a chain view");

public:
    SignalChainPanel(SignalChain& chain, const DIRIExtensionManager& lookCatalog,
                     const AssetCatalog& assetCatalog)
        : view(chain, lookCatalog, assetCatalog)
    {
    }

    View& signalChain() { return view; }
    SignalChainBadge& preBadge() { return sections.pre; }
    SignalChainBadge& ampBadge() { return sections.amp; }
    SignalChainBadge& postBadge() { return sections.post; }
    const juce::Component& preHelpArea() const { return sections.preHelp; }
    const juce::Component& ampHelpArea() const { return sections.ampHelp; }
    const juce::Component& postHelpArea() const { return sections.postHelp; }

protected:
    View view;
    // Declared after the view: the badges' clicks focus its sections.
    ChainSections sections{[this](int section)
                           {
                               view.focusSection(section);
                           }};
};

} // namespace kvex::sevo::ui
