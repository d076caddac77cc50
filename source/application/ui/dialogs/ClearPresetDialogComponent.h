#pragma once

#include "application/ui/toolkit/DialogComponent.h"

#include "sevo-sdk/model/AmpIndex.h"

#include <string>

namespace kvex::sevo::ui
{

// Confirms clearing one preset slot: "Cancel" (100, Escape) or "Yes" (101). Titled with the
// two-digit slot number and the preset's name in capitals.
class ClearPresetDialogComponent : public DialogComponent
{
public:
    static constexpr int width = 412;
    static constexpr int height = 261;

    ClearPresetDialogComponent(interface::AmpIndex preset, const std::string& presetName);
    ~ClearPresetDialogComponent() override;

    juce::Label& getMessageLabel() { return messageLabel; }

private:
    juce::Label messageLabel;
};

} // namespace kvex::sevo::ui
