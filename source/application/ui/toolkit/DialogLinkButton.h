#pragma once

#include "application/platform/WebPageOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

class UrlLauncher;

// A dialog's web link: drawn as a hyperlink, opened through the project's URL launcher (never a
// shell). A page that cannot be opened (no address, no opener, a failing one) is logged and told
// to the user through the notice given with `setPage`.
class DialogLinkButton : public juce::HyperlinkButton
{
public:
    DialogLinkButton();

    void setAddress(std::string newAddress);
    const std::string& getAddress() const { return page.url; }
    // What the page is, in the notice's words, with its address, and where the notice goes.
    void setPage(WebPageOpener::Page newPage, WebPageOpener::Notify notify);
    // Null: the process-wide launcher, looked up at each click.
    void setLauncher(std::shared_ptr<UrlLauncher> launcher);

protected:
    void clicked() override;
    void clicked(const juce::ModifierKeys& modifiers) override;

private:
    WebPageOpener::Page page;
    WebPageOpener::Notify notice;
    std::shared_ptr<UrlLauncher> launcher;
};

} // namespace kvex::sevo::ui
