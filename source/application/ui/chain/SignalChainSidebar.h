#pragma once

#include "ui/chain/SignalChainPanel.h"
#include "ui/chain/SignalChainPortrait.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The side panel beside the detail view: titles, the chain as a portrait column and the section
// badges beside its groups; a badge click focuses its section.
class SignalChainSidebar : public SignalChainPanel<SignalChainPortrait>
{
public:
    SignalChainSidebar(SignalChain& signalChain, const DIRIExtensionManager& lookCatalog,
                       const AssetCatalog& assetCatalog);
    ~SignalChainSidebar() override;

    const juce::Label& smallTitle() const { return ampAndFx; }
    const juce::Label& title() const { return signalChainTitle; }

    void resized() override;

private:
    juce::Label ampAndFx;
    juce::Label signalChainTitle;
};

} // namespace kvex::sevo::ui
