// The detail view: where the focused node's picture, the swap button and the cables go; typed
// entry through the value label; the layer that takes every press while editing is disabled.
#include "support/ChainFixtures.h"
#include "support/ChainHarness.h"

#include "app-support/AnalyticsRecorder.h"
#include "application/ui/chain/EffectDetailContainer.h"
#include "common/LogRecords.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::test::chain;
using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pumpUntil;
using kvex::test::AnalyticsRecorder;

// The three stomp units name no background of their own, so they share the default one and differ
// in alignment alone. That lets one measured image size serve for all the placements tested below.
const char* const alignedModules = R"({
  "defaultKnobLayouts": {"oneRow": {"rows": 1}},
  "defaults": {"background": "case_analogdelay", "knobs": {"type": "pointer", "size": "small", "layouts": ["oneRow"]}},
  "modules": {
    "family": "kestrin-qz",
    "T_Amp": {"background": "chimeclassa", "detailAlignment": "right"},
    "T_Right": {"detailAlignment": "right"},
    "T_Center": {"detailAlignment": "center"},
    "T_Left": {"detailAlignment": "left"}
  }
})";

// Built on the first call and handed out by reference afterwards, so all the aligned tests read
// the same looks and the JSON is not parsed again for each of them.
const DIRIExtensionManager& alignedLooks()
{
    static const DIRIExtensionManager& looks = keepLooks(std::make_unique<DIRIExtensionManager>(
        assets(), [] { return 2; }, alignedModules));
    return looks;
}

// Puts a real page on the harness's chain. Tests drive it from the chain's side with focus() and
// then read back what the page shows.
class DetailView : public testing::Test
{
protected:
    // The default argument lets plain TEST_F cases build the fixture with no arguments, while a
    // derived fixture can pass looks of its own.
    explicit DetailView(const DIRIExtensionManager& looks = builtInLooks())
        : page(*harness.chain, looks, assets())
    {
    }

    // Shows a chain made of these nodes and names the focused one. An empty id means no focus, and
    // an id the chain lacks is passed on as it is, which the error case relies on.
    void focus(const std::vector<kvex::sevo::model::NodeModel>& nodes, const std::string& nodeId)
    {
        harness.show(chainOf(nodes), nodeId);
    }

    // The harness must stay declared before the page: the page is built on its chain, and members
    // are destroyed in reverse order, so the chain outlives the page.
    ChainHarness harness;
    EffectDetailContainer page;
};

TEST_F(DetailView, ShowsNothingBeforeTheFirstRecordAndKeepsItsNodeWhenNoneIsFocused)
{
    // Nothing has been shown yet. The swap button is the one part checked here that is visible
    // from the start.
    EXPECT_TRUE(page.picture().knobs().empty());
    EXPECT_FALSE(page.leftCableImage().isVisible());
    EXPECT_FALSE(page.interceptor().isVisible());
    EXPECT_FALSE(page.valueLabel().isVisible());
    EXPECT_TRUE(page.swapButton().isVisible());

    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp")}, "stomp");
    EXPECT_EQ(page.picture().nodeId(), "stomp");
    EXPECT_EQ(page.categoryLabel().getText(), "STOMPBOX");
    EXPECT_EQ(page.nameLabel().getText(), "CLEAN BOOST");
    // The new chain has no "stomp" at all, yet the picture keeps it: without a focused id the page
    // leaves the old node in place.
    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_ClassicChorus", "mod")}, "");
    EXPECT_EQ(page.picture().nodeId(), "stomp");
    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_ClassicChorus", "mod")}, "mod");
    EXPECT_EQ(page.categoryLabel().getText(), "MODULATION");
}

TEST_F(DetailView, AFocusedNodeMissingFromTheChainIsLoggedAndChangesNothing)
{
    focus({unit("DIRI_ChimeClassA", "amp")}, "amp");
    // The capture starts after the first, valid focus, so the single error counted below can come
    // only from the second one.
    testsupport::LogCapture log;
    focus({unit("DIRI_ChimeClassA", "amp")}, "reverb");
    ASSERT_EQ(log.count(spdlog::level::err), 1u);
    EXPECT_EQ(log.records()[0].message,
              "Could not setup focused node!\n\tNodeModelChainer::nodeModelForId not found");
    // The failed lookup must not clear the page: the amplifier from the earlier focus is still the
    // node shown.
    EXPECT_EQ(page.picture().nodeId(), "amp");
}

TEST_F(DetailView, AmplifierHasSwapAmpAndNoCablesAnEffectHasBothCablesBelowIt)
{
    page.setSize(1400, 1000);
    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_AnalogDelay", "delay")}, "amp");
    EXPECT_EQ(page.swapButton().getText(), "Swap Amp");
    EXPECT_EQ(page.swapButton().getProperties()["infoTitle"].toString(), "Swap Amplifier");
    EXPECT_FALSE(page.leftCableImage().isVisible());
    EXPECT_FALSE(page.rightCableImage().isVisible());
    // The button ends 16 pixels short of the page's right edge: x is 1400 - 16 - 128 = 1256, so it
    // covers 1256 to 1384.
    EXPECT_EQ(page.swapButton().getBounds(), juce::Rectangle<int>(1400 - 16 - 128, 64, 128, 45));
    EXPECT_EQ(page.nameLabel().getBounds(), juce::Rectangle<int>(36, 73, 700, 36));
    keepPicture(paintToImage(page), "detail-amp");

    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_AnalogDelay", "delay")}, "delay");
    EXPECT_EQ(page.swapButton().getText(), "Swap Effect");
    EXPECT_EQ(page.swapButton().getProperties()["infoMessage"].toString(),
              "Click here to change the selected effect model for the currently loaded preset.");
    const auto picture = page.picture().getBounds();
    // The cables are sized and placed with the picture's own scale, so the expected values are
    // worked out from it and not from the page size.
    const float s = page.picture().scale();
    const auto& left = page.leftCableImage();
    const auto& right = page.rightCableImage();
    ASSERT_TRUE(left.isVisible());
    ASSERT_TRUE(right.isVisible());
    // The drop below the picture's top is rounded down after scaling. At a scale of 0.5, for
    // instance, 567 * 0.5 = 283.5 gives 283 pixels.
    const int top = picture.getY() + static_cast<int>(std::floor(s * 567.0f));
    EXPECT_EQ(left.getY(), top);
    EXPECT_EQ(right.getY(), top);
    // Both cables reach 5 pixels into the picture, so their ends meet it without a gap at either
    // side.
    EXPECT_EQ(left.getRight(), picture.getX() + 5);
    EXPECT_EQ(right.getX(), picture.getRight() - 5);
    // Widths round up where the top rounds down: an image 301 pixels wide at a scale of 0.5 gives
    // 151, so the cable is never narrower than its scaled image.
    EXPECT_EQ(left.getWidth(), static_cast<int>(std::ceil(left.getImage().getWidth() * s)));
    keepPicture(paintToImage(page), "detail-delay");
}

class AlignedDetailView : public DetailView
{
protected:
    AlignedDetailView()
        : DetailView(alignedLooks())
    {
    }

    // Focuses a unit with the wanted alignment, gives the page a size and returns where the
    // picture went, in page coordinates.
    juce::Rectangle<int> placed(const char* unitId, int width, int height)
    {
        focus({madeUpNode("T_Amp", "amp", 2), madeUpNode(unitId, "stomp", 2)}, "stomp");
        page.setSize(width, height);
        // JUCE's setSize() does not call resized() when the size is unchanged, as when T_Left
        // follows T_Center at the same w and h. The direct call makes sure the layout runs for the
        // new node.
        page.resized();
        return page.picture().getBounds();
    }
};

TEST_F(AlignedDetailView, PicturePlacedByItsAlignment)
{
    // This first focus serves only to read the image size, from which all the expected rectangles
    // are computed.
    focus({madeUpNode("T_Amp", "amp", 2), madeUpNode("T_Center", "stomp", 2)}, "stomp");
    const auto size = page.picture().imageSize();
    const int iw = static_cast<int>(std::ceil(size.x));
    const int ih = static_cast<int>(std::ceil(size.y));
    // The ratios below divide by iw. An image that failed to load would otherwise turn them into
    // meaningless numbers.
    ASSERT_GT(iw, 0);
    // Halves round up: a width of 601 gives 301.
    const int halfW = (iw + 1) / 2;
    const int halfH = (ih + 1) / 2;

    // Right: from (100, 150) to the right edge, the height by the image's proportions.
    const int rightHeight = static_cast<int>(ih * (900.0 / iw));
    // A width of 1000 less the 100 at the left leaves 900 for the image. The page is made just
    // high enough for that width, so the width decides the scale.
    EXPECT_EQ(placed("T_Right", 1000, 150 + rightHeight), juce::Rectangle<int>(100, 150, 900, rightHeight));
    // A page too low for that: scaled into the room below (100, 150).
    const double rightFit = std::min(900.0 / iw, 650.0 / ih);
    // At 1000 x 800 the room is 900 x 650 and the smaller ratio wins, which keeps the proportions.
    // The corner stays at (100, 150): right-aligned pictures are not centred in what is left over.
    EXPECT_EQ(placed("T_Right", 1000, 800), juce::Rectangle<int>(100, 150, static_cast<int>(iw * rightFit),
                                                                 static_cast<int>(ih * rightFit)));
    // Centre and left: fitted in the page less 100 at the sides and 150 above and below.
    const int w = iw / 2 + 200 + 40;
    // Less the 300 this leaves exactly ih, so the height ratio is 1 and the width has to decide.
    const int h = ih + 300;
    // The extra 40 in w keeps the fit a little above one half, clear of the half-size rule tested
    // further down. With iw = 640, w - 200 is 360 and the fit 0.5625.
    const double fit = std::min(static_cast<double>(w - 200) / iw, static_cast<double>(h - 300) / ih);
    const juce::Rectangle<int> fitted =
        juce::Rectangle<int>(static_cast<int>(iw * fit), static_cast<int>(ih * fit))
            .withCentre(juce::Rectangle<int>(100, 150, w - 200, h - 300).getCentre());
    EXPECT_EQ(placed("T_Center", w, h), fitted);
    // Left alignment gives the same rectangle as centre; only right alignment is placed
    // differently.
    EXPECT_EQ(placed("T_Left", w, h), fitted);
    // Room for more than the image: its own size, centred in the page.
    EXPECT_EQ(placed("T_Center", 2 * iw + 200, 2 * ih + 300),
              juce::Rectangle<int>((2 * iw + 200 - iw) / 2, (2 * ih + 300 - ih) / 2, iw, ih));
    // Too small an area: half the image, its top not above 150, where the page has room for that
    // and the cables ...
    EXPECT_EQ(placed("T_Center", 500, 150 + halfH),
              juce::Rectangle<int>((500 - halfW) / 2, 150, halfW, halfH));
    // ... and scaled into the 400 x 150 below the captions where it has not (at 400 x 300 the area
    // is 200 x 0), the cables beside it included.
    const int reach = page.leftCableImage().getImage().getWidth() - 5;
    // The cables stick out by reach on both sides and have to fit as well. With iw = 600 and reach
    // = 100, for instance, the width ratio is 400 / 800 = 0.5.
    const double lowFit = std::min(400.0 / (iw + 2 * reach), 150.0 / ih);
    const int lowW = static_cast<int>(iw * lowFit);
    const int lowH = static_cast<int>(ih * lowFit);
    // Whatever the scaled image leaves free of the 400 x 150 is split evenly, which centres it
    // both ways below the captions.
    EXPECT_EQ(placed("T_Center", 400, 300),
              juce::Rectangle<int>((400 - lowW) / 2, 150 + (150 - lowH) / 2, lowW, lowH));
    keepPicture(paintToImage(page), "detail-half");
}

TEST_F(DetailView, PageWithoutSizeOrLookLaysOutWithoutFailing)
{
    // A page of no size meets a node without a look. The test passes when neither this nor the
    // later small size makes the layout fail.
    page.setSize(0, 0);
    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_Passthru", "stomp")}, "stomp");
    page.resized();
    page.setSize(300, 200);
    EXPECT_TRUE(page.picture().isEmptySlot());
}

// Puts a focused effect with a "boost" knob before each test and offers the steps of a typed
// entry: open the editor, type, close it with a key.
class TypedEntry : public DetailView
{
protected:
    void SetUp() override
    {
        page.setSize(1200, 1000);
        focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp")}, "stomp");
        // The picture owns the knob and this pointer is borrowed, so do not use it after a focus()
        // has changed what the picture shows.
        knob = page.picture().knobsById().at("boost").get();
        ASSERT_NE(knob, nullptr);
        // The recorder is one instance shared by all tests. Clearing it last drops events from
        // earlier tests and from this set-up, so counts start at zero.
        AnalyticsRecorder::instance().clear();
    }

    // Emits the knob's signals directly, so no mouse position is needed. The result is null when
    // no editor opened, hence the assertion after each call.
    juce::TextEditor* openEditor()
    {
        knob->interaction.emit(true);
        knob->doubleClicked.emit();
        // The editor's start text settles through a posted message: typing comes after it.
        kvex::sevo::test::pumpPending();
        return page.valueLabel().getCurrentTextEditor();
    }

    // Return and Escape reach the label as posted messages: until the editor has closed.
    bool press(juce::TextEditor* editor, int key)
    {
        // The label drops its editor on closing, so the caller's pointer must not be used once
        // this returns true. False means the editor was still open when the waiting ended.
        editor->keyPressed(juce::KeyPress(key));
        return pumpUntil([&] { return page.valueLabel().getCurrentTextEditor() == nullptr; });
    }

    // Characters as the keyboard delivers them to the focused editor.
    static void type(juce::TextEditor* editor, const juce::String& text)
    {
        for (const auto character : text)
        {
            // JUCE's editor inserts the text character, the third argument, and not the key code,
            // so both are given.
            editor->keyPressed(juce::KeyPress(static_cast<int>(character), {}, character));
        }
    }

    ParameterEntry& entry()
    {
        // Looked up afresh at each call, because a focus() can bring a new node tree and a kept
        // reference would belong to the old one.
        return harness.chain->active.value.nodeTree.nodeForId("stomp").paramterForId("boost");
    }

    Knob* knob = nullptr;
};

TEST_F(TypedEntry, StartTextIsTheNumberWithoutItsUnitsAllSelected)
{
    const juce::String shown = entry().text.toString();
    // The checks below cut three characters, the blank and "dB", so "4.0 dB" becomes "4.0".
    // Without that ending they would cut into the number.
    ASSERT_TRUE(shown.endsWith(" dB")) << shown;
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(page.valueLabel().isVisible());
    EXPECT_EQ(editor->getText(), shown.dropLastCharacters(3));
    // With the whole text selected, the first accepted key replaces it, so nobody has to delete
    // the old number first.
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, editor->getText().length()));
    ASSERT_TRUE(press(editor, juce::KeyPress::escapeKey));

    // A text that does not end in a blank and the units stays whole.
    for (const char* text : {"Slow", "12dB", "3 dBx"})
    {
        // One text has no units, one lacks the blank before them, and one goes on after them. None
        // may lose its last three characters.
        entry().text = juce::String(text);
        editor = openEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getText(), text);
        ASSERT_TRUE(press(editor, juce::KeyPress::escapeKey));
    }
}

TEST_F(TypedEntry, ReturnSendsTheParsedValueOnceAndReportsIt)
{
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The start text is still selected, so this replaces it. The next check would fail if the
    // digits were added to the old number.
    editor->insertTextAtCaret("12.3");
    EXPECT_EQ(editor->getText(), "12.3");
    ASSERT_TRUE(press(editor, juce::KeyPress::returnKey));
    EXPECT_FALSE(page.valueLabel().isVisible());

    ASSERT_TRUE(harness.waitForPosts(1));
    ASSERT_TRUE(AnalyticsRecorder::instance().waitForCount("Parameter Entered", 1));
    // Waiting for a count of one would also pass with a second report still on its way. Settling
    // first lets such a duplicate arrive before the exact counts are checked.
    AnalyticsRecorder::instance().settle();
    const auto posts = harness.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].nodeId, "stomp");
    EXPECT_EQ(posts[0].parameterId, "boost");
    // The typed value itself, not the knob's nearest step.
    EXPECT_NEAR(posts[0].value, 12.3, 1e-4);
    const auto reported = AnalyticsRecorder::instance().tracked("Parameter Entered");
    ASSERT_EQ(reported.size(), 1u);
    // The effect is reported under its display name, the parameter under its id.
    EXPECT_EQ(reported[0].properties.value("effect_name", ""), "Clean Boost");
    EXPECT_EQ(reported[0].properties.value("parameter_name", ""), "boost");
    EXPECT_EQ(AnalyticsRecorder::instance().count("Error - Parameter Entry"), 0u);
}

TEST_F(TypedEntry, EscapeParsesSendsAndReportsNothing)
{
    testsupport::LogCapture log;
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The cancelled entry uses 4 and the later one 5, so the value of the single post tells which
    // of them was sent.
    editor->insertTextAtCaret("4");
    ASSERT_TRUE(press(editor, juce::KeyPress::escapeKey));
    EXPECT_FALSE(page.valueLabel().isVisible());
    // A later entry's reports arrive behind anything the cancelled one could have sent.
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->insertTextAtCaret("5");
    ASSERT_TRUE(press(editor, juce::KeyPress::returnKey));
    ASSERT_TRUE(AnalyticsRecorder::instance().waitForCount("Parameter Entered", 1));
    AnalyticsRecorder::instance().settle();
    ASSERT_TRUE(harness.waitForPosts(1));
    const auto posts = harness.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NEAR(posts[0].value, 5.0, 1e-4);
    // Counts events of any name, so an error report from the cancelled entry would show up here
    // too.
    EXPECT_EQ(AnalyticsRecorder::instance().events().size(), 1u);
    for (const auto& record : log.records())
    {
        // Other parts may log during the test; what must not appear is a record written by a
        // function of the page.
        EXPECT_EQ(record.function.find("EffectDetailContainer"), std::string::npos) << record.message;
    }
}

// Return on a text the model cannot read: the parameter keeps its value and the field opens again on
// it, all selected, for another try (or Escape).
TEST_F(TypedEntry, TextTheModelCannotParseIsReportedAndLogged)
{
    testsupport::LogCapture log;
    const juce::String current = entry().text.toString().dropLastCharacters(3);
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Each of these characters passes the field's filter, yet together they make no number, so the
    // failure comes from the parsing and not from the typing.
    type(editor, "-.-");
    EXPECT_EQ(editor->getText(), "-.-");
    // press() does not fit here: it waits for a moment without an editor, and this field opens
    // again at once.
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            auto* reopened = page.valueLabel().getCurrentTextEditor();
            // The old editor exists until the posted Return is handled, so a check for null would
            // pass too early. The text tells the two apart: "-.-" before, the current value after.
            return reopened != nullptr && reopened->getText() == current;
        }))
        << "the field shows the current value again";
    // Fetched again because the pointer from before Return belongs to the closed editor.
    editor = page.valueLabel().getCurrentTextEditor();
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, current.length()));
    EXPECT_TRUE(page.valueLabel().isVisible());
    EXPECT_EQ(page.valueLabel().getTarget(), knob);
    ASSERT_TRUE(press(editor, juce::KeyPress::escapeKey));
    ASSERT_TRUE(AnalyticsRecorder::instance().waitForCount("Error - Parameter Entry", 1));
    const auto reported = AnalyticsRecorder::instance().tracked("Error - Parameter Entry");
    EXPECT_EQ(reported[0].properties.value("effect_name", ""), "Clean Boost");
    EXPECT_EQ(reported[0].properties.value("parameter_name", ""), "boost");
    EXPECT_EQ(reported[0].properties.value("parameter_entry", ""), "-.-");
    EXPECT_EQ(log.count("Failed to parse parameter entry for DIRI_CleanBoost boost, -.-"), 1u);
    EXPECT_EQ(AnalyticsRecorder::instance().count("Parameter Entered"), 0u);
    EXPECT_TRUE(harness.posts().empty());
}

// Keys the field's filter refuses (letters in a number) leave its text and selection as they were;
// JUCE's editor alone would delete the selected text and leave an empty field.
TEST_F(TypedEntry, RefusedKeysLeaveTheFieldAsItWas)
{
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const juce::String start = editor->getText();
    ASSERT_TRUE(start.isNotEmpty());
    // The whole start text is selected at this point, the state in which a refused key could do
    // the most harm.
    type(editor, "abc");
    EXPECT_EQ(editor->getText(), start);
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, start.length()));

    type(editor, "7");
    EXPECT_EQ(editor->getText(), "7") << "an accepted key replaces the selection";
    type(editor, "x");
    EXPECT_EQ(editor->getText(), "7") << "and a refused one after it changes nothing";
    // The refused keys have not spoiled the entry either: the 7 can still be sent.
    ASSERT_TRUE(press(editor, juce::KeyPress::returnKey));
    ASSERT_TRUE(harness.waitForPosts(1));
    EXPECT_NEAR(harness.posts().front().value, 7.0, 1e-4);
}

// A text left behind by a click elsewhere (or a lost focus) is reported the same way, but the user
// has moved on: the field does not open again.
TEST_F(TypedEntry, AnUnreadableTextLeftBehindClosesTheField)
{
    testsupport::LogCapture log;
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // A lone minus is accepted as the start of a negative number but cannot be parsed by itself.
    type(editor, "-");
    // What JUCE does with a click outside the modal field.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // A JUCE label is modal while its editor is open, so a click elsewhere reaches it as an input
    // attempt. The check makes sure the next line speaks to the label.
    ASSERT_EQ(modal, &page.valueLabel());
    modal->inputAttemptWhenModal();
    ASSERT_TRUE(pumpUntil([&] { return page.valueLabel().getCurrentTextEditor() == nullptr; }));
    ASSERT_TRUE(AnalyticsRecorder::instance().waitForCount("Error - Parameter Entry", 1));
    // A field opening again would do so through a posted message. Emptying the queue before the
    // next checks shows that it stays closed.
    kvex::sevo::test::pumpPending();
    EXPECT_EQ(page.valueLabel().getCurrentTextEditor(), nullptr);
    EXPECT_FALSE(page.valueLabel().isVisible());
    EXPECT_EQ(log.count("Failed to parse parameter entry for DIRI_CleanBoost boost, -"), 1u);
    EXPECT_TRUE(harness.posts().empty());
}

TEST_F(TypedEntry, RefusedEntryIsNotReported)
{
    harness.chain->previewing.set(true);
    harness.connected.set(true);
    // Confirms that previewing while connected does block edits. Otherwise the test would not be
    // exercising a refusal.
    ASSERT_TRUE(harness.chain->editBlocked.value);
    int refused = 0;
    auto connection = harness.chain->editRefused.connect([&] { ++refused; });
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->insertTextAtCaret("7");
    ASSERT_TRUE(press(editor, juce::KeyPress::returnKey));
    EXPECT_EQ(refused, 1);
    // An absent report can only be checked after anything pending has had time to arrive.
    AnalyticsRecorder::instance().settle();
    EXPECT_EQ(AnalyticsRecorder::instance().count("Parameter Entered"), 0u);
    // The lambda refers to the local count, so the connection is ended while that still exists.
    connection.disconnect();
}

TEST_F(TypedEntry, ValueLabelFollowsTheDisplayTextAndListenersEndWithTheTree)
{
    knob->setValue(0.9, juce::sendNotificationSync);
    EXPECT_EQ(page.listenedTextCount(), 1u);
    // The second turn shows the same text again, and listening twice would raise the count to 2.
    knob->setValue(0.1, juce::sendNotificationSync);
    EXPECT_EQ(page.listenedTextCount(), 1u) << "one listener per text";
    // Changes the text in the tree without touching the knob. JUCE tells a value's listeners
    // through a message, so the label follows only once messages are pumped.
    entry().text = juce::String("9.9 dB");
    ASSERT_TRUE(pumpUntil([&] { return page.valueLabel().getText() == "9.9 dB"; }));
    // The nodes are equal to the old ones but come as a new record, and the page must let go of
    // the texts of the tree before it.
    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp")}, "stomp");
    EXPECT_EQ(page.listenedTextCount(), 0u);
}

TEST_F(DetailView, WhileEditingIsDisabledEveryPressIsBlocked)
{
    page.setSize(1200, 1000);
    // JUCE components start out invisible, and getComponentAt() finds nothing in an invisible one.
    page.setVisible(true);
    focus({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp")}, "stomp");
    int blocked = 0;
    auto connection = page.blockedClick.connect([&] { ++blocked; });
    page.editingEnabled.set(false);
    ASSERT_TRUE(page.interceptor().isVisible());
    // One point on the picture, one on the swap button and one on the bare page, so the layer is
    // shown to cover controls and background alike.
    for (const auto& at : {page.picture().getBounds().getCentre(), page.swapButton().getBounds().getCentre(),
                           juce::Point<int>(5, 5)})
    {
        auto* hit = page.getComponentAt(at);
        ASSERT_EQ(hit, &page.interceptor());
        const auto event = kvex::sevo::test::mouseEvent(
            *hit, at.toFloat(), juce::ModifierKeys::leftButtonModifier, hit, juce::Time::getCurrentTime());
        hit->mouseDown(event);
        hit->mouseUp(event);
    }
    // Three presses with their releases give three signals, so a press and its release count once
    // together.
    EXPECT_EQ(blocked, 3);
    EXPECT_TRUE(harness.posts().empty());
    page.editingEnabled.set(true);
    EXPECT_FALSE(page.interceptor().isVisible());
    connection.disconnect();
}
} // namespace
