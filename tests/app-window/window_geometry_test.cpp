/*
 * Checks the plain arithmetic of WindowGeometry with tables of work areas and frames: the first
 * content size, the smallest allowed size and the centred position. The functions take all they
 * need as arguments and no window is made, so the rows are independent of each other. Sizes are
 * those of the content, without the frame.
 */
#include "application/ui/shell/WindowGeometry.h"

#include <gtest/gtest.h>

using kvex::sevo::ui::WindowGeometry;

namespace
{

struct SizeCase
{
    const char* name;
    juce::Rectangle<int> userArea;
    WindowGeometry::Frame frame;
    // Expected content width: 1366 - 8 - 8 = 1350 on a small display, but held at 1440 on one 1920
    // wide, where 1904 would be free.
    int width;
    int height;
};

class InitialContentTest : public testing::TestWithParam<SizeCase>
{
};

// The expected rectangle starts at 0, 0 even for an area that lies elsewhere, as only the size is
// worked out here.
TEST_P(InitialContentTest, FillsTheUserAreaWithinTheLimits)
{
    const auto& c = GetParam();
    EXPECT_EQ(WindowGeometry::initialContent(c.userArea, c.frame),
              juce::Rectangle<int>(0, 0, c.width, c.height));
}

// Frames are {top, left, bottom, right}.
INSTANTIATE_TEST_SUITE_P(
    Displays, InitialContentTest,
    testing::Values(
        SizeCase{"FullHdBothUpperLimits", {0, 0, 1920, 1040}, {31, 8, 8, 8}, 1440, 856},
        // Below the lower limits the window fits the area rather than run past it.
        SizeCase{"SmallLaptopFitsTheArea", {0, 0, 1366, 728}, {31, 8, 8, 8}, 1350, 689},
        SizeCase{"WorkArea1366x768", {0, 0, 1366, 768}, {31, 8, 8, 8}, 1350, 729},
        SizeCase{"WorkArea1280x800", {0, 0, 1280, 800}, {31, 8, 8, 8}, 1264, 761},
        SizeCase{"WorkArea1366x768Estimated", {0, 0, 1366, 768}, WindowGeometry::estimatedFrame, 1350, 720},
        SizeCase{"NoFrame", {0, 0, 1366, 800}, {}, 1366, 800},
        SizeCase{"TinyDisplayFitsTheArea", {0, 0, 800, 600}, {31, 8, 8, 8}, 784, 561},
        SizeCase{"OriginDoesNotMatter", {1920, 200, 1400, 900}, {}, 1400, 856}),
    [](const auto& param) { return std::string(param.param.name); });

struct LimitCase
{
    const char* name;
    juce::Rectangle<int> userArea;
    WindowGeometry::Frame frame;
    // The smaller of the usual lower limit and the room inside the frame, taken separately for
    // width and height.
    juce::Point<int> minimum;
};

class MinimumContentTest : public testing::TestWithParam<LimitCase>
{
};

TEST_P(MinimumContentTest, LowerLimitsGiveWayOnlyWhereTheAreaIsSmaller)
{
    const auto& c = GetParam();
    EXPECT_EQ(WindowGeometry::minimumContent(c.userArea, c.frame), c.minimum);
    // The first size always lies within the limits the window manager is given.
    const auto first = WindowGeometry::initialContent(c.userArea, c.frame);
    // If the minimum were above the first size, the window would open outside its own limits.
    EXPECT_GE(first.getWidth(), c.minimum.x);
    EXPECT_GE(first.getHeight(), c.minimum.y);
}

// At 1366 x 768 the width keeps its limit of 1280, since 1350 is free, while the height gives way
// from 768 to 768 - 39 = 729. At 1280 x 800 both give way.
INSTANTIATE_TEST_SUITE_P(
    Displays, MinimumContentTest,
    testing::Values(LimitCase{"FullHd", {0, 0, 1920, 1040}, {31, 8, 8, 8}, {1280, 768}},
                    LimitCase{"WorkArea1366x768", {0, 0, 1366, 768}, {31, 8, 8, 8}, {1280, 729}},
                    LimitCase{"WorkArea1280x800", {0, 0, 1280, 800}, {31, 8, 8, 8}, {1264, 761}}),
    [](const auto& param) { return std::string(param.param.name); });

struct PlacementCase
{
    const char* name;
    juce::Rectangle<int> userArea;
    WindowGeometry::Frame frame;
    // Content size, to which the function adds the frame before centring.
    int width;
    int height;
    juce::Point<int> expected;
};

class PlacementTest : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementTest, CentresOnTheAreaKeepingTheTitleBarInside)
{
    const auto& c = GetParam();
    EXPECT_EQ(WindowGeometry::centredPosition(c.userArea, c.frame, c.width, c.height), c.expected);
}

// In the tall case the centred values would be 683 - 1366 / 2 = 0 and 364 - 807 / 2 = -39, and the
// expected 8 and 31 are the frame's left and top. With the area moved to 100, 50 the same limits
// give 108 and 81.
INSTANTIATE_TEST_SUITE_P(
    Displays, PlacementTest,
    testing::Values(
        // Each half rounds on its own: 960 - 1456 / 2 = 232; 520 - 895 / 2 = 73.
        PlacementCase{"FirstDisplay", {0, 0, 1920, 1040}, {31, 8, 8, 8}, 1440, 856, {232, 73}},
        // A second display to the right: centred on it, not at its left edge.
        PlacementCase{"DisplayAtX1920", {1920, 0, 1920, 1040}, {31, 8, 8, 8}, 1440, 856, {2152, 73}},
        PlacementCase{"DisplayBelowAndRight", {1920, 1080, 1280, 1024}, {}, 1280, 768, {1920, 1208}},
        // Content taller than the area: the top is held at the frame's height inside the area.
        PlacementCase{"TallerThanTheArea", {0, 0, 1366, 728}, {31, 8, 8, 8}, 1350, 768, {8, 31}},
        PlacementCase{
            "TallerThanTheAreaOffOrigin", {100, 50, 1366, 728}, {31, 8, 8, 8}, 1350, 768, {108, 81}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
