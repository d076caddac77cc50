/*
 * Runs WindowFitter against a fake window that records what is applied to it. fitFirst sizes the
 * content with an estimated frame, or with the real one if it is known already. frameChecked is
 * asked again once the window tells its frame and fits the content anew, unless its size was
 * changed in between. The tests play the window manager by setting the fake's frame between the
 * two calls.
 */
#include "application/ui/shell/WindowFitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using kvex::sevo::ui::WindowFitter;
using kvex::sevo::ui::WindowGeometry;

namespace
{

// In the order top, left, bottom, right: it takes 31 + 8 = 39 from the height and 8 + 8 = 16 from
// the width.
constexpr WindowGeometry::Frame reportedFrame{31, 8, 8, 8};

// A window on a display of the given work area whose manager tells the frame when the test says.
class FakeWindow : public WindowFitter::Window
{
public:
    explicit FakeWindow(juce::Rectangle<int> area)
        : area_(area)
    {
    }

    juce::Rectangle<int> userArea() const override { return area_; }
    std::optional<WindowGeometry::Frame> knownFrame() const override { return frame; }
    juce::Rectangle<int> contentBounds() const override { return content; }
    void applyFit(juce::Point<int> newMinimum, juce::Rectangle<int> newContent) override
    {
        minimum = newMinimum;
        content = newContent;
        // Counts the fits, so a test can tell a second fit from content that merely stayed the
        // same.
        ++fits;
    }

    // Empty until a test sets it, as for a window whose manager has not reported yet.
    std::optional<WindowGeometry::Frame> frame;
    juce::Rectangle<int> content;
    juce::Point<int> minimum;
    int fits = 0;

private:
    juce::Rectangle<int> area_;
};

struct FitCase
{
    const char* name;
    juce::Rectangle<int> area;
    // The content first (with the estimated frame), then once the 31 + 8 / 8 + 8 frame is told.
    juce::Rectangle<int> first;
    // For 1366 x 768 this is 1366 - 16 = 1350 by 768 - 39 = 729, nine more in height than the
    // first fit's 720.
    juce::Rectangle<int> fitted;
    juce::Point<int> minimum;
};

class WindowFitterTest : public testing::TestWithParam<FitCase>
{
};

// The window fits the work area it opens on, with the frame the window manager reports once it has.
TEST_P(WindowFitterTest, FitsTheWorkAreaOnceTheFrameIsKnown)
{
    const auto& c = GetParam();
    FakeWindow window(c.area);
    WindowFitter fitter(window);
    fitter.fitFirst();
    EXPECT_EQ(window.content, c.first);
    // False means that the check has to be repeated later.
    EXPECT_FALSE(fitter.frameChecked()) << "no frame told yet";

    window.frame = reportedFrame;
    EXPECT_TRUE(fitter.frameChecked());
    EXPECT_EQ(window.content, c.fitted);
    EXPECT_EQ(window.minimum, c.minimum);
    // Content and frame together must not run past the area: 1350 + 16 = 1366 just fits.
    EXPECT_LE(window.content.getWidth() + reportedFrame.left + reportedFrame.right, c.area.getWidth());
    EXPECT_LE(window.content.getHeight() + reportedFrame.top + reportedFrame.bottom, c.area.getHeight());
}

// On the two laptops the height changes once the frame is known, while on the full HD area the
// upper limits of 1440 x 856 decide and both fits agree.
INSTANTIATE_TEST_SUITE_P(
    WorkAreas, WindowFitterTest,
    testing::Values(
        FitCase{"Laptop1366x768", {0, 0, 1366, 768}, {0, 0, 1350, 720}, {0, 0, 1350, 729}, {1280, 729}},
        FitCase{"Laptop1280x800", {0, 0, 1280, 800}, {0, 0, 1264, 752}, {0, 0, 1264, 761}, {1264, 761}},
        FitCase{"FullHd", {0, 0, 1920, 1040}, {0, 0, 1440, 856}, {0, 0, 1440, 856}, {1280, 768}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WindowFitterResizeTest, AWindowTheUserHasResizedKeepsItsSize)
{
    FakeWindow window({0, 0, 1366, 768});
    WindowFitter fitter(window);
    fitter.fitFirst();
    // Differs from the 1350 x 720 of the first fit, which is how a resize by the user shows.
    window.content = {0, 0, 1300, 700};
    window.frame = reportedFrame;
    EXPECT_TRUE(fitter.frameChecked());
    EXPECT_EQ(window.content, juce::Rectangle<int>(0, 0, 1300, 700));
    // Still only the first fit: the frame was noted, but nothing was applied again.
    EXPECT_EQ(window.fits, 1);
}

TEST(WindowFitterResizeTest, AFrameKnownFromTheStartIsUsedAtOnce)
{
    FakeWindow window({0, 0, 1280, 800});
    // Set before the first fit, so the height is 800 - 39 = 761 at once and not the 752 that the
    // estimate gives.
    window.frame = reportedFrame;
    WindowFitter fitter(window);
    fitter.fitFirst();
    EXPECT_EQ(window.content, juce::Rectangle<int>(0, 0, 1264, 761));
}

} // namespace
