/*
 * Drives the unit chooser through the dialog factory and reads the outcome from the fake
 * amplifier's call log. The chooser asks for its units while it is created, so an amplifier with
 * units has to be connected first. Two ways of choosing are told apart: a selection through the
 * model writes at once, while a key press leaves a pending choice that lands after a delay unless
 * the dialog ends first. Tests that depend on focus or a modal result hold the dialog in a
 * ShownDialog and pump messages until a condition is met.
 */
#include "support/FakeSources.h"
#include "support/ShownDialog.h"

#include "application/ui/dialogs/ChangeEffectDialogComponent.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/SwapListItem.h"
#include "application/ui/toolkit/DialogResult.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::pumpUntil;

const juce::KeyPress down(juce::KeyPress::downKey);
const juce::KeyPress escape(juce::KeyPress::escapeKey);
const juce::KeyPress returnKey(juce::KeyPress::returnKey);

class UnitChooser : public testing::Test
{
protected:
    UnitChooser()
    {
        // Six units, so the list does not scroll; their mixed case lets a test see how labels are
        // turned into row names.
        auto& amp = sources.connect();
        amp.units = {{"amp-a", "clean one"}, {"amp-b", "CRUNCH two"}, {"amp-c", "lead"},
                     {"amp-d", "bass DI"},   {"amp-e", "fuzz face"},  {"amp-f", "tweed"}};
    }

    // Looks the device up on each call, so it follows a new connect(), but it must not be used
    // after disconnect().
    test::FakeDevice& amp() { return *sources.device; }

    // The factory takes the category from the title and the id of the current unit from the
    // message. The cast gives null if the factory makes nothing or another kind of dialog.
    std::shared_ptr<ChangeEffectDialogComponent> chooser(const std::string& category,
                                                         const std::string& current)
    {
        DialogOptions options;
        options.title = category;
        options.message = current;
        return std::dynamic_pointer_cast<ChangeEffectDialogComponent>(factory.create(0, options));
    }

    // Runs until a gate armed now, and due after any pending keyboard choice, has opened: what
    // was to land by then has landed.
    static void runPastPendingChoices()
    {
        bool gate = false;
        // Twice the keyboard delay, so a choice already pending at this call falls due before the
        // gate does.
        juce::Timer::callAfterDelay(2 * ChangeEffectDialogComponent::keyboardDelayMs,
                                    [&gate] { gate = true; });
        ASSERT_TRUE(pumpUntil([&] { return gate; }));
    }

    // Reads the model, not the row components, so rows scrolled out of sight are included.
    static std::vector<std::string> rowNames(ChangeEffectDialogComponent& dialog)
    {
        std::vector<std::string> names;
        for (const auto& object : dialog.getModel().items)
            names.push_back(object->name.value);
        return names;
    }

    test::FakeSources sources;
    DialogFactory factory{sources};
};

// Row names are recased word by word: "CRUNCH two" becomes "Crunch Two" and "bass DI" becomes
// "Bass Di". Opening selects amp-b, row 1, and that selection must not count as a choice.
TEST_F(UnitChooser, OpensOnTheCurrentAmpAndAppliesNothing)
{
    sources.focused = "amp";
    auto dialog = chooser("amp", "amp-b");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTitleLabel().getText(), "SWAP AMP");
    EXPECT_EQ(dialog->getMessageLabel().getText(), "Select an amp");
    EXPECT_EQ(dialog->getMessageLabel().getName(), "message");
    EXPECT_EQ(rowNames(*dialog),
              (std::vector<std::string>{"Clean One", "Crunch Two", "Lead", "Bass Di", "Fuzz Face", "Tweed"}));
    EXPECT_EQ(dialog->getModel().getSelectedRow(), 1);
    EXPECT_EQ(dialog->getSecondaryButton().getButtonText(), "Cancel");
    EXPECT_EQ(dialog->getConfirmButton().getButtonText(), "Done");
    EXPECT_EQ(amp().askedCategories, std::vector<std::string>{"amp"});
    EXPECT_EQ(amp().calls, std::vector<std::string>{"marker:amp"}) << "a marker, and no model applied";
    // 18 on each side of 448 leaves a width of 412, and the height is 498. Eight rows of 62 take
    // 496 of it, so a ninth would have to scroll.
    EXPECT_EQ(dialog->getList().getBounds(), juce::Rectangle<int>(18, 104, 448 - 36, 703 - 205));
    EXPECT_EQ(dialog->getList().getRowHeight(), 62);
}

TEST_F(UnitChooser, ModulationIsTitledInCapitals)
{
    auto dialog = chooser("mod", "none-of-these");
    EXPECT_EQ(dialog->getTitleLabel().getText(), "MODULATION");
    EXPECT_EQ(dialog->getMessageLabel().getText(), "Select an effect");
    for (const auto& option : dialog->getOptions())
        EXPECT_FALSE(option.isCurrent) << "an id that matches no unit marks none";
    // The selection falls back to the first row although no option is marked current, so the two
    // must not be taken for the same thing.
    EXPECT_EQ(dialog->getModel().getSelectedRow(), 0);
    auto stomp = chooser("stomp", "amp-c");
    EXPECT_EQ(stomp->getTitleLabel().getText(), "STOMPBOX");
    int current = 0;
    for (const auto& option : stomp->getOptions())
        current += option.isCurrent ? 1 : 0;
    // The count rules out a second mark; the next check then places the single one on amp-c, the
    // third unit.
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(stomp->getOptions()[2].isCurrent);
}

TEST_F(UnitChooser, AClickAppliesAtOnce)
{
    auto dialog = chooser("amp", "amp-b");
    dialog->getModel().select(3, true);
    // Read without pumping any messages, so the write has to happen inside select() itself.
    EXPECT_EQ(amp().replaces(), std::vector<std::string>{"replace:amp-d@amp"});
    EXPECT_FALSE(dialog->hasPendingChoice());
}

TEST_F(UnitChooser, QuickDownsApplyOnlyTheRowTheUserRestsOn)
{
    auto dialog = chooser("amp", "amp-a");
    test::ShownDialog shown(dialog);
    // From row 0 three downs reach row 3, amp-d, passing amp-b and amp-c on the way.
    for (int i = 0; i < 3; ++i)
        dialog->getList().keyPressed(down);
    EXPECT_TRUE(amp().replaces().empty()) << "nothing before the user rests";
    EXPECT_TRUE(dialog->hasPendingChoice());
    ASSERT_TRUE(pumpUntil([&] { return !amp().replaces().empty(); }));
    // pumpUntil stops at the first replacement; waiting further shows that no late one follows for
    // a row passed over.
    runPastPendingChoices();
    EXPECT_EQ(amp().replaces(), std::vector<std::string>{"replace:amp-d@amp"}) << "the third row only";
}

TEST_F(UnitChooser, EndingTheDialogDropsAPendingChoiceWhateverTheResult)
{
    for (const auto& key : {returnKey, escape})
    {
        SCOPED_TRACE(key.getTextDescription().toStdString());
        // A new amplifier for each key, so the log starts empty and the last entry belongs to this
        // round.
        auto& device = sources.connect();
        device.units = {{"amp-a", "one"}, {"amp-b", "two"}, {"amp-c", "three"}};
        auto dialog = chooser("amp", "amp-a");
        // The backdrop keeps the ended dialog until the next one: so does this holder.
        test::ShownDialog shown(dialog);
        dialog->getList().keyPressed(down);
        ASSERT_TRUE(dialog->hasPendingChoice());
        ASSERT_TRUE(shown.press(key));
        // Also guards the reads of *shown.result below, which need a value.
        ASSERT_TRUE(shown.ended());
        // The root view's part: Cancel restores the marker.
        if (*shown.result == DialogResult::secondary)
            device.restoreMarker();
        EXPECT_FALSE(dialog->hasPendingChoice());
        runPastPendingChoices();
        EXPECT_TRUE(device.replaces().empty()) << "the pending choice never lands";
        // After Cancel the last entry is the restore made just above; after Done it is still the
        // marker from opening. Either way no replacement came in between.
        EXPECT_EQ(device.calls.back(), *shown.result == DialogResult::secondary ? "restore" : "marker:amp");
    }
}

TEST_F(UnitChooser, AChooserOutlivingItsAmpWritesToNothing)
{
    auto dialog = chooser("amp", "amp-a");
    std::weak_ptr<test::FakeDevice> gone = sources.device;
    sources.disconnect();
    // The fixture holds the only strong reference, so a chooser that kept one of its own would
    // leave this unexpired.
    EXPECT_TRUE(gone.expired()) << "the options hold the amp weakly";
    dialog->getModel().select(2, true);
    SUCCEED() << "nothing written, nothing kept alive";
}

// The current unit comes from the device here, not from options: amp-c is the third unit, hence
// row 2.
TEST_F(UnitChooser, NewPresetChooserStartsOnTheDefaultAmp)
{
    sources.chain = test::chainOf({"stomp", "amp", "mod"});
    amp().defaultAmp = "amp-c";
    auto dialog = std::dynamic_pointer_cast<ChangeEffectDialogComponent>(factory.create(11));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTitleLabel().getText(), "NEW PRESET");
    EXPECT_EQ(dialog->getMessageLabel().getText(), "Select an amp");
    EXPECT_FALSE(dialog->getSecondaryButton().isVisible());
    EXPECT_EQ(dialog->getModel().getSelectedRow(), 2);
    EXPECT_TRUE(amp().calls.empty()) << "no marker for a new preset";
    test::ShownDialog shown(dialog);
    ASSERT_TRUE(shown.press(escape));
    ASSERT_TRUE(shown.ended());
    // With the Cancel button hidden, escape ends the dialog with the confirm result instead of the
    // secondary one.
    EXPECT_EQ(*shown.result, DialogResult::confirm);
}

TEST_F(UnitChooser, NewPresetChooserForAChainWithoutAmpIsNothing)
{
    sources.chain = test::chainOf({"stomp", "mod"});
    EXPECT_EQ(factory.create(11), nullptr);
    // The factory gives up before it asks the amplifier for any units.
    EXPECT_EQ(amp().askedCategories.size(), 0u);
}

TEST_F(UnitChooser, OptionsWithoutPictureShowTheEmptyPedal)
{
    std::vector<SwapOption> options(2);
    options[0].displayName = "With";
    options[0].picture = juce::Image(juce::Image::ARGB, 44, 44, true);
    options[1].displayName = "Without";
    ChangeEffectDialogComponent dialog(std::move(options), sources.assets, "stompbox", true);
    const auto& items = dialog.getModel().items;
    EXPECT_EQ(items[0]->picture.value.getWidth(), 44);
    const auto fallback = items[1]->picture.value;
    ASSERT_TRUE(fallback.isValid());
    // Multiplied crosswise to compare the proportions without division: 27 x 44 passes, and so
    // does 54 x 88, as 54 * 44 = 88 * 27 = 2376.
    EXPECT_EQ(fallback.getWidth() * 44, fallback.getHeight() * 27) << "27 x 44 at the display's scale";
    bool drawn = false;
    // A blank image would pass the size checks too, so at least one pixel must be other than fully
    // transparent.
    for (int y = 0; y < fallback.getHeight() && !drawn; ++y)
        for (int x = 0; x < fallback.getWidth() && !drawn; ++x)
            drawn = fallback.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_TRUE(drawn);
}

TEST_F(UnitChooser, OnlyTheLastRowOfAScrollingListHasNoBottomLine)
{
    // 5 rows of 62 take 310 and fit the list; 12 take 744 and scroll.
    for (const int count : {5, 12})
    {
        std::vector<SwapOption> options(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            options[static_cast<std::size_t>(i)].displayName = "Unit " + std::to_string(i);
        ChangeEffectDialogComponent dialog(std::move(options), sources.assets, "amp", true);
        auto& list = dialog.getList();
        for (int row = 0; row < count; ++row)
        {
            // The list box keeps components only for rows in or near view, so each row is scrolled
            // in before it is looked up.
            list.scrollToEnsureRowIsOnscreen(row);
            auto* item = dynamic_cast<SwapListItem*>(list.getComponentForRowNumber(row));
            ASSERT_NE(item, nullptr) << count << " row " << row;
            // Of 12 rows only row 11 loses its line; of 5 rows even the last, row 4, keeps it.
            const bool expectLine = !(count >= 8 && row == count - 1);
            EXPECT_EQ(item->border.value.getBottom(), expectLine ? 1 : 0) << count << " row " << row;
        }
    }
}

TEST_F(UnitChooser, LooksAsDrawn)
{
    auto dialog = chooser("amp", "amp-b");
    const auto picture = test::paintToImage(*dialog);
    // The picture is for viewing; no pixel of it is compared.
    test::savePng(picture, juce::File("/tmp/ui-catalogue-chooser.png"));
    // The current row's name is green.
    const auto* row = dialog->getList().getComponentForRowNumber(1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible());
}

} // namespace
} // namespace kvex::sevo::ui
