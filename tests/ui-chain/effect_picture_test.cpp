// The effect picture: what it shows for an amplifier, an effect, an empty slot and a unit without
// a look; where its knobs go; how its knobs share their values with the node tree.
#include "support/ChainFixtures.h"

#include "application/assets/module_layout/SkeuoLayout.h"
#include "application/model/NodeTree.h"
#include "application/ui/chain/EffectSkeuoComponent.h"
#include "application/ui/toolkit/Fonts.h"
#include "common/LogRecords.h"
#include "sevo-sdk/util/TextUtilities.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::test::chain;
using kvex::sevo::model::NodeModel;
using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pixelAt;

// A picture of one node with its own node object, as a chain view makes it.
struct Picture
{
    // Builds the node tree first and hands the picture the node object from it, so a test can
    // change a value through entry() and watch the picture follow.
    Picture(const DIRIExtensionManager& looks, const NodeModel& node, bool detail, bool tooltip = false)
        : tree(NodeTree::fromNodes({node}))
        , picture(std::make_unique<EffectSkeuoComponent>(looks, assets(), node, detail, tooltip,
                                                         tree.nodeForId(node.nodeId())))
    {
    }

    // The size of the face at the given fraction of its detail picture.
    void sizeTo(float fraction)
    {
        // The size is cut to whole pixels. A picture without a layout has an image size of zero,
        // so tests of such pictures call setSize() themselves.
        const auto size = picture->imageSize() * fraction;
        picture->setSize(static_cast<int>(size.x), static_cast<int>(size.y));
    }

    ParameterEntry& entry(const std::string& id)
    {
        // Goes by the id the picture reports, so the lookup also depends on the picture having
        // kept its node's id.
        return tree.nodeForId(picture->nodeId()).paramterForId(id);
    }

    // Must stay declared before the picture, whose constructor takes a node from it. This order
    // also lets the tree outlive the picture.
    NodeTree tree;
    std::unique_ptr<EffectSkeuoComponent> picture;
};

// (takes clicks, children take clicks)
std::pair<bool, bool> clicks(const juce::Component& component)
{
    bool self = false;
    bool children = false;
    // JUCE answers through the two references, so the starting values above do not matter.
    component.getInterceptsMouseClicks(self, children);
    return {self, children};
}

// Knobs of one row share their top edge, so the number of different tops is the number of rows.
// Five knobs placed as three and two give 2.
int distinctRows(const EffectSkeuoComponent& picture)
{
    std::set<int> tops;
    for (const auto& knob : picture.knobs())
    {
        tops.insert(knob->getY());
    }
    return static_cast<int>(tops.size());
}

TEST(EffectPicture, AmplifierShowsItsFaceAndKnobsButNoPadOrBannerAndItsLampOnlyLarge)
{
    const auto amp = unit("DIRI_ChimeClassA", "amp");
    Picture small(builtInLooks(), amp, false);
    small.sizeTo(0.25f);
    auto& p = *small.picture;
    EXPECT_TRUE(p.isAmp());
    EXPECT_TRUE(p.bodyImageComponent().isVisible());
    EXPECT_FALSE(p.emptyPedalComponent().isVisible());
    EXPECT_FALSE(p.stompButton().isVisible());
    EXPECT_FALSE(p.nameBannerLabel().isVisible());
    EXPECT_FALSE(p.indicatorComponent().isVisible());
    // One knob for each DSP parameter.
    EXPECT_EQ(p.knobs().size(), amp.parameterOwner().dspParameterCount());
    EXPECT_EQ(p.getComponentID(), "amp");
    EXPECT_FLOAT_EQ(p.scale(), 0.25f);
    EXPECT_FALSE(clicks(*p.knobs().front()).first) << "small knobs never take the mouse";
    // Comparing juce::Image objects asks whether they share the same pixel data, not whether they
    // look alike. The picture must therefore use the layout's own image and not a copy.
    EXPECT_TRUE(p.bodyImageComponent().getImage() == p.layout()->signalChainImage);
    keepPicture(paintToImage(small.picture->getParentComponent() ? *small.picture : *small.picture),
                "amp-small");

    Picture large(builtInLooks(), amp, true);
    large.sizeTo(0.5f);
    EXPECT_TRUE(large.picture->indicatorComponent().isVisible());
    EXPECT_FALSE(large.picture->stompButton().isVisible());
    // In the detail picture the knobs do take the mouse, unlike those of the small one above.
    EXPECT_TRUE(clicks(*large.picture->knobs().front()).first);
    EXPECT_TRUE(large.picture->bodyImageComponent().getImage() == large.picture->layout()->detailImage);
    const juce::Image painted = paintToImage(*large.picture);
    keepPicture(painted, "amp-detail");
    // The lamp is painted where the layout puts it: the lamp's pixels differ from the bare face.
    const auto lamp = large.picture->indicatorComponent().getBounds();
    EXPECT_FALSE(lamp.isEmpty());
    // Layout positions count at half the detail picture's pixels, hence the factor 2. At a scale
    // of 0.5 the two cancel out: an x of 30 gives 2 * 30 * 0.5 = 30.
    EXPECT_EQ(lamp.getX(), static_cast<int>(std::floor(2.0f * large.picture->layout()->indicator.x * 0.5f)));
}

// The unit definitions name each control's look ("knob_large") beside its display name; the
// caption under a knob is the name a player reads.
TEST(EffectPicture, EveryKnobIsCaptionedWithItsParametersDisplayName)
{
    // One amplifier and one effect, since the two kinds of picture set their captions differently.
    const std::pair<const char*, const char*> nodes[] = {{"DIRI_ChimeClassA", "amp"},
                                                         {"DIRI_AnalogDelay", "delay"}};
    for (const auto& [id, nodeId] : nodes)
    {
        const auto node = unit(id, nodeId);
        Picture made(builtInLooks(), node, true);
        const auto& owner = node.parameterOwner();
        ASSERT_EQ(made.picture->knobs().size(), owner.dspParameterCount()) << id;
        // Compares by index, so the knobs must also stand in the order of the unit's DSP
        // parameters.
        for (std::size_t i = 0; i < owner.dspParameterCount(); ++i)
        {
            // The owner hands out a weak pointer; the locked one keeps the parameter alive while
            // its names are read.
            const auto parameter = owner.dspParameterAt(i).lock();
            ASSERT_NE(parameter, nullptr);
            EXPECT_EQ(made.picture->knobs()[i]->getCaption().getText().toStdString(),
                      parameter->displayName())
                << id << " " << parameter->controlId();
        }
    }
}

// The knob's caption font takes (size class, flagged, maker's face): an amplifier's knobs are the
// flagged ones, set in the maker's own caption face on its own amplifiers and in the heading face
// on the others; an effect's knobs take the plain caption of their size.
TEST(EffectPicture, CaptionFontsFlagTheAmplifiersAndSetTheMakersFacesApart)
{
    const struct
    {
        const char* unitId;
        const char* nodeId;
        juce::Font expected;
    } cases[] = {
        {"DIRI_ChimeClassA", "amp", headingFont(14.0f)},
        {"DIRI_StudioClean", "amp", arialBoldFont(14.0f)},
        {"DIRI_AnalogDelay", "delay", arialBoldFont(11.0f)},
        {"DIRI_CleanBoost", "stomp", arialBoldFont(14.0f)},
    };
    for (const auto& c : cases)
    {
        Picture made(builtInLooks(), unit(c.unitId, c.nodeId), true);
        // At full size the scale is 1, so the caption heights can be compared with the plain 14
        // and 11 of the table.
        made.sizeTo(1.0f);
        ASSERT_FALSE(made.picture->knobs().empty()) << c.unitId;
        const auto& font = made.picture->knobs().front()->getCaption().getReferenceFont();
        // Name, style and height are checked one by one, so a failure tells which part of the font
        // is wrong.
        EXPECT_EQ(font.getTypefaceName(), c.expected.getTypefaceName()) << c.unitId;
        EXPECT_EQ(font.getTypefaceStyle(), c.expected.getTypefaceStyle()) << c.unitId;
        EXPECT_FLOAT_EQ(font.getHeight(), c.expected.getHeight()) << c.unitId;
    }
}

TEST(EffectPicture, EffectShowsBannerPadAndALampThatFollowsBypass)
{
    const auto delay = unit("DIRI_AnalogDelay", "delay");
    Picture small(builtInLooks(), delay, false);
    small.sizeTo(0.25f);
    auto& p = *small.picture;
    EXPECT_FALSE(p.isAmp());
    EXPECT_TRUE(p.stompButton().isVisible());
    EXPECT_TRUE(p.indicatorComponent().isVisible());
    ASSERT_TRUE(p.nameBannerLabel().isVisible());
    // The banner shows the display name in capitals, so the expected text goes through the same
    // conversion.
    EXPECT_EQ(p.nameBannerLabel().getText().toStdString(), kvex::util::toUpper(delay.displayName()));
    EXPECT_EQ(p.getProperties()["infoTitle"].toString(), "Delay Category");

    // Painted before the bypass is switched on, because the shade is checked further down against
    // these pixels.
    const juce::Image active = paintToImage(p);
    keepPicture(active, "delay-small");
    EXPECT_FALSE(p.bypassShadeComponent().isVisible());
    EXPECT_TRUE(p.indicatorComponent().getImage() == p.layout()->indicatorOnImage);

    small.entry("bypass").value = true;
    // The change in the tree reaches the lamp through a message, so it has to be pumped. The
    // lamp's state is true while the effect is bypassed, which is why true goes with the "off"
    // image.
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return p.indicatorComponent().state.value; }));
    EXPECT_TRUE(p.indicatorComponent().getImage() == p.layout()->indicatorOffImage);
    EXPECT_TRUE(p.bypassShadeComponent().isVisible());
    const juce::Image bypassed = paintToImage(p);
    keepPicture(bypassed, "delay-small-bypassed");
    // The shade darkens the case: 0xff15191b at 0.7 over it.
    const juce::Point<int> probe(p.getWidth() / 2, p.getHeight() / 3);
    const auto before = pixelAt(active, probe.x, probe.y);
    const auto after = pixelAt(bypassed, probe.x, probe.y);
    // Each colour channel moves 70 % of the way to the shade's. A red of 100 over 0x15 (21)
    // becomes 100 - 0.7 * 79, about 45.
    const auto expected = before.interpolatedWith(juce::Colour(0xff15191b), 0.7f);
    // The tolerance of 3 per channel leaves room for rounding while painting.
    EXPECT_TRUE(kvex::sevo::test::sameArgb(after, expected, 3))
        << kvex::sevo::test::argbText(after) << " vs " << kvex::sevo::test::argbText(expected);

    Picture large(builtInLooks(), delay, true);
    large.sizeTo(0.5f);
    large.entry("bypass").value = true;
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return large.picture->indicatorComponent().state.value; }));
    EXPECT_TRUE(large.picture->indicatorComponent().getImage() == large.picture->layout()->indicatorOffImage);
    EXPECT_FALSE(large.picture->bypassShadeComponent().isVisible()) << "no shade in the detail picture";
    // The info title belongs to the small picture in the chain; the detail picture sets none.
    EXPECT_FALSE(large.picture->getProperties().contains("infoTitle"));
    keepPicture(paintToImage(*large.picture), "delay-detail-bypassed");
}

TEST(EffectPicture, EmptySlotShowsTheEmptyPedalWithItsNodeIdInCapitals)
{
    // Must exist before the picture does, since the missing look is logged while the picture is
    // being built.
    testsupport::LogCapture log;
    const auto empty = unit("DIRI_Passthru", "mod");
    Picture small(builtInLooks(), empty, false);
    small.picture->setSize(80, 130);
    auto& p = *small.picture;
    EXPECT_EQ(log.count("No assets for \"DIRI_Passthru\" found!"), 1u);
    EXPECT_TRUE(p.isEmptySlot());
    EXPECT_EQ(p.dspUnitId(), "DIRI_Passthru");
    EXPECT_TRUE(p.emptyPedalComponent().isVisible());
    EXPECT_EQ(p.emptyPedalComponent().caption.value, "MOD");
    // The casts give the three different component types one common pointer type, without which
    // the list could not be formed.
    for (const juce::Component* hidden : {static_cast<const juce::Component*>(&p.bodyImageComponent()),
                                          static_cast<const juce::Component*>(&p.indicatorComponent()),
                                          static_cast<const juce::Component*>(&p.nameBannerLabel())})
    {
        EXPECT_FALSE(hidden->isVisible());
    }
    EXPECT_FALSE(p.stompButton().isVisible());
    keepPicture(paintToImage(p), "empty-slot");

    // The accessor gives a const reference, so the hover is forced on through a cast. No mouse
    // movement is needed to reach the state the click has to clear.
    const_cast<EmptyPedal&>(p.emptyPedalComponent()).hovered.set(true);
    const auto at = p.getLocalBounds().getCentre().toFloat();
    const juce::Time pressed = juce::Time::getCurrentTime();
    // A press and a release at the same point and time make a plain click without any dragging.
    p.getClickGesture().mouseDown(
        kvex::sevo::test::mouseEvent(p, at, juce::ModifierKeys::leftButtonModifier, &p, pressed));
    p.getClickGesture().mouseUp(
        kvex::sevo::test::mouseEvent(p, at, juce::ModifierKeys::leftButtonModifier, &p, pressed));
    EXPECT_FALSE(p.emptyPedalComponent().hovered.value);
}

TEST(EffectPicture, UnitWithoutALookTakesThePlaceholderAndKeepsItsIds)
{
    // The placeholder depends on the kind of node: the "amp" node takes the amplifier's, "stomp"
    // the effect's.
    for (const auto& [nodeId, placeholder] :
         {std::pair<std::string, std::string>{"amp", "DIRI_PlaceholderAmp"},
          {"stomp", "DIRI_PlaceholderEffect"}})
    {
        // A new capture for each round, so the message is expected exactly once each time.
        testsupport::LogCapture log;
        Picture made(builtInLooks(), madeUpNode("DIRI_Unheard", nodeId, 3), false);
        made.sizeTo(0.25f);
        EXPECT_EQ(log.count("No assets for \"DIRI_Unheard\" found!"), 1u);
        // Both are the layout object that the looks hold for the placeholder, although the ids
        // checked next remain those of the unknown unit.
        EXPECT_EQ(made.picture->layout(), builtInLooks().skeuoLayoutFor(placeholder)) << nodeId;
        EXPECT_EQ(made.picture->dspUnitId(), "DIRI_Unheard");
        EXPECT_EQ(made.picture->nodeId(), nodeId);
        EXPECT_EQ(made.picture->displayName(), "Made Up");
        // The knobs follow the node's three parameters and not the placeholder unit's.
        EXPECT_EQ(made.picture->knobs().size(), 3u);
        keepPicture(paintToImage(*made.picture), "placeholder-" + nodeId);
    }
}

// Looks of our own over the built-in pictures, for the geometry cases.
const char* const testModules = R"({
  "defaultKnobLayouts": {"noItems": {}, "oneRow": {"rows": 1}, "threePerRow": {"max": 3},
                         "zeroRows": {"rows": 0, "max": 0}},
  "defaults": {"background": "case_analogdelay", "knobs": {"type": "pointer", "size": "small", "layouts": ["oneRow"]}},
  "modules": {
    "family": "kestrin-qz",
    "T_ThreePerRow": {"knobs": {"layouts": ["threePerRow"], "spacing": 16}},
    "T_OneRow": {"knobs": {"layouts": ["oneRow"], "spacing": 16}},
    "T_NoItems": {"knobs": {"layouts": ["noItems"]}},
    "T_ZeroRows": {"knobs": {"layouts": ["zeroRows"]}},
    "T_Moved": {"knobs": {"layouts": ["oneRow"], "x": 38, "y": 70}},
    "T_Maker": {"isCorvane": true, "knobs": {"layouts": ["oneRow"], "labelInset": 10}},
    "T_Hidden": {"knobs": {"showInSignalChain": false}},
    "T_NoFace": {"background": "nowhere_to_be_found"},
    "DIRI_PlaceholderEffect": {"background": "nowhere_either"}
  }
})";

// Shared by the geometry tests and built on first use. It replaces the built-in module table but
// draws on the same assets, so backgrounds named in testModules are looked up among the built-in
// pictures.
const DIRIExtensionManager& testLooks()
{
    static const auto looks = std::make_unique<DIRIExtensionManager>(
        assets(), [] { return 2; }, testModules);
    return *looks;
}

// One look, node and knob count, followed by the arrangement expected for them.
struct KnobCase
{
    const char* unitId;
    const char* nodeId;
    int knobs;
    int rows;
    int perRow;
    juce::Rectangle<int> area; // at scale 1
    int itemHeight;
};

// Item height is 144 for the knob plus 48 for the caption, 192 in all; T_Maker's inset of 10
// brings it to 182. Five knobs at three per row need two rows. The amplifier's row is 2 * 32 + 3 *
// 144 = 496 wide. T_Moved's offset (38, 70) doubles to (76, 140) and leaves the area's size alone.
TEST(EffectPicture, KnobsAreLaidOutByTheLookAndTheKnobCount)
{
    // Small knobs: 72 x 2 wide, 24 x 2 of caption; the face area (28, 14, 264, 238) x 2.
    const KnobCase cases[] = {
        {"T_ThreePerRow", "stomp", 5, 2, 3, {56, 28, 528, 476}, 192},
        {"T_OneRow", "stomp", 4, 1, 4, {56, 28, 528, 476}, 192},
        // The amplifier's area is as wide as its row and as high as one knob.
        {"T_OneRow", "amp", 3, 1, 3, {56, 28, 2 * 32 + 3 * 144, 192}, 192},
        {"T_NoItems", "stomp", 4, 1, 4, {56, 28, 528, 476}, 192},
        // No arrangement takes two knobs: one row.
        {"T_ZeroRows", "stomp", 2, 1, 2, {56, 28, 528, 476}, 192},
        {"T_Moved", "stomp", 2, 1, 2, {76, 140, 528, 476}, 192},
        {"T_Maker", "stomp", 2, 1, 2, {80, 36, 480, 432}, 182},
    };
    for (const auto& c : cases)
    {
        // Names the look and the node in any failure message of this round, since all cases share
        // the same checks.
        SCOPED_TRACE(std::string(c.unitId) + " " + c.nodeId);
        Picture made(testLooks(), madeUpNode(c.unitId, c.nodeId, c.knobs), true);
        ASSERT_NE(made.picture->layout(), nullptr);
        made.sizeTo(1.0f);
        // The areas in the table hold at scale 1 only, so another scale ends the test here instead
        // of failing every number after it.
        ASSERT_FLOAT_EQ(made.picture->scale(), 1.0f);
        const auto& area = made.picture->knobAreaComponent();
        EXPECT_EQ(area.rows, c.rows);
        EXPECT_EQ(area.perRow, c.perRow);
        EXPECT_EQ(area.getBounds(), c.area);
        EXPECT_EQ(area.itemWidth, 144);
        EXPECT_EQ(area.itemHeight, c.itemHeight);
        // The area's own row count is checked above; this one counts the rows in which the knobs
        // were really placed.
        EXPECT_EQ(distinctRows(*made.picture), c.rows);
        EXPECT_TRUE(area.isVisible());
    }
}

TEST(EffectPicture, NoKnobsGiveTheAreaNoLayoutAndHiddenKnobsStayHiddenInTheChain)
{
    // A unit without parameters has nothing to arrange: the area stays empty and its row length is
    // 0, even though the node has a look and a size.
    Picture none(testLooks(), madeUpNode("T_NoItems", "stomp", 0), false);
    none.sizeTo(0.5f);
    EXPECT_TRUE(none.picture->knobAreaComponent().getBounds().isEmpty());
    EXPECT_EQ(none.picture->knobAreaComponent().perRow, 0);

    Picture hidden(testLooks(), madeUpNode("T_Hidden", "stomp", 2), false);
    hidden.sizeTo(0.5f);
    EXPECT_FALSE(hidden.picture->knobAreaComponent().isVisible());
    // The same look with the detail flag set: showInSignalChain hides the knobs in the chain's
    // small picture and has no say in the detail picture.
    Picture shown(testLooks(), madeUpNode("T_Hidden", "stomp", 2), true);
    shown.sizeTo(0.5f);
    EXPECT_TRUE(shown.picture->knobAreaComponent().isVisible());
}

TEST(EffectPicture, LookWithoutAFaceCountsAsNoneAndWithoutAPlaceholderNothingIsLaidOut)
{
    testsupport::LogCapture log;
    // The fallback fails too: testModules gives DIRI_PlaceholderEffect a background that does not
    // exist either, so no layout is left and the picture holds a null one.
    Picture faceless(testLooks(), madeUpNode("T_NoFace", "stomp", 2), false);
    EXPECT_EQ(log.count("No assets for \"T_NoFace\" found!"), 1u);
    EXPECT_EQ(faceless.picture->layout(), nullptr) << "the placeholder has no face either";
    EXPECT_EQ(faceless.picture->nodeId(), "stomp");
    EXPECT_EQ(faceless.picture->dspUnitId(), "T_NoFace");
    EXPECT_TRUE(faceless.picture->knobs().empty());
    // Resizing must cope with the null layout. The scale stays at 1 and the image size at zero.
    faceless.picture->setSize(80, 130);
    EXPECT_FLOAT_EQ(faceless.picture->scale(), 1.0f);
    EXPECT_EQ(faceless.picture->imageSize(), juce::Point<float>());
    EXPECT_EQ(faceless.picture->detailAlignment(), 0);
}

TEST(EffectPicture, ZeroSizeLaysOutNothingAndKeepsTheScale)
{
    Picture made(builtInLooks(), unit("DIRI_AnalogDelay", "delay"), false);
    made.sizeTo(0.25f);
    const auto knobBounds = made.picture->knobAreaComponent().getBounds();
    // Width, height and both in turn: one zero side is enough for the picture to skip its layout.
    for (const auto& size : {juce::Point<int>(0, 100), juce::Point<int>(100, 0), juce::Point<int>(0, 0)})
    {
        made.picture->setSize(size.x, size.y);
        EXPECT_FLOAT_EQ(made.picture->scale(), 0.25f);
        // The knob area keeps the bounds from the last real size and does not collapse.
        EXPECT_EQ(made.picture->knobAreaComponent().getBounds(), knobBounds);
    }
}

// Gives each test a detail picture of the delay and records every call its value handler receives.
class KnobValues : public testing::Test
{
protected:
    KnobValues()
        : made(builtInLooks(), unit("DIRI_AnalogDelay", "delay"), true)
    {
        made.sizeTo(0.5f);
        // The handler gets unit id, node id, parameter id and value, in that order. It replaces
        // any earlier one, so a test can set its own.
        made.picture->setValueHandler(
            [this](const std::string& unitId, const std::string& nodeId, const std::string& parameterId,
                   double value) {
                calls.push_back({unitId, nodeId, parameterId, value});
            });
    }

    using Call = std::tuple<std::string, std::string, std::string, double>;
    Picture made;
    // Kept as tuples, so a single comparison covers all four arguments of a call.
    std::vector<Call> calls;
};

TEST_F(KnobValues, KnobAndEntryShareOneValueAndOnlyATurnCallsTheHandler)
{
    const auto& knob = made.picture->knobs().front();
    // A knob's parameter name is the id under which the node tree holds the matching entry.
    const std::string id = knob->getParameterName();
    auto& entry = made.entry(id);
    EXPECT_DOUBLE_EQ(knob->getValue(), static_cast<double>(entry.value.getValue()));

    entry.value = 0.75;
    // No message is pumped in between: knob and entry refer to one shared value, so the knob reads
    // the new number at once.
    EXPECT_NEAR(knob->getValue(), 0.75, 1e-9);
    EXPECT_TRUE(calls.empty()) << "a value from the amplifier is not sent back";

    // The synchronous notification runs the handler inside setValue(), so its call can be checked
    // on the lines that follow.
    knob->setValue(0.25, juce::sendNotificationSync);
    // Checks that the knob has moved, not that it reads exactly 0.25, since a knob may settle on
    // its nearest step. The later checks compare with what it then reads.
    EXPECT_NE(knob->getValue(), 0.75);
    EXPECT_EQ(static_cast<double>(entry.value.getValue()), knob->getValue());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Call{"DIRI_AnalogDelay", "delay", id, knob->getValue()}));
}

TEST_F(KnobValues, ANewHandlerServesTheKnobsAtOnceAndWithoutOneTheTurnIsLogged)
{
    const auto& knob = made.picture->knobs().back();
    int second = 0;
    // Set after the knobs were built: they must use the current handler and not one they took when
    // they were made.
    made.picture->setValueHandler([&](const std::string&, const std::string&, const std::string&, double)
                                  { ++second; });
    knob->setValue(0.1, juce::sendNotificationSync);
    EXPECT_EQ(second, 1);
    // The fixture's handler is replaced, not joined by the new one, so its list stays empty.
    EXPECT_TRUE(calls.empty());

    testsupport::LogCapture log;
    // An empty function takes the handler away. A turn must then log an error naming the node and
    // the parameter, and must not call the empty function, which would throw.
    made.picture->setValueHandler({});
    knob->setValue(0.9, juce::sendNotificationSync);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_NE(records[0].message.find("has no value handler for knob delay " + knob->getParameterName()),
              std::string::npos)
        << records[0].message;
}

TEST(EffectPicture, NodeObjectWithoutAParameterThrowsAndLeavesNoKnobs)
{
    const auto delay = unit("DIRI_AnalogDelay", "delay");
    // Has the delay's id but an empty parameter list, so the first lookup of a parameter fails.
    NodeObject lacking("delay", false, {});
    EffectSkeuoComponent picture(builtInLooks(), assets());
    try
    {
        picture.setNode(delay, false, false, lacking);
        // Reached only when setNode() did not throw, and then it fails the test.
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "NodeObject::paramterForId id not found!");
    }
    // The throw must not leave a half-filled picture: no knob may remain without an entry behind
    // it.
    EXPECT_TRUE(picture.knobs().empty());
}

TEST(EffectPicture, CompactSlotsGetATooltipAndTheBodyTakesTheClicks)
{
    const auto delay = unit("DIRI_AnalogDelay", "delay");
    Picture compact(builtInLooks(), delay, false, true);
    const auto& body = compact.picture->bodyImageComponent();
    // The tooltip joins subcategory and display name, both capitalised, with a colon. The cast is
    // needed because JUCE's getTooltip() is not const.
    EXPECT_EQ(const_cast<juce::ImageComponent&>(body).getTooltip().toStdString(),
              kvex::util::capitalizeWords(delay.nodeInfo().subcategory()) + ": " +
                  kvex::util::capitalizeWords(delay.displayName()));
    EXPECT_TRUE(clicks(body).first);
    // Knobs in a compact slot are closed to the mouse through their area, so a press on one of
    // them is not caught there.
    EXPECT_FALSE(clicks(compact.picture->knobAreaComponent()).second);
}
} // namespace
