#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/shell/DeviceListItemObject.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/IndicatorLight.h"
#include "application/ui/toolkit/ListItem.h"

#include <memory>

namespace kvex::sevo::ui
{

// One row of the bank list: icon and title, and either the connection lamp with the amplifier's
// name or the "Auto-Audition:" label with its On/Off toggle.
class DeviceListItem : public ListItem
{
public:
    DeviceListItem();
    ~DeviceListItem() override;

    // Given by the list model; the row binds itself to each new object.
    ObservableProperty<std::shared_ptr<DeviceListItemObject>> object;
    // The toggle state shown.
    ObservableProperty<bool> toggleState{false};

    const juce::Label& getTitleLabel() const { return titleLabel; }
    const juce::Label& getStatusLabel() const { return statusLabel; }
    const IndicatorLight& getLamp() const { return lamp; }
    const DrawableComponent& getIcon() const { return icon; }
    DrawableButton& getToggle() { return toggle; }

    void resized() override;

private:
    void rebuild();
    void bindToggle(DeviceListItemObject& row);

    DrawableComponent icon;
    juce::Label titleLabel;
    juce::Label statusLabel;
    IndicatorLight lamp;
    DrawableButton toggle;
    bool toggleBound = false;
    // Made for the current row object; dropped when it changes.
    ScopedConnectionList rowConnections;
    // Declared last: the row's own wiring, for its whole life.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
