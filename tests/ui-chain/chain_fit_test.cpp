// Every chain a preset can hold fits the chain views of the overview page and the side panel at the
// window's minimum and default sizes: each slot lies inside its view and its panel, the point at its
// centre hits it and a click there selects it, and after every change of chain the badges and help
// areas stand beside the groups shown.
#include "support/ChainFixtures.h"
#include "support/ChainHarness.h"

#include "application/root/RootLevelComponent.h"
#include "application/ui/chain/SignalChainOverview.h"
#include "application/ui/chain/SignalChainSidebar.h"
#include "application/ui/shell/WindowGeometry.h"
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::test::chain;
using kvex::sevo::model::SignalChainModel;
using kvex::sevo::test::paintToImage;

constexpr int bass = 3;

// The name only goes into failure messages, to tell which size a check failed at.
struct WindowSize
{
    const char* name;
    int width;
    int height;
};

// "default" takes the largest size the window may open with.
constexpr std::array<WindowSize, 2> windowSizes{{
    {"minimum", WindowGeometry::minimumWidth, WindowGeometry::minimumHeight},
    {"default", WindowGeometry::largestInitialWidth, WindowGeometry::largestInitialHeight},
}};

// The pages below the menu bar and the header bar; the side panel has the browser's width.
int pageHeight(const WindowSize& window)
{
    // Both panels get this height, so they are as tall as the space the two bars leave.
    return window.height - RootLevelComponent::menuBarHeight - RootLevelComponent::headerHeight;
}

// The label tells in a failure message which preset or order was shown.
struct Chain
{
    std::string label;
    SignalChainModel model;
};

// Fills each family's presets on first use and keeps them for the whole run, so the returned
// reference stays valid between tests. Any family other than guitar shares the second entry and
// the bass table.
const kvex::sevo::model::FactoryPresetsModel& factoryPresets(int family)
{
    static std::array<std::unique_ptr<kvex::sevo::model::FactoryPresetsModel>, 2> made;
    auto& presets = made[family == guitar ? 0 : 1];
    if (!presets)
    {
        presets = std::make_unique<kvex::sevo::model::FactoryPresetsModel>();
        const auto& table = family == guitar ? kvex::sevo::model::builtInFactoryPresetsGuitarQZ
                                             : kvex::sevo::model::builtInFactoryPresetsBassQZ;
        for (std::size_t i = 0; i < table.count; ++i)
        {
            presets->addPreset(table.text(i), family);
        }
    }
    return *presets;
}

// The family's factory presets, then every order of the five slots of its first factory preset.
std::vector<Chain> chainsOf(int family)
{
    std::vector<Chain> chains;
    const auto& presets = factoryPresets(family);
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        chains.push_back({"factory preset " + std::to_string(i + 1), presets.signalChainModelForIndex(i)});
    }
    std::vector<kvex::sevo::model::NodeModel> five;
    for (const auto& node : presets.signalChainModelForIndex(0).nodeModelChainer())
    {
        five.push_back(node);
    }
    // Permutes positions, not nodes: nodes need no ordering of their own, and two equal nodes
    // would still count as different. next_permutation reaches every order only from the sorted
    // one, which iota provides.
    std::vector<std::size_t> order(five.size());
    std::iota(order.begin(), order.end(), 0);
    // The body runs before the first step, so the original order is included. The loop ends when
    // the positions wrap round to sorted again, after 5! = 120 rounds for five slots.
    do
    {
        std::vector<kvex::sevo::model::NodeModel> nodes;
        std::string label = "order";
        for (const auto position : order)
        {
            nodes.push_back(five[position]);
            label += " " + five[position].nodeId();
        }
        chains.push_back({label, chainOf(nodes)});
    } while (std::next_permutation(order.begin(), order.end()));
    return chains;
}

const DIRIExtensionManager& looksOf(int family)
{
    if (family == guitar)
    {
        return builtInLooks();
    }
    // Made once, on the first call for bass. keepLooks takes over the object and the static keeps
    // just the reference to it.
    static const DIRIExtensionManager& bassLooks =
        keepLooks(std::make_unique<DIRIExtensionManager>(assets(), [] { return bass; }));
    return bassLooks;
}

// A hit on anything nested in the slot, at any depth, counts as a hit on the slot. Null, meaning
// nothing was hit, does not.
bool within(const juce::Component* found, const juce::Component& slot)
{
    return found != nullptr && (found == &slot || slot.isParentOf(found));
}

// Where the slot is drawn in the panel (through the view's transform, if any).
juce::Rectangle<int> boundsIn(const juce::Component& panel, const juce::Component& slot)
{
    // The slot's own bounds are relative to the view and leave out the view's scaling; mapping its
    // local area gives what is really drawn in panel coordinates.
    return panel.getLocalArea(&slot, slot.getLocalBounds());
}

// Each slot inside its view and the panel, not covering another, and hit at its centre.
void expectSlotsFit(juce::Component& panel, const SignalChainComponent& view, const std::string& where)
{
    const auto& slots = view.slots();
    // Holds the slots already checked. Each new slot is compared with those before it, so every
    // pair is compared once: ten pairs for five slots.
    std::vector<juce::Rectangle<int>> placed;
    for (const auto& slot : slots)
    {
        const std::string what = where + ", slot \"" + slot->nodeId() + "\"";
        ASSERT_TRUE(slot->isVisible()) << what;
        // Here both rectangles are in the view's coordinates, before any transform. The next check
        // repeats the question in the panel's, because a view may itself reach beyond its panel.
        EXPECT_TRUE(view.getLocalBounds().contains(slot->getBounds()))
            << what << ": " << slot->getBounds().toString() << " in a view of "
            << view.getLocalBounds().toString();
        const auto inPanel = boundsIn(panel, *slot);
        EXPECT_TRUE(panel.getLocalBounds().contains(inPanel))
            << what << ": " << inPanel.toString() << " in a panel of " << panel.getLocalBounds().toString();
        for (const auto& other : placed)
        {
            EXPECT_FALSE(other.intersects(inPanel)) << what << " covers another slot";
        }
        placed.push_back(inPanel);
        // The panel returns the topmost component that accepts the point, so a badge or help area
        // lying over the slot fails the check even where the geometry is right.
        const auto* hit = panel.getComponentAt(inPanel.getCentre());
        EXPECT_TRUE(within(hit, *slot))
            << what << ": not hit at its centre but "
            << (hit == nullptr ? std::string("nothing") : typeid(*hit).name()) << " "
            << (hit == nullptr ? std::string() : hit->getBounds().toString().toStdString());
    }
}

// The middle (x for the overview, y for the side panel) of a group's slots in the panel.
int middleOf(const juce::Component& panel, const std::vector<const EffectSkeuoComponent*>& group,
             bool vertical)
{
    // Takes the middle of the joined area, not the mean of the slots' centres: slots at 0 to 20
    // and 40 to 100 give 50, where the mean would be 40. An empty group gives 0, so callers skip
    // empty groups.
    juce::Rectangle<int> area;
    for (const auto* slot : group)
    {
        const auto bounds = boundsIn(panel, *slot);
        area = area.isEmpty() ? bounds : area.getUnion(bounds);
    }
    return vertical ? area.getCentreY() : area.getCentreX();
}

// Plain pointers to slots the view owns. They go stale when a change of chain or focus rebuilds
// the slots, so a Groups is made anew for each check.
struct Groups
{
    std::vector<const EffectSkeuoComponent*> pre;
    std::vector<const EffectSkeuoComponent*> amp;
    std::vector<const EffectSkeuoComponent*> post;
};

// Splits the slots by their place relative to the amplifier. With five slots and ampIndex 2 the
// groups hold 2, 1 and 2; with ampIndex 0 `pre` is empty.
Groups groupsOf(const SignalChainComponent& view)
{
    Groups groups;
    const auto& slots = view.slots();
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        const int position = static_cast<int>(i);
        auto& group = position < view.ampIndex()    ? groups.pre
                      : position == view.ampIndex() ? groups.amp
                                                    : groups.post;
        group.push_back(slots[i].get());
    }
    return groups;
}

void expectOverviewSections(SignalChainOverview& panel, const std::string& where)
{
    const auto groups = groupsOf(panel.signalChain());
    // The rows refer to the local `groups` and to the panel's own parts, so they must not leave
    // this function.
    const struct
    {
        SignalChainBadge& badge;
        const std::vector<const EffectSkeuoComponent*>& group;
        const juce::Component& help;
    } sections[] = {{panel.preBadge(), groups.pre, panel.preHelpArea()},
                    {panel.ampBadge(), groups.amp, panel.ampHelpArea()},
                    {panel.postBadge(), groups.post, panel.postHelpArea()}};
    for (const auto& section : sections)
    {
        const std::string what = where + ", " + section.badge.getLabel().getText().toStdString();
        // The overview hides the badge of an empty group. For a chain that starts with the
        // amplifier, the first badge has to be gone.
        ASSERT_EQ(section.badge.isVisible(), !section.group.empty()) << what;
        for (const auto* slot : section.group)
        {
            EXPECT_TRUE(section.help.getBounds().contains(boundsIn(panel, *slot))) << what << ": help area";
        }
        if (!section.group.empty())
        {
            // One pixel of play, because both centres are rounded to whole numbers.
            EXPECT_NEAR(section.badge.getBounds().getCentreX(), middleOf(panel, section.group, false), 1)
                << what;
            EXPECT_TRUE(panel.getLocalBounds().contains(section.badge.getBounds())) << what;
        }
    }
}

// Unlike the overview, the side panel shows all three badges even when a group is empty. Its
// groups run downwards, so middles and help areas are compared by y.
void expectSidebarSections(SignalChainSidebar& panel, const std::string& where)
{
    const auto groups = groupsOf(panel.signalChain());
    const struct
    {
        SignalChainBadge& badge;
        const std::vector<const EffectSkeuoComponent*>& group;
        const juce::Component& help;
    } sections[] = {{panel.preBadge(), groups.pre, panel.preHelpArea()},
                    {panel.ampBadge(), groups.amp, panel.ampHelpArea()},
                    {panel.postBadge(), groups.post, panel.postHelpArea()}};
    for (const auto& section : sections)
    {
        const std::string what = where + ", " + section.badge.getLabel().getText().toStdString();
        ASSERT_TRUE(section.badge.isVisible()) << what;
        EXPECT_TRUE(panel.getLocalBounds().contains(section.badge.getBounds())) << what;
        for (const auto* slot : section.group)
        {
            const auto bounds = boundsIn(panel, *slot);
            // Only the vertical span is compared; the help area's left and right edges play no
            // part.
            EXPECT_TRUE(section.help.getY() <= bounds.getY() &&
                        bounds.getBottom() <= section.help.getBottom())
                << what << ": help area " << section.help.getBounds().toString() << ", slot "
                << bounds.toString();
        }
        if (!section.group.empty())
        {
            EXPECT_NEAR(section.badge.getBounds().getCentreY(), middleOf(panel, section.group, true), 1)
                << what;
        }
    }
}

// A click at a slot's centre, delivered to whatever the panel has there, as the mouse would.
std::string clickedAtCentre(juce::Component& panel, SignalChainComponent& view,
                            const EffectSkeuoComponent& slot)
{
    // Stays empty if nothing was hit or no click arrived in time, so the caller's comparison with
    // the expected id fails.
    std::string clicked;
    auto connection = view.slotClicked.connect([&](const NodeState& state) { clicked = state.nodeId; });
    const auto centre = boundsIn(panel, slot).getCentre();
    auto* hit = panel.getComponentAt(centre);
    if (hit != nullptr)
    {
        // Mouse events carry positions relative to their component, so the panel's point is
        // converted for the one that was hit.
        const auto at = hit->getLocalPoint(&panel, centre).toFloat();
        const auto pressed = juce::Time::getCurrentTime();
        const auto event =
            kvex::sevo::test::mouseEvent(*hit, at, juce::ModifierKeys::leftButtonModifier, hit, pressed);
        // The slot's own gesture gets the press and the release, with the hit component as the
        // event's source. The view hands its slots out as const, hence the cast.
        auto& gesture = const_cast<EffectSkeuoComponent&>(slot).getClickGesture();
        gesture.mouseDown(event);
        gesture.mouseUp(event);
        // The click is reported only once messages are pumped. By then the slots may have been
        // rebuilt, so neither `slot`, `hit` nor `gesture` may be used after this.
        kvex::sevo::test::pumpUntil([&] { return !clicked.empty(); });
    }
    // The callback writes to a local variable, so it must be off the signal before this function
    // returns.
    connection.disconnect();
    return clicked;
}

// The parameter is the family. Each family's run gets a harness of its own, so no chain or focus
// carries over.
class ChainFit : public testing::TestWithParam<int>
{
protected:
    ChainHarness harness;
};

TEST_P(ChainFit, EveryPresetAndEveryOrderFitsBothPanelsAtTheWindowsSizes)
{
    const int family = GetParam();
    // Both panels watch the same chain, so one harness.show() below updates the two together.
    SignalChainOverview overview(*harness.chain, looksOf(family), assets());
    SignalChainSidebar sidebar(*harness.chain, looksOf(family), assets());
    overview.setVisible(true);
    sidebar.setVisible(true);
    const auto chains = chainsOf(family);
    // The 120 are the orders of the first preset's five slots; a preset with fewer nodes would
    // yield fewer chains and stop the test here.
    ASSERT_EQ(chains.size(), factoryPresets(family).size() + 120);

    for (const auto& window : windowSizes)
    {
        // The two widths add up to the window's, as the side panel takes the browser's part and
        // the overview the rest.
        overview.setSize(window.width - RootLevelComponent::browserWidth, pageHeight(window));
        sidebar.setSize(RootLevelComponent::browserWidth, pageHeight(window));
        // Started afresh for each window size, so the clicks are repeated at both.
        std::set<std::pair<std::uint32_t, std::uint32_t>> clickedShapes;
        for (const auto& chain : chains)
        {
            harness.show(chain.model, "amp");
            const std::string where = std::string(window.name) + " window, " + chain.label;
            // Must hold before the click loop, which indexes slots 0 to 4 without a check.
            ASSERT_EQ(overview.signalChain().slots().size(), 5u) << where;
            expectSlotsFit(overview, overview.signalChain(), where + ", overview");
            expectSlotsFit(sidebar, sidebar.signalChain(), where + ", side panel");
            expectOverviewSections(overview, where + ", overview");
            expectSidebarSections(sidebar, where + ", side panel");

            // The layout depends only on how many effects stand on each side: every slot of one
            // chain of each kind is clicked.
            const auto& portrait = sidebar.signalChain();
            // insert() reports false for a pair already there: the first chain with two effects on
            // each side is clicked, the next such chain is skipped.
            if (!clickedShapes.insert({portrait.preCount(), portrait.postCount()}).second)
            {
                continue;
            }
            for (std::size_t i = 0; i < 5; ++i)
            {
                // The click refocuses, which rebuilds every slot: each one is looked up afresh.
                for (auto* panel :
                     {static_cast<juce::Component*>(&overview), static_cast<juce::Component*>(&sidebar)})
                {
                    auto& view = panel == &overview
                                     ? static_cast<SignalChainComponent&>(overview.signalChain())
                                     : static_cast<SignalChainComponent&>(sidebar.signalChain());
                    const auto& slot = *view.slots()[i];
                    // Copied before the click, since the slot it comes from may be gone when the
                    // click has been handled.
                    const std::string expected = slot.nodeId();
                    EXPECT_EQ(clickedAtCentre(*panel, view, slot), expected) << where << ", slot " << i;
                    EXPECT_EQ(harness.chain->active.value.focusedNodeId, expected) << where;
                }
            }
        }
        // Four effects split around one amplifier as 0+4, 1+3, 2+2, 3+1 or 4+0.
        EXPECT_EQ(clickedShapes.size(), 5u) << "0 to 4 effects before the amplifier";
    }
}

// Names the runs after the family, so a failure reads Guitar or Bass instead of an index.
INSTANTIATE_TEST_SUITE_P(BothFamilies, ChainFit, testing::Values(guitar, bass),
                         [](const testing::TestParamInfo<int>& param)
                         { return param.param == guitar ? std::string("Guitar") : std::string("Bass"); });

// Checks exact positions in the side panel as one view goes through three chains: four effects
// before the amplifier, two on each side, then four after it in a panel cut short. The order
// matters, since the second step shows that the first left nothing behind.
TEST(SidebarFit, FourEffectsBeforeTheAmplifierGrowTheColumnAndShrinkOnlyWhereThePanelIsShort)
{
    ChainHarness harness;
    SignalChainSidebar panel(*harness.chain, builtInLooks(), assets());
    panel.setVisible(true);
    panel.setSize(RootLevelComponent::browserWidth, 800);
    const auto fourBefore = chainOf({unit("DIRI_CleanBoost", "stomp"), unit("DIRI_ClassicChorus", "mod"),
                                     unit("DIRI_AnalogDelay", "delay"), unit("DIRI_PlateReverb", "reverb"),
                                     unit("DIRI_ChimeClassA", "amp")});
    harness.show(fourBefore, "amp");
    auto& view = panel.signalChain();
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(118, 191, 200, 393))
        << "down to the last line's end cap";
    EXPECT_TRUE(view.getTransform().isIdentity());
    // Measured inside the view: 289 from its top, which is 191 + 289 = 480 in the panel.
    EXPECT_EQ(view.ampCenter(), 111 + 178);
    EXPECT_EQ(panel.ampBadge().getY(), 111 + 178 + 183);
    // Starts at 413 and is 134 high, twice 67, so its middle is the amplifier's centre at 480.
    EXPECT_EQ(panel.ampHelpArea().getBounds(), juce::Rectangle<int>(28, 191 + 289 - 67, 400, 134));
    keepPicture(paintToImage(panel), "sidebar-four-before");

    // Back to two on each side: the Part's geometry again.
    harness.show(chainOf({unit("DIRI_CleanBoost", "stomp"), unit("DIRI_ClassicChorus", "mod"),
                          unit("DIRI_ChimeClassA", "amp"), unit("DIRI_AnalogDelay", "delay"),
                          unit("DIRI_PlateReverb", "reverb")}),
                 "amp");
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(118, 191, 200, 362));
    // 361, which is 111 less than with four effects before: the badge moves up by as much as the
    // amplifier does.
    EXPECT_EQ(panel.ampBadge().getY(), 178 + 183);

    // A panel too short for the column scales it as a whole, from its top-left corner.
    panel.setSize(RootLevelComponent::browserWidth, 191 + 300);
    harness.show(chainOf({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp"),
                          unit("DIRI_ClassicChorus", "mod"), unit("DIRI_AnalogDelay", "delay"),
                          unit("DIRI_PlateReverb", "reverb")}),
                 "amp");
    // getBounds() leaves out a component's own transform, so the view is mapped into the panel to
    // get its scaled area.
    const auto drawn = panel.getLocalArea(&view, view.getLocalBounds());
    EXPECT_EQ(drawn.getPosition(), juce::Point<int>(118, 191));
    EXPECT_LE(drawn.getBottom(), panel.getHeight());
    for (const auto& slot : view.slots())
    {
        // Hit testing has to go through the scaling too: each slot must still be found where it is
        // now drawn.
        EXPECT_TRUE(within(panel.getComponentAt(boundsIn(panel, *slot).getCentre()), *slot))
            << slot->nodeId();
    }
}
} // namespace
