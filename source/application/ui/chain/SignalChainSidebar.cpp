/*
 * Lays out the side panel: the chain as a column, with help areas and badges placed beside its
 * groups. A resize of the panel and the column's laidOut signal both lead to layoutChain, which
 * sizes and scales the column and passes the scale on to layoutSections. That step reads the group
 * middles back from the column, so the column must have its bounds first. The column reports
 * unscaled positions, while the sections are children of the panel, so each position is converted
 * before use.
 */
#include "application/ui/chain/SignalChainSidebar.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int titleLeft = 28;
constexpr int smallTitleBaseline = 63;
constexpr int titleBaseline = 103;
constexpr int portraitLeft = 118;
constexpr int portraitTop = 191;
// Half of ampAreaHeight, which equals SignalChainPortrait::ampHeight; the three numbers have to
// change together or the amplifier's help area slides off the amplifier.
constexpr int ampAreaHalf = 67;
constexpr int ampAreaHeight = 134;
constexpr int badgeLeft = 28;
// The panel y of a badge whose group reports 0: 183, which is 8 above the column's top at 191.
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
    // The panel lets clicks through where it has no child; the children still receive theirs.
    setInterceptsMouseClicks(false, true);
    sections.addBadges(*this, true);
    // A chain change can alter the needed height without any resize of the panel, so the column's
    // own signal has to start a layout too.
    connections.add(view.laidOut.connect([this] { layoutChain(); }));
}

SignalChainSidebar::~SignalChainSidebar() = default;

void SignalChainSidebar::resized()
{
    CorvaneComponent::resized();
    positionLabelOnBaseline(ampAndFx, smallTitleBaseline, titleLeft, getWidth() - titleLeft);
    positionLabelOnBaseline(signalChainTitle, titleBaseline, titleLeft, getWidth() - titleLeft);
    layoutChain();
}

void SignalChainSidebar::layoutChain()
{
    const int needed = view.contentHeight();
    const int room = getHeight() - portraitTop;
    // The needed height is never below 362, so the divisor cannot be zero. A panel 600 high leaves
    // 409; a chain needing 500 is then drawn at about 0.818. A panel of 191 or less has no room at
    // all and keeps 1, since a factor of zero or below would collapse or flip the column.
    const float scale =
        room > 0 && needed > room ? static_cast<float>(room) / static_cast<float>(needed) : 1.0f;
    // The pivot is the column's top left corner, so that point stays in place at each scale and
    // inPanel can start from portraitTop.
    view.setTransform(scale < 1.0f
                          ? juce::AffineTransform::scale(scale, scale, static_cast<float>(portraitLeft),
                                                         static_cast<float>(portraitTop))
                          : juce::AffineTransform());
    // Re-enters through the view's layout when the height changes; that inner call places the
    // sections for the new height, and placing them again here changes nothing.
    view.setBounds(portraitLeft, portraitTop, SignalChainPortrait::designWidth, needed);
    layoutSections(scale);
}

void SignalChainSidebar::layoutSections(float scale)
{
    const auto inPanel = [&](int y)
    {
        // At scale 0.818 a middle at 181 lands on 191 + 148 = 339.
        return portraitTop + juce::roundToInt(scale * static_cast<float>(y));
    };
    const int top = portraitTop;
    const int bottom = inPanel(view.getHeight());
    const int ampHeight = juce::roundToInt(scale * static_cast<float>(ampAreaHeight));
    const int ampTop = inPanel(view.ampCenter()) - juce::roundToInt(scale * static_cast<float>(ampAreaHalf));
    const int width = getWidth() - titleLeft;
    // The three areas share their edges and leave no gap. Unscaled, with the amplifier's middle at
    // 181, they run from 191 to 305, to 439, and to 553 for a column of 362.
    sections.preHelp.setBounds(titleLeft, top, width, ampTop - top);
    sections.ampHelp.setBounds(titleLeft, ampTop, width, ampHeight);
    sections.postHelp.setBounds(titleLeft, ampTop + ampHeight, width, bottom - (ampTop + ampHeight));

    // A group's badge stands beside its middle; a group without slots leaves it at the top.
    const auto badgeTop = [&](int centre)
    {
        // The lift of 8 is not scaled, because the badges keep their size when the column shrinks.
        return inPanel(centre) - (portraitTop - badgeDrop);
    };
    constexpr int badgeHeight = ChainSections::badgeHeight;
    sections.pre.setBounds(badgeLeft, badgeTop(view.preCenter()), ChainSections::preBadgeWidth, badgeHeight);
    sections.amp.setBounds(badgeLeft, badgeTop(view.ampCenter()), ChainSections::ampBadgeWidth, badgeHeight);
    sections.post.setBounds(badgeLeft, badgeTop(view.postCenter()), ChainSections::postBadgeWidth,
                            badgeHeight);
}

} // namespace kvex::sevo::ui
