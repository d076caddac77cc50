/*
 * Keeps the page to open and hands it to WebPageOpener on a click, replacing the hyperlink
 * button's own URL launch, whose URL stays empty. Both click overloads end in the same code.
 */
#include "application/ui/toolkit/DialogLinkButton.h"

#include "application/platform/UrlLauncher.h"

namespace kvex::sevo::ui
{

DialogLinkButton::DialogLinkButton()
    : juce::HyperlinkButton({}, juce::URL())
{
}

void DialogLinkButton::setAddress(std::string newAddress)
{
    page.url = std::move(newAddress);
}

void DialogLinkButton::setPage(WebPageOpener::Page newPage, WebPageOpener::Notify notify)
{
    page = std::move(newPage);
    notice = std::move(notify);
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
    // Works on a copy, so the caption used as a fallback heading is never stored.
    auto shown = page;
    if (shown.heading.empty())
        shown.heading = getButtonText().toStdString();
    WebPageOpener::open(shown, notice, launcher ? *launcher : UrlLauncher::instance());
}

} // namespace kvex::sevo::ui
