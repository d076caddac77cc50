#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"

#include <string>

namespace kvex::sevo::ui
{

// The small grey heading above a group of settings rows.
class SectionHeader : public CorvaneComponent
{
public:
    explicit SectionHeader(const std::string& title);

    juce::Label& titleLabel() { return label; }
    void resized() override;

private:
    juce::Label label;
};

} // namespace kvex::sevo::ui
