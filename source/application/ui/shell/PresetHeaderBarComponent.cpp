/*
 * Shows the buttons above the preset list and switches the list's edit mode. A click on the edit
 * or done button flips the editMode property of list model 0, and the connection to that property
 * then calls updateButtons, so the property drives the display. A selection change in the device
 * list also leads to updateButtons, by way of a posted message. Visibility depends on two inputs
 * together, the chosen bank and the edit mode.
 */
#include "application/ui/shell/PresetHeaderBarComponent.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/toolkit/InfoText.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{

// Shared by the edit and done buttons, which are the two faces of one switch.
const juce::String editTitle = "Reorder / Clear Presets";
const juce::String editMessage =
    "Drag presets up and down to change the ordering of the presets on the connected "
    "amplifier. Click on the \"-\" icon to clear the selected preset.";

void setIcon(DrawableButton& button, AssetCatalog& assets, const std::string& name)
{
    const auto drawable = assets.drawable(name);
    button.setImages(drawable.get());
    button.setImageSize(14, 14);
}

} // namespace

PresetHeaderBarComponent::PresetHeaderBarComponent(DeviceListViewModel& list, AssetCatalog& assets)
    : deviceList(list)
{
    background.set(Palette::headerBackground);

    setIcon(newPresetButton, assets, "iconplus");
    setInfoText(newPresetButton, "New Preset",
                "Creates a new preset in the next available empty slot on the connected amplifier.");
    // Added without being made visible, as are the other two; updateButtons below decides what
    // shows first.
    addChildComponent(newPresetButton);

    setIcon(editButton, assets, "iconeditlist");
    setInfoText(editButton, editTitle, editMessage);
    addChildComponent(editButton);

    doneButton.setEnabled(true);
    setInfoText(doneButton, editTitle, editMessage);
    addChildComponent(doneButton);

    updateButtons(deviceList.currentPresetListViewModel().editMode.value);

    // The update is posted to the message loop and may run after the bar is deleted. The safe
    // pointer then reads as null and the posted call does nothing.
    juce::Component::SafePointer<PresetHeaderBarComponent> self(this);
    connections += deviceList.selectionChanged.connect(
        [self](const juce::SparseSet<int>&, bool, bool)
        {
            juce::MessageManager::callAsync(
                [self]
                {
                    if (self == nullptr)
                        return;
                    self->updateButtons(self->deviceList.currentPresetListViewModel().editMode.value);
                    self->resized();
                });
        });
    // This is the same model that toggleEditMode changes, so edit mode set from elsewhere updates
    // the buttons as well.
    connections += deviceList.presetListViewModel(0).editMode.connect([this](const bool& editing)
                                                                      { updateButtons(editing); });
    editButton.onClick = [this]
    {
        toggleEditMode();
    };
    doneButton.onClick = [this]
    {
        toggleEditMode();
    };
}

PresetHeaderBarComponent::~PresetHeaderBarComponent() = default;

void PresetHeaderBarComponent::toggleEditMode()
{
    auto& mode = deviceList.presetListViewModel(0).editMode;
    mode.set(!mode.value);
}

void PresetHeaderBarComponent::updateButtons(bool editing)
{
    // Edit mode alone is not enough to show the done button: over another bank the three buttons
    // are hidden whatever the flag says.
    const bool onAmpBank = deviceList.presetBank.value == PresetBank::MyAmpPresets;
    doneButton.setVisible(editing && onAmpBank);
    editButton.setVisible(!editing && onAmpBank);
    newPresetButton.setVisible(!editing && onAmpBank);
}

void PresetHeaderBarComponent::resized()
{
    CorvaneComponent::resized();
    const int w = getWidth();
    const int y = (getHeight() - 44) / 2;
    // In a bar of 300 by 76, y is 16, edit spans 242 to 286, new preset 194 to 238 and done 221 to
    // 286. Done overlaps the other two, which works because updateButtons never shows it together
    // with them.
    editButton.setBounds(w - 58, y, 44, 44);
    newPresetButton.setBounds(w - 106, y, 44, 44);
    doneButton.setBounds(w - 79, y, 65, 44);
}

} // namespace kvex::sevo::ui
