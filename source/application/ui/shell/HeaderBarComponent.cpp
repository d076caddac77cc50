/*
 * Keeps the preset header in step with the signal chain, the connection, the view and the bank
 * shown. The constructor sets up the child components, binds the title's values directly and
 * connects a handler to each kind of change. The chain handler works out enablement, title,
 * Audition, Save and More Options together; the connection and bank handlers only put the bar in
 * an interim state that the next chain change replaces. Button clicks go the other way, into the
 * preset list, the navigation or the signal chain.
 */
#include "application/ui/shell/HeaderBarComponent.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/DeviceState.h"
#include "application/model/Navigation.h"
#include "application/model/SignalChain.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/InfoText.h"
#include "application/ui/toolkit/Palette.h"
#include "connect-client/analytics/Analytics.h"

namespace kvex::sevo::ui
{
namespace
{

const juce::Colour barBackground{0xff26282a};
const juce::Colour auditionBorder{0xff2ac278};
constexpr int buttonSize = 44;
constexpr int iconSize = 20;

void setIcon(DrawableButton& button, const AssetCatalog& assets, const std::string& name)
{
    const auto drawable = assets.drawable(name);
    button.setImages(drawable.get());
}

} // namespace

HeaderBarComponent::HeaderBarComponent(Navigation& nav, SignalChain& chain, DeviceState& state,
                                       DeviceListViewModel& list, AssetCatalog& assets)
    : saveButton(save)
    , moreOptionsButton(moreOptions)
    , navigation(nav)
    , signalChain(chain)
    , deviceState(state)
    , deviceList(list)
    , title(assets)
{
    background.set(barBackground);
    borderColour.set(auditionBorder);
    border.set({});

    addAndMakeVisible(title);
    setIcon(moreOptions, assets, "iconmoretabbar");
    moreOptions.setImageSize(iconSize, iconSize);
    addChildComponent(moreOptions);
    // The chevrons are fitted by their own outline: unbounded, they would fill the 44-pixel
    // buttons edge to edge; they take the icon box More Options has.
    setIcon(previousButton, assets, "iconarrowup");
    previousButton.setImageSize(iconSize, iconSize);
    addAndMakeVisible(previousButton);
    setIcon(nextButton, assets, "iconarrowdown");
    nextButton.setImageSize(iconSize, iconSize);
    addAndMakeVisible(nextButton);
    setIcon(backButton, assets, "iconarrowleft");
    backButton.setImageSize(iconSize, iconSize);
    addChildComponent(backButton);
    save.setEnabled(false);
    addAndMakeVisible(save);
    auditionButton.setColour(juce::TextButton::buttonColourId, Palette::accentGreen);
    auditionButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffff));
    addChildComponent(auditionButton);
    divider.background.set(Palette::chainBackground);
    addAndMakeVisible(divider);

    setInfoText(
        *this, "Preset Header",
        "Shows the currently loaded preset name and slot number for the connected amplifier. Blue: A clean, "
        "unchanged preset. Red: A changed preset. Green: A temporarily auditioned preset.");
    setInfoText(auditionButton, "Audition",
                "Temporarily auditions the selected preset onto the connected amplifier. Always engaged when "
                "Auto-Audition is on.");
    setInfoText(previousButton, "Previous Preset",
                "Changes to the previous preset in the currently selected preset list.");
    setInfoText(nextButton, "Next Preset",
                "Changes to the next preset in the currently selected preset list.");
    setInfoText(backButton, "Back", "Click here to exit the detail view.");
    setInfoText(moreOptions, "More Options",
                "Click here to view additional options for the currently loaded preset.");

    previousButton.onClick = [this]
    {
        // The list is looked up on each click, so the button steps through whichever bank is shown
        // at that moment.
        deviceList.currentPresetListViewModel().selectPrevious();
    };
    nextButton.onClick = [this]
    {
        deviceList.currentPresetListViewModel().selectNext();
    };
    backButton.onClick = [this]
    {
        navigation.view.set(Navigation::View::Overview);
    };
    auditionButton.onClick = [this]
    {
        audition();
    };

    bindTitle();
    const auto showBack = [this](const Navigation::View& view)
    {
        backButton.setVisible(view == Navigation::View::Detail);
        // The title starts further right when Back is visible, so the row is laid out again.
        resized();
    };
    // Called once by hand for the current view; the bank and connection handlers below get the
    // same first call.
    showBack(navigation.view.value);
    bindings += navigation.view.connect(showBack);
    bindings += signalChain.chainStateChanged.connect([this] { onChainChanged(); });
    bindings += deviceList.presetBank.connect([this](const PresetBank&) { onBankChanged(); });
    onBankChanged();
    bindings +=
        deviceState.connected.connect([this](const bool& connected) { onConnectedChanged(connected); });
    onConnectedChanged(deviceState.connected.value);
}

HeaderBarComponent::~HeaderBarComponent() = default;

void HeaderBarComponent::bindTitle()
{
    auto& number = title.getPresetNumber();
    bindings += bindProperty(signalChain.presetEdited, number.edited);
    bindings += bindProperty(signalChain.auditioning, number.auditioning);
    bindings += bindProperty(signalChain.previewing, number.greyed);
    bindings += bindProperty(deviceState.connected, number.active);
    // number refers into title, which is declared before bindings and so outlives the connection
    // that holds this lambda.
    const auto followIndex = [&number](const interface::AmpIndex& index)
    {
        number.index.set(static_cast<int>(index));
    };
    followIndex(signalChain.activeIndex.value);
    bindings += signalChain.activeIndex.connect(followIndex);
    bindings += bindProperty(signalChain.presetName, title.presetName);
}

// With (true, true) the button reads "Audition" and can be clicked. With (true, false) it reads
// "Auditioning...", is disabled, and the bar gets a 3-pixel lower border. With (false, false)
// button and border both go.
void HeaderBarComponent::setAuditionState(bool visible, bool enabled)
{
    auditionButton.setButtonText(enabled ? "Audition" : "Auditioning...");
    auditionButton.setVisible(visible);
    auditionButton.setEnabled(enabled);
    border.set(visible && !enabled ? juce::BorderSize<int>(0, 0, 3, 0) : juce::BorderSize<int>());
    repaint();
}

void HeaderBarComponent::onChainChanged()
{
    const bool factory = deviceList.presetBank.value == PresetBank::FactoryPresets;
    const bool connected = deviceState.connected.value;
    // Without an amplifier the amplifier's bank has nothing to step through or save: the bar stays
    // disabled there, as the root view set it.
    setEnabled(factory || connected);
    // Enabling the bar does not bring back a title that enablementChanged hid, so the title is
    // shown here.
    title.setVisible(factory || connected);
    title.getPresetNumber().showPlayIcon(signalChain.auditioning.value || (factory && !connected));
    // Audition shows only with an amplifier connected and a preset that is not from a slot. While
    // editBlocked is true the button offers the audition; once it is false the same button reads
    // "Auditioning...".
    setAuditionState(connected && !signalChain.isSlotPreset.value, signalChain.editBlocked.value);
    if (signalChain.saveAsRequired.value)
    {
        save.setButtonText("Save As");
        setInfoText(
            save, "Save As",
            "Stores the latest changes to the currently auditioned preset onto any slot on your connected "
            "amplifier.");
    }
    else
    {
        save.setButtonText("Save");
        setInfoText(save, "Save",
                    "Stores the latest changes to the currently loaded preset on your connected amplifier.");
    }
    save.setEnabled(signalChain.canSave.value);
    moreOptions.setVisible(signalChain.isSlotPreset.value);
    // Showing or hiding More Options moves Save and Audition by 48 pixels, as they are placed from
    // w - 160 or w - 112.
    resized();
}

void HeaderBarComponent::onConnectedChanged(bool connected)
{
    setAuditionState(connected && !signalChain.isSlotPreset.value, signalChain.editBlocked.value);
    // Held back until a chain change passes on canSave.
    save.setEnabled(false);
    if (!connected)
        title.getPresetNumber().showPlayIcon(true);
    // A slot preset's title is hidden on connecting as well as on disconnecting, until
    // onChainChanged shows it again; any other preset keeps its title.
    if (signalChain.isSlotPreset.value)
        title.setVisible(false);
}

void HeaderBarComponent::onBankChanged()
{
    // Outside Settings a bank change leaves the bar as it is. In Settings the bar is blanked and
    // disabled, and stays so until a chain change sets it up for the new bank.
    if (navigation.view.value != Navigation::View::Settings)
        return;
    title.setVisible(false);
    setAuditionState(false, false);
    setEnabled(false);
}

void HeaderBarComponent::audition()
{
    signalChain.auditionStagedPreset();
    const auto name = signalChain.active.value.signalChainModel.presetInfo().presetName().displayName();
    analytics::client().track("Factory Preset Auditioned",
                              {{"audition_mode", "manual"}, {"preset_name", name}});
}

void HeaderBarComponent::enablementChanged()
{
    CorvaneComponent::enablementChanged();
    // Only hiding happens here: whether the title may show again depends on the bank and the
    // connection, which onChainChanged checks.
    if (!isEnabled())
        title.setVisible(false);
}

void HeaderBarComponent::resized()
{
    CorvaneComponent::resized();
    const int w = getWidth();
    const int h = getHeight();
    // Buttons are centred vertically and placed from the right edge inwards with 4-pixel gaps. For
    // w = 800, Next spans 736 to 780 and Previous 688 to 732, so right is 688; with More Options
    // visible, that button takes 640 to 684 and right becomes 640.
    const int y = (h - buttonSize) / 2;
    int left = 20;
    if (backButton.isVisible())
    {
        backButton.setBounds(20, y, buttonSize, buttonSize);
        left = 84;
    }
    nextButton.setBounds(w - 64, y, buttonSize, buttonSize);
    previousButton.setBounds(w - 112, y, buttonSize, buttonSize);
    int right = w - 112;
    if (moreOptions.isVisible())
    {
        right = w - 160;
        moreOptions.setBounds(right, y, buttonSize, buttonSize);
    }
    // right is now the left edge of the leftmost icon button on this side. With right = 640, Save
    // spans 560 to 636 and Audition 446 to 556.
    save.setBounds(right - 80, y, 76, buttonSize);
    auditionButton.setBounds(right - 194, y, 110, buttonSize);
    title.setBounds(left, (h - PresetNumber::preferredHeight) / 2, right - 194,
                    PresetNumber::preferredHeight);
    divider.setBounds(0, 0, 1, h);
}

} // namespace kvex::sevo::ui
