#pragma once

#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/LinearLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kvex::sevo::ui
{

class AssetCatalog;
class SignalChain;

// Fills the detail view when the focused chain slot holds no effect: names the slot's category
// and offers "Add Effect", which asks for the effect chooser of that slot.
class NoEffectContainer : public CorvaneComponent
{
public:
    NoEffectContainer(SignalChain& signalChain, AssetCatalog& assets);
    ~NoEffectContainer() override;

    // Follows the focused node of the chain shown.
    void setupForFocusedNode();

    const juce::Label& getCategoryLabel() const { return categoryLabel; }
    const juce::Label& getMessageLabel() const { return messageLabel; }
    DrawableButton& getAddEffectButton() { return addEffectButton; }

    void resized() override;

private:
    SignalChain& signalChain;
    LinearLayout mainLayout;
    LinearLayout buttonRow;
    juce::Label categoryLabel;
    juce::Label messageLabel;
    DrawableButton addEffectButton;
    // Replaced by every successful set-up; nothing before the first.
    std::function<void()> addEffect;
    // Declared last: its slot uses the members above.
    ScopedConnection activeConnection;
};

} // namespace kvex::sevo::ui
