/*
 * Pairs a number box with a title derived from an observable preset name. The owner sets the
 * number on the box itself, while the label is exposed read-only because the property decides its
 * text.
 */
#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/PresetNumber.h"
#include "sevo-sdk/model/PresetName.h"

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
    // Declared last, so it is destroyed first and the handler ends before its label.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
