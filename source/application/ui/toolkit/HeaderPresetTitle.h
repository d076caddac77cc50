#pragma once

#include "model/PresetName.h"
#include "ui/toolkit/ObservableProperty.h"
#include "ui/toolkit/PresetNumber.h"
#include "ui/toolkit/ScopedConnectionList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::sevo::ui
{
class AssetCatalog;

// The header bar's preset number box and the preset's name in capitals beside it.
class HeaderPresetTitle : public juce::Component
{
public:
    explicit HeaderPresetTitle(const AssetCatalog& catalog);
    ~HeaderPresetTitle() override;

    PresetNumber& getPresetNumber() { return number; }
    const juce::Label& getTitleLabel() const { return titleLabel; }

    void resized() override;

    ObservableProperty<std::shared_ptr<const interface::PresetName>> presetName;

private:
    PresetNumber number;
    juce::Label titleLabel;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
