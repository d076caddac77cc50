/*
 * Checks the dialog panel through its setters: where each part lands, which keys its buttons
 * answer, which result ends it, and what it lets past while modal. Layout tests build a bare
 * dialog and read its bounds. Tests of results wrap the dialog in ShownDialog, which puts it in a
 * window of its own and in modal state; they then trigger a button or an input and pump messages
 * until the modal callback has stored the result. Links go to a recording launcher, so no browser
 * is started.
 */
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"

#include "application/assets/AssetCatalog.h"
#include "application/platform/UrlLauncher.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::pixelIs;
using test::pumpUntil;

// Used to ask the buttons for their registered shortcuts; these tests do not send the keys
// themselves.
const juce::KeyPress escape(juce::KeyPress::escapeKey);
const juce::KeyPress returnKey(juce::KeyPress::returnKey);

class RecordingLauncher : public UrlLauncher
{
public:
    // Reports success without opening anything. The completion is never called, so a test must not
    // wait for it.
    bool open(const std::string& url, Completion) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// A dialog in modal state inside a window of its own, as the backdrop holds it; records the result.
class ShownDialog
{
public:
    explicit ShownDialog(std::shared_ptr<DialogComponent> shown)
        : dialog(std::move(shown))
    {
        window.setSize(800, 600);
        window.addAndMakeVisible(*dialog);
        window.addAndMakeVisible(other);
        // Ends at 100, 100 while the dialog starts at 200, 150, so a click on it is outside the
        // dialog.
        other.setBounds(0, 0, 100, 100);
        dialog->setTopLeftPosition(200, 150);
        window.addToDesktop(0);
        window.setVisible(true);
        // Comes after the window is on the desktop and visible, because the dialog is to take the
        // focus. The last argument keeps JUCE from deleting the dialog on dismissal, since the
        // shared pointer owns it.
        dialog->enterModalState(true, juce::ModalCallbackFunction::create([this](int r) { result = r; }),
                                false);
    }

    ~ShownDialog()
    {
        // A dialog that is still modal, as after an input that did nothing, is ended here. The
        // callback writes to this object, so it has to be delivered by the pump before the members
        // go.
        if (dialog->isCurrentlyModal(false))
            dialog->exitModalState(0);
        test::pumpPending();
        // The caller may hold the dialog longer than this window lives, so it leaves the window
        // first.
        window.removeChildComponent(dialog.get());
    }

    // Waits for the result to arrive. Ending a modal state calls back through the message loop, so
    // reading result right after a click would be too early.
    bool ended()
    {
        return pumpUntil([this] { return result.has_value(); });
    }

    std::shared_ptr<DialogComponent> dialog;
    juce::Component window;
    juce::Component other;
    std::optional<int> result;
};

TEST(DialogComponent, StartsAsAnEmptyFixedSizePanelOffTheDesktop)
{
    DialogComponent dialog;
    EXPECT_EQ(dialog.getWidth(), 412);
    EXPECT_EQ(dialog.getHeight(), 261);
    EXPECT_FALSE(dialog.isOnDesktop());
    EXPECT_FALSE(dialog.isOpaque());
    EXPECT_EQ(dialog.dismissFlags(), 0);
    // The getters work before any setter has run: the parts exist from the start and are only
    // hidden.
    EXPECT_FALSE(dialog.getConfirmButton().isVisible());
    EXPECT_FALSE(dialog.getSecondaryButton().isVisible());
    EXPECT_FALSE(dialog.getTitleLabel().isVisible());

    dialog.sendLookAndFeelChange();
    EXPECT_EQ(dialog.getBounds().getWidth(), 412) << "the alert window's own layout does not run";
    EXPECT_EQ(dialog.getBounds().getHeight(), 261);
}

TEST(DialogComponent, BuildingOneOpensNoWindowOfItsOwn)
{
    // Each native window built and closed again costs display-server round trips on the message
    // thread, and a top-level window is watched for focus changes from then on.
    const auto windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    // Counted before the dialog is built, so components left on the desktop by others do not
    // matter; only a change fails.
    const auto desktopBefore = juce::Desktop::getInstance().getNumComponents();
    DialogComponent dialog;
    // The setters are part of the check: adding a title or a button must not open a window either.
    dialog.setTitle("Title", true);
    dialog.setConfirmButton("OK", false);
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), windowsBefore);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore);
}

TEST(DialogComponent, ButtonsAloneAreCentredAndPairedAroundTheMiddle)
{
    struct Case
    {
        bool confirm;
        bool secondary;
        int confirmX;
        int secondaryX;
    };
    // A button is 135 wide, so alone it starts 67 left of the middle, at 139. As a pair, the
    // secondary one spans 48 to 183 and the confirm one starts at 229, which leaves 23 on either
    // side of the middle at 206. The 0 stands for a button that is not set and is not compared.
    for (const auto& c : std::vector<Case>{{true, false, 412 / 2 - 67, 0},
                                           {false, true, 0, 412 / 2 - 67},
                                           {true, true, 412 / 2 + 23, 412 / 2 - 158}})
    {
        DialogComponent dialog;
        if (c.secondary)
            dialog.setSecondaryButton("Cancel", DialogResult::secondary);
        if (c.confirm)
            dialog.setConfirmButton("OK", false);
        // Panel height less the bottom margin and the button height: 192.
        const int top = 261 - 25 - 44;
        if (c.confirm)
        {
            EXPECT_EQ(dialog.getConfirmButton().getBounds(), juce::Rectangle<int>(c.confirmX, top, 135, 44));
        }
        if (c.secondary)
        {
            EXPECT_EQ(dialog.getSecondaryButton().getBounds(),
                      juce::Rectangle<int>(c.secondaryX, top, 135, 44));
        }

        // Changing the margin has to move buttons that are already placed: from 192 up to 177.
        dialog.setButtonBottomMargin(40);
        auto& button = c.confirm ? dialog.getConfirmButton() : dialog.getSecondaryButton();
        EXPECT_EQ(button.getY(), 261 - 40 - 44);
    }
}

TEST(DialogComponent, EscapeAndReturnFollowTheSetters)
{
    AssetCatalog assets;
    struct Case
    {
        const char* what;
        std::function<void(DialogComponent&)> build;
        // The button that answers Escape and Return (null: none), and the result its click gives.
        std::function<juce::Button*(DialogComponent&)> escapeButton;
        std::function<juce::Button*(DialogComponent&)> returnButton;
        int escapeResult;
    };
    const auto confirm = [](DialogComponent& d) -> juce::Button*
    {
        return &d.getConfirmButton();
    };
    const auto secondary = [](DialogComponent& d) -> juce::Button*
    {
        return &d.getSecondaryButton();
    };
    const auto close = [](DialogComponent& d) -> juce::Button*
    {
        return &d.getCloseButton();
    };
    const auto none = [](DialogComponent&) -> juce::Button*
    {
        return nullptr;
    };
    // Return belongs to the confirm button whenever there is one. Escape goes to a secondary or
    // close button that gives 100, or to the confirm button when noEscape is false; a button that
    // gives 102 answers neither key. Where no button answers Escape, the result of 0 is not used.
    const std::vector<Case> cases{
        {"confirm only", [](DialogComponent& d) { d.setConfirmButton("OK", false); }, confirm, confirm, 101},
        {"confirm, noEscape", [](DialogComponent& d) { d.setConfirmButton("OK", true); }, none, confirm, 0},
        {"secondary 100 and confirm noEscape",
         [](DialogComponent& d)
         {
             d.setSecondaryButton("Cancel", 100);
             d.setConfirmButton("OK", true);
         },
         secondary, confirm, 100},
        {"secondary 102", [](DialogComponent& d) { d.setSecondaryButton("No", 102); }, none, none, 0},
        {"close icon 100",
         [&assets](DialogComponent& d)
         {
             d.setCloseButton(assets, 100, 4, 4);
             d.setConfirmButton("OK", true);
         },
         close, confirm, 100},
        {"close icon 102", [&assets](DialogComponent& d) { d.setCloseButton(assets, 102, 4, 4); }, none, none,
         0},
    };
    for (const auto& c : cases)
    {
        auto dialog = std::make_shared<DialogComponent>();
        c.build(*dialog);
        // All three buttons are asked, hidden ones too, so a shortcut registered on the wrong
        // button fails as well as a missing one.
        for (auto* button : {static_cast<juce::Button*>(&dialog->getConfirmButton()),
                             static_cast<juce::Button*>(&dialog->getSecondaryButton()),
                             static_cast<juce::Button*>(&dialog->getCloseButton())})
        {
            EXPECT_EQ(button->isRegisteredForShortcut(escape), button == c.escapeButton(*dialog)) << c.what;
            EXPECT_EQ(button->isRegisteredForShortcut(returnKey), button == c.returnButton(*dialog))
                << c.what;
        }
        // Clicks the button that holds the Escape shortcut and checks its result. Cases without
        // such a button are not shown at all.
        if (auto* button = c.escapeButton(*dialog))
        {
            ShownDialog shown(dialog);
            // The click is only queued here and happens while ended pumps messages.
            button->triggerClick();
            ASSERT_TRUE(shown.ended()) << c.what;
            EXPECT_EQ(*shown.result, c.escapeResult) << c.what;
        }
    }
}

TEST(DialogComponent, EachButtonEndsWithItsResult)
{
    AssetCatalog assets;
    struct Case
    {
        const char* what;
        std::function<juce::Button&(DialogComponent&)> button;
        int expected;
    };
    const std::vector<Case> cases{
        {"confirm", [](DialogComponent& d) -> juce::Button& { return d.getConfirmButton(); }, 101},
        {"secondary", [](DialogComponent& d) -> juce::Button& { return d.getSecondaryButton(); }, 100},
        {"close icon", [](DialogComponent& d) -> juce::Button& { return d.getCloseButton(); }, 102},
    };
    // A new dialog for each case, as a click ends its modal state. All three buttons are set each
    // time, so a result taken from a neighbour would show.
    for (const auto& c : cases)
    {
        auto dialog = std::make_shared<DialogComponent>();
        dialog->setCloseButton(assets, 102, 10, 6);
        dialog->setSecondaryButton("Cancel", 100);
        // The setter takes no result: the confirm button gives 101 by itself, while the other two
        // are told theirs.
        dialog->setConfirmButton("OK", true);
        // The last two arguments of setCloseButton are the distances from the top and from the
        // right edge: y is 10 and x is 412 - 6 - 44 = 362.
        EXPECT_EQ(dialog->getCloseButton().getBounds(), juce::Rectangle<int>(412 - 6 - 44, 10, 44, 44));
        EXPECT_EQ(dialog->getCloseButton().getTooltip(), "Cancel");
        // The button carries its result as its command id, so a mismatch shows here before
        // anything is clicked.
        EXPECT_EQ(c.button(*dialog).getCommandID(), c.expected) << c.what;
        ShownDialog shown(dialog);
        c.button(*dialog).triggerClick();
        ASSERT_TRUE(shown.ended()) << c.what;
        EXPECT_EQ(*shown.result, c.expected) << c.what;
    }
}

TEST(DialogComponent, SelfDismissingDialogEndsOnAnyInput)
{
    struct Case
    {
        const char* what;
        std::function<void(ShownDialog&)> input;
    };
    const std::vector<Case> cases{
        {"click on the dialog",
         [](ShownDialog& s)
         {
             // Handed straight to the dialog, with no mouse source involved; 30, 30 is a point
             // inside it.
             s.dialog->mouseDown(test::mouseEvent(*s.dialog, {30.0f, 30.0f},
                                                  juce::ModifierKeys::leftButtonModifier, s.dialog.get(),
                                                  juce::Time::getCurrentTime()));
         }},
        {"key",
         [](ShownDialog& s)
         {
             // False means that the key is not used up, even when it dismisses the dialog.
             EXPECT_FALSE(s.dialog->keyPressed(juce::KeyPress('x'))) << "travels on";
         }},
        {"click outside",
         [](ShownDialog& s)
         {
             // The dialog is modal, so JUCE keeps this click from the other component and tells
             // the dialog of the attempt instead.
             ASSERT_TRUE(test::sendMouse(s.other, {10.0f, 10.0f}, juce::ModifierKeys::leftButtonModifier));
             ASSERT_TRUE(test::sendMouse(s.other, {10.0f, 10.0f}, juce::ModifierKeys()));
         }},
    };
    // The run without the flag proves that the flag is what ends the dialog, and not the input by
    // itself.
    for (const bool flagged : {true, false})
    {
        for (const auto& c : cases)
        {
            auto dialog = std::make_shared<DialogComponent>();
            dialog->setDismissFlags(flagged ? DismissFlag::anyInput | DismissFlag::preset
                                            : DismissFlag::preset);
            ShownDialog shown(dialog);
            c.input(shown);
            // Without this, the unflagged run would check before a late dismissal could arrive and
            // would pass for the wrong reason.
            test::pumpPending();
            if (flagged)
            {
                ASSERT_TRUE(shown.ended()) << c.what;
                // Dismissal by input gives the same 100 as a cancelling secondary button.
                EXPECT_EQ(*shown.result, 100) << c.what;
            }
            else
            {
                EXPECT_FALSE(shown.result.has_value()) << c.what << ": nothing happens without flag 8";
                EXPECT_TRUE(dialog->isCurrentlyModal(false)) << c.what;
            }
        }
    }
}

TEST(DialogComponent, OnlyTheMainWindowItselfGetsEventsPastTheDialog)
{
    DialogComponent dialog;
    juce::Component window;
    juce::Component inside;
    // Neither component is a child of the other and both are plain, so only the ids tell them
    // apart.
    window.setComponentID("MainWindow");
    inside.setComponentID("presetList");
    EXPECT_TRUE(dialog.canModalEventBeSentToComponent(&window));
    EXPECT_FALSE(dialog.canModalEventBeSentToComponent(&inside));
    EXPECT_FALSE(dialog.canModalEventBeSentToComponent(nullptr));
}

TEST(DialogComponent, PartsAppearWhereTheirSettersPutThem)
{
    DialogComponent dialog;
    dialog.setTitle("Save Preset", true);
    EXPECT_TRUE(dialog.getTitleLabel().isVisible());
    EXPECT_EQ(dialog.getTitleLabel().getBounds(), juce::Rectangle<int>(0, 20, 412, 20));
    EXPECT_TRUE(static_cast<bool>(dialog.getProperties()["hasHeader"]));
    EXPECT_TRUE(static_cast<bool>(dialog.getProperties()["hasHeaderRounded"]));

    DialogComponent square;
    square.setTitle("Plain", false);
    // The property has to be absent, not merely false.
    EXPECT_FALSE(square.getProperties().contains("hasHeaderRounded"));

    dialog.setHeading("Overwrite preset?", 60, 22.0f);
    // Full width, and 44 high for a font height of 22.
    EXPECT_EQ(dialog.getHeadingLabel().getBounds(), juce::Rectangle<int>(0, 60, 412, 44));
    EXPECT_EQ(dialog.getHeadingLabel().getText(), "Overwrite preset?");
    dialog.setMessage("The slot holds a preset.", 110, 14.0f, 40);
    // Inset by 20 on both sides: 412 - 40 = 372. The height is the 40 passed in.
    EXPECT_EQ(dialog.getMessage().getBounds(), juce::Rectangle<int>(20, 110, 372, 40));
    EXPECT_EQ(dialog.getMessage().getText().getText(), "The slot holds a preset.");
    auto icon = std::make_unique<juce::DrawableRectangle>();
    dialog.setIcon(std::move(icon), 30, 48);
    // Centred on the middle at 206: half of 48 to the left gives 182.
    EXPECT_EQ(dialog.getIcon().getBounds(), juce::Rectangle<int>(206 - 24, 30, 48, 48));

    dialog.setSecondaryButton("Cancel", 100);
    dialog.setConfirmButton("Overwrite", false);
    const auto picture = test::paintToImage(dialog);
    test::savePng(picture, juce::File("/tmp/lists-dialog.png"));
    const auto confirm = dialog.getConfirmButton().getBounds();
    // Read 10 pixels in from the button's left edge at half its height, on the fill and beside the
    // caption. The tolerance of 12 leaves room for shading.
    EXPECT_TRUE(pixelIs(picture, confirm.getX() + 10, confirm.getCentreY(), juce::Colour(0xff28925e), 12))
        << "the confirm button's green";
}

TEST(DialogComponent, LinkOpensExactlyItsAddressThroughTheLauncher)
{
    auto launcher = std::make_shared<RecordingLauncher>();
    DialogComponent dialog;
    // The space, the semicolon and the $( ) would be changed by escaping or split by a shell, so
    // they show whether the address arrives exactly as it was set.
    const std::string url = "https://support.example.test/SevoSupport?q=a b;$(id)";
    dialog.setLink("Get help", url, 180, 14.0f, launcher);
    auto& link = dialog.getLink();
    EXPECT_TRUE(link.isVisible());
    EXPECT_EQ(link.getY(), 180);
    EXPECT_EQ(link.getX() + link.getWidth() / 2, 206) << "centred";
    EXPECT_EQ(link.getURL().toString(false), "") << "JUCE's own launcher is never given the address";
    link.triggerClick();
    // The click is delivered through the message loop. Comparing the whole list below also proves
    // that the address was opened only once.
    ASSERT_TRUE(pumpUntil([&] { return !launcher->opened.empty(); }));
    EXPECT_EQ(launcher->opened, std::vector<std::string>{url});

    DialogComponent unset;
    auto unsetLauncher = std::make_shared<RecordingLauncher>();
    unset.setLink("Get help", "", 180, 14.0f, unsetLauncher);
    unset.getLink().triggerClick();
    // Lets the queued click happen first; an empty list before that would prove nothing.
    test::pumpPending();
    EXPECT_TRUE(unsetLauncher->opened.empty()) << "no site configured: nothing opened";
}

} // namespace
} // namespace kvex::sevo::ui
