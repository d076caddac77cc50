#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

class UrlLauncher;

// A dialog's web link: drawn as a hyperlink, opened through the project's URL launcher (never a
// shell). An empty address is logged and opens nothing.
class DialogLinkButton : public juce::HyperlinkButton
{
public:
    DialogLinkButton();

    void setAddress(std::string newAddress);
    const std::string& getAddress() const { return address; }
    // Null: the process-wide launcher, looked up at each click.
    void setLauncher(std::shared_ptr<UrlLauncher> launcher);

protected:
    void clicked() override;
    void clicked(const juce::ModifierKeys& modifiers) override;

private:
    std::string address;
    std::shared_ptr<UrlLauncher> launcher;
};

} // namespace kvex::sevo::ui
