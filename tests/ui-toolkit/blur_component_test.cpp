/*
 * Tests BlurComponent, a backdrop that dims what lies below it and centres one dialog as its
 * child. Most tests leave the root off the desktop, where hiding takes effect at once; the last
 * one puts it in a window to follow the fade-out. The fade-in is watched through the desktop's
 * component animator, the fade-out through the backdrop's own dimLevel and isFadingOut, on a clock
 * that the test moves.
 */
#include "application/ui/toolkit/BlurComponent.h"
#include "application/ui/toolkit/Palette.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kvex::sevo::ui
{
namespace
{

using test::paintToImage;
using test::pixelIs;
using test::pumpUntil;

// A plain filled rectangle of 300 x 200, so one pixel in its middle tells which dialog, if any, is
// showing.
class Dialog : public juce::Component
{
public:
    explicit Dialog(juce::Colour fill)
        : fill_(fill)
    {
        setSize(300, 200);
    }

    void paint(juce::Graphics& g) override { g.fillAll(fill_); }

private:
    juce::Colour fill_;
};

class BlurComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The odd width makes centring round: (1281 - 300) / 2 is 490.5, and the tests expect 490.
        // Vertically (800 - 200) / 2 is exactly 300.
        backdrop.setBounds(0, 0, 1281, 800);
        root.setSize(1281, 800);
        root.addChildComponent(backdrop); // added hidden, as the dialog manager does
    }

    // The animator is shared by all components, so the question is put for the backdrop alone.
    bool fading() { return juce::Desktop::getInstance().getAnimator().isAnimating(&backdrop); }

    juce::Component root;
    BlurComponent backdrop;
    // The fixture holds its own references, so a dialog stays alive, and its parent can be
    // checked, after the backdrop has let it go.
    std::shared_ptr<Dialog> dialog = std::make_shared<Dialog>(juce::Colour(0xff00ff00));
    std::shared_ptr<Dialog> other = std::make_shared<Dialog>(juce::Colour(0xff0000ff));
};

// Below the dialog, where the shadow (offset 10 down, radius 20) falls.
const juce::Point<int> underDialog{640, 506};

TEST_F(BlurComponentTest, ShowingFadesInAndCentresTheDialogWithItsShadow)
{
    EXPECT_FALSE(backdrop.isShown());
    backdrop.show(dialog, true, true);
    EXPECT_TRUE(backdrop.isShown());
    EXPECT_EQ(dialog->getParentComponent(), &backdrop);
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(490, 300, 300, 200));
    EXPECT_TRUE(backdrop.isVisible());
    EXPECT_TRUE(fading());
    EXPECT_LT(backdrop.getAlpha(), 1.0f);
    ASSERT_TRUE(pumpUntil([&] { return !fading(); }));
    EXPECT_EQ(backdrop.getAlpha(), 1.0f);

    const auto picture = paintToImage(backdrop);
    // Far from the dialog and its shadow, so only the dimming is there. The tolerance of 1 absorbs
    // rounding in the image's premultiplied pixels.
    EXPECT_TRUE(pixelIs(picture, 10, 10, Palette::backdropDim, 1));
    EXPECT_TRUE(pixelIs(picture, 640, 400, juce::Colour(0xff00ff00)));
    // The dialog ends at y 500, so this point lies 6 pixels below it, where the shadow adds its
    // alpha to that of the dimming.
    EXPECT_GT(picture.getPixelAt(underDialog.x, underDialog.y).getAlpha(), Palette::backdropDim.getAlpha());
    // The picture is written only when the variable names a folder, and a failed write does not
    // fail the test.
    if (const char* folder = std::getenv("SEVO_TEST_PICTURES"))
        test::savePng(picture, juce::File(folder).getChildFile("backdrop.png"));
}

TEST_F(BlurComponentTest, AnotherDialogIsSwappedInWithoutAFadeAndTheShadowFollowsTheFlag)
{
    backdrop.show(dialog, true, true);
    ASSERT_TRUE(pumpUntil([&] { return !fading(); }));
    backdrop.show(other, true, true);
    EXPECT_FALSE(fading());
    EXPECT_EQ(backdrop.getAlpha(), 1.0f);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(other->getParentComponent(), &backdrop);
    EXPECT_EQ(other->getPosition(), juce::Point<int>(490, 300));
    EXPECT_TRUE(pixelIs(paintToImage(backdrop), 640, 400, juce::Colour(0xff0000ff)));

    backdrop.show(other, true, false); // same dialog: only the shadow flag changes
    EXPECT_FALSE(fading());
    EXPECT_EQ(other->getParentComponent(), &backdrop);
    EXPECT_TRUE(pixelIs(paintToImage(backdrop), underDialog.x, underDialog.y, Palette::backdropDim, 1));
}

TEST_F(BlurComponentTest, HidingFadesOutAndKeepsTheDialogStored)
{
    backdrop.show(dialog, true, false);
    ASSERT_TRUE(pumpUntil([&] { return !fading(); }));
    // Hiding with a null dialog leaves the stored one as a child. Off the desktop there is no fade
    // to wait for, so the backdrop is invisible as soon as the call returns.
    backdrop.show(nullptr, false, false);
    EXPECT_FALSE(backdrop.isShown());
    EXPECT_FALSE(backdrop.isVisible());
    EXPECT_EQ(dialog->getParentComponent(), &backdrop);
    backdrop.show(nullptr, false, false); // already hidden: nothing
    EXPECT_FALSE(backdrop.isVisible());

    backdrop.show(other, true, false); // the stored dialog makes way
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    EXPECT_EQ(other->getParentComponent(), &backdrop);
    ASSERT_TRUE(pumpUntil([&] { return !fading(); }));
}

TEST_F(BlurComponentTest, ADialogStoredWhileHidingReplacesTheOldOneAsChild)
{
    backdrop.show(dialog, true, false);
    // The new dialog arrives in the same call that hides the backdrop, and the old one must lose
    // its parent then, not at the next showing.
    backdrop.show(other, false, false);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);
    backdrop.show(nullptr, true, false);
    EXPECT_EQ(backdrop.getNumChildComponents(), 0); // the stored dialog was dropped on showing
}

TEST_F(BlurComponentTest, FollowsItsSizeAndDismissesTheDialogWithResultZero)
{
    backdrop.show(dialog, true, false);
    // Resizing alone must centre the dialog again: (1000 - 300) / 2 is 350 and (600 - 200) / 2 is
    // 200.
    backdrop.setSize(1000, 600);
    EXPECT_EQ(dialog->getPosition(), juce::Point<int>(350, 200));

    // -1 means that the callback has not run yet. JUCE delivers the modal result through the
    // message loop, so the test has to pump before it can read 0.
    int result = -1;
    dialog->enterModalState(false, juce::ModalCallbackFunction::create([&](int r) { result = r; }));
    backdrop.dismissOverlay();
    ASSERT_TRUE(pumpUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 0);
}

// On screen, hiding fades the dimming alone: halfway, the dialog still covers the window below it
// whole, while beside it the window shows through half the dimming; the window takes clicks again
// at once, and at the end the backdrop is gone.
TEST_F(BlurComponentTest, HidingOnScreenKeepsTheDialogAboveTheWindowWhileTheDimmingFades)
{
    Dialog window(juce::Colour(0xffff0000)); // stands for the chain below the backdrop
    // Index 0 puts the window behind the backdrop, since JUCE draws later children on top.
    root.addAndMakeVisible(window, 0);
    window.setBounds(root.getLocalBounds());
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return root.isShowing(); }));
    // Only the test moves this clock, so the halfway point is exact however slowly the machine
    // runs. The fade-in below is still awaited through the animator.
    double now = 1000.0;
    backdrop.setClock([&now] { return now; });
    backdrop.show(dialog, true, false);
    ASSERT_TRUE(pumpUntil([&] { return !fading(); }));

    backdrop.show(nullptr, false, false);
    EXPECT_FALSE(backdrop.isShown());
    ASSERT_TRUE(backdrop.isFadingOut());
    EXPECT_EQ(root.getComponentAt(640, 400), &window) << "clicks reach the window during the fade";
    now += BlurComponent::fadeMilliseconds / 2.0;
    // Moving the clock shows no effect until the message loop has let the backdrop update, so the
    // test waits for the level to leave 1.
    ASSERT_TRUE(pumpUntil([&] { return backdrop.dimLevel() < 1.0f; }));
    EXPECT_FLOAT_EQ(backdrop.dimLevel(), 0.5f);
    const auto halfway = root.createComponentSnapshot(root.getLocalBounds());
    EXPECT_TRUE(pixelIs(halfway, 640, 400, juce::Colour(0xff00ff00))) << "the dialog, whole";
    // The expected colour is the red window under the dimming at half its alpha; the tolerance of
    // 2 allows for rounding in the blending.
    EXPECT_TRUE(pixelIs(halfway, 10, 10,
                        juce::Colour(0xffff0000).overlaidWith(Palette::backdropDim.withMultipliedAlpha(0.5f)),
                        2))
        << "half the dimming beside it";

    // With the half already passed this makes one and a half fade lengths, safely beyond the end.
    now += BlurComponent::fadeMilliseconds;
    ASSERT_TRUE(pumpUntil([&] { return !backdrop.isFadingOut(); }));
    EXPECT_FALSE(backdrop.isVisible());
    EXPECT_TRUE(
        pixelIs(root.createComponentSnapshot(root.getLocalBounds()), 640, 400, juce::Colour(0xffff0000)));
    root.removeFromDesktop();
}

} // namespace
} // namespace kvex::sevo::ui
