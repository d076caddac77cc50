/*
 * Sets out the rules of observable values and of what is built on them: bindings between
 * properties, bindings to labels, and a colour chosen by a flag. A set that changes the value
 * stores it first and then calls the slots with a reference to the stored value; an equal value
 * calls nobody. That equality check is also what ends the circle when two properties are bound to
 * each other. Several tests destroy one side, because a property, its owner, a bound label or a
 * derived colour may each go first.
 */
#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/ToggleColour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

TEST(ObservablePropertyTest, EmitsOnlyOnChangeToEverySlotInOrderWithTheStoredValue)
{
    ObservableProperty<std::string> property{"a"};
    std::vector<std::string> calls;
    property.connect(
        [&](const std::string& v)
        {
            calls.push_back("1:" + v + "/" + property.value);
            EXPECT_EQ(&v, &property.value); // the stored value, not the argument of set
        });
    property.connect([&](const std::string& v) { calls.push_back("2:" + v); });
    property.set("a");
    EXPECT_TRUE(calls.empty());
    property.set("b");
    EXPECT_EQ(calls, (std::vector<std::string>{"1:b/b", "2:b"}));
}

TEST(ObservablePropertyTest, ANestedSetRunsFirstAndLaterSlotsSeeTheNewerValue)
{
    ObservableProperty<int> property{0};
    std::vector<std::string> calls;
    property.connect(
        [&](const int& v)
        {
            calls.push_back("first " + std::to_string(v));
            if (v == 1)
                property.set(2);
        });
    property.connect([&](const int& v) { calls.push_back("second " + std::to_string(v)); });
    property.set(1);
    // set(1) calls the first slot, whose set(2) runs a whole emission of its own before the outer
    // one goes on. The second slot is therefore called twice, both times with 2, and never learns
    // of 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "second 2", "second 2"}));
}

TEST(ObservablePropertyTest, EqualityFollowsTheValueType)
{
    ObservableProperty<juce::Colour> colour{juce::Colour(0xff102030)};
    ObservableProperty<juce::BorderSize<int>> border{juce::BorderSize<int>(1, 2, 3, 4)};
    ObservableProperty<juce::FlexBox::Direction> direction{juce::FlexBox::Direction::row};
    int emissions = 0;
    colour.connect([&](const juce::Colour&) { ++emissions; });
    border.connect([&](const juce::BorderSize<int>&) { ++emissions; });
    direction.connect([&](const juce::FlexBox::Direction&) { ++emissions; });

    colour.set(juce::Colour(0xff102030));
    border.set(juce::BorderSize<int>(1, 2, 3, 4));
    direction.set(juce::FlexBox::Direction::row);
    EXPECT_EQ(emissions, 0);
    colour.set(juce::Colour(0xfe102030)); // alpha alone differs
    border.set(juce::BorderSize<int>(1, 2, 3, 5));
    direction.set(juce::FlexBox::Direction::column);
    EXPECT_EQ(emissions, 3);
}

struct PropertyOwner
{
    ObservableProperty<bool> flag{false};
};

TEST(ObservablePropertyTest, AnOwnerDestroyedInsideTheEmissionEndsIt)
{
    auto owner = std::make_unique<PropertyOwner>();
    int laterCalls = 0;
    // Destroys the property in the middle of its own emission, so the remaining slot must be
    // skipped and set must not touch the property again.
    owner->flag.connect([&](const bool&) { owner.reset(); });
    owner->flag.connect([&](const bool&) { ++laterCalls; });
    owner->flag.set(true);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(laterCalls, 0);
}

TEST(BindPropertyTest, FollowsTheSourceFromItsCurrentValue)
{
    ObservableProperty<int> source{5};
    ObservableProperty<int> target{0};
    // Binding copies the source's value at once, so the target is 5 before any change is made.
    auto connections = bindProperty(source, target);
    EXPECT_EQ(connections.size(), 1u);
    EXPECT_EQ(target.value, 5);
    source.set(6);
    EXPECT_EQ(target.value, 6);
    target.set(1); // one way only
    EXPECT_EQ(source.value, 6);
    for (auto& c : connections)
        c.disconnect();
    source.set(7);
    EXPECT_EQ(target.value, 1);
}

TEST(BindPropertyTest, ATwoWayPairSettlesWithOneEmissionASide)
{
    ObservableProperty<std::string> left{"l"};
    ObservableProperty<std::string> right{"r"};
    int leftEmissions = 0;
    int rightEmissions = 0;
    left.connect([&](const std::string&) { ++leftEmissions; });
    right.connect([&](const std::string&) { ++rightEmissions; });
    ScopedConnectionList connections;
    connections += bindProperty(left, right);
    // The order decides the starting value: the first binding has already given right the value of
    // left, so this one finds them equal and changes nothing.
    connections += bindProperty(right, left);
    EXPECT_EQ(right.value, "l");
    // Clears the emission that binding itself caused on the right side.
    leftEmissions = rightEmissions = 0;

    // left emits and sets right, right emits and sets left again, and there the equal value stops
    // it: one emission a side.
    left.set("x");
    EXPECT_EQ(right.value, "x");
    EXPECT_EQ(leftEmissions, 1);
    EXPECT_EQ(rightEmissions, 1);
    right.set("y");
    EXPECT_EQ(left.value, "y");
    EXPECT_EQ(leftEmissions, 2);
    EXPECT_EQ(rightEmissions, 2);
}

TEST(BindLabelTest, TextAndColourFollowTheirPropertiesAndADeletedLabelIsSkipped)
{
    ObservableProperty<std::string> text{"Gain"};
    ObservableProperty<juce::Colour> colour{juce::Colour(0xff809699)};
    auto label = std::make_unique<juce::Label>();
    int labelNotifications = 0;
    // Counts change notifications from the label. A bound update must not raise one, or code
    // listening for edits would take it for the user's typing.
    label->onTextChange = [&]
    {
        ++labelNotifications;
    };
    // The result is not kept, yet the binding goes on working; only the end of the label or
    // property puts it out of use.
    bindLabelText(text, *label);
    bindLabelTextColour(colour, *label);
    EXPECT_EQ(label->getText(), "Gain");
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xff809699));

    // The property holds UTF-8, and the two bytes of the umlaut must reach the label as one
    // character.
    text.set("Ä Level");
    colour.set(juce::Colour(0xffffffff));
    EXPECT_EQ(label->getText(), juce::String::fromUTF8("Ä Level"));
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xffffffff));
    EXPECT_EQ(labelNotifications, 0);

    label.reset();
    // The properties outlive the label and still emit, so the slots must notice that it is gone.
    text.set("after");
    colour.set(juce::Colour(0xff000000));
}

TEST(ToggleColourTest, FollowsTheFlagAndEmitsOnlyWhenTheResultChanges)
{
    const juce::Colour on(0xff00ff00);
    const juce::Colour off(0xff333333);
    ObservableProperty<bool> flag{true};
    ToggleColour colour(flag, on, off);
    EXPECT_EQ(colour.value, on);
    std::vector<juce::Colour> emitted;
    colour.connect([&](const juce::Colour& c) { emitted.push_back(c); });

    // Only the colour for the current flag value counts. The new falseColour goes unheard now and
    // appears when the flag turns false; trueColour likewise changes silently while the flag is
    // false and shows up last.
    colour.falseColour.set(juce::Colour(0xff444444)); // flag is true: no change of the result
    EXPECT_TRUE(emitted.empty());
    flag.set(false);
    colour.trueColour.set(juce::Colour(0xff00ee00));
    colour.falseColour.set(juce::Colour(0xff555555));
    flag.set(true);
    EXPECT_EQ(emitted, (std::vector<juce::Colour>{juce::Colour(0xff444444), juce::Colour(0xff555555),
                                                  juce::Colour(0xff00ee00)}));
}

TEST(ToggleColourTest, EitherSideMayGoFirst)
{
    auto flag = std::make_unique<ObservableProperty<bool>>(false);
    auto colour = std::make_unique<ToggleColour>(*flag, juce::Colour(0xff00ff00), juce::Colour(0xff000000));
    colour.reset();
    flag->set(true); // the colour's slot went with it

    colour = std::make_unique<ToggleColour>(*flag, juce::Colour(0xff00ff00), juce::Colour(0xff000000));
    // From here on the colour has only its remembered copy of the flag, which was true, so a new
    // trueColour still takes effect.
    flag.reset();
    colour->trueColour.set(juce::Colour(0xff0000ff)); // recomputed from the flag's last value
    EXPECT_EQ(colour->value, juce::Colour(0xff0000ff));
}

} // namespace
} // namespace kvex::sevo::ui
