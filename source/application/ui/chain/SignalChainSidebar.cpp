#include "ui/chain/SignalChainSidebar.h"

#include "ui/chain/ChainPanelHelp.h"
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
constexpr int badgeHeight = 16;
constexpr int preBadgeWidth = 44;
constexpr int ampBadgeWidth = 33;
constexpr int postBadgeWidth = 53;
} // namespace

SignalChainSidebar::SignalChainSidebar(SignalChain& chain, const DIRIExtensionManager& lookCatalog,
                                       const AssetCatalog& assetCatalog)
    : portrait(chain, lookCatalog, assetCatalog)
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
    ChainPanelHelp::setPanel(*this);
    ChainPanelHelp::setAreas(preHelp, ampHelp, postHelp);
    addAndMakeVisible(preHelp);
    addAndMakeVisible(ampHelp);
    addAndMakeVisible(postHelp);
    addAndMakeVisible(ampAndFx);
    addAndMakeVisible(signalChainTitle);
    addAndMakeVisible(portrait);
    setInterceptsMouseClicks(false, true);

    connections.add(pre.getClickGesture().clicked.connect([this] { portrait.focusSection(0); }));
    connections.add(amp.getClickGesture().clicked.connect([this] { portrait.focusSection(1); }));
    connections.add(post.getClickGesture().clicked.connect([this] { portrait.focusSection(2); }));
    addAndMakeVisible(pre);
    addAndMakeVisible(amp);
    addAndMakeVisible(post);
}

SignalChainSidebar::~SignalChainSidebar() = default;

void SignalChainSidebar::resized()
{
    CorvaneComponent::resized();
    positionLabelOnBaseline(ampAndFx, smallTitleBaseline, titleLeft, getWidth() - titleLeft);
    positionLabelOnBaseline(signalChainTitle, titleBaseline, titleLeft, getWidth() - titleLeft);
    portrait.setBounds(portraitBounds);

    const int top = portrait.getY();
    const int ampTop = top + portrait.ampCenter() - ampAreaHalf;
    const int width = getWidth() - titleLeft;
    preHelp.setBounds(titleLeft, top, width, ampTop - top);
    ampHelp.setBounds(titleLeft, ampTop, width, ampAreaHeight);
    postHelp.setBounds(titleLeft, ampTop + ampAreaHeight, width,
                       portrait.getBottom() - (ampTop + ampAreaHeight));

    pre.setBounds(badgeLeft, portrait.preCenter() + badgeDrop, preBadgeWidth, badgeHeight);
    amp.setBounds(badgeLeft, portrait.ampCenter() + badgeDrop, ampBadgeWidth, badgeHeight);
    post.setBounds(badgeLeft, portrait.postCenter() + badgeDrop, postBadgeWidth, badgeHeight);
}

} // namespace kvex::sevo::ui
