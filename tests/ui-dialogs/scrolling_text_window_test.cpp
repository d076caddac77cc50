/*
 * Checks the text window in its two forms, an agreement with two buttons and a plain text without
 * them. Layout tests compare bounds, and the modal tests wait for the answer: 1 for agreeing, 0
 * for every other way out tried here. ShownTextWindow opens the window modally and sends keys and
 * clicks, but its focused() has to succeed first, since keys go through the peer it waits for. The
 * last tests paint the label and count bands of bright rows, to compare the measured text height
 * with what is really drawn.
 */
#include "application/ui/toolkit/ScrollingTextWindow.h"

#include "application/ui/toolkit/Palette.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::paintToImage;
using test::pumpUntil;

juce::String numberedLines(int count)
{
    juce::StringArray lines;
    for (int i = 1; i <= count; ++i)
        lines.add("Line " + juce::String(i) + " of the licence text");
    // There is no newline after the last line, so a count of 120 gives exactly 120 lines and no
    // empty one at the end.
    return lines.joinIntoString("\n");
}

// Rows of the picture that hold text (pixels much brighter than the label's background), counted
// as separate bands.
int textBands(const juce::Image& image, juce::Rectangle<int> area)
{
    // A band starts at a text row that follows a row without text. Rows of blank, text, text,
    // blank, text count as 2; lines that touch with no blank row between them would merge into one
    // band.
    int bands = 0;
    bool inBand = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool text = false;
        // One bright pixel settles the row, so the scan stops there.
        for (int x = area.getX(); x < area.getRight() && !text; ++x)
            text = image.getPixelAt(x, y).getBrightness() > 0.45f;
        bands += (text && !inBand) ? 1 : 0;
        inBand = text;
    }
    return bands;
}

struct ModalResult
{
    // Empty means no answer yet, which has to stay distinct from 0, the answer for disagreeing or
    // closing.
    std::optional<int> value;

    void enter(juce::Component& window)
    {
        window.setVisible(true);
        // The first argument asks for the keyboard focus; the last one keeps the modal manager
        // from deleting the window, which the tests hold by value.
        window.enterModalState(
            true, juce::ModalCallbackFunction::create([this](int result) { value = result; }), false);
    }
};

TEST(ScrollingTextWindow, PaneIsShorterByTheButtonRow)
{
    for (const bool buttons : {false, true})
    {
        ScrollingTextWindow window(400, 400, "Licences", "Text", 200, buttons);
        EXPECT_EQ(window.getWidth(), 600);
        EXPECT_EQ(window.getHeight(), 600);
        const auto pane = window.getViewport().getBoundsInParent();
        // The pane is 464 high with buttons and 524 without, so the button row costs 60. Its width
        // leaves 14 on each side of the 600.
        EXPECT_EQ(pane, juce::Rectangle<int>(14, 60, 572, 600 - (buttons ? 136 : 76))) << buttons;
        EXPECT_EQ(window.getAgreeButton().isVisible(), buttons);
        EXPECT_EQ(window.getDisagreeButton().isVisible(), buttons);
        // Room for the scroll bar is taken off even here, where a text 200 high fits the pane
        // without scrolling.
        EXPECT_EQ(window.getTextLabel().getWidth(),
                  pane.getWidth() - window.getViewport().getScrollBarThickness());
        EXPECT_EQ(window.getTextLabel().getHeight(), 200);
    }
}

TEST(ScrollingTextWindow, AgreementButtonsSitBelowThePaneAndAnswer)
{
    ScrollingTextWindow window(400, 400, "Agreement", "Terms", 200, true);
    auto& agree = window.getAgreeButton();
    auto& disagree = window.getDisagreeButton();
    // The buttons are 135 by 44, centred on x 400 and x 200 at y 562. Their top is at 540, and the
    // pane above ends at 524.
    EXPECT_EQ(agree.getBounds(), juce::Rectangle<int>(400 - 67, 562 - 22, 135, 44));
    EXPECT_EQ(disagree.getBounds(), juce::Rectangle<int>(200 - 67, 562 - 22, 135, 44));

    struct Case
    {
        const char* what;
        std::function<void(ScrollingTextWindow&)> act;
        int expected;
    };
    const std::vector<Case> cases{
        {"I Agree", [](ScrollingTextWindow& w) { w.getAgreeButton().triggerClick(); }, 1},
        {"I Disagree", [](ScrollingTextWindow& w) { w.getDisagreeButton().triggerClick(); }, 0},
        {"title-bar close", [](ScrollingTextWindow& w) { w.closeButtonPressed(); }, 0},
    };
    for (const auto& c : cases)
    {
        // Each case needs a new window, because an answer ends the modal state.
        ScrollingTextWindow shown(400, 400, "Agreement", "Terms", 200, true);
        ModalResult result;
        result.enter(shown);
        c.act(shown);
        ASSERT_TRUE(pumpUntil([&] { return result.value.has_value(); })) << c.what;
        EXPECT_EQ(*result.value, c.expected) << c.what;
    }
}

// The window on the virtual display, modal, its keys delivered through its peer as the windowing
// system delivers them (to the focused control first, then up to the window).
class ShownTextWindow
{
public:
    explicit ShownTextWindow(bool buttons, int textHeight = 200)
        : window(400, 400, "Agreement", "Terms", textHeight, buttons)
    {
        result.enter(window);
    }

    // The window has the keyboard focus (its first control holds it).
    bool focused()
    {
        // Passing true also counts focus held by a child, which is needed because a button has it
        // and not the window itself.
        return pumpUntil([&] { return window.getPeer() != nullptr && window.hasKeyboardFocus(true); });
    }

    // Nothing is pumped here, so the caller must run the loop before looking for anything the key
    // posts.
    void press(const juce::KeyPress& key) { window.getPeer()->handleKeyPress(key); }

    void clickOn(juce::Component& part, juce::Point<int> at)
    {
        // A click is two events at the same point: left button down, then no button down.
        ASSERT_TRUE(test::sendMouse(part, at.toFloat(), juce::ModifierKeys::leftButtonModifier));
        ASSERT_TRUE(test::sendMouse(part, at.toFloat(), juce::ModifierKeys()));
    }

    // The window's answer, once it has one.
    std::optional<int> answer()
    {
        // If the wait ends without an answer, the empty optional is returned and differs from any
        // expected number.
        pumpUntil([&] { return result.value.has_value(); });
        return result.value;
    }

    ScrollingTextWindow window;
    ModalResult result;
};

const juce::KeyPress returnKey{juce::KeyPress::returnKey};
const juce::KeyPress escapeKey{juce::KeyPress::escapeKey};
const juce::KeyPress tabKey{juce::KeyPress::tabKey};
const juce::KeyPress shiftTab{juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0};
const juce::KeyPress downKey{juce::KeyPress::downKey};

// Return agrees unless the focus was moved to "I Disagree"; Escape disagrees; Tab goes between the
// two buttons, and a click in the text leaves the focus where it was.
TEST(ScrollingTextWindow, AgreementKeysAnswerAsTheFocusShows)
{
    struct Case
    {
        const char* what;
        std::vector<std::optional<juce::KeyPress>> keys; // nothing: a click in the text
        int expected;
    };
    const std::optional<juce::KeyPress> click;
    // With only two stops, Tab and Shift+Tab both lead from "I Agree" to "I Disagree". The case of
    // Tab, click, Return expects 0, which would be 1 if clicking the text gave the focus back to
    // "I Agree".
    const std::vector<Case> cases{
        {"Return at open", {returnKey}, 1},
        {"Escape at open", {escapeKey}, 0},
        {"Tab to I Disagree, Return", {tabKey, returnKey}, 0},
        {"Tab there and back, Return", {tabKey, tabKey, returnKey}, 1},
        {"Shift+Tab round to I Disagree, Return", {shiftTab, returnKey}, 0},
        {"a click in the text, Return", {click, returnKey}, 1},
        {"a click in the text, Tab, Return", {click, tabKey, returnKey}, 0},
        {"Tab, a click in the text, Return", {tabKey, click, returnKey}, 0},
        {"a click in the text, Escape", {click, escapeKey}, 0},
        {"Down in the text, Return", {downKey, returnKey}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShownTextWindow shown(true);
        ASSERT_TRUE(shown.focused());
        // Passing false asks about the button itself, since the cases count their Tab presses from
        // it.
        EXPECT_TRUE(shown.window.getAgreeButton().hasKeyboardFocus(false))
            << "I Agree holds the focus at open";
        for (const auto& key : c.keys)
        {
            if (key)
                shown.press(*key);
            else
                shown.clickOn(shown.window.getTextLabel(), {100, 40});
            // Let a focus change settle before the next key, which goes to whatever has the focus
            // by then.
            test::pumpPending();
        }
        EXPECT_EQ(shown.answer(), std::optional<int>(c.expected));
    }
}

TEST(ScrollingTextWindow, FocusGoesBetweenTheButtonsAndTheKeysScrollTheText)
{
    // A text 2000 high is far taller than the pane, so there is something to scroll.
    ShownTextWindow shown(true, 2000);
    ASSERT_TRUE(shown.focused());
    auto& w = shown.window;
    // The focus starts on "I Agree", so the first Tab should reach "I Disagree" and the second
    // should come back.
    for (auto* next : {static_cast<juce::Component*>(&w.getDisagreeButton()),
                       static_cast<juce::Component*>(&w.getAgreeButton())})
    {
        shown.press(tabKey);
        EXPECT_TRUE(pumpUntil([&] { return next->hasKeyboardFocus(false); }));
    }
    shown.press(downKey);
    EXPECT_TRUE(pumpUntil([&] { return w.getViewport().getViewPositionY() > 0; })) << "Down scrolls the text";
    EXPECT_TRUE(w.getAgreeButton().hasKeyboardFocus(false));
    // A wrongly posted answer would need the loop to run before it could be seen.
    test::pumpPending();
    EXPECT_FALSE(shown.result.value.has_value()) << "moving the focus and scrolling answer nothing";
}

// The focused button wears the look-and-feel's ring (the other does not), and it moves with Tab.
TEST(ScrollingTextWindow, TheFocusedButtonShowsTheRing)
{
    ShownTextWindow shown(true);
    ASSERT_TRUE(shown.focused());
    auto& w = shown.window;
    // The button is painted anew on each call, so the result follows the focus of that moment. The
    // 8 is the tolerance in the colour comparison.
    const auto ringOn = [](juce::Button& button)
    {
        // The ring lies inside the button's edge, at its middle height.
        const auto picture = test::paintToImage(button);
        return test::sameArgb(test::pixelAt(picture, 1, button.getHeight() / 2), Palette::focusIndicator, 8);
    };
    EXPECT_TRUE(ringOn(w.getAgreeButton()));
    EXPECT_FALSE(ringOn(w.getDisagreeButton()));
    test::savePng(test::paintToImage(w), juce::File("/tmp/agreement-focus-agree.png"));

    shown.press(tabKey);
    ASSERT_TRUE(pumpUntil([&] { return w.getDisagreeButton().hasKeyboardFocus(false); }));
    EXPECT_FALSE(ringOn(w.getAgreeButton()));
    EXPECT_TRUE(ringOn(w.getDisagreeButton()));
    test::savePng(test::paintToImage(w), juce::File("/tmp/agreement-focus-disagree.png"));
}

// Without buttons (the licence texts): Escape closes, Return does nothing, Down scrolls.
TEST(ScrollingTextWindow, WithoutButtonsEscapeClosesAndReturnDoesNothing)
{
    ShownTextWindow shown(false, 2000);
    ASSERT_TRUE(shown.focused());
    // Return goes first and its effect is judged only after the scroll and the pump, which give a
    // wrong close time to show.
    shown.press(returnKey);
    shown.press(downKey);
    EXPECT_TRUE(pumpUntil([&] { return shown.window.getViewport().getViewPositionY() > 0; }));
    test::pumpPending();
    EXPECT_FALSE(shown.result.value.has_value());
    shown.press(escapeKey);
    EXPECT_EQ(shown.answer(), std::optional<int>(0));
}

TEST(ScrollingTextWindow, MeasuredHeightShowsEveryLineUpToTheLast)
{
    const auto text = numberedLines(120);
    // The height is measured before the window exists and then handed to it, so it only fits if
    // the label really gets textWidth(), as checked below.
    const int height = ScrollingTextWindow::measureTextHeight(text, ScrollingTextWindow::textWidth());
    ScrollingTextWindow window(400, 400, "Licences", text, height, false);
    auto& label = window.getTextLabel();
    EXPECT_EQ(label.getWidth(), ScrollingTextWindow::textWidth());

    const auto picture = paintToImage(label);
    EXPECT_EQ(textBands(picture, picture.getBounds()), 120) << "every line drawn, none squeezed";

    // Scrolled to the end, the last line sits inside the pane.
    auto& viewport = window.getViewport();
    // The label's height less the visible height is the furthest scroll position, where the text's
    // end meets the pane's bottom.
    viewport.setViewPosition(0, label.getHeight() - viewport.getViewHeight());
    const auto pane = paintToImage(viewport);
    test::savePng(pane, juce::File("/tmp/lists-scrolling-pane.png"));
    const int lineHeight = static_cast<int>(std::ceil(label.getFont().getHeight()));
    // Only the lowest strip, one line high, is examined, and 20 pixels on the right are left out
    // to keep the scroll bar from counting as text.
    EXPECT_EQ(textBands(pane, {0, pane.getHeight() - lineHeight, pane.getWidth() - 20, lineHeight}), 1)
        << "the last line at the bottom of the pane";
}

TEST(ScrollingTextWindow, WrappedParagraphsAreMeasuredAtTheLabelsWidth)
{
    const auto paragraph =
        juce::String::repeatedString("Permission is granted to use, copy and change this software ", 12);
    const auto text = paragraph + "\n\n" + paragraph + "\nEnd";
    const int narrow = ScrollingTextWindow::measureTextHeight(text, 200);
    const int wide = ScrollingTextWindow::measureTextHeight(text, ScrollingTextWindow::textWidth());
    // The same text is measured at two widths, so a height that ignored wrapping would come out
    // equal and fail.
    EXPECT_GT(narrow, wide) << "a narrower label needs more lines";

    ScrollingTextWindow window(400, 400, "Licences", text, wide, false);
    const auto picture = paintToImage(window.getTextLabel());
    const int lineHeight = static_cast<int>(std::ceil(window.getTextLabel().getFont().getHeight()));
    // Each drawn line is one band, so bands times line height approximates the height in use. The
    // blank line between the paragraphs draws nothing and takes one of the three lines of slack;
    // for a height of 20 lines, at least 17 bands are needed.
    EXPECT_GE(textBands(picture, picture.getBounds()) * lineHeight, wide - 3 * lineHeight);
}

} // namespace
} // namespace kvex::sevo::ui
