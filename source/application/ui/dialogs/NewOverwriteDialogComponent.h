#pragma once

#include "application/ui/toolkit/DialogComponent.h"

#include <string>

namespace kvex::sevo::ui
{

// Asks whether an existing preset may be overwritten: "No" (100, Escape) or "Yes" (101).
class NewOverwriteDialogComponent : public DialogComponent
{
public:
    static constexpr int width = 448;
    static constexpr int height = 703;
    static constexpr const char* defaultQuestion =
        "An existing preset will be overwritten,\nare you sure you want to continue?";

    // An empty title still draws the header band, without text.
    explicit NewOverwriteDialogComponent(const std::string& title);
    ~NewOverwriteDialogComponent() override;

    void setQuestion(const std::string& question);
    juce::Label& getMessageLabel() { return messageLabel; }

    void resized() override;

private:
    juce::Label messageLabel;
};

} // namespace kvex::sevo::ui
