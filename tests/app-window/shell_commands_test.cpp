/*
 * Drives ShellCommands through a fake dialog layer and a context of callbacks, then checks what
 * each command reached. The fixture's callbacks read its fields when they are called and append to
 * its lists, so a test sets inputs such as image, waiting or failStart, performs a command and
 * compares the lists. The window tests need the JUCE message loop as well: ending a modal state
 * only posts the completion that destroys the window, so they pump messages before looking at the
 * result.
 */
#include "application/ui/shell/ShellCommands.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace kvex::sevo::ui;

namespace
{

// Answers inside the call itself, so a command that opens a dialog has finished by the time
// perform returns and no message loop is needed.
class FakeDialogs : public NativeDialogs
{
public:
    void chooseFileToSave(const juce::String&, const juce::String&, FileCallback done) override { done({}); }
    // Title and pattern are joined with one space, so a test compares a single string such as
    // "Select a firmware file... *.bin".
    void chooseFileToOpen(const juce::String& title, const juce::String& pattern, FileCallback done) override
    {
        openTitles.push_back(title + " " + pattern);
        done(answer);
    }
    void showMessageBox(const juce::String& title, const juce::String& message) override
    {
        boxes.push_back({title, message});
    }

    // Stays an empty File until a test sets it, which plays the user cancelling the dialog.
    juce::File answer;
    std::vector<juce::String> openTitles;
    std::vector<std::pair<juce::String, juce::String>> boxes;
};

class ShellCommandsTest : public testing::Test
{
protected:
    // The callbacks capture the fixture by pointer, so the ShellCommands built from this context
    // must be destroyed before the fixture is. A test adds to or replaces callbacks before moving
    // the context on.
    ShellCommands::Context context()
    {
        ShellCommands::Context c;
        c.conditions = [this]
        {
            return conditions;
        };
        c.runCommand = [this](CommandID id)
        {
            handedOver.push_back(id);
        };
        c.presetDocument = []
        {
            return std::string("{}");
        };
        c.showError = [this](const juce::String& title, const juce::String& message)
        {
            errors.push_back({title, message});
        };
        c.builtInFirmware = [this]
        {
            return ShellCommands::BuiltInImage{image, waiting};
        };
        c.multipleUpdateDevices = [this]
        {
            ++multipleNotices;
        };
        // Throws before it records, so a failed start leaves the list untouched. Only the size is
        // kept, which makes the bytes of a test image irrelevant.
        c.updateFromData = [this](const std::vector<std::uint8_t>& data)
        {
            if (failStart)
                throw std::runtime_error("device busy");
            started.push_back(data.size());
        };
        // Keeps the file name without its folder, and fails in the same way as the start from
        // data, with another text so that the two can be told apart.
        c.updateFromFile = [this](const juce::File& file)
        {
            if (failStart)
                throw std::runtime_error("bad file");
            files.push_back(file.getFileName());
        };
        c.track = [this](const std::string& name, const nlohmann::json& properties)
        {
            events.push_back({name, properties});
        };
        // A fixed point that the About test expects to get back unchanged.
        c.screenCentre = []
        {
            return juce::Point<int>(400, 300);
        };
        return c;
    }

    CommandConditions conditions;
    // Empty by default, which plays the amplifier whose firmware is not built in.
    std::vector<std::uint8_t> image;
    // One by default, so a test that only fills the image gets as far as starting the update.
    std::size_t waiting = 1;
    int multipleNotices = 0;
    // Makes both update callbacks throw.
    bool failStart = false;
    std::vector<CommandID> handedOver;
    std::vector<std::pair<juce::String, juce::String>> errors;
    std::vector<std::size_t> started;
    std::vector<juce::String> files;
    std::vector<std::pair<std::string, nlohmann::json>> events;
    FakeDialogs dialogs;
};

TEST_F(ShellCommandsTest, CommandsOutsideTheShellGoToTheOwnerAndUnknownIdsAreRefused)
{
    ShellCommands commands(dialogs, context());
    EXPECT_TRUE(commands.perform(undo));
    EXPECT_TRUE(commands.perform(connectAmp));
    // An unknown id gives false and is not handed to the owner either, as the list compared next
    // shows.
    EXPECT_FALSE(commands.perform(999));
    EXPECT_EQ(handedOver, (std::vector<CommandID>{undo, connectAmp}));
}

TEST_F(ShellCommandsTest, InfosFollowTheConditionsWhenAsked)
{
    ShellCommands commands(dialogs, context());
    juce::ApplicationCommandInfo info(disconnectAmp);
    commands.getCommandInfo(disconnectAmp, info);
    EXPECT_NE(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
    // Changed after the commands object was made: the second query must see it, which fails if the
    // conditions were read only once at construction.
    conditions.connected = true;
    // A new info, so the disabled flag set by the first query cannot carry over.
    juce::ApplicationCommandInfo again(disconnectAmp);
    commands.getCommandInfo(disconnectAmp, again);
    EXPECT_EQ(again.flags & juce::ApplicationCommandInfo::isDisabled, 0);
}

struct NothingToWriteCase
{
    const char* label;
    std::size_t waiting;
    // The expected titles in order; an empty list means that no error is shown.
    std::vector<juce::String> errorTitles;
    int multipleNotices;
};

// Only the one amplifier's missing image is "No Firmware Available"; several waiting get the
// root view's notice of several, none (gone since the offer) nothing at all.
TEST_F(ShellCommandsTest, UpdateWithNothingToWriteTellsWhy)
{
    // The image stays empty in each row and only the number waiting differs: 1 gives the error, 2
    // and 3 give one notice each, 0 gives neither.
    const std::vector<NothingToWriteCase> cases{
        {"one without its image", 1, {"No Firmware Available"}, 0},
        {"two", 2, {}, 1},
        {"three", 3, {}, 1},
        {"none", 0, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        waiting = c.waiting;
        // Only what a row may fill is reset. Events, started updates and native boxes must stay
        // empty through all the rows, so they are left to add up.
        errors.clear();
        multipleNotices = 0;
        ShellCommands commands(dialogs, context());
        commands.perform(updateFirmware);
        std::vector<juce::String> titles;
        for (const auto& error : errors)
            titles.push_back(error.first);
        EXPECT_EQ(titles, c.errorTitles);
        EXPECT_EQ(multipleNotices, c.multipleNotices);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(started.empty());
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

TEST_F(ShellCommandsTest, UpdateFromTheBuiltInImageReportsItsStart)
{
    image.assign(1024, 0x5a);
    ShellCommands commands(dialogs, context());
    commands.perform(updateFirmware);
    EXPECT_EQ(started, std::vector<std::size_t>{1024});
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().first, "Firmware Update Started");
    // The context supplies no version, so this text comes from the code under test and has to be
    // changed here along with it.
    EXPECT_EQ(events.front().second, (nlohmann::json{{"firmware_version", "2.0.6"}}));
}

TEST_F(ShellCommandsTest, AnUpdateThatCannotStartIsReportedAndShownInANativeBox)
{
    image.assign(16, 1);
    failStart = true;
    ShellCommands commands(dialogs, context());
    commands.perform(updateFirmware);
    // A start that succeeds gives one event, a start that throws gives two, and the failure is the
    // last of them.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back().first, "Firmware Update Failed");
    // The message property is the exception's own text, while the box below puts the same text
    // after a blank line.
    EXPECT_EQ(events.back().second,
              (nlohmann::json{{"firmware_version", "2.0.6"}, {"message", "device busy"}}));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.front().first, "Update Failed");
    EXPECT_EQ(dialogs.boxes.front().second, "Could not start the firmware upate process!\n\ndevice busy");
    // A failed start goes to the native box and not through showError, unlike a missing image.
    EXPECT_TRUE(errors.empty());
}

TEST_F(ShellCommandsTest, BrowsingForFirmwareStartsFromTheChosenFile)
{
    ShellCommands commands(dialogs, context());
    commands.perform(browseFirmware);
    // The dialog was opened once even though its empty answer leads to no update.
    EXPECT_EQ(dialogs.openTitles, std::vector<juce::String>{"Select a firmware file... *.bin"});
    EXPECT_TRUE(files.empty());

    // The file need not exist, as the callback only takes its name.
    dialogs.answer = juce::File("/tmp/image.bin");
    commands.perform(browseFirmware);
    EXPECT_EQ(files, std::vector<juce::String>{"image.bin"});

    // The chosen file is still set, so this third run gets to the callback and throws there. A
    // single box at the end also shows that the first two runs put up none.
    failStart = true;
    commands.perform(browseFirmware);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.front().second, "Could not start the firmware upate process!\n\nbad file");
}

TEST_F(ShellCommandsTest, AboutOpensModallyAtTheRootViewsCentreAndClosingDestroysIt)
{
    auto c = context();
    juce::Point<int> centreAsked;
    c.makeAboutWindow = [&centreAsked](juce::Point<int> centre)
    {
        centreAsked = centre;
        // No title bar buttons and not added to the desktop, so the window can be made without a
        // native peer.
        auto window = std::make_unique<juce::DocumentWindow>("About", juce::Colours::black, 0, false);
        window->setSize(100, 100);
        return window;
    };
    // The context is moved from here on and must not be used again; centreAsked is captured by
    // reference and stays readable.
    ShellCommands commands(dialogs, std::move(c));
    commands.perform(about);
    ASSERT_NE(commands.getAboutWindow(), nullptr);
    EXPECT_EQ(centreAsked, juce::Point<int>(400, 300));
    EXPECT_TRUE(commands.getAboutWindow()->isCurrentlyModal());

    // Only ends the modal state. The window is destroyed later by the posted completion, so the
    // test polls for null instead of checking at once.
    commands.getAboutWindow()->exitModalState(0);
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return commands.getAboutWindow() == nullptr; }));
}

TEST_F(ShellCommandsTest, TheLicenceWindowShowsTheNoticesWithoutAgreementButtons)
{
    ShellCommands commands(dialogs, context());
    commands.showLicences();
    auto* window = commands.getLicenceWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTitleLabel().getText(), "Licensing");
    EXPECT_TRUE(window->getTextLabel().getText().contains("GNU General Public License, version 3"));
    EXPECT_TRUE(window->getTextLabel().getText().contains("League Spartan"));
    EXPECT_FALSE(window->getAgreeButton().isVisible());
    // A height above zero shows that the text was laid out and not merely set.
    EXPECT_GT(window->getTextLabel().getHeight(), 0);

    window->exitModalState(0);
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return commands.getLicenceWindow() == nullptr; }));
}

// The windows as they come and go: a replaced window's completion (JUCE runs it after the window has
// gone) never closes its successor; the licence window opens over About and closes back to it.
class WindowSequenceTest : public ShellCommandsTest
{
protected:
    // The base fixture is complete before this body runs, so context() can be used, and its About
    // factory is filled in before the commands are made.
    WindowSequenceTest()
    {
        auto c = context();
        c.makeAboutWindow = [this](juce::Point<int>)
        {
            auto window = std::make_unique<juce::DocumentWindow>("About", juce::Colours::black, 0, false);
            window->setSize(100, 100);
            ++aboutsMade;
            return window;
        };
        commands = std::make_unique<ShellCommands>(dialogs, std::move(c));
    }

    // Lets every posted completion run.
    static void settle()
    {
        // The second pass picks up messages that callbacks run by the first may have posted.
        kvex::sevo::test::pumpPending();
        kvex::sevo::test::pumpPending();
    }

    int aboutsMade = 0;
    // Belongs to the derived fixture, so it is destroyed before the dialogs and the fields that
    // its callbacks point to.
    std::unique_ptr<ShellCommands> commands;
};

TEST_F(WindowSequenceTest, AnAboutWindowReplacedWhileModalLeavesItsSuccessorOpen)
{
    commands->showAbout();
    // A SafePointer turns null when its component is deleted, where a plain pointer would dangle.
    juce::Component::SafePointer<juce::Component> first(commands->getAboutWindow());
    commands->showAbout();
    // Checked before any message is pumped: replacing destroys the old window at once, and only
    // its completion is still to come.
    EXPECT_EQ(first, nullptr) << "the earlier window is destroyed";
    // The first window's completion runs here. If it closed whichever window is held now, the
    // second would be gone.
    settle();
    ASSERT_NE(commands->getAboutWindow(), nullptr) << "the new window survives the old one's completion";
    EXPECT_TRUE(commands->getAboutWindow()->isCurrentlyModal());
    EXPECT_EQ(aboutsMade, 2);

    // The same for the licence window, with About still open beneath it.
    commands->showLicences();
    juce::Component::SafePointer<juce::Component> licence(commands->getLicenceWindow());
    commands->showLicences();
    settle();
    ASSERT_NE(commands->getLicenceWindow(), nullptr);
    EXPECT_EQ(licence, nullptr);
    EXPECT_TRUE(commands->getLicenceWindow()->isCurrentlyModal());
}

TEST_F(WindowSequenceTest, TheLicenceWindowOpensOverAboutAndClosesBackToIt)
{
    commands->showAbout();
    commands->showLicences();
    // Kept to compare addresses later. The local name hides the about command id for the rest of
    // this test.
    auto* about = commands->getAboutWindow();
    auto* licence = commands->getLicenceWindow();
    ASSERT_NE(about, nullptr);
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), licence) << "the licence window on top";
    // About is still modal but no longer the top one, so it takes no input until the licence
    // window closes.
    EXPECT_TRUE(about->isCurrentlyBlockedByAnotherModalComponent());

    // Escape, as the licence window's key handling gets it.
    EXPECT_TRUE(licence->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return commands->getLicenceWindow() == nullptr; }));
    settle();
    // The same address as before: closing the licence window gives control back to the existing
    // About and makes no new one.
    ASSERT_EQ(commands->getAboutWindow(), about) << "About stays";
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), about);

    // About asked for again while the licence window is up: one window, the new About.
    commands->showLicences();
    commands->showAbout();
    settle();
    EXPECT_EQ(commands->getLicenceWindow(), nullptr);
    ASSERT_NE(commands->getAboutWindow(), nullptr);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), commands->getAboutWindow());
    // Exactly one modal component means that neither the replaced About nor the licence window is
    // left on the stack.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
}

} // namespace
