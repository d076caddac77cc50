// The chain views: where the landscape and the portrait put their slots and lines, the connector
// drawing, the slot menu and its actions, the focus after a rebuild and a slot click that rebuilds
// the view it came from.
#include "support/ChainFixtures.h"
#include "support/ChainHarness.h"

#include "application/ui/chain/ConnectorPath.h"
#include "application/ui/chain/EffectDetailContainer.h"
#include "application/ui/chain/SignalChainLandscape.h"
#include "application/ui/chain/SignalChainPortrait.h"
#include "common/LogRecords.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::test::chain;
using kvex::sevo::model::NodeModel;
using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pumpUntil;

// The order matters to the tests that pick slots by index: 1 is the stomp and 3 the delay.
std::vector<NodeModel> ampFirst()
{
    return {unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp"),
            unit("DIRI_ClassicChorus", "mod"), unit("DIRI_AnalogDelay", "delay"),
            unit("DIRI_PlateReverb", "reverb")};
}

std::vector<NodeModel> twoAndTwo()
{
    return {unit("DIRI_CleanBoost", "stomp"), unit("DIRI_ClassicChorus", "mod"),
            unit("DIRI_ChimeClassA", "amp"), unit("DIRI_AnalogDelay", "delay"),
            unit("DIRI_PlateReverb", "reverb")};
}

// Collects the y at which each row's line starts, which is the middle of the line and not the top
// passed to addRow.
std::vector<float> rowHeights(const ConnectorPath& path)
{
    std::vector<float> heights;
    for (const auto& segment : path.segments())
    {
        heights.push_back(segment.y1);
    }
    return heights;
}

// One fixture for both orientations. The aliases below give each view a fixture type of its own,
// and with it a separate test suite. The harness is declared before the view, which is built on
// its chain and has to be destroyed first.
template <typename View>
class ChainViewTest : public testing::Test
{
protected:
    ChainViewTest()
        : view(*harness.chain, builtInLooks(), assets())
    {
    }

    // Gives the first slot with this id, in the view's own coordinates. An unknown id yields an
    // empty rectangle, so a missing slot fails the comparison with its expected bounds instead of
    // stopping the test.
    juce::Rectangle<int> boundsOf(const std::string& nodeId) const
    {
        for (const auto& slot : view.slots())
        {
            if (slot->nodeId() == nodeId)
            {
                return slot->getBounds();
            }
        }
        return {};
    }

    ChainHarness harness;
    View view;
};

using Landscape = ChainViewTest<SignalChainLandscape>;
using Portrait = ChainViewTest<SignalChainPortrait>;

TEST_F(Landscape, AmplifierFirstAtTheDesignSize)
{
    view.setSize(810, 266);
    harness.show(chainOf(ampFirst()));
    EXPECT_EQ(view.ampIndex(), 0);
    EXPECT_EQ(view.preCount(), 0u);
    EXPECT_EQ(view.postCount(), 4u);
    EXPECT_EQ(boundsOf("amp"), juce::Rectangle<int>(68, 0, 318, 266));
    // The amplifier starts at 68 and is 318 wide, and a gap of 32 puts the first effect at 418.
    // Effects follow in steps of 96, a width of 80 and a gap of 16, so the fourth stands at 418 +
    // 288 = 706.
    const int postLeft = 68 + 318 + 32;
    EXPECT_EQ(boundsOf("stomp"), juce::Rectangle<int>(postLeft, 68, 80, 130));
    EXPECT_EQ(boundsOf("reverb"), juce::Rectangle<int>(postLeft + 3 * 96, 68, 80, 130));
    // A group without slots reports 0 as its centre, so 0 must not be taken for a position. The
    // group after the amplifier spans 4 * 80 + 3 * 16 = 368, which puts its centre at 418 + 184 =
    // 602.
    EXPECT_EQ(view.centers().pre, 0);
    EXPECT_EQ(view.centers().amp, 68 + 159);
    EXPECT_EQ(view.centers().post, postLeft + (4 * 80 + 3 * 16) / 2);

    const juce::Image picture = paintToImage(view);
    keepPicture(picture, "landscape");
    // The line runs 73 below the slots' top, 6 thick, in front of the first slot's margin.
    EXPECT_TRUE(kvex::sevo::test::pixelIs(picture, 20, 68 + 73 + 3, ConnectorPath::lineColour, 2));
    // The line's top is at 68 + 73 = 141. The pixel at 144 is in its middle and the one at 137
    // lies above it, so the pair pins the line's height on the picture. At x 20 no slot can cover
    // it, since the first begins at 68.
    EXPECT_FALSE(kvex::sevo::test::pixelIs(picture, 20, 68 + 73 - 4, ConnectorPath::lineColour, 2));
}

TEST_F(Landscape, EveryLengthSharesOneScale)
{
    int notified = 0;
    // Connected before the size and the chain are set, so the count covers changes from either of
    // them.
    auto connection = view.centersChanged.connect([&](const SignalChainLandscape::Centers&) { ++notified; });
    view.setSize(1620, 532);
    harness.show(chainOf(twoAndTwo()));
    EXPECT_GT(notified, 0);
    EXPECT_FLOAT_EQ(view.scale(), 2.0f);
    // At scale 2 every design length doubles: slots of 80 x 130 become 160 x 260, their top goes
    // from 68 to 136, and the step of 96 becomes 192. The amplifier follows at 72 + 2 * 160 + 32 +
    // 64 = 488, past two slots, the gap between them and the wider gap before it.
    EXPECT_EQ(boundsOf("stomp"), juce::Rectangle<int>(72, 136, 160, 260));
    EXPECT_EQ(boundsOf("mod"), juce::Rectangle<int>(72 + 192, 136, 160, 260));
    const int ampLeft = 72 + 2 * 160 + 32 + 64;
    EXPECT_EQ(boundsOf("amp"), juce::Rectangle<int>(ampLeft, 0, 636, 532));
    EXPECT_EQ(view.centers().pre, 72 + (2 * 160 + 32) / 2);
    connection.disconnect();
}

TEST_F(Portrait, AmplifierFirst)
{
    view.setSize(200, 600);
    harness.show(chainOf(ampFirst()));
    // The amplifier's centre is 111 + 134 / 2 = 178. It stays there whether or not a row stands
    // above it, as the next test shows, and the sidebar's badge and help area positions rest on
    // that.
    EXPECT_EQ(boundsOf("amp"), juce::Rectangle<int>(19, 111, 160, 134));
    EXPECT_EQ(view.ampCenter(), 178);
    EXPECT_EQ(view.preCenter(), 0);
    EXPECT_EQ(boundsOf("stomp"), juce::Rectangle<int>(47, 291, 44, 71));
    EXPECT_EQ(boundsOf("mod"), juce::Rectangle<int>(107, 291, 44, 71));
    EXPECT_EQ(boundsOf("delay"), juce::Rectangle<int>(47, 402, 44, 71));
    EXPECT_EQ(boundsOf("reverb"), juce::Rectangle<int>(107, 402, 44, 71));
    // Effects stand two to a row, in columns at 47 and 107, with 111 from one row to the next. The
    // two rows reach from 291 to 402 + 71 = 473, and their middle is 382.
    EXPECT_EQ(view.postCenter(), 382);
    keepPicture(paintToImage(view), "portrait");
}

TEST_F(Portrait, TwoBeforeAndTwoAfter)
{
    view.setSize(200, 600);
    harness.show(chainOf(twoAndTwo()));
    EXPECT_EQ(boundsOf("stomp"), juce::Rectangle<int>(47, 0, 44, 71));
    EXPECT_EQ(boundsOf("mod"), juce::Rectangle<int>(107, 0, 44, 71));
    EXPECT_EQ(boundsOf("amp"), juce::Rectangle<int>(19, 111, 160, 134));
    EXPECT_EQ(view.ampCenter(), 178);
    // Half of an odd slot height is rounded down: 71 / 2 gives 35.
    EXPECT_EQ(view.preCenter(), 35);
    EXPECT_EQ(boundsOf("delay"), juce::Rectangle<int>(47, 291, 44, 71));
    EXPECT_EQ(view.postCenter(), 291 + 71 / 2);
    EXPECT_TRUE(view.isCompact());
    // The cast is needed because the slot hands out its image as const, while JUCE's getTooltip is
    // not a const method.
    EXPECT_FALSE(
        const_cast<juce::ImageComponent&>(view.slots().front()->bodyImageComponent()).getTooltip().isEmpty());
    keepPicture(paintToImage(view), "portrait-two-and-two");
}

TEST(ConnectorPath, RowsAlternateAndJoinWithAnArrowAndADot)
{
    // The portrait's lines for an amplifier first and four effects after it.
    ConnectorPath portrait(200, 600, 3.0f, 1);
    for (const int y : {181, 275, 331, 386, 442})
    {
        portrait.addRow(y);
    }
    EXPECT_EQ(rowHeights(portrait), (std::vector<float>{182.5f, 276.5f, 332.5f, 387.5f, 443.5f}));
    // Rows run left to right and right to left in turn, so that each one starts at the edge where
    // the one before it ended.
    EXPECT_EQ(portrait.segments()[0].x1, 0.0f);
    EXPECT_EQ(portrait.segments()[0].x2, 200.0f);
    EXPECT_EQ(portrait.segments()[1].x1, 200.0f);
    EXPECT_EQ(portrait.segments()[1].x2, 0.0f);

    ConnectorPath path(100, 50, 6.0f, 1);
    path.addRow(10);
    path.addRow(30);
    EXPECT_EQ(rowHeights(path), (std::vector<float>{13.0f, 33.0f}));
    const auto caps = path.capsPath().getBounds();
    // The arrow at (0, 13) pointing in to x 8; the dot of 10 ending at x 0 of the last row.
    EXPECT_EQ(caps, juce::Rectangle<float>(-10.0f, 8.0f, 18.0f, 30.0f));
    const auto lines = path.linePath();
    // The join is as thick as the rows and lies inside the right edge, from 94 to 100. The point
    // is in its middle, halfway between the rows at 13 and 33, where nothing else is drawn.
    EXPECT_TRUE(lines.contains(97.0f, 23.0f)) << "joined at the right edge";
    EXPECT_FALSE(lines.contains(3.0f, 23.0f));
    EXPECT_TRUE(ConnectorPath(10, 10, 6.0f, 1).capsPath().isEmpty());
    const auto drawing = path.createDrawing();
    // The union of caps and lines: the dot sets the left at -10, the rows the right at 100, and
    // the caps the top and bottom.
    EXPECT_EQ(drawing->getDrawableBounds(), juce::Rectangle<float>(-10.0f, 8.0f, 110.0f, 30.0f));
    juce::Image image(juce::Image::ARGB, 100, 50, true);
    {
        // The graphics context ends with this scope, so drawing is over before the pixels are
        // read.
        juce::Graphics g(image);
        drawing->draw(g, 1.0f);
    }
    EXPECT_TRUE(kvex::sevo::test::pixelIs(image, 50, 13, ConnectorPath::lineColour));
    // The row's line also covers this point, so the colour shows that the caps are drawn on top.
    // The point at y 25 lies between the rows, which cover 10 to 16 and 30 to 36, and keeps the
    // cleared image's transparency.
    EXPECT_TRUE(kvex::sevo::test::pixelIs(image, 2, 13, ConnectorPath::capColour));
    EXPECT_TRUE(kvex::sevo::test::pixelIs(image, 50, 25, juce::Colour(0x00000000)));
}

// Lists the texts in menu order. Submenus are not entered, because the iterator searches them only
// when asked to.
std::vector<std::string> itemsOf(juce::PopupMenu& menu)
{
    std::vector<std::string> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        items.push_back(it.getItem().text.toStdString());
    }
    return items;
}

// Runs the item's action directly, without opening the menu. It returns straight after the action,
// so the iterator is not used again if the action has changed the menu. An item that is missing or
// has no action is recorded as a failure, and the test goes on.
void choose(juce::PopupMenu& menu, const std::string& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        if (it.getItem().text.toStdString() == text && it.getItem().action)
        {
            it.getItem().action();
            return;
        }
    }
    ADD_FAILURE() << "no item " << text;
}

TEST_F(Landscape, SlotMenuItemsPerKindAndTheirActionsReachTheChain)
{
    view.setSize(810, 266);
    auto nodes = ampFirst();
    nodes.push_back(unit("DIRI_Passthru", "eq"));
    harness.show(chainOf(nodes));
    std::vector<NodeState> swaps;
    auto connection =
        harness.chain->swapRequested.connect([&](const NodeState& state) { swaps.push_back(state); });

    // The last two values mark an empty slot and the amplifier, in that order. They go with the
    // three menus: the amplifier can only be swapped, an empty slot only filled, and an ordinary
    // effect can also be bypassed or removed.
    const NodeState amp{"amp", "DIRI_ChimeClassA", false, true};
    const NodeState empty{"eq", "DIRI_Passthru", true, false};
    const NodeState stomp{"stomp", "DIRI_CleanBoost", false, false};
    EXPECT_EQ(itemsOf(view.fillSlotMenu(amp)), (std::vector<std::string>{"Swap"}));
    EXPECT_EQ(itemsOf(view.fillSlotMenu(empty)), (std::vector<std::string>{"Add"}));
    EXPECT_EQ(itemsOf(view.fillSlotMenu(stomp)), (std::vector<std::string>{"Bypass", "Swap", "Remove"}));

    // Swap and Add both end in swapRequested; the state handed over tells the receiver which slot
    // is meant.
    choose(view.fillSlotMenu(amp), "Swap");
    choose(view.fillSlotMenu(empty), "Add");
    ASSERT_EQ(swaps.size(), 2u);
    EXPECT_EQ(swaps[0], amp);
    EXPECT_EQ(swaps[1], empty);

    choose(view.fillSlotMenu(stomp), "Bypass");
    ASSERT_TRUE(harness.waitForPosts(1));
    EXPECT_EQ(harness.posts()[0].nodeId, "stomp");
    EXPECT_EQ(harness.posts()[0].parameterId, "bypass");
    // Removing sends no parameter; while edits are blocked every item reaches the chain's guard.
    choose(view.fillSlotMenu(stomp), "Remove");
    // Anything still queued is delivered before counting, so a late post from Remove would show up
    // here.
    kvex::test::chain::deliverPosted();
    EXPECT_EQ(harness.posts().size(), 1u);
    // Both values are set before the items are tried again. Each of the three is then refused
    // once, and the swap list keeps its two earlier entries.
    harness.chain->previewing.set(true);
    harness.connected.set(true);
    int refused = 0;
    auto refusals = harness.chain->editRefused.connect([&] { ++refused; });
    for (const char* item : {"Bypass", "Swap", "Remove"})
    {
        choose(view.fillSlotMenu(stomp), item);
    }
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(swaps.size(), 2u);
    refusals.disconnect();
    connection.disconnect();
}

TEST_F(Landscape, FocusAfterARebuild)
{
    view.setSize(810, 266);
    harness.show(chainOf(ampFirst()));
    // The view itself writes the amplifier's id into the chain's active value when the chain comes
    // without a focus.
    EXPECT_EQ(harness.chain->active.value.focusedNodeId, "amp") << "no focus: the amplifier";
    harness.show(chainOf(ampFirst()), "delay");
    EXPECT_EQ(harness.chain->active.value.focusedNodeId, "delay");
    harness.show(chainOf({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp")}), "delay");
    EXPECT_EQ(harness.chain->active.value.focusedNodeId, "delay")
        << "a focus gone from the chain is left as it was";
}

TEST_F(Landscape, FocusSections)
{
    view.setSize(810, 266);
    std::vector<std::string> clicked;
    auto connection =
        view.slotClicked.connect([&](const NodeState& state) { clicked.push_back(state.nodeId); });

    // Section 0 lies before the amplifier, 1 is the amplifier and 2 lies after it. Only the
    // section before falls back to the amplifier; the one after does nothing when it has no slots.
    harness.show(chainOf({unit("DIRI_ChimeClassA", "amp")}), "amp");
    view.focusSection(0);
    view.focusSection(2);
    EXPECT_EQ(clicked, (std::vector<std::string>{"amp"}))
        << "no effects before: the amplifier; none after: nothing";

    clicked.clear();
    // Empty slots are passed over: section 0 skips the empty stomp for mod, and section 2 skips
    // the empty delay for reverb.
    harness.show(chainOf({unit("DIRI_Passthru", "stomp"), unit("DIRI_CleanBoost", "mod"),
                          unit("DIRI_ChimeClassA", "amp"), unit("DIRI_Passthru", "delay"),
                          unit("DIRI_PlateReverb", "reverb"), unit("DIRI_Passthru", "eq")}),
                 "amp");
    view.focusSection(0);
    view.focusSection(1);
    view.focusSection(2);
    EXPECT_EQ(clicked, (std::vector<std::string>{"mod", "amp", "reverb"}));
    EXPECT_EQ(harness.chain->active.value.focusedNodeId, "reverb");

    clicked.clear();
    // With nothing but empty slots after the amplifier there is no effect to prefer, so the first
    // slot is taken.
    harness.show(chainOf({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_Passthru", "delay"),
                          unit("DIRI_Passthru", "eq")}),
                 "amp");
    view.focusSection(2);
    EXPECT_EQ(clicked, (std::vector<std::string>{"delay"})) << "all empty: the first of them";
    connection.disconnect();
}

TEST_F(Portrait, ASlotClickRebuildsTheViewOutsideTheClick)
{
    view.setSize(200, 600);
    harness.show(chainOf(ampFirst()), "amp");
    std::vector<NodeState> clicked;
    auto connection = view.slotClicked.connect([&](const NodeState& state) { clicked.push_back(state); });
    ASSERT_EQ(view.slots()[3]->nodeId(), "delay");
    // A weak pointer watches the slot without keeping it alive, so its expiry shows that the view
    // has let go of it.
    const std::weak_ptr<EffectSkeuoComponent> watched = view.slots()[3];
    // This reference is good only until the message loop runs, because the posted click then
    // replaces the slot.
    auto& picture = *view.slots()[3];
    const auto at = picture.getLocalBounds().getCentre().toFloat();
    const juce::Time pressed = juce::Time::getCurrentTime();
    picture.getClickGesture().mouseDown(
        kvex::sevo::test::mouseEvent(picture, at, juce::ModifierKeys::leftButtonModifier, &picture, pressed));
    picture.getClickGesture().mouseUp(
        kvex::sevo::test::mouseEvent(picture, at, juce::ModifierKeys::leftButtonModifier, &picture, pressed));
    // The click has to wait: focusing rebuilds the slots, and doing so at once would destroy the
    // component whose mouseUp is still running.
    EXPECT_TRUE(clicked.empty()) << "posted, not run inside the click";
    ASSERT_TRUE(pumpUntil([&] { return !clicked.empty(); }));
    EXPECT_EQ(clicked[0], (NodeState{"delay", "DIRI_AnalogDelay", false, false}));
    EXPECT_EQ(harness.chain->active.value.focusedNodeId, "delay");
    EXPECT_TRUE(watched.expired()) << "focusing rebuilt every slot";
    connection.disconnect();
}

TEST(ChainViewLifetime, APostedClickFindsTheViewGone)
{
    ChainHarness harness;
    // Held by pointer so that the view can be destroyed between the click and the delivery of its
    // message.
    auto view = std::make_unique<SignalChainPortrait>(*harness.chain, builtInLooks(), assets());
    view->setSize(200, 600);
    harness.show(chainOf(ampFirst()), "amp");
    auto& picture = *view->slots()[1];
    const auto at = picture.getLocalBounds().getCentre().toFloat();
    const juce::Time pressed = juce::Time::getCurrentTime();
    picture.getClickGesture().mouseDown(
        kvex::sevo::test::mouseEvent(picture, at, juce::ModifierKeys::leftButtonModifier, &picture, pressed));
    picture.getClickGesture().mouseUp(
        kvex::sevo::test::mouseEvent(picture, at, juce::ModifierKeys::leftButtonModifier, &picture, pressed));
    picture.contextMenuGesture().mouseDown(kvex::sevo::test::mouseEvent(
        picture, at, juce::ModifierKeys::rightButtonModifier, &picture, pressed));
    // The view goes while the click and the context menu press have yet to be followed by a run of
    // the message loop. Running it afterwards must leave the focus on the amplifier, although the
    // stomp was clicked. The slot reference above must not be used from here on.
    view.reset();
    kvex::sevo::test::pumpPending();
    EXPECT_EQ(harness.chain->active.value.focusedNodeId, "amp");
}

TEST_F(Landscape, EmptyChainLeavesNoSlotsAndThePreviousDrawing)
{
    view.setSize(810, 266);
    harness.show(chainOf(ampFirst()));
    const auto drawing = view.connector().getDrawable();
    ASSERT_NE(drawing, nullptr);
    // A default model holds no nodes. The slots go and the amplifier's index becomes -1, but the
    // connector keeps the same drawing object, which the pointer comparison shows.
    harness.show(kvex::sevo::model::MutableSignalChainModel());
    EXPECT_TRUE(view.slots().empty());
    EXPECT_EQ(view.ampIndex(), -1);
    EXPECT_EQ(view.connector().getDrawable(), drawing);
}

TEST_F(Landscape, SlotsTakeClicksOnlyWhileEnabled)
{
    // Both start as the opposite of what is expected, so the checks pass only if the call really
    // writes them. The view lets clicks through itself, and slotsEnabled decides whether its slots
    // take them.
    bool self = true;
    bool children = false;
    view.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    view.slotsEnabled.set(false);
    view.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(children);
}

TEST_F(Landscape, ASlotThatCannotBeSetUpIsShownWithoutKnobsAndTheOthersAreBuilt)
{
    testsupport::LogCapture log;
    view.setSize(810, 266);
    // Two nodes of one id after the amplifier: the tree keeps the later one's parameters.
    harness.show(chainOf({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_AnalogDelay", "delay"),
                          unit("DIRI_CleanBoost", "delay"), unit("DIRI_PlateReverb", "reverb")}));
    ASSERT_EQ(view.slots().size(), 4u);
    EXPECT_TRUE(view.slots()[1]->knobs().empty());
    EXPECT_NE(view.slots()[1]->layout(), nullptr);
    EXPECT_FALSE(view.slots()[2]->knobs().empty());
    EXPECT_FALSE(view.slots()[3]->knobs().empty());
    // Once for the record, once more for the amplifier's focus, which stores it again.
    EXPECT_GE(log.count(spdlog::level::err), 1u);
    // Comparing the two counts shows that no other error was logged, however often the slot was
    // set up.
    EXPECT_EQ(log.count("Could not set up the slot of \"delay\": NodeObject::paramterForId id not found!"),
              log.count(spdlog::level::err));
}

// A knob of the detail view dragged while the overview, the sidebar and the detail view all show
// the chain: every step reaches the device and nothing is rebuilt.
TEST(KnobDrag, StepsReachTheDeviceWithoutARebuild)
{
    ChainHarness harness;
    SignalChainLandscape landscape(*harness.chain, builtInLooks(), assets());
    SignalChainPortrait portrait(*harness.chain, builtInLooks(), assets());
    EffectDetailContainer detail(*harness.chain, builtInLooks(), assets());
    landscape.setSize(810, 266);
    portrait.setSize(200, 600);
    detail.setSize(1200, 900);
    harness.show(sixNodeChain(), "delay");

    int stores = 0;
    // Connected after the chain is shown, so only stores made during the drag are counted.
    auto counting = harness.chain->active.connect([&](const SignalChain::Active&) { ++stores; });
    // Copies of the shared pointers. The comparisons at the end go by identity, so a slot that was
    // rebuilt with the same content would still be noticed.
    const auto landscapeSlots = landscape.slots();
    const auto portraitSlots = portrait.slots();
    const auto detailKnobs = detail.picture().knobs();
    const std::weak_ptr<Knob> dragged = detailKnobs.front();
    for (int step = 0; step < 100; ++step)
    {
        ASSERT_FALSE(dragged.expired());
        // The value alternates because a slider does not notify when it is set to the value it
        // already has. Sending synchronously puts each step's work inside this call.
        dragged.lock()->setValue(step % 2 == 0 ? 0.6 : 0.4, juce::sendNotificationSync);
    }
    detailKnobs.front()->stoppedDragging();
    ASSERT_TRUE(harness.waitForPosts(100));
    // An exact count: no step is merged with another, and ending the drag adds no post of its own.
    EXPECT_EQ(harness.posts().size(), 100u);
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(landscape.slots(), landscapeSlots);
    EXPECT_EQ(portrait.slots(), portraitSlots);
    EXPECT_EQ(detail.picture().knobs(), detailKnobs);
    EXPECT_FALSE(dragged.expired());
    counting.disconnect();
}
} // namespace
