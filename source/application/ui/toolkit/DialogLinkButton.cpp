#include "ui/toolkit/DialogLinkButton.h"

#include "platform/UrlLauncher.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::ui
{

DialogLinkButton::DialogLinkButton()
    : juce::HyperlinkButton({}, juce::URL())
{
}

void DialogLinkButton::setAddress(std::string newAddress)
{
    address = std::move(newAddress);
}

void DialogLinkButton::setLauncher(std::shared_ptr<UrlLauncher> newLauncher)
{
    launcher = std::move(newLauncher);
}

void DialogLinkButton::clicked(const juce::ModifierKeys&)
{
    clicked();
}

void DialogLinkButton::clicked()
{
    if (address.empty())
    {
        spdlog::warn("Dialog link \"{}\": no web address is configured, nothing opened",
                     getButtonText().toStdString());
        return;
    }
    auto& opener = launcher ? *launcher : UrlLauncher::instance();
    if (!opener.open(address))
        spdlog::warn("Dialog link: could not open \"{}\"", address);
}

} // namespace kvex::sevo::ui
