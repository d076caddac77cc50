/*
 * Stacks the preset header over a list view and keeps that list on the model of the current bank.
 * Both a view change and a selection change in the device list end in refresh, which sets the
 * model and the matching help text again. Keys reported by the navigation object are passed to the
 * list, which takes the keyboard focus at the same time.
 */
#include "application/ui/shell/PresetNavBar.h"

#include "application/model/Navigation.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/toolkit/InfoText.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

PresetNavBar::PresetNavBar(Navigation& navigation, DeviceListViewModel& list, AssetCatalog& assets)
    : deviceList(list)
    , header(list, assets)
{
    setInfoText(header, "Preset Panel",
                "Shows the list of presets for the currently selected category in the browser.");
    listHolder.border.set(juce::BorderSize<int>(0, 0, 0, 1));
    listHolder.borderColour.set(Palette::border);

    // The list view has a model from the start, before the first refresh.
    presetList.setModel(&deviceList.currentPresetListViewModel());
    presetList.setRowHeight(44);
    presetList.setColour(juce::ListBox::backgroundColourId, Palette::listBackground);
    presetList.setMultipleSelectionEnabled(true);
    listHolder.setContent(&presetList);

    layout.direction.set(juce::FlexBox::Direction::column);
    // The header has a fixed height of 76, while the list holder is added without a size.
    layout.add(header, 76, true);
    layout.add(listHolder);
    setContent(&layout);

    const auto followView = [this](const Navigation::View& view)
    {
        // The settings view hides the header; the list is refreshed in either case.
        header.setVisible(view != Navigation::View::Settings);
        refresh();
    };
    // Run once by hand so that the header and list match the view already shown, then connected
    // for later changes.
    followView(navigation.view.value);
    connections += navigation.view.connect(followView);
    connections += navigation.keyPressed.connect(
        [this](const juce::KeyPress& key)
        {
            // Focus moves first, so later keys go to the list directly; the key that caused the
            // move is then delivered by hand.
            presetList.grabKeyboardFocus();
            presetList.keyPressed(key);
        });
    juce::Component::SafePointer<PresetNavBar> self(this);
    connections += deviceList.selectionChanged.connect(
        [self](const juce::SparseSet<int>&, bool, bool)
        {
            // The refresh waits for the message loop, so the list's model is not swapped while the
            // selection signal is still calling its slots. The column may be gone by then, which
            // the safe pointer detects.
            juce::MessageManager::callAsync(
                [self]
                {
                    if (self != nullptr)
                        self->refresh();
                });
        });
}

PresetNavBar::~PresetNavBar() = default;

void PresetNavBar::refresh()
{
    // The model is looked up anew on each refresh because a change of bank can make a different
    // one current.
    presetList.setModel(&deviceList.currentPresetListViewModel());
    if (deviceList.presetBank.value == PresetBank::MyAmpPresets)
        setInfoText(presetList, "My Amp Presets",
                    "Click here to view all of the presets currently loaded onto the connected amplifier.");
    else
        setInfoText(presetList, "Factory Presets",
                    "Click here to view all of the additional Factory Presets that come with Sevo. These "
                    "presets can be "
                    "temporarily auditioned and/or copied permanently on to your connected amplifier.");
}

} // namespace kvex::sevo::ui
