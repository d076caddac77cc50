#include "ui/chain/SignalChainSidebar.h"

#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/LabelPlacement.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int titleLeft = 28;
constexpr int smallTitleBaseline = 63;
constexpr int titleBaseline = 103;
const juce::Rectangle<int> portraitBounds{118, 191, 200, 362};
constexpr int ampAreaHalf = 67;
constexpr int ampAreaHeight = 134;
constexpr int badgeLeft = 28;
constexpr int badgeDrop = 183;
} // namespace

SignalChainSidebar::SignalChainSidebar(SignalChain& chain, const DIRIExtensionManager& lookCatalog,
                                       const AssetCatalog& assetCatalog)
    : SignalChainPanel(chain, lookCatalog, assetCatalog)
{
    ampAndFx.setText("AMP & FX", juce::dontSendNotification);
    ampAndFx.setFont(headingFont10Spaced());
    ampAndFx.setColour(juce::Label::textColourId, juce::Colour(0x80ffffff));
    ampAndFx.setBorderSize({});
    signalChainTitle.setText("Signal Chain", juce::dontSendNotification);
    signalChainTitle.setFont(headingFont28());
    signalChainTitle.setColour(juce::Label::textColourId, juce::Colour(0xffcccccc));
    signalChainTitle.setBorderSize({});

    border.set(juce::BorderSize<int>(0, 0, 0, 2));
    borderColour.set(juce::Colour(0xff000000));
    sections.attachHelp(*this);
    addAndMakeVisible(ampAndFx);
    addAndMakeVisible(signalChainTitle);
    addAndMakeVisible(view);
    setInterceptsMouseClicks(false, true);
    sections.addBadges(*this, true);
}

SignalChainSidebar::~SignalChainSidebar() = default;

void SignalChainSidebar::resized()
{
    CorvaneComponent::resized();
    positionLabelOnBaseline(ampAndFx, smallTitleBaseline, titleLeft, getWidth() - titleLeft);
    positionLabelOnBaseline(signalChainTitle, titleBaseline, titleLeft, getWidth() - titleLeft);
    view.setBounds(portraitBounds);

    const int top = view.getY();
    const int ampTop = top + view.ampCenter() - ampAreaHalf;
    const int width = getWidth() - titleLeft;
    sections.preHelp.setBounds(titleLeft, top, width, ampTop - top);
    sections.ampHelp.setBounds(titleLeft, ampTop, width, ampAreaHeight);
    sections.postHelp.setBounds(titleLeft, ampTop + ampAreaHeight, width,
                                view.getBottom() - (ampTop + ampAreaHeight));

    constexpr int badgeHeight = ChainSections::badgeHeight;
    sections.pre.setBounds(badgeLeft, view.preCenter() + badgeDrop, ChainSections::preBadgeWidth,
                           badgeHeight);
    sections.amp.setBounds(badgeLeft, view.ampCenter() + badgeDrop, ChainSections::ampBadgeWidth,
                           badgeHeight);
    sections.post.setBounds(badgeLeft, view.postCenter() + badgeDrop, ChainSections::postBadgeWidth,
                            badgeHeight);
}

} // namespace kvex::sevo::ui
