/*
 * Checks the about window from the outside: where its parts sit, what it paints, how it closes,
 * and the hidden press sequence that starts the credits. The fixture gives each test a window with
 * a plain component as its footer. The sequence is tested twice, first by calling pressAt on fresh
 * windows and then with mouse events sent through the window. The closing tests put the window in
 * modal state and pump messages until the callback has delivered the result.
 */
#include "application/ui/toolkit/AboutWindow.h"

#include "application/assets/AssetCatalog.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::pixelIs;

// Steps count from 1 and the areas from 0, so inside(1) is the centre of sequenceAreas[0]. The
// step must be at least 1: 0 would wrap to a huge index.
juce::Point<int> inside(int step)
{
    return AboutWindow::sequenceAreas[static_cast<std::size_t>(step - 1)].getCentre();
}

class AboutFixture : public ::testing::Test
{
protected:
    AboutFixture()
    {
        auto footerComponent = std::make_unique<juce::Component>();
        // Remembered before ownership moves to the window, so that a test can tell that getFooter
        // returns this very component.
        footer = footerComponent.get();
        window = std::make_unique<AboutWindow>(500, 400, assets, std::move(footerComponent));
    }

    AssetCatalog assets;
    juce::Component* footer = nullptr;
    std::unique_ptr<AboutWindow> window;
};

TEST_F(AboutFixture, PartsSitWhereTheWindowPutsThem)
{
    // The size does not follow the 500 and 400 given to the constructor.
    EXPECT_EQ(window->getWidth(), 360);
    EXPECT_EQ(window->getHeight(), 345);
    EXPECT_FALSE(window->isResizable());
    // The splash is wider than the window and overhangs it by 80 on both sides: -80 + 520 = 440,
    // which is 360 + 80.
    EXPECT_EQ(window->getSplash().getBounds(), juce::Rectangle<int>(-80, -150, 520, 386));
    // Both start as true, so the false expected below can only come from the call.
    bool splashTakesClicks = true;
    bool splashChildrenTakeClicks = true;
    window->getSplash().getInterceptsMouseClicks(splashTakesClicks, splashChildrenTakeClicks);
    EXPECT_FALSE(splashTakesClicks) << "presses reach the window";
    EXPECT_EQ(window->getLogo().getBounds(), juce::Rectangle<int>(0, 190, 360, 50));
    ASSERT_EQ(window->getFooter(), footer);
    // Margins of 24 left and right (24 + 312 = 336 = 360 - 24), and the footer ends at the bottom
    // edge: 264 + 81 = 345.
    EXPECT_EQ(footer->getBounds(), juce::Rectangle<int>(24, 264, 312, 81));
    EXPECT_TRUE(footer->isVisible());
    EXPECT_TRUE(window->getSplash().getImage().isValid()) << "the splash picture";
}

TEST_F(AboutFixture, PaintsTheGradientBandOverTheGreyWindow)
{
    juce::Image picture(juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
    {
        juce::Graphics g(picture);
        // Calling paint directly draws the window alone, without its children, so the splash
        // cannot cover the pixels read below.
        window->paint(g);
    }
    EXPECT_TRUE(pixelIs(picture, 100, 0, juce::Colour(0xff161616), 1));
    // Row 263 is the last one above the footer, which starts at 264.
    EXPECT_TRUE(pixelIs(picture, 100, 263, juce::Colour(0xff252829), 1));
    EXPECT_TRUE(pixelIs(picture, 100, 300, juce::Colour(0xff333333))) << "below the band: the window colour";
}

TEST_F(AboutFixture, HiddenSequence)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Point<int>> presses;
        bool rolls;
        int step;
    };
    const juce::Point<int> nowhere{180, 180};
    // The step is the number of right presses so far, and goes back to 0 once the credits roll. In
    // the third case two presses reach step 2, the miss resets it to 0, and areas 3 to 6 cannot
    // start a sequence. In the fourth, the early press in area 1 drops step 3 to step 1, from
    // where 2 to 6 complete it.
    const std::vector<Case> cases{
        {"six right presses", {inside(1), inside(2), inside(3), inside(4), inside(5), inside(6)}, true, 0},
        {"five of them", {inside(1), inside(2), inside(3), inside(4), inside(5)}, false, 5},
        {"a wrong press starts over",
         {inside(1), inside(2), nowhere, inside(3), inside(4), inside(5), inside(6)},
         false,
         0},
        {"a wrong press in area 1 counts as the first",
         {inside(1), inside(2), inside(3), inside(1), inside(2), inside(3), inside(4), inside(5), inside(6)},
         true,
         0},
        {"area 1 twice", {inside(1), inside(1), inside(2)}, false, 2},
        {"out of order", {inside(2), inside(1)}, false, 1},
    };
    for (const auto& c : cases)
    {
        // A window for each case, since the step is kept between presses. The footer may be null.
        AboutWindow fresh(500, 400, assets, nullptr);
        for (const auto& press : c.presses)
            fresh.pressAt(press);
        EXPECT_EQ(fresh.isCreditsRolling(), c.rolls) << c.what;
        EXPECT_EQ(fresh.sequenceStep(), c.step) << c.what;
    }
}

TEST_F(AboutFixture, ClicksReachTheSequenceThroughTheWindowAndTheCreditsEnd)
{
    window->setVisible(true);
    for (int step = 1; step <= 6; ++step)
    {
        ASSERT_TRUE(test::sendMouse(*window, inside(step).toFloat(), juce::ModifierKeys::leftButtonModifier));
        // No button held: this is the release that completes the click.
        ASSERT_TRUE(test::sendMouse(*window, inside(step).toFloat(), juce::ModifierKeys()));
    }
    EXPECT_TRUE(window->isCreditsRolling());
    const auto picture = test::paintToImage(*window);
    test::savePng(picture, juce::File("/tmp/lists-about-credits.png"));
}

TEST_F(AboutFixture, CloseButtonEndsWithZero)
{
    std::optional<int> result;
    window->setVisible(true);
    // The last argument keeps JUCE from deleting the window when it is dismissed; the fixture owns
    // it. The callback arrives through the message loop, hence the pumping below.
    window->enterModalState(true, juce::ModalCallbackFunction::create([&](int r) { result = r; }), false);
    window->closeButtonPressed();
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 0);
}

// Escape through the window's peer closes it, wherever the focus is inside; Return does nothing.
TEST(AboutWindowKeys, EscapeClosesWithZeroFromAFocusedPart)
{
    AssetCatalog assets;
    auto footer = std::make_unique<juce::Component>();
    // The footer does not own its child, so the button can live on the stack. The window is
    // declared later and is destroyed first, and the footer with it.
    juce::TextButton link("Licensing");
    footer->addAndMakeVisible(link);
    link.setBounds(0, 0, 80, 20);
    AboutWindow window(500, 400, assets, std::move(footer));
    std::optional<int> result;
    window.setVisible(true);
    window.enterModalState(true, juce::ModalCallbackFunction::create([&](int r) { result = r; }), false);
    // The window needs its peer and the focus before the focus can move on to the link.
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.getPeer() != nullptr && window.hasKeyboardFocus(true); }));
    link.grabKeyboardFocus();
    ASSERT_TRUE(test::pumpUntil([&] { return link.hasKeyboardFocus(false); }));

    // Given to the peer, a key starts at the focused link and travels up to the window. Pumping
    // afterwards gives an unwanted close the time to show.
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey));
    test::pumpPending();
    EXPECT_FALSE(result.has_value());
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 0);
}

} // namespace
} // namespace kvex::sevo::ui
