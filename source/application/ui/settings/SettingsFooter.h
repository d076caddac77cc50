#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/LinearLayout.h"
#include "application/ui/toolkit/LinkButton.h"

#include <array>

namespace kvex::sevo::ui
{

class Settings;

// The program's name, version and copyright under the settings column (and in the About window),
// with the "Licensing" link that asks the settings model for the licence texts.
class SettingsFooter : public CorvaneComponent
{
public:
    static constexpr int lineHeight = 13;
    static constexpr int lineCount = 4;

    explicit SettingsFooter(Settings& settings);
    ~SettingsFooter() override;

    juce::Label& line(std::size_t index) { return labels.at(index); }
    LinkButton& licensingButton() { return licensing; }

private:
    std::array<juce::Label, 3> labels;
    LinkButton licensing;
    LinearLayout linkRow;
    LinearLayout column;
};

} // namespace kvex::sevo::ui
