// Every canned dialog driven by the keyboard as a user drives it: each key goes through the window's
// peer (key down, the key press, key up) to whatever part holds the focus once the dialog is up,
// never as a click on the button that carries the shortcut. The dialogs are shown by the dialog
// manager over its backdrop, in front of a view that had the focus and listens for keys.
#include "support/CannedOptions.h"
#include "support/FakeSources.h"

#include "application/platform/UrlLauncher.h"
#include "application/ui/dialogs/BackupDialogComponent.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/RenameDialogComponent.h"
#include "application/ui/dialogs/SaveAsDialogComponent.h"
#include "application/ui/toolkit/DialogComponentManager.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/PresetNameField.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::pumpPending;
using test::pumpUntil;

const juce::KeyPress returnKey(juce::KeyPress::returnKey);
const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
const juce::KeyPress tabKey(juce::KeyPress::tabKey);
const juce::KeyPress shiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

// The part of a dialog that holds the keyboard focus.
enum class Part
{
    none, // nothing inside the dialog
    line1,
    line2,
    field, // a single text field
    list,
    confirm,
    secondary,
    closeIcon,
    link,
    other,
};

const char* nameOf(Part part)
{
    switch (part)
    {
    case Part::none:
        return "none";
    case Part::line1:
        return "line 1";
    case Part::line2:
        return "line 2";
    case Part::field:
        return "field";
    case Part::list:
        return "list";
    case Part::confirm:
        return "confirm";
    case Part::secondary:
        return "secondary";
    case Part::closeIcon:
        return "close icon";
    case Part::link:
        return "link";
    case Part::other:
        return "other";
    }
    return "?";
}

std::string namesOf(const std::vector<Part>& parts)
{
    std::string text;
    for (const auto part : parts)
        text += std::string(text.empty() ? "" : ", ") + nameOf(part);
    return "{" + text + "}";
}

Part focusedPart(DialogComponent& dialog)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || !dialog.isParentOf(focused))
        return Part::none;
    if (focused == &dialog.getConfirmButton())
        return Part::confirm;
    if (focused == &dialog.getSecondaryButton())
        return Part::secondary;
    if (focused == &dialog.getCloseButton())
        return Part::closeIcon;
    if (focused == &dialog.getLink())
        return Part::link;
    if (dynamic_cast<ListView*>(focused) != nullptr)
        return Part::list;
    if (dynamic_cast<juce::TextEditor*>(focused) != nullptr)
    {
        if (focused->getName() == "line1_field")
            return Part::line1;
        if (focused->getName() == "line2_field")
            return Part::line2;
        return Part::field;
    }
    return Part::other;
}

// What the user does before pressing Return a second time.
enum class Before
{
    clickRow,  // clicks a list row (`row`)
    typeName,  // types into the field that has the focus: "Test", Tab, "Tone" on a two-line name
    clickLink, // clicks the help link
    clickBody, // clicks the dialog's body, away from its parts
    nothing,
};

struct KeyRow
{
    int type;
    Part atOpen;
    // The result Return gives at once; none: the dialog stays.
    std::optional<int> returnAtOpen;
    Before before;
    int row; // the row clicked (clickRow)
    std::optional<int> returnAfter;
    std::optional<int> escape;
    // The parts the focus visits, Tab by Tab from where it opened, until it is back there; empty:
    // Tab ends the dialog (with Escape's result).
    std::vector<Part> tabOrder;
};

constexpr int confirm = DialogResult::confirm;
constexpr int secondary = DialogResult::secondary;

// The catalogue's result codes, as the keyboard meets them.
const std::vector<KeyRow>& keyRows()
{
    using P = Part;
    const std::vector<P> nameListConfirm{P::line2, P::list, P::confirm, P::line1};
    const std::vector<P> confirmOnly{P::confirm};
    static const std::vector<KeyRow> rows{
        {0, P::list, confirm, Before::clickRow, 0, confirm, secondary, {P::confirm, P::list}},
        {1, P::list, confirm, Before::clickRow, 0, confirm, secondary, {P::confirm, P::list}},
        {2, P::line1, confirm, Before::clickRow, 1, confirm, secondary, nameListConfirm},
        {3, P::line1, confirm, Before::clickRow, 1, confirm, secondary, nameListConfirm},
        {4, P::line1, confirm, Before::typeName, 0, confirm, secondary, {P::line2, P::confirm, P::line1}},
        {5, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {6, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {7, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {8, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {9, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {10, P::line1, confirm, Before::clickRow, 1, confirm, secondary, nameListConfirm},
        {11, P::list, confirm, Before::clickRow, 0, confirm, confirm, {P::confirm, P::list}},
        {12, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {13, P::list, confirm, Before::clickRow, 1, confirm, secondary, {P::confirm, P::list}},
        {14, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {15, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        // "Connect" waits for a chosen amplifier, and only then takes part in Tab.
        {16, P::list, {}, Before::clickRow, 0, confirm, secondary, {P::list}},
        // Any key ends the self-dismissing confirmation.
        {17, P::none, secondary, Before::nothing, 0, secondary, secondary, {}},
        {18, P::confirm, confirm, Before::clickLink, 0, confirm, secondary, confirmOnly},
        {19, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {20, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        // The status dialog without a button answers no key.
        {21, P::none, {}, Before::clickBody, 0, {}, {}, {P::none}},
        {22, P::field, confirm, Before::typeName, 0, confirm, secondary, {P::confirm, P::field}},
        {23, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {24, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {25, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {26, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {27, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {28, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {29, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {30, P::confirm, confirm, Before::clickBody, 0, confirm, secondary, confirmOnly},
        {31, P::confirm, confirm, Before::clickLink, 0, confirm, secondary, confirmOnly},
        {32, P::none, {}, Before::clickBody, 0, {}, {}, {P::none}},
    };
    return rows;
}

// Opens nothing; counts what it was asked to open.
class CountingLauncher : public UrlLauncher
{
public:
    bool open(const std::string&, Completion) override
    {
        ++opened;
        return true;
    }

    int opened = 0;
};

// Counts the keys that reach the component it listens to.
class KeyCounter : public juce::KeyListener
{
public:
    bool keyPressed(const juce::KeyPress&, juce::Component*) override
    {
        ++count;
        return false;
    }

    int count = 0;
};

// The root view's part: a window on the desktop with a view that has the focus before a dialog opens,
// a counter of every key that reaches the window, and the dialog manager's backdrop over all of it.
class Root : public juce::Component
{
public:
    Root()
    {
        setLookAndFeel(&look);
        setSize(1000, 760);
        behind.setWantsKeyboardFocus(true);
        behind.setBounds(getLocalBounds());
        addAndMakeVisible(behind);
        addChildComponent(manager.getBackdrop());
        manager.getBackdrop().setBounds(getLocalBounds());
        addKeyListener(&keysBehind);
        addToDesktop(0);
        setVisible(true);
        behind.grabKeyboardFocus();
    }

    ~Root() override
    {
        removeKeyListener(&keysBehind);
        setLookAndFeel(nullptr);
    }

    SevoLookAndFeel look;
    juce::Component behind;
    DialogComponentManager manager;
    KeyCounter keysBehind;
};

class DialogKeys : public testing::Test
{
protected:
    DialogKeys()
    {
        sources.fillBank(8, {5});
        sources.selected = 2;
        sources.nextEmpty = 5;
        sources.devices.set({{7, "Kestrin QZ Compact", 0x37}, {9, "Dovra QZ Compact", 0x38}});
        auto& device = sources.connect();
        device.units = {{"amp-a", "clean one"}, {"amp-b", "CRUNCH two"}, {"mod-a", "chorus"}};
        UrlLauncher::setInstance(launcher);
    }

    ~DialogKeys() override
    {
        if (dialog != nullptr && dialog->isCurrentlyModal(false))
            root.manager.dismiss();
        pumpPending();
        UrlLauncher::setInstance(nullptr);
    }

    void show(int type)
    {
        if (dialog != nullptr && dialog->isCurrentlyModal(false))
            root.manager.dismiss();
        pumpPending();
        result.reset();
        DialogOptions options;
        test::fillOptions(type, options);
        dialog = factory.create(type, options);
        ASSERT_NE(dialog, nullptr);
        root.manager.showDialog(
            dialog, [this](int r, std::shared_ptr<DialogComponent>) { result = r; }, true);
    }

    // A key as the X peer delivers it: the key goes down, is pressed, comes up.
    void press(const juce::KeyPress& key)
    {
        auto* peer = root.getPeer();
        ASSERT_NE(peer, nullptr);
        peer->handleKeyUpOrDown(true);
        peer->handleKeyPress(key);
        peer->handleKeyUpOrDown(false);
        pumpPending();
    }

    void type(const juce::String& text)
    {
        for (const auto character : text)
        {
            press(juce::KeyPress(static_cast<int>(character), {}, character));
        }
    }

    void click(juce::Component& part, juce::Point<float> where)
    {
        ASSERT_TRUE(test::sendMouse(part, where, juce::ModifierKeys::leftButtonModifier));
        ASSERT_TRUE(test::sendMouse(part, where, {}));
        pumpPending();
    }

    ListView* list()
    {
        for (auto* child : dialog->getChildren())
            if (auto* found = dynamic_cast<ListView*>(child))
                return found;
        return nullptr;
    }

    void clickRow(int row)
    {
        auto* shown = list();
        ASSERT_NE(shown, nullptr);
        click(*shown, shown->getRowPosition(row, true).getCentre().toFloat());
    }

    // The result the dialog ended with; none when it is still up (its end is synchronous, its
    // callback comes later).
    std::optional<int> outcome()
    {
        if (dialog->isCurrentlyModal(false))
            return std::nullopt;
        EXPECT_TRUE(pumpUntil([this] { return result.has_value(); }));
        return result;
    }

    void doBefore(const KeyRow& row)
    {
        switch (row.before)
        {
        case Before::clickRow:
            clickRow(row.row);
            break;
        case Before::typeName:
            type("Test");
            if (focusedPart(*dialog) == Part::line1)
            {
                press(tabKey);
                type("Tone");
            }
            break;
        case Before::clickLink:
            click(dialog->getLink(), dialog->getLink().getLocalBounds().getCentre().toFloat());
            break;
        case Before::clickBody:
            click(*dialog, {5.0f, static_cast<float>(dialog->getHeight() / 2)});
            break;
        case Before::nothing:
            break;
        }
    }

    test::FakeSources sources;
    DialogFactory factory{sources};
    std::shared_ptr<CountingLauncher> launcher = std::make_shared<CountingLauncher>();
    Root root;
    std::shared_ptr<DialogComponent> dialog;
    std::optional<int> result;
};

std::string text(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : std::string("stays");
}

TEST_F(DialogKeys, EveryTypeAnswersReturnEscapeAndTabAsItsTableSays)
{
    ASSERT_EQ(keyRows().size(), static_cast<std::size_t>(DialogFactory::typeCount));
    for (const auto& row : keyRows())
    {
        SCOPED_TRACE("type " + std::to_string(row.type));

        // Return at once: the focus went where the user types or chooses first.
        show(row.type);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(nameOf(focusedPart(*dialog)), std::string(nameOf(row.atOpen))) << "focus at open";
        press(returnKey);
        EXPECT_EQ(text(outcome()), text(row.returnAtOpen)) << "Return at open";

        // Return after a click into the dialog or typing.
        show(row.type);
        ASSERT_FALSE(HasFatalFailure());
        const int openedBefore = launcher->opened;
        doBefore(row);
        ASSERT_FALSE(HasFatalFailure());
        const bool stillUp = dialog->isCurrentlyModal(false);
        EXPECT_TRUE(stillUp || row.before == Before::nothing) << "the click or typing ended it";
        if (stillUp)
            press(returnKey);
        EXPECT_EQ(text(outcome()), text(row.returnAfter)) << "Return after the user's step";
        if (row.before == Before::clickLink)
        {
            EXPECT_EQ(launcher->opened, openedBefore + 1) << "the click opened the page, Return nothing more";
        }

        // Escape.
        show(row.type);
        ASSERT_FALSE(HasFatalFailure());
        press(escapeKey);
        EXPECT_EQ(text(outcome()), text(row.escape)) << "Escape";

        // Tab round the dialog, and Shift+Tab back the same way.
        show(row.type);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Part> visited;
        for (std::size_t step = 0; step < row.tabOrder.size() + 2 && dialog->isCurrentlyModal(false); ++step)
        {
            press(tabKey);
            if (!dialog->isCurrentlyModal(false))
                break;
            visited.push_back(focusedPart(*dialog));
            if (visited.back() == row.atOpen)
                break;
        }
        EXPECT_EQ(namesOf(visited), namesOf(row.tabOrder)) << "Tab order";
        if (row.tabOrder.empty())
        {
            EXPECT_EQ(text(outcome()), text(row.escape)) << "Tab ends it as any key";
        }
        else if (dialog->isCurrentlyModal(false))
        {
            std::vector<Part> back;
            for (std::size_t step = 0; step < row.tabOrder.size(); ++step)
            {
                press(shiftTab);
                back.push_back(focusedPart(*dialog));
            }
            std::vector<Part> expectedBack(row.tabOrder.rbegin() + 1, row.tabOrder.rend());
            expectedBack.push_back(row.atOpen);
            EXPECT_EQ(namesOf(back), namesOf(expectedBack)) << "Shift+Tab order";
            EXPECT_TRUE(dialog->isCurrentlyModal(false)) << "Tab and Shift+Tab end nothing";
        }
        if (dialog->isCurrentlyModal(false))
        {
            EXPECT_FALSE(root.behind.hasKeyboardFocus(false)) << "the view behind kept the focus";
        }
        // The key that ends the self-dismissing confirmation travels on, as every key did.
        if (row.type != 17)
        {
            EXPECT_EQ(root.keysBehind.count, 0) << "a key reached the view behind the dialog";
        }
        root.keysBehind.count = 0;
    }
}

TEST_F(DialogKeys, TheNameTypedIsTheNameConfirmed)
{
    // Rename: typed at once, no click first.
    show(4);
    ASSERT_FALSE(HasFatalFailure());
    type("Test");
    press(tabKey);
    type("Tone");
    press(returnKey);
    ASSERT_EQ(text(outcome()), text(confirm));
    const auto* rename = dynamic_cast<RenameDialogComponent*>(dialog.get());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->getName(), sources.name->joinLines({"Test", "Tone"}));

    // Save as: line 1, Tab, line 2, a row, Return.
    show(3);
    ASSERT_FALSE(HasFatalFailure());
    type("Deep");
    press(tabKey);
    type("Drive");
    clickRow(6);
    press(returnKey);
    ASSERT_EQ(text(outcome()), text(confirm));
    const auto* saveAs = dynamic_cast<SaveAsDialogComponent*>(dialog.get());
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->getName(), sources.name->joinLines({"Deep", "Drive"}));
    EXPECT_EQ(saveAs->getSelectedSlot(), 6);

    // The backup's name replaces the time it opens with.
    show(22);
    ASSERT_FALSE(HasFatalFailure());
    type("Before the gig");
    press(returnKey);
    ASSERT_EQ(text(outcome()), text(confirm));
    EXPECT_EQ(dynamic_cast<BackupDialogComponent&>(*dialog).getBackupName(), "Before the gig");
}

TEST_F(DialogKeys, ReturnOnANameEmptiedJustBeforeSavesNothing)
{
    for (const int type : {4, 3, 22})
    {
        SCOPED_TRACE("type " + std::to_string(type));
        show(type);
        ASSERT_FALSE(HasFatalFailure());
        // Every line emptied, and Return before the editors have told anyone.
        auto* peer = root.getPeer();
        const juce::KeyPress selectAll('a', juce::ModifierKeys::commandModifier, 0);
        const juce::KeyPress backspace(juce::KeyPress::backspaceKey);
        for (int line = 0; line < 2; ++line)
        {
            peer->handleKeyPress(selectAll);
            peer->handleKeyPress(backspace);
            if (focusedPart(*dialog) == Part::line1)
                peer->handleKeyPress(tabKey);
        }
        peer->handleKeyPress(returnKey);
        EXPECT_EQ(text(outcome()), "stays");
    }
}

TEST_F(DialogKeys, OnlyTheFocusedControlShowsTheFocusRing)
{
    show(3);
    ASSERT_FALSE(HasFatalFailure());
    // Line 2 took the focus; line 1's field shows its plain outline again, and no selection.
    press(tabKey);
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return !dynamic_cast<SaveAsDialogComponent&>(*dialog)
                        .getNameField()
                        .getLine1Editor()
                        .getHighlightedRegion()
                        .getLength();
        }));
    auto& field = dynamic_cast<SaveAsDialogComponent&>(*dialog).getNameField();
    const auto picture = test::paintToImage(*dialog);
    test::savePng(picture, juce::File("/tmp/ui-catalogue-focus-ring.png"));
    const auto line1 = dialog->getLocalArea(&field, field.getLine1Editor().getBounds());
    const auto line2 = dialog->getLocalArea(&field, field.getLine2Editor().getBounds());
    EXPECT_TRUE(test::pixelIs(picture, line2.getX() + 1, line2.getCentreY(), Palette::focusIndicator, 24));
    EXPECT_FALSE(test::pixelIs(picture, line1.getX() + 1, line1.getCentreY(), Palette::focusIndicator, 24));
    EXPECT_EQ(field.getLine2Editor().getHighlightedRegion().getLength(),
              field.getLine2Editor().getTotalNumChars());

    // On to the list, then to the confirm button: each in turn has the ring, the others not.
    press(tabKey);
    const auto* shownList = list();
    ASSERT_NE(shownList, nullptr);
    auto listPicture = test::paintToImage(*dialog);
    const auto listArea = shownList->getBounds();
    EXPECT_TRUE(
        test::pixelIs(listPicture, listArea.getX() + 1, listArea.getCentreY(), Palette::focusIndicator, 24));
    EXPECT_FALSE(
        test::pixelIs(listPicture, line2.getX() + 1, line2.getCentreY(), Palette::focusIndicator, 24));
    press(tabKey);
    ASSERT_EQ(focusedPart(*dialog), Part::confirm);
    const auto buttonPicture = test::paintToImage(*dialog);
    const auto button = dialog->getConfirmButton().getBounds();
    EXPECT_TRUE(
        test::pixelIs(buttonPicture, button.getX() + 1, button.getCentreY(), Palette::focusIndicator, 24));
    EXPECT_FALSE(test::pixelIs(buttonPicture, listArea.getX() + 1, listArea.getCentreY(),
                               Palette::focusIndicator, 24));
}

} // namespace
} // namespace kvex::sevo::ui
