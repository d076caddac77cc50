// The overview page and the side panel: the landscape's size, the badges and help areas beside the
// groups, and badge clicks focusing sections.
#include "support/ChainFixtures.h"
#include "support/ChainHarness.h"

#include "application/ui/chain/SignalChainOverview.h"
#include "application/ui/chain/SignalChainSidebar.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::test::chain;
using kvex::sevo::test::paintToImage;

// The amplifier stands first in the list, so the group before it is empty and both effects belong
// to the group after it.
std::vector<kvex::sevo::model::NodeModel> noPreEffects()
{
    return {unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp"),
            unit("DIRI_AnalogDelay", "delay")};
}

// Hands a left press and its release straight to the component's click gesture. Both carry the
// same position and time, so the pair reads as a click and not as a drag. No hit test takes place,
// so a hidden badge can be clicked this way too.
void click(CorvaneComponent& target)
{
    const auto at = target.getLocalBounds().getCentre().toFloat();
    const juce::Time pressed = juce::Time::getCurrentTime();
    target.getClickGesture().mouseDown(
        kvex::sevo::test::mouseEvent(target, at, juce::ModifierKeys::leftButtonModifier, &target, pressed));
    target.getClickGesture().mouseUp(
        kvex::sevo::test::mouseEvent(target, at, juce::ModifierKeys::leftButtonModifier, &target, pressed));
}

TEST(SignalChainBadge, CaptionInAThinFrame)
{
    SignalChainBadge badge("PRE FX");
    EXPECT_EQ(badge.getLabel().getText(), "PRE FX");
    EXPECT_EQ(badge.borderColour.value, juce::Colour(0xff979797));
    EXPECT_EQ(badge.border.value, juce::BorderSize<int>(1));
    EXPECT_EQ(badge.getLabel().findColour(juce::Label::textColourId), juce::Colour(0xffffffff));
    EXPECT_FLOAT_EQ(badge.getLabel().getFont().getHeight(), 12.0f);
}

class Overview : public testing::Test
{
protected:
    Overview()
        : panel(*harness.chain, builtInLooks(), assets())
    {
    }

    // Declared before the panel because the panel is built from harness.chain; members are
    // destroyed in reverse order, so the panel also goes first.
    ChainHarness harness;
    SignalChainOverview panel;
};

TEST_F(Overview, LandscapeKeepsItsDesignSizeUpTo1024AndGrowsBeyond)
{
    // The landscape stays centred: at 1024 x 2000 its x is (1024 - 810) / 2 = 107 and its y (2000
    // - 266) / 2 = 867. More height or more width alone leaves it at 810 x 266, as the first and
    // third cases show. At 2048 x 1556 both lengths are twice 1024 x 778, and so the landscape
    // doubles to 1620 x 532.
    const struct
    {
        int width;
        int height;
        juce::Rectangle<int> landscape;
    } cases[] = {
        {1024, 2000, {107, 867, 810, 266}},
        {900, 500, {45, 117, 810, 266}},
        {1100, 778, {145, 256, 810, 266}},
        {2048, 1556, {214, 512, 1620, 532}},
    };
    for (const auto& c : cases)
    {
        panel.setSize(c.width, c.height);
        EXPECT_EQ(panel.signalChain().getBounds(), c.landscape) << c.width << " x " << c.height;
    }
}

TEST_F(Overview, BadgesAndHelpAreasFollowTheGroups)
{
    panel.setSize(1024, 768);
    harness.show(chainOf(noPreEffects()));
    const auto l = panel.signalChain().getBounds();
    const auto& centers = panel.signalChain().centers();
    EXPECT_FALSE(panel.preBadge().isVisible()) << "no effects before the amplifier";
    ASSERT_TRUE(panel.ampBadge().isVisible());
    ASSERT_TRUE(panel.postBadge().isVisible());
    // The centres are counted from the landscape's left edge, so its x is added to get page
    // coordinates. A badge is centred by taking off half its width in whole pixels, 33 / 2 = 16,
    // and its top lies 101 above the landscape.
    EXPECT_EQ(panel.ampBadge().getBounds(),
              juce::Rectangle<int>(l.getX() + centers.amp - 33 / 2, l.getY() - 101, 33, 16));
    EXPECT_EQ(panel.postBadge().getBounds(),
              juce::Rectangle<int>(l.getX() + centers.post - 53 / 2, l.getY() - 101, 53, 16));
    const int ampLeft = l.getX() + centers.amp - 318 / 2;
    // The help area starts level with the top of the badge and ends at the landscape's bottom, 266
    // + 101 = 367 high, so it takes in both the badge and the slots.
    EXPECT_EQ(panel.ampHelpArea().getBounds(),
              juce::Rectangle<int>(ampLeft, l.getY() - 101, 318, l.getHeight() + 101));
    EXPECT_EQ(panel.preHelpArea().getBounds().getRight(), ampLeft);
    EXPECT_EQ(panel.postHelpArea().getBounds().getRight(), l.getRight());
    EXPECT_EQ(panel.ampHelpArea().getProperties()["infoTitle"].toString(), "Amplifier");
    EXPECT_EQ(panel.getProperties()["infoTitle"].toString(), "Signal Chain View");
    keepPicture(paintToImage(panel), "overview");

    // The same panel gets a second chain with the groups reversed, so a badge has to be hidden
    // again as well as shown.
    harness.show(chainOf({unit("DIRI_CleanBoost", "stomp"), unit("DIRI_ChimeClassA", "amp")}));
    EXPECT_TRUE(panel.preBadge().isVisible());
    EXPECT_FALSE(panel.postBadge().isVisible());
}

TEST_F(Overview, BadgeClicksFocusTheirSections)
{
    panel.setSize(1024, 768);
    // The focus starts on the delay, so neither of the two expected clicks lands on the section's
    // node that is already in focus.
    harness.show(chainOf(noPreEffects()), "delay");
    std::vector<std::string> clicked;
    auto connection = panel.signalChain().slotClicked.connect([&](const NodeState& state)
                                                              { clicked.push_back(state.nodeId); });
    click(panel.ampBadge());
    click(panel.postBadge());
    // Read without running the message loop: a badge click reports its slot before mouseUp
    // returns. The slot after the amplifier is the first effect there, not the delay that had the
    // focus.
    EXPECT_EQ(clicked, (std::vector<std::string>{"amp", "stomp"}));

    clicked.clear();
    harness.show(chainOf({unit("DIRI_CleanBoost", "stomp"), unit("DIRI_ChimeClassA", "amp")}), "amp");
    click(panel.postBadge());
    EXPECT_TRUE(clicked.empty()) << "nothing after the amplifier: nothing";
    // The panel belongs to the fixture and outlives the test body, while the lambda holds the
    // local vector by reference, so it is unhooked before that vector goes.
    connection.disconnect();
}

class Sidebar : public testing::Test
{
protected:
    Sidebar()
        : panel(*harness.chain, builtInLooks(), assets())
    {
    }

    ChainHarness harness;
    SignalChainSidebar panel;
};

TEST_F(Sidebar, TitlesPortraitBadgesAndTheAmplifierArea)
{
    panel.setSize(336, 800);
    harness.show(chainOf(noPreEffects()));
    EXPECT_EQ(panel.signalChain().getBounds(), juce::Rectangle<int>(118, 191, 200, 362));
    EXPECT_EQ(panel.title().getText(), "Signal Chain");
    EXPECT_EQ(panel.smallTitle().getText(), "AMP & FX");
    EXPECT_EQ(panel.smallTitle().getX(), 28);
    // JUCE takes the sides as top, left, bottom, right, so this is a line of 2 on the right edge
    // alone.
    EXPECT_EQ(panel.border.value, juce::BorderSize<int>(0, 0, 0, 2));

    const int ampCentre = panel.signalChain().ampCenter();
    ASSERT_EQ(ampCentre, 178);
    // The amplifier's area is its 134 high slot, 67 to each side of the centre, moved down by the
    // portrait's top: 191 + 178 - 67 = 302. The area before it fills the 111 from the portrait's
    // top to there, so the two meet without a gap.
    EXPECT_EQ(panel.ampHelpArea().getBounds(), juce::Rectangle<int>(28, 191 + 178 - 67, 336 - 28, 134));
    EXPECT_EQ(panel.preHelpArea().getBounds(), juce::Rectangle<int>(28, 191, 336 - 28, 178 - 67));
    EXPECT_EQ(panel.postHelpArea().getBounds().getBottom(), 191 + 362);
    ASSERT_TRUE(panel.preBadge().isVisible()) << "shown without effects before the amplifier";
    // A badge 16 high is centred on its group by starting 8 above the centre, and 191 - 8 gives
    // the 183 used for all three. With no effects before the amplifier the group's centre is 0,
    // which leaves the badge at 183 itself.
    EXPECT_EQ(panel.preBadge().getBounds(), juce::Rectangle<int>(28, 183, 44, 16));
    EXPECT_EQ(panel.ampBadge().getBounds(), juce::Rectangle<int>(28, 178 + 183, 33, 16));
    EXPECT_EQ(panel.postBadge().getBounds(),
              juce::Rectangle<int>(28, panel.signalChain().postCenter() + 183, 53, 16));
    keepPicture(paintToImage(panel), "sidebar");

    std::vector<std::string> clicked;
    auto connection = panel.signalChain().slotClicked.connect([&](const NodeState& state)
                                                              { clicked.push_back(state.nodeId); });
    // The chain was shown without a focus, so the amplifier already has it; the click is still
    // reported.
    click(panel.preBadge()); // nothing before the amplifier: the amplifier
    click(panel.postBadge());
    EXPECT_EQ(clicked, (std::vector<std::string>{"amp", "stomp"}));
    connection.disconnect();
}
} // namespace
