#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/chain/SignalChainLandscape.h"
#include "application/ui/chain/SignalChainPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The overview page: the chain as a landscape strip centred on a dark ground, with the section
// badges above its groups; a badge click focuses its section.
class SignalChainOverview : public SignalChainPanel<SignalChainLandscape>
{
public:
    static const juce::Colour backgroundColour;

    SignalChainOverview(SignalChain& signalChain, const DIRIExtensionManager& lookCatalog,
                        const AssetCatalog& assetCatalog);
    ~SignalChainOverview() override;

    void resized() override;

private:
    void layoutBadges();

    // Declared last: the slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
