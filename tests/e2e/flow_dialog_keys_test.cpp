// The preset dialogs driven by the keyboard as a user drives them: whatever is typed as a dialog
// opens goes where the dialog put the focus, Tab moves from line 1 to line 2 of a name, and Return
// answers with the dialog's confirm button, whatever part was clicked last. No button of a dialog is
// clicked. Each flow ends with what the amplifier received, and runs against an amplifier that
// reports each change back and against one that only acknowledges the commands.
#include "support/FlowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* family = "kestrin-qz";
constexpr const char* stompNode = "stomp";
constexpr const char* driveParameter = "drive";
// The chooser's rows.
constexpr int chooserRowHeight = 62;

// The part of `tree` that has the keyboard focus, by its name or else its text ("" when no part there
// has it).
std::string focusedName(const nlohmann::json& tree)
{
    const auto focused =
        findShowing(tree, [](const nlohmann::json& node) { return node.value("focused", false); });
    if (focused.empty())
        return {};
    return focused.front().value("name", focused.front().value("text", std::string("(unnamed)")));
}

class FlowDialogKeysTest : public FlowTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        for (int slot = 1; slot <= 4; ++slot)
            seed.setPreset(0, slot, ownPreset(family, 1, "MINE " + std::to_string(slot)));
        seed.fillEmptySlots(0, family);
        seed.device(0)["replies"] = GetParam();
        start({"0x37"});
    }

    // Waits for the dialog and for the focus inside it on the part named `part`.
    nlohmann::json waitForDialogFocusedOn(const std::string& className, const std::string& part)
    {
        nlohmann::json dialog;
        EXPECT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto dialogs = findShowing(
                    dump["window"], [&](const nlohmann::json& node)
                    { return node.value("class", std::string()).find(className) != std::string::npos; });
                if (dialogs.empty())
                    return false;
                dialog = dialogs.front();
                return focusedName(dialog) == part;
            }))
            << className << " never showed with the focus on " << part << "; it is on \""
            << focusedName(dialog) << "\", in the window on "
            << [this]
        {
            const auto focused = findShowing(run->dump()["window"], [](const nlohmann::json& node)
                                             { return node.value("focused", false); });
            return focused.empty() ? std::string("nothing") : focused.front().value("class", std::string());
        }();
        return dialog;
    }
};

TEST_P(FlowDialogKeysTest, RenameTakesTheLettersTypedAsItOpensAndReturnSavesThem)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(0);
    ASSERT_FALSE(HasFatalFailure());
    pressKeys({"ctrl+r"});
    // Typed straight on: no click into the field first.
    waitForDialog("RenameDialogComponent");
    typeText("QUIET");
    pressKeys({"Return"});
    EXPECT_TRUE(waitForSlotName(1, padded("QUIET")))
        << nlohmann::json(slotNames(simDevice(run->dump()))).dump();
    EXPECT_TRUE(waitForNoDialog());
    EXPECT_EQ(slotNames(simDevice(run->dump())).at(1), padded("MINE 2"));
    quitEditor();
}

TEST_P(FlowDialogKeysTest, SaveAsTakesBothLinesByTabAndReturnSavesThem)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(2);
    ASSERT_FALSE(HasFatalFailure());
    typeIntoKnobUntilHeld(stompNode, driveParameter, "7", 0.7);
    ASSERT_FALSE(HasFatalFailure());

    // The Save menu's second entry, chosen by the keyboard.
    click(waitForTitled("Save"));
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return !findShowingAnywhere(dump, "PopupMenu").empty(); }));
    pressKeys({"Down", "Down", "Return"});
    waitForDialogFocusedOn("SaveAsDialogComponent", "line1_field");
    typeText("DEEP");
    pressKeys({"Tab"});
    typeText("DRIVE");
    // The loaded slot is the one chosen: it takes the name and the edit.
    pressKeys({"Return"});
    EXPECT_TRUE(waitForSlotName(3, "DEEP    DRIVE   "))
        << nlohmann::json(slotNames(simDevice(run->dump()))).dump();
    EXPECT_TRUE(waitForNoDialog());
    EXPECT_TRUE(near(nodeParameter(slotPreset(3), stompNode, driveParameter), 0.7))
        << "the edit went with it";
    quitEditor();
}

TEST_P(FlowDialogKeysTest, TheChoosersRowClickedIsTheAmplifierReturnKeeps)
{
    ASSERT_FALSE(HasFatalFailure());
    // A new preset: Return takes the name and the next empty slot as offered.
    click(waitForTitled("New Preset"));
    waitForDialog("SaveAsDialogComponent");
    pressKeys({"Return"});
    ASSERT_TRUE(
        waitForDevice([](const nlohmann::json& device) { return device.value("currentSlot", 0) == 5; }))
        << "the new preset did not go into slot 5";

    // Its amplifier: a row clicked puts that model on the amplifier at once; Return is "Done".
    const auto chooser = waitForDialog("ChangeEffectDialogComponent");
    const auto lists =
        findShowing(chooser, [](const nlohmann::json& node)
                    { return node.value("class", std::string()).find("ListView") != std::string::npos; });
    ASSERT_FALSE(lists.empty());
    const auto before = presetNode(currentPresetOf(run->dump()), "amp")->value("CorvaneId", std::string());
    const auto row = listRow(lists.front(), 1, chooserRowHeight);
    ASSERT_TRUE(row.has_value());
    click(*row);
    std::string tried;
    ASSERT_TRUE(run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            tried = presetNode(currentPresetOf(dump), "amp")->value("CorvaneId", std::string());
            return !tried.empty() && tried != before;
        }))
        << "the click put no other amplifier on";
    pressKeys({"Return"});
    EXPECT_TRUE(waitForNoDialog()) << "Return did not end the chooser";
    const auto dump = run->dump();
    EXPECT_EQ(presetNode(currentPresetOf(dump), "amp")->value("CorvaneId", std::string()), tried);
    EXPECT_EQ(simDevice(dump).value("currentSlot", 0), 5);
    quitEditor();
}

TEST_P(FlowDialogKeysTest, ReturnAtTheUnsavedChangesQuestionSavesThePresetAndGoesOn)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(1);
    ASSERT_FALSE(HasFatalFailure());
    typeIntoKnobUntilHeld(stompNode, driveParameter, "7", 0.7);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(near(nodeParameter(slotPreset(2), stompNode, driveParameter), 0.7)) << "saved before asked";

    // Out of the detail view, where the bank rows show; the factory bank while the edit is unsaved
    // asks first.
    click(waitForTitled("Back", "DrawableButton"));
    click(waitForTitled("Factory Presets", "DeviceListItem"));
    waitForDialog("DialogComponent", [](const nlohmann::json& dialog)
                  { return partWithText(dialog, "UNSAVED CHANGES").has_value(); });
    ASSERT_FALSE(HasFailure());
    pressKeys({"Return"});
    // "Yes": the slot keeps the edit, then the factory bank auditions its first preset.
    const auto factoryName = catalogPreset(family, 1)["info"]["displayName"].get<std::string>();
    EXPECT_TRUE(waitForDevice(
        [&](const nlohmann::json& device)
        {
            return device.value("auditioning", false) &&
                   presetDocumentName(device.value("currentPreset", std::string())) == factoryName;
        }))
        << "the factory bank was not chosen after the answer";
    EXPECT_TRUE(waitForNoDialog());
    const auto saved = slotPreset(2);
    EXPECT_TRUE(near(nodeParameter(saved, stompNode, driveParameter), 0.7)) << "the edit was not saved";
    EXPECT_EQ(presetDocumentName(saved.dump()), padded("MINE 2"));
    quitEditor();
}

INSTANTIATE_TEST_SUITE_P(Replies, FlowDialogKeysTest, testing::Values("reports", "acknowledgements"),
                         [](const auto& test) { return std::string(test.param); });

} // namespace
