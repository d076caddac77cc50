#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/chain/SignalChainPanel.h"
#include "application/ui/chain/SignalChainPortrait.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The side panel beside the detail view: titles, the chain as a portrait column and the section
// badges beside its groups; a badge click focuses its section. The column grows for a chain that
// needs more than its design height, and is scaled down as a whole where the panel is too short
// for that; badges and help areas follow every layout of the column.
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
    void layoutChain();
    void layoutSections(float scale);

    juce::Label ampAndFx;
    juce::Label signalChainTitle;
    // Declared last: it calls into the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
