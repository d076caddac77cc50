#include "ui/chain/SignalChainOverview.h"

#include "ui/chain/ChainPanelHelp.h"

#include <algorithm>

namespace kvex::sevo::ui
{
namespace
{
constexpr int badgeRise = 101;
constexpr int badgeHeight = 16;
constexpr int preBadgeWidth = 44;
constexpr int ampBadgeWidth = 33;
constexpr int postBadgeWidth = 53;
constexpr int growsAboveWidth = 1024;
constexpr int growsFromHeight = 779;
constexpr float referenceHeight = 778.0f;
} // namespace

const juce::Colour SignalChainOverview::backgroundColour{0xff15191b};

SignalChainOverview::SignalChainOverview(SignalChain& chain, const DIRIExtensionManager& lookCatalog,
                                         const AssetCatalog& assetCatalog)
    : landscape(chain, lookCatalog, assetCatalog)
{
    background.set(backgroundColour);
    ChainPanelHelp::setPanel(*this);
    ChainPanelHelp::setAreas(preHelp, ampHelp, postHelp);
    addAndMakeVisible(preHelp);
    addAndMakeVisible(ampHelp);
    addAndMakeVisible(postHelp);
    addAndMakeVisible(landscape);
    setInterceptsMouseClicks(false, true);

    connections.add(pre.getClickGesture().clicked.connect([this] { landscape.focusSection(0); }));
    connections.add(amp.getClickGesture().clicked.connect([this] { landscape.focusSection(1); }));
    connections.add(post.getClickGesture().clicked.connect([this] { landscape.focusSection(2); }));
    addChildComponent(pre);
    addChildComponent(amp);
    addChildComponent(post);
    connections.add(
        landscape.centersChanged.connect([this](const SignalChainLandscape::Centers&) { layoutBadges(); }));
}

SignalChainOverview::~SignalChainOverview() = default;

void SignalChainOverview::resized()
{
    CorvaneComponent::resized();
    int width = SignalChainLandscape::designWidth;
    int height = SignalChainLandscape::designHeight;
    if (getWidth() > growsAboveWidth && getHeight() >= growsFromHeight)
    {
        const float factor = std::min(static_cast<float>(getWidth()) / static_cast<float>(growsAboveWidth),
                                      static_cast<float>(getHeight()) / referenceHeight);
        width = static_cast<int>(factor * static_cast<float>(SignalChainLandscape::designWidth));
        height = static_cast<int>(factor * static_cast<float>(SignalChainLandscape::designHeight));
    }
    landscape.setBounds(juce::Rectangle<int>(width, height).withCentre(getLocalBounds().getCentre()));
    layoutBadges();
}

void SignalChainOverview::layoutBadges()
{
    const auto area = landscape.getBounds();
    const auto& centers = landscape.centers();
    const int ampWidth =
        static_cast<int>(landscape.scale() * static_cast<float>(SignalChainLandscape::ampWidth));
    const int ampLeft = area.getX() + centers.amp - ampWidth / 2;
    const int top = area.getY() - badgeRise;
    const int height = area.getHeight() + badgeRise;
    preHelp.setBounds(area.getX(), top, ampLeft - area.getX(), height);
    ampHelp.setBounds(ampLeft, top, ampWidth, height);
    postHelp.setBounds(ampLeft + ampWidth, top, area.getRight() - (ampLeft + ampWidth), height);

    const auto place = [&](SignalChainBadge& badge, int centre, int width)
    {
        badge.setVisible(centre != 0);
        if (centre != 0)
        {
            badge.setBounds(area.getX() + centre - width / 2, top, width, badgeHeight);
        }
    };
    place(pre, centers.pre, preBadgeWidth);
    place(amp, centers.amp, ampBadgeWidth);
    place(post, centers.post, postBadgeWidth);
}

} // namespace kvex::sevo::ui
