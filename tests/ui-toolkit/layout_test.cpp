/*
 * Pins down to the pixel where a linear layout, a knob grid and a baseline helper put their
 * components. Both layouts make the added components their children but do not own them, so the
 * tests also delete either side first and check that the other carries on. Layout runs on a change
 * of size as well as on changes that leave the size alone, such as a toggled stretch, a hidden
 * child or a new knob size. Expected bounds are relative to the layout, not to its parent.
 */
#include "application/ui/toolkit/KnobLayout.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "application/ui/toolkit/LinearLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

using Rect = juce::Rectangle<int>;
using Direction = juce::FlexBox::Direction;

struct LinearCase
{
    const char* name;
    Direction direction;
    juce::Rectangle<int> size;
    // A negative size marks an item that takes whatever the fixed ones leave over.
    std::vector<int> items; // sizes; 0 stands for a fixed space of 20
    bool trailingStretch;
    std::vector<Rect> expected; // the components' bounds, spaces left out
};

TEST(LinearLayoutTest, PlacesItsItems)
{
    // In 300 pixels, 100 and 50 leave 150 for the stretched item. Without a stretch the items are
    // centred: two of 50 start at (300 - 100) / 2 = 100, and with a space of 20 between them at
    // (300 - 120) / 2 = 90, the second at 90 + 50 + 20 = 160. The trailing stretch takes the spare
    // room after the last item, so the items pack at the start, which for a reversed row is the
    // right edge: 300 - 100 = 200, then 150.
    const std::vector<LinearCase> cases{
        {"fixed and stretched",
         Direction::row,
         {0, 0, 300, 40},
         {100, -1, 50},
         false,
         {{0, 0, 100, 40}, {100, 0, 150, 40}, {250, 0, 50, 40}}},
        {"centred", Direction::row, {0, 0, 300, 40}, {50, 50}, false, {{100, 0, 50, 40}, {150, 0, 50, 40}}},
        {"packed by the trailing stretch",
         Direction::row,
         {0, 0, 300, 40},
         {50, 50},
         true,
         {{0, 0, 50, 40}, {50, 0, 50, 40}}},
        {"a fixed space",
         Direction::row,
         {0, 0, 300, 40},
         {50, 0, 50},
         false,
         {{90, 0, 50, 40}, {160, 0, 50, 40}}},
        {"a column",
         Direction::column,
         {0, 0, 80, 200},
         {30, -1, 20},
         false,
         {{0, 0, 80, 30}, {0, 30, 80, 150}, {0, 180, 80, 20}}},
        {"reversed",
         Direction::rowReverse,
         {0, 0, 300, 40},
         {100, 50},
         true,
         {{200, 0, 100, 40}, {150, 0, 50, 40}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<juce::Component>> children;
        // Declared after children and so destroyed before them; the opposite order has its own
        // test below.
        LinearLayout layout;
        layout.direction.set(c.direction);
        layout.trailingStretch.set(c.trailingStretch);
        for (int size : c.items)
        {
            if (size == 0)
            {
                layout.addSpace(20);
                continue;
            }
            children.push_back(std::make_unique<juce::Component>());
            layout.add(*children.back(), size);
        }
        layout.setBounds(c.size);
        std::vector<Rect> bounds;
        for (const auto& child : children)
            bounds.push_back(child->getBounds());
        EXPECT_EQ(bounds, c.expected);
    }
}

TEST(LinearLayoutTest, TheTrailingStretchLaysOutAgainAtOnce)
{
    juce::Component a;
    LinearLayout layout;
    layout.add(a, 50);
    layout.setBounds(0, 0, 300, 40);
    // Centred: (300 - 50) / 2 = 125. The stretch then moves it to 0 without any resize.
    EXPECT_EQ(a.getX(), 125);
    layout.trailingStretch.set(true);
    EXPECT_EQ(a.getX(), 0);
}

TEST(LinearLayoutTest, AHiddenChildGivesUpItsSpaceOnlyWhenCollapsible)
{
    for (const bool collapsible : {true, false})
    {
        SCOPED_TRACE(collapsible ? "collapsible" : "not collapsible");
        juce::Component a;
        juce::Component b;
        LinearLayout layout;
        layout.add(a, 50, collapsible);
        layout.add(b, 50);
        layout.setBounds(0, 0, 300, 40);
        EXPECT_EQ(b.getX(), 150);
        a.setVisible(false);
        // Two items of 50 start at 100 and 150. Once a has collapsed, b is centred alone at (300 -
        // 50) / 2 = 125; otherwise the gap of a stays and b does not move.
        EXPECT_EQ(b.getX(), collapsible ? 125 : 150);
        a.setVisible(true);
        EXPECT_EQ(b.getX(), 150);
    }
}

TEST(LinearLayoutTest, AChildDeletedFirstLeavesTheLayout)
{
    auto gone = std::make_unique<juce::Component>();
    juce::Component kept;
    LinearLayout layout;
    layout.add(*gone, 50, true);
    layout.add(kept, 50);
    layout.setBounds(0, 0, 300, 40);
    gone.reset();
    EXPECT_EQ(layout.itemCount(), 1u);
    layout.setSize(200, 40);
    // The deleted item must leave no gap: (200 - 50) / 2 = 75.
    EXPECT_EQ(kept.getBounds(), Rect(75, 0, 50, 40));
}

TEST(LinearLayoutTest, ALayoutDeletedFirstStopsListening)
{
    juce::Component child;
    auto layout = std::make_unique<LinearLayout>();
    layout->add(child, 50, true);
    layout.reset();
    child.setVisible(false); // would reach a dead listener
    child.setVisible(true);

    LinearLayout cleared;
    juce::Component other;
    cleared.add(other, 50, true);
    cleared.clear();
    EXPECT_EQ(cleared.itemCount(), 0u);
    EXPECT_EQ(other.getParentComponent(), nullptr);
    // Clearing must also end the listening to visibility changes, or this would reach a layout
    // that no longer has the item.
    other.setVisible(false);
}

std::vector<Rect> boundsOf(const std::vector<std::unique_ptr<juce::Component>>& knobs)
{
    std::vector<Rect> bounds;
    for (const auto& knob : knobs)
        bounds.push_back(knob->getBounds());
    return bounds;
}

struct KnobCase
{
    const char* name;
    int knobs;
    int perRow;
    juce::Point<int> itemSize;
    float spacing;
    Rect area;
    std::vector<Rect> expected;
};

TEST(KnobLayoutTest, FillsCentredRowsInOrder)
{
    // Five knobs of 96 in threes with spacing 10: a full row is 3 * 96 + 2 * 10 = 308 wide and
    // starts at (400 - 308) / 2 = 46, the last row of two is 202 wide and starts at 99. Spacing
    // applies only across, so two rows of 120 start at (300 - 240) / 2 = 30 and 150. A spacing of
    // 9.2 counts as 10, which puts the second knob at 45 + 50 + 10 = 105.
    const std::vector<KnobCase> cases{
        {"five in rows of three",
         5,
         3,
         {96, 120},
         10.0f,
         {0, 0, 400, 300},
         {{46, 30, 96, 120},
          {152, 30, 96, 120},
          {258, 30, 96, 120},
          {99, 150, 96, 120},
          {205, 150, 96, 120}}},
        {"spacing rounded up",
         2,
         2,
         {50, 50},
         9.2f,
         {10, 20, 200, 100},
         {{45, 25, 50, 50}, {105, 25, 50, 50}}},
        {"one knob, odd remainders", 1, 4, {72, 96}, 0.0f, {0, 0, 101, 101}, {{14, 3, 72, 96}}},
        {"taller than the face",
         2,
         1,
         {50, 60},
         0.0f,
         {0, 0, 100, 100},
         {{25, -10, 50, 60}, {25, 50, 50, 60}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<juce::Component>> knobs;
        KnobLayout layout;
        for (int i = 0; i < c.knobs; ++i)
        {
            knobs.push_back(std::make_unique<juce::Component>());
            layout.add(*knobs.back());
        }
        // The number of rows follows from the knobs and perRow: five in threes fill two rows
        // although the second argument is 0. Rows too tall for the area stay centred and stick
        // out: (100 - 120) / 2 = -10.
        layout.setLayout(c.area, 0, c.perRow, c.itemSize, c.spacing);
        EXPECT_EQ(layout.getBounds(), c.area);
        EXPECT_EQ(boundsOf(knobs), c.expected);
    }
}

TEST(KnobLayoutTest, SetLayoutWithTheSameSizeStillPlacesTheKnobs)
{
    juce::Component knob;
    KnobLayout layout;
    layout.add(knob);
    layout.setLayout({0, 0, 100, 100}, 1, 1, {50, 50}, 0.0f);
    knob.setBounds(0, 0, 1, 1);
    // JUCE calls resized only when the size changes, so setLayout has to place the knobs itself:
    // (100 - 40) / 2 = 30.
    layout.setLayout({0, 0, 100, 100}, 1, 1, {40, 40}, 0.0f);
    EXPECT_EQ(knob.getBounds(), Rect(30, 30, 40, 40));
    layout.setLayout({20, 20, 100, 100}, 1, 1, {40, 40}, 0.0f); // a move, same size
    EXPECT_EQ(knob.getBounds(), Rect(30, 30, 40, 40));
}

TEST(KnobLayoutTest, NoRowsLaysNothingOut)
{
    juce::Component knob;
    knob.setBounds(1, 2, 3, 4);
    KnobLayout layout;
    layout.add(knob);
    // A row must hold at least one knob; with zero or fewer the knob keeps the bounds it had.
    for (const int perRow : {0, -1})
    {
        layout.setLayout({0, 0, 100, 100}, 0, perRow, {50, 50}, 0.0f);
        EXPECT_EQ(knob.getBounds(), Rect(1, 2, 3, 4));
    }
}

TEST(KnobLayoutTest, AKnobDeletedFirstIsLeftOutAndClearRemovesTheRest)
{
    auto gone = std::make_unique<juce::Component>();
    juce::Component kept;
    KnobLayout layout;
    layout.add(*gone);
    layout.add(kept);
    gone.reset();
    layout.setLayout({0, 0, 100, 100}, 1, 2, {20, 20}, 0.0f);
    // Centred as the only knob, (100 - 20) / 2 = 40. Had the deleted one kept its slot, this one
    // would stand at 50.
    EXPECT_EQ(kept.getBounds(), Rect(40, 40, 20, 20));
    layout.clear();
    EXPECT_EQ(kept.getParentComponent(), nullptr);
    EXPECT_TRUE(layout.orderedChildren().empty());
}

TEST(PositionLabelOnBaselineTest, PutsTheTextOnTheBaseline)
{
    struct Case
    {
        float height;
        float ascent; // as a share of the height
        int baseline;
        Rect expected;
    };
    // The top is the baseline minus the ascent, cut toward zero: 5 - 10.6 = -5.6 becomes -5, where
    // rounding down would give -6.
    const std::vector<Case> cases{
        {20.0f, 0.53f, 20, {7, 9, 80, 20}}, // ascent 10.6: 9.4 truncated
        {20.0f, 0.53f, 5, {7, -5, 80, 20}}, // -5.6 truncated toward zero
        {12.5f, 0.8f, 30, {7, 20, 80, 13}}, // height rounded up
    };
    for (const auto& c : cases)
    {
        // A made-up typeface fixes the ascent, so the result does not depend on the fonts
        // installed. The font's reference-counted pointer takes ownership of it.
        auto typeface = new juce::CustomTypeface();
        typeface->setCharacteristics("Probe", c.ascent, false, false, ' ');
        juce::Font font{juce::Typeface::Ptr(typeface)};
        font.setHeight(c.height);
        juce::Label label;
        label.setFont(font);
        positionLabelOnBaseline(label, c.baseline, 7, 80);
        EXPECT_EQ(label.getBounds(), c.expected) << "ascent " << font.getAscent();
    }
}

} // namespace
} // namespace kvex::sevo::ui
