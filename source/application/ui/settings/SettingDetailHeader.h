#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableComponent.h"

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

// The heading of a settings detail page: an icon (the back arrow) and the page's title. A click
// anywhere on it is the page's "back".
class SettingDetailHeader : public CorvaneComponent
{
public:
    SettingDetailHeader(const std::string& title, std::unique_ptr<juce::Drawable> drawable);

    void setTitle(const std::string& text);

    juce::Label& titleLabel() { return title; }
    DrawableComponent& iconComponent() { return icon; }
    void resized() override;

private:
    DrawableComponent icon;
    juce::Label title;
};

} // namespace kvex::sevo::ui
