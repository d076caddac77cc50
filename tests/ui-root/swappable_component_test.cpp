/*
 * Checks that a swappable component shows the child recorded under its current key, hides the
 * others and gives its children its whole area. Tests add plain components under keys, set `key`,
 * and read visibility and bounds straight afterwards, without running a message loop.
 */
#include "application/model/Navigation.h"
#include "application/ui/toolkit/SwappableComponent.h"

#include <gtest/gtest.h>

namespace kvex::sevo::ui
{
namespace
{

using View = Navigation::View;

struct SwapFixture : ::testing::Test
{
    SwappableComponent<View> swap;
    juce::Component overview;
    juce::Component settings;

    SwapFixture() { swap.setBounds(0, 0, 300, 200); }

    int visibleCount() const
    {
        int count = 0;
        for (auto* child : swap.getChildren())
            count += child->isVisible() ? 1 : 0;
        return count;
    }
};

TEST_F(SwapFixture, ChildrenAreAddedHiddenUnlessTheirKeyIsCurrent)
{
    swap.add(View::Settings, settings);
    EXPECT_FALSE(settings.isVisible());
    // Settings is not the initial key, so there is a current key but no child for it yet.
    EXPECT_EQ(swap.currentChild(), nullptr);

    swap.add(View::Overview, overview); // the value-initialised key
    EXPECT_TRUE(overview.isVisible());
    EXPECT_EQ(swap.currentChild(), &overview);
    // The area was set in the fixture before the child was added, so adding must lay the child out
    // too.
    EXPECT_EQ(overview.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(visibleCount(), 1);
}

TEST_F(SwapFixture, AKeyChangeShowsExactlyTheRecordedChild)
{
    swap.add(View::Overview, overview);
    swap.add(View::Settings, settings);

    swap.key.set(View::Settings);
    EXPECT_TRUE(settings.isVisible());
    EXPECT_FALSE(overview.isVisible());
    EXPECT_EQ(settings.getBounds(), swap.getLocalBounds());

    swap.key.set(View::Overview);
    EXPECT_TRUE(overview.isVisible());
    EXPECT_FALSE(settings.isVisible());
}

TEST_F(SwapFixture, AKeyWithoutChildLeavesItBlankUntilAKeyWithAChildIsSet)
{
    swap.add(View::Overview, overview);
    swap.add(View::Settings, settings);

    // No child was added under Detail: the old child must go although nothing replaces it.
    swap.key.set(View::Detail);
    EXPECT_EQ(visibleCount(), 0);

    swap.key.set(View::Settings);
    EXPECT_EQ(visibleCount(), 1);
    EXPECT_TRUE(settings.isVisible());
}

TEST(SwappableComponentTest, ResizingGivesEveryChildTheWholeArea)
{
    SwappableComponent<bool> swap;
    juce::Component shown, placeholder;
    swap.add(true, shown);
    swap.add(false, placeholder);
    EXPECT_TRUE(placeholder.isVisible()); // false is the initial key

    swap.setBounds(10, 10, 120, 80);
    // Children sit in local coordinates, so the parent's offset of 10, 10 drops out. This one is
    // still hidden, yet it is resized as well, which leaves it ready for the key change below.
    EXPECT_EQ(shown.getBounds(), juce::Rectangle<int>(0, 0, 120, 80));
    EXPECT_EQ(placeholder.getBounds(), juce::Rectangle<int>(0, 0, 120, 80));

    swap.key.set(true);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(placeholder.isVisible());
}

} // namespace
} // namespace kvex::sevo::ui
