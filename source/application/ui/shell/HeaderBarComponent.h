#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/HeaderPresetTitle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

class AssetCatalog;
class DeviceListViewModel;
class DeviceState;
class Navigation;
class SignalChain;

// The bar above the chain overview and above the detail view: the current preset's title, previous
// and next preset of the list shown, Save (or Save As), Audition for a staged factory preset, Back
// from the detail view and More Options. Everything it shows follows the models it is given.
class HeaderBarComponent : public CorvaneComponent
{
public:
    HeaderBarComponent(Navigation& navigation, SignalChain& signalChain, DeviceState& deviceState,
                       DeviceListViewModel& deviceList, AssetCatalog& assets);
    ~HeaderBarComponent() override;

    // For the root view to attach their actions.
    juce::TextButton& saveButton;
    DrawableButton& moreOptionsButton;

    // The Audition button's state; a visible but disabled button marks the bar's lower edge.
    void setAuditionState(bool visible, bool enabled);

    HeaderPresetTitle& getTitle() { return title; }
    DrawableButton& getPreviousButton() { return previousButton; }
    DrawableButton& getNextButton() { return nextButton; }
    DrawableButton& getBackButton() { return backButton; }
    juce::TextButton& getAuditionButton() { return auditionButton; }

    void enablementChanged() override;
    void resized() override;

private:
    void bindTitle();
    void onChainChanged();
    void onConnectedChanged(bool connected);
    void onBankChanged();
    void audition();

    Navigation& navigation;
    SignalChain& signalChain;
    DeviceState& deviceState;
    DeviceListViewModel& deviceList;

    HeaderPresetTitle title;
    DrawableButton moreOptions;
    DrawableButton previousButton;
    DrawableButton nextButton;
    DrawableButton backButton;
    juce::TextButton save{"Save"};
    juce::TextButton auditionButton{"Audition"};
    CorvaneComponent divider;
    // Declared last: every subscription of the bar, ending before the members they call.
    ScopedConnectionList bindings;
};

} // namespace kvex::sevo::ui
