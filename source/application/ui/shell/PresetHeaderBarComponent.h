#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

class AssetCatalog;
class DeviceListViewModel;

// The bar above the preset list: "New Preset" and "Reorder / Clear Presets" over the amplifier's
// bank, "Done" while its list is in edit mode, nothing over the factory bank.
class PresetHeaderBarComponent : public CorvaneComponent
{
public:
    PresetHeaderBarComponent(DeviceListViewModel& deviceList, AssetCatalog& assets);
    ~PresetHeaderBarComponent() override;

    DrawableButton& getNewPresetButton() { return newPresetButton; }
    DrawableButton& getEditButton() { return editButton; }
    juce::TextButton& getDoneButton() { return doneButton; }

    void resized() override;

private:
    void updateButtons(bool editing);
    void toggleEditMode();

    DeviceListViewModel& deviceList;
    DrawableButton newPresetButton;
    DrawableButton editButton;
    juce::TextButton doneButton{"Done"};
    // Declared last: its slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
