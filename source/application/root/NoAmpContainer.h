#pragma once

#include "application/root/App.h"
#include "application/support/Signal.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/LinearLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace kvex::sevo::ui
{

class AssetCatalog;

// Fills the overview while no amplifier is connected: how to plug it in, a link to the support
// page and "Rescan".
class NoAmpContainer : public CorvaneComponent
{
public:
    // What "Rescan" runs after reporting the click.
    using RescanAction = std::function<void()>;

    NoAmpContainer(App& app, AssetCatalog& assets)
        : NoAmpContainer(RescanAction([&app] { app.rescan(); }), assets)
    {
    }
    NoAmpContainer(RescanAction onRescan, AssetCatalog& assets);
    ~NoAmpContainer() override;

    juce::HyperlinkButton& getHelpLink() { return helpLink; }
    DrawableButton& getRescanButton() { return rescanButton; }
    const juce::Label& getTitleLabel() const { return titleLabel; }
    const juce::Label& getHintLabel() const { return hintLabel; }
    LinearLayout& getMainLayout() { return mainLayout; }

    void resized() override;

    // "Need Help?" could not open the support page: the notice's heading and message for the user.
    Signal<const std::string&, const std::string&> webPageNotice;

private:
    void openSupportPage();
    void rescan();

    RescanAction rescanAction;
    LinearLayout mainLayout;
    juce::Label titleLabel;
    juce::ImageComponent picture;
    LinearLayout hintRow;
    juce::Label hintLabel;
    // Holds no address: JUCE would open it through a shell. The click opens the page itself.
    juce::HyperlinkButton helpLink;
    LinearLayout buttonRow;
    DrawableButton rescanButton;
};

} // namespace kvex::sevo::ui
