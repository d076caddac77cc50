/*
 * Centres the landscape strip in the page and hangs the section badges and help areas on it. The
 * strip is sized first, as the badges are placed from the group centres, amplifier width and
 * bounds it reports.
 */
#include "application/ui/chain/SignalChainOverview.h"

#include <algorithm>

namespace kvex::sevo::ui
{
namespace
{
constexpr int badgeRise = 101;
constexpr int growsAboveWidth = 1024;
constexpr int growsFromHeight = 779;
constexpr float referenceHeight = 778.0f;
} // namespace

const juce::Colour SignalChainOverview::backgroundColour{0xff15191b};

SignalChainOverview::SignalChainOverview(SignalChain& chain, const DIRIExtensionManager& lookCatalog,
                                         const AssetCatalog& assetCatalog)
    : SignalChainPanel(chain, lookCatalog, assetCatalog)
{
    background.set(backgroundColour);
    sections.attachHelp(*this);
    addAndMakeVisible(view);
    // Clicks pass through the page itself and reach only its children.
    setInterceptsMouseClicks(false, true);
    // Shown once the landscape places the section they stand above.
    sections.addBadges(*this, false);
    // A change of the chain can move the groups while the page keeps its size, so resized() alone
    // would leave the badges behind.
    connections.add(
        view.centersChanged.connect([this](const SignalChainLandscape::Centers&) { layoutBadges(); }));
}

SignalChainOverview::~SignalChainOverview() = default;

void SignalChainOverview::resized()
{
    CorvaneComponent::resized();
    int width = SignalChainLandscape::designWidth;
    int height = SignalChainLandscape::designHeight;
    // Past both limits the factor is above 1, so the strip only grows. At 2048 by 1167 it is
    // min(2, 1.5) = 1.5, and the strip becomes 1215 by 399.
    if (getWidth() > growsAboveWidth && getHeight() >= growsFromHeight)
    {
        const float factor = std::min(static_cast<float>(getWidth()) / static_cast<float>(growsAboveWidth),
                                      static_cast<float>(getHeight()) / referenceHeight);
        width = static_cast<int>(factor * static_cast<float>(SignalChainLandscape::designWidth));
        height = static_cast<int>(factor * static_cast<float>(SignalChainLandscape::designHeight));
    }
    view.setBounds(juce::Rectangle<int>(width, height).withCentre(getLocalBounds().getCentre()));
    // Needed even after setBounds(): a strip that moves without changing size is not laid out
    // again and emits no centres.
    layoutBadges();
}

void SignalChainOverview::layoutBadges()
{
    const auto area = view.getBounds();
    const auto& centers = view.centers();
    const int ampWidth = static_cast<int>(view.scale() * static_cast<float>(SignalChainLandscape::ampWidth));
    // Centres are relative to the strip: at x 107 with centre 405 and width 318, the left edge is
    // 107 + 405 - 159 = 353.
    const int ampLeft = area.getX() + centers.amp - ampWidth / 2;
    const int top = area.getY() - badgeRise;
    const int height = area.getHeight() + badgeRise;
    // The three areas meet at the amplifier's edges and together span the strip's width, from the
    // badges' top to the strip's bottom.
    sections.preHelp.setBounds(area.getX(), top, ampLeft - area.getX(), height);
    sections.ampHelp.setBounds(ampLeft, top, ampWidth, height);
    sections.postHelp.setBounds(ampLeft + ampWidth, top, area.getRight() - (ampLeft + ampWidth), height);

    const auto place = [&](SignalChainBadge& badge, int centre, int width)
    {
        // A centre of 0 stands for a group without slots.
        badge.setVisible(centre != 0);
        if (centre != 0)
        {
            badge.setBounds(area.getX() + centre - width / 2, top, width, ChainSections::badgeHeight);
        }
    };
    place(sections.pre, centers.pre, ChainSections::preBadgeWidth);
    place(sections.amp, centers.amp, ChainSections::ampBadgeWidth);
    place(sections.post, centers.post, ChainSections::postBadgeWidth);
}

} // namespace kvex::sevo::ui
