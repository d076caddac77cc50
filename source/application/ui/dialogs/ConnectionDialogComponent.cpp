/*
 * Offers the devices found for connection and keeps the list and the confirm button in step with
 * two observed properties. The list is rebuilt as a whole by fill, once at construction and again
 * whenever the device list changes. Both subscriptions live in bindings, which is cleared when the
 * modal state ends, so a closed dialog that is still alive stops reacting. The watch for that end
 * is set up from parentHierarchyChanged, by way of a posted call.
 */
#include "application/ui/dialogs/ConnectionDialogComponent.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "connect-client/analytics/Analytics.h"

namespace kvex::sevo::ui
{
namespace
{
// The picture of each amplifier model: the stage model, the bass model, and the compact one for
// every other type.
const char* pictureNameFor(std::int32_t deviceType)
{
    switch (deviceType)
    {
    case 8:
        return "device_kestrin_qz_stack";
    case 9:
        return "device_dovra_qz";
    default:
        return "device_kestrin_qz_compact";
    }
}
} // namespace

// Used for the dialog and the list alike, so the list's empty area does not stand out.
const juce::Colour ConnectionDialogComponent::backgroundColour{0xff26282a};

ConnectionDialogComponent::ConnectionDialogComponent(ObservableProperty<DeviceList>& availableDevices,
                                                     AssetCatalog& catalog)
    : assets(catalog)
    , model(catalog)
{
    setSize(width, height);
    setColour(juce::AlertWindow::backgroundColourId, backgroundColour);

    icon.setDrawable(catalog.drawable("iconampcircle"));
    icon.setBounds(getWidth() / 2 - 28, 82, 57, 57);
    addAndMakeVisible(icon);

    titleLabel.setText("Device Found", juce::dontSendNotification);
    titleLabel.setFont(headingFont32());
    titleLabel.setBounds(0, 169, getWidth(), 32);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(titleLabel);

    subtitleLabel.setText("Select device to connect", juce::dontSendNotification);
    subtitleLabel.setFont(headingFont16());
    subtitleLabel.setBounds(15, 257, getWidth() - 30, 16);
    subtitleLabel.setJustificationType(juce::Justification::left);
    subtitleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(subtitleLabel);

    // Shows the devices already known; the subscription below then handles later changes.
    fill(availableDevices.value);
    bindings += availableDevices.connect([this](const DeviceList& devices) { fill(devices); });

    list.setColour(juce::ListBox::backgroundColourId, backgroundColour);
    list.setModel(&model);
    list.setBounds(15, 285, getWidth() - 30, 280);
    list.setRowHeight(rowHeight);
    addAndMakeVisible(list);

    setSecondaryButton("Cancel", DialogResult::secondary);
    setConfirmButton("Connect", true);
    // Sets the first state by hand in the same way, before the subscription takes over.
    getConfirmButton().setEnabled(model.hasSelection.value);
    bindings +=
        model.hasSelection.connect([this](const bool& selected) { getConfirmButton().setEnabled(selected); });
}

ConnectionDialogComponent::~ConnectionDialogComponent() = default;

void ConnectionDialogComponent::parentHierarchyChanged()
{
    DialogComponent::parentHierarchyChanged();
    // The dialog manager makes the dialog modal right after putting it in the backdrop.
    juce::MessageManager::callAsync(
        [dialog = juce::Component::SafePointer<ConnectionDialogComponent>(this)]
        {
            // By the time the message loop runs this, the dialog may have been deleted, hence the
            // SafePointer.
            if (dialog != nullptr)
                dialog->unbindWhenModalEnds();
        });
}

void ConnectionDialogComponent::unbindWhenModalEnds()
{
    // The parent hierarchy can change several times. A call while the dialog is not modal leaves
    // the flag unset, so a later change can try again; once the callback is attached, further
    // calls do nothing.
    if (watchingModalState || !isCurrentlyModal(false))
        return;
    watchingModalState = true;
    juce::ModalComponentManager::getInstance()->attachCallback(
        this, juce::ModalCallbackFunction::create(
                  [dialog = juce::Component::SafePointer<ConnectionDialogComponent>(this)](int)
                  {
                      // Drops both subscriptions: later device changes no longer rebuild the list
                      // or send analytics events, and the button keeps its last state.
                      if (dialog != nullptr)
                          dialog->bindings.clear();
                  }));
}

std::string ConnectionDialogComponent::deviceListText(const DeviceList& devices)
{
    // The bar stands before, between and after the names: devices A and B give "|A|B|", and an
    // empty list gives "|".
    std::string text = "|";
    for (const auto& device : devices)
        text += device.displayName + "|";
    return text;
}

void ConnectionDialogComponent::fill(const DeviceList& devices)
{
    std::vector<std::shared_ptr<ConnectionListItemObject>> objects;
    objects.reserve(devices.size());
    for (const auto& device : devices)
    {
        // Declared inside the loop, so no device can inherit the picture of the one before it.
        juce::Image image;
        assets.image(pictureNameFor(device.deviceType), image);
        objects.push_back(std::make_shared<ConnectionListItemObject>(device, image));
    }
    model.items = std::move(objects);
    // The same row may be another device in the new list, so the selection is dropped and the user
    // has to choose again.
    model.selection.clear();
    model.modelChanged.emit();

    // Sent for each fill, including the first one from the constructor, so opening the dialog is
    // recorded too.
    analytics::client().track("Available Devices Changed", {{"device_list", deviceListText(devices)}});
}

} // namespace kvex::sevo::ui
