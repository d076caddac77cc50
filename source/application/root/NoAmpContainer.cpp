/*
 * Lays out the page shown without an amplifier as one centred column: title, picture, a row with
 * the hint and help link, and a row with the rescan button. The constructor sets texts, fonts and
 * click handlers, and resized() only moves the column. Both clicks are reported to analytics; the
 * help click opens the support page and passes a failure on through webPageNotice, while the
 * rescan click runs the action given at construction.
 */
#include "application/root/NoAmpContainer.h"

#include "application/assets/AssetCatalog.h"
#include "application/platform/UrlLauncher.h"
#include "application/platform/WebPageOpener.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"
#include "connect-client/analytics/Analytics.h"
#include "connect-client/connect/ServiceSettings.h"

#include <cmath>

namespace kvex::sevo::ui
{
namespace
{

// The fixed heights given to the column are 35 + 298 + 44 = 377, which leaves 86 of this for the
// hint row, added without a size.
constexpr int mainHeight = 463;

// Rounds up so that the last glyph isn't cut: a text 100.2 wide gets 101.
int widthOf(const juce::Font& font, const juce::String& text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

} // namespace

NoAmpContainer::NoAmpContainer(RescanAction onRescan, AssetCatalog& assets)
    : rescanAction(std::move(onRescan))
{
    titleLabel.setText("No Device Connected.", juce::dontSendNotification);
    titleLabel.setFont(headingFont28());
    titleLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    titleLabel.setJustificationType(juce::Justification::centredBottom);

    // A picture the catalog lacks leaves the space empty.
    juce::Image image;
    if (assets.image("connectusb", image))
        picture.setImage(image, juce::RectanglePlacement::centred);

    const juce::String hint = "Plug your computer into your amp with a USB to micro USB Cable.";
    hintLabel.setText(hint, juce::dontSendNotification);
    hintLabel.setFont(bodyFont14());
    hintLabel.setColour(juce::Label::textColourId, juce::Colour(0xffcccccc));
    hintLabel.setJustificationType(juce::Justification::centredRight);

    const juce::String linkText = "Need Help?";
    helpLink.setButtonText(linkText);
    helpLink.setFont(bodyFont14Underlined(), false, juce::Justification::bottomLeft);
    helpLink.setColour(juce::HyperlinkButton::textColourId, Palette::linkBlue);
    helpLink.setTooltip({});
    helpLink.onClick = [this]
    {
        openSupportPage();
    };

    rescanButton.setText("Rescan");
    rescanButton.setFont(bodyFont14());
    rescanButton.setColour(juce::DrawableButton::textColourId, juce::Colour(0xffffffff));
    rescanButton.setColour(juce::DrawableButton::textColourOnId, Palette::accentGreen);
    const auto icon = assets.drawable("iconrescan");
    rescanButton.setImages(icon.get());
    rescanButton.setImageSize(16, 16);
    rescanButton.onClick = [this]
    {
        rescan();
    };

    // The widths are measured with the same fonts the label and the link were given above, so a
    // change of font or text has to be made in both places. The link gets 10 extra.
    hintRow.add(hintLabel, widthOf(bodyFont14(), hint));
    hintRow.add(helpLink, widthOf(bodyFont14Underlined(), linkText) + 10);
    buttonRow.add(rescanButton, 110);

    mainLayout.direction.set(juce::FlexBox::Direction::column);
    mainLayout.add(titleLabel, 35);
    mainLayout.add(picture, 298);
    mainLayout.add(hintRow);
    mainLayout.add(buttonRow, 44);
    addAndMakeVisible(mainLayout);
}

NoAmpContainer::~NoAmpContainer() = default;

void NoAmpContainer::openSupportPage()
{
    // The failure notice may arrive after this page has been deleted; the pointer is then null and
    // the notice is dropped.
    const juce::Component::SafePointer<NoAmpContainer> self(this);
    WebPageOpener::open(
        WebPageOpener::sitePage(connect::WebPage::support, helpLink.getButtonText().toStdString(),
                                connect::ServiceSettings::load()),
        [self](const std::string& title, const std::string& message)
        {
            if (self != nullptr)
                self->webPageNotice.emit(title, message);
        },
        UrlLauncher::instance());
    analytics::client().track("Help Link Clicked", {{"from", "signal_chain"}});
}

void NoAmpContainer::rescan()
{
    analytics::client().track("Rescan Clicked", {{"from", "signal_chain"}});
    // An empty action is allowed: the click is then reported and nothing else happens.
    if (rescanAction)
        rescanAction();
}

void NoAmpContainer::resized()
{
    CorvaneComponent::resized();
    // Centres the column vertically. A height of 663 puts it at y = 100; a height below 463 makes
    // y negative, so the top and bottom are cut about equally.
    mainLayout.setBounds(0, (getHeight() - mainHeight) / 2, getWidth(), mainHeight);
}

} // namespace kvex::sevo::ui
