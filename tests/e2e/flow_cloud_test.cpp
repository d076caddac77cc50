// The cloud backups as a user meets them, signed in with an amplifier connected: a backup made under
// the name the user types, the list of backups and a backup's own page, a restore that puts the
// backed-up presets on the amplifier, a delete; and two faults from outside: the backup service
// refusing the upload, and a backup that fails its check on restore.
#include "support/Screen.h"
#include "support/SignedInFlowTest.h"

#include "app-support/BackupData.h"
#include "support/FakeBackupStore.h"

#include <cpprest/asyncrt_utils.h>
#include <cpprest/base_uri.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;
using kvex::test::FakeBackupStore;

namespace
{

constexpr const char* family = "kestrin-qz";
constexpr int presetCount = 60;
constexpr int backupRowHeight = 44;

constexpr const char* backupFailedText =
    "Something went wrong during the backup process. Please check your USB "
    "and internet connections and try again.";
constexpr const char* restoreFailedText =
    "Something went wrong during the restore process. Please check your "
    "USB and internet connections and try again.";

// The page's colours and geometry: the list page's button area (160 high at the bottom, the button
// 345 x 44 at x 169, y 58 in it) and the detail page's buttons above a 76-px gap, inside 168-px
// side insets.
const juce::Colour pageColour(0xff2b2f30);
const juce::Colour buttonAreaColour(0xff373a3b);
const juce::Colour greenButton(0xff27925e);
constexpr int buttonAreaHeight = 160;
constexpr int sideInset = 168;

// The requests that change what an amplifier holds.
const std::vector<std::string> writeKinds{"savePresetAs",   "saveCurrentPreset", "saveCurrentPresetTo",
                                          "renamePresetAt", "clearPreset",       "shiftPreset",
                                          "swapPreset",     "qASlotsSet"};

std::string local(std::uint64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof(text), "%Y-%m-%d %I:%M:%S %p", &parts);
    return text;
}

// A preset document with its chain's nodes in the order of their ids, as a document compares
// whatever order a writer put the nodes in; without the bypass states when `withoutBypass`.
nlohmann::json comparable(nlohmann::json document, bool withoutBypass)
{
    if (!document.is_object() || !document.contains("audioGraph"))
        return document;
    auto& nodes = document["audioGraph"]["nodes"];
    if (withoutBypass)
        for (auto& node : nodes)
            if (node.contains("dspUnitParameters") && node["dspUnitParameters"].contains("bypass"))
                node["dspUnitParameters"]["bypass"] = false;
    std::sort(nodes.begin(), nodes.end(),
              [](const nlohmann::json& a, const nlohmann::json& b)
              { return a.value("nodeId", std::string()) < b.value("nodeId", std::string()); });
    return document;
}

bool classHolds(const nlohmann::json& node, const std::string& className)
{
    return node.value("class", std::string()).find(className) != std::string::npos;
}

// The first showing component of the class, searched under `tree`.
std::optional<nlohmann::json> showingOfClass(const nlohmann::json& tree, const std::string& className)
{
    const auto found =
        findShowing(tree, [&](const nlohmann::json& node) { return classHolds(node, className); });
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// The texts of the showing labels under `tree`, in tree order.
std::vector<std::string> labelTexts(const nlohmann::json& tree)
{
    std::vector<std::string> texts;
    for (const auto& node :
         findShowing(tree, [](const nlohmann::json& part) { return classHolds(part, "Label"); }))
        texts.push_back(node.value("text", std::string()));
    return texts;
}

// 60 presets of the user's own, each a different factory preset under its own name (short enough
// for the first of the name's two lines of eight).
std::vector<std::string> ownPresets(const std::string& prefix, int firstFactory)
{
    std::vector<std::string> presets;
    for (int slot = 1; slot <= presetCount; ++slot)
        presets.push_back(ownPreset(family, firstFactory + slot - 1, prefix + " " + std::to_string(slot)));
    return presets;
}

// What a backup file of the family holds: the presets in slot order and the settings.
nlohmann::json backupContents(const std::string& contentsFamily, const std::vector<std::string>& presets,
                              const std::vector<int>& quickAccess)
{
    nlohmann::json contents;
    contents["family"] = contentsFamily;
    auto& list = contents["presets"] = nlohmann::json::array();
    for (const auto& preset : presets)
        list.push_back(nlohmann::json::parse(preset));
    contents["settings"] = {{"qa_slots", quickAccess}, {"usb_gain", 0.0}};
    return contents;
}

// The folder the editor keeps its temporary files in (TMPDIR while it lives), so a flow can see
// that a backup or restore leaves none behind.
class PrivateTemporaryFolder
{
public:
    PrivateTemporaryFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("sevo-e2e-tmp-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
        if (const char* previous = std::getenv("TMPDIR"))
            previous_ = previous;
        ::setenv("TMPDIR", path_.c_str(), 1);
    }

    ~PrivateTemporaryFolder()
    {
        if (previous_)
            ::setenv("TMPDIR", previous_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

    // Whether the editor has made its folder for backup and restore files here, so that finding
    // none of them in it means something.
    bool holdsEditorsFolder() const
    {
        std::error_code error;
        for (std::filesystem::directory_iterator it(path_, error), end; !error && it != end;
             it.increment(error))
            if (it->is_directory() && it->path().filename().string().rfind("sevo-backup-", 0) == 0)
                return true;
        return false;
    }

    // The backup and restore files ("temp_" and hex digits) anywhere below the folder.
    std::vector<std::string> backupFiles() const
    {
        std::vector<std::string> found;
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(path_, error), end; !error && it != end;
             it.increment(error))
            if (it->is_regular_file() && it->path().filename().string().rfind("temp_", 0) == 0)
                found.push_back(it->path().string());
        return found;
    }

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

class FlowCloudTest : public SignedInFlowTest
{
protected:
    FlowCloudTest()
    {
        seed.device(0)["quickAccess"] = {3, 5};
        const auto presets = ownPresets("OWN", 1);
        for (int slot = 1; slot <= presetCount; ++slot)
            seed.setPreset(0, slot, presets[static_cast<std::size_t>(slot - 1)]);
    }

    // A backup of the signed-in user as the service keeps it; its timestamp.
    std::uint64_t storeBackup(const std::string& title, const std::string& data,
                              const std::string& backupFamily = family)
    {
        return store.put(FakeBackupStore::Stored{userId, title, backupFamily, 0, data});
    }

    // Starts with the amplifier, signs in and opens the backup-and-restore page.
    void openBackupPage()
    {
        start({"0x37"});
        ASSERT_FALSE(HasFatalFailure());
        signInAndOpenBackupPage();
    }

    // From the editor as it is: the settings page, the sign-in, the backup-and-restore page.
    void signInAndOpenBackupPage()
    {
        openSettings();
        ASSERT_FALSE(HasFatalFailure());
        signIn();
        ASSERT_FALSE(HasFatalFailure());
        // The row takes clicks once the sign-in has reached the settings page.
        const auto row = waitForTitled("Backup and Restore", "SettingsRow");
        ASSERT_TRUE(waitForWindow(
            [](const nlohmann::json& dump)
            {
                const auto rows =
                    findShowing(dump["window"],
                                [](const nlohmann::json& node)
                                {
                                    return classHolds(node, "SettingsRow") &&
                                           node.value("infoTitle", std::string()) == "Backup and Restore";
                                });
                return !rows.empty() && !rows.front().value("disabled", false);
            }))
            << "the backup row stayed disabled";
        click(row);
        ASSERT_TRUE(panel().has_value()) << "the backup-and-restore page never showed";
    }

    // The showing backup-and-restore page, waited for.
    std::optional<nlohmann::json> panel()
    {
        std::optional<nlohmann::json> found;
        waitForWindow(
            [&](const nlohmann::json& dump)
            {
                found = showingOfClass(dump["window"], "BackupRestorePanel");
                return found.has_value();
            });
        return found;
    }

    // Waits until the list shows exactly these backup titles, top to bottom.
    bool waitForListTitles(const std::vector<std::string>& titles)
    {
        std::vector<std::string> shown;
        const bool matched = waitForWindow(
            [&](const nlohmann::json& dump)
            {
                shown.clear();
                for (const auto& row : findShowing(dump["window"], [](const nlohmann::json& node)
                                                   { return classHolds(node, "BackupItemRow"); }))
                    for (const auto& text : labelTexts(row))
                        shown.push_back(text);
                return shown == titles;
            });
        if (!matched)
        {
            std::string text;
            for (const auto& title : shown)
                text += "\"" + title + "\" ";
            ADD_FAILURE() << "the list shows " << (text.empty() ? "nothing" : text);
        }
        return matched;
    }

    // Clicks the list's row of the title and waits for the backup's page.
    void openBackup(int row, const std::string& title)
    {
        click(backupRow(row));
        ASSERT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto detail = showingOfClass(dump["window"], "RestoreDetail");
                return detail && partWithText(*detail, title).has_value();
            }))
            << "the page of \"" << title << "\" never showed";
    }

    // Row `row` of the backup list, waited for.
    Box backupRow(int row)
    {
        std::optional<Box> found;
        waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto owner = showingOfClass(dump["window"], "RestoreList");
                const auto list = owner ? showingOfClass(*owner, "ListView") : std::nullopt;
                found = list ? listRow(*list, row, backupRowHeight) : std::nullopt;
                return found.has_value();
            });
        EXPECT_TRUE(found.has_value()) << "row " << row << " of the backup list never showed";
        return found.value_or(Box{});
    }

    // Presses the page's button with the caption, then the button of the confirmation that follows.
    void pressAndConfirm(const std::string& pageButton, const std::string& confirmButton)
    {
        const auto page = panel();
        ASSERT_TRUE(page.has_value());
        press(*page, pageButton);
        ASSERT_FALSE(HasFatalFailure());
        std::optional<Box> button;
        ASSERT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto dialog = showingOfClass(dump["window"], "DialogComponent");
                button = dialog ? partWithText(*dialog, confirmButton) : std::nullopt;
                return button.has_value();
            }))
            << "no confirmation with \"" << confirmButton << "\"";
        click(*button);
    }

    // "CREATE A BACKUP", the name typed over the one offered, "Save".
    void backUpAs(const std::string& title)
    {
        const auto page = panel();
        ASSERT_TRUE(page.has_value());
        press(*page, "CREATE A BACKUP");
        ASSERT_FALSE(HasFatalFailure());
        nameBackupAndSave(title);
    }

    // In the backup dialog: the name typed over the one offered, then "Save".
    void nameBackupAndSave(const std::string& title)
    {
        const auto dialog = waitForDialog("BackupDialogComponent");
        ASSERT_FALSE(HasFatalFailure());
        const auto field = showingOfClass(dialog, "TextEditor");
        ASSERT_TRUE(field.has_value()) << "no name field in the backup dialog";
        click(boxOf(*field));
        pressKeys({"ctrl+a", "BackSpace"});
        typeText(title);
        ASSERT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto shown = showingOfClass(dump["window"], "BackupDialogComponent");
                return shown && partWithText(*shown, title).has_value();
            }))
            << "the name field never showed \"" << title << "\"";
        press(waitForDialog("BackupDialogComponent"), "Save");
    }

    // Waits until the amplifier's preset list shows a row of the name (the rows show names in
    // title case), choosing its bank first when another page is showing.
    bool waitForPresetRow(const std::string& name)
    {
        if (!boxWithTitle(run->dump(), "My Amp Presets", "ListView"))
            click(waitForTitled("My Amp Presets", "DeviceListItem"));
        return waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto lists =
                    findShowing(dump["window"],
                                [](const nlohmann::json& node) {
                                    return node.value("infoTitle", std::string()) == "My Amp Presets" &&
                                           classHolds(node, "ListView");
                                });
                if (lists.empty())
                    return false;
                const auto texts = labelTexts(lists.front());
                return std::find(texts.begin(), texts.end(), name) != texts.end();
            });
    }

    // The showing dialog whose message is `text`, waited for.
    nlohmann::json showingDialogSaying(const std::string& text)
    {
        nlohmann::json found = nlohmann::json::object();
        EXPECT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto dialog = showingOfClass(dump["window"], "DialogComponent");
                if (!dialog || !partWithText(*dialog, text))
                    return false;
                found = *dialog;
                return true;
            }))
            << "no dialog showing \"" << text << "\"";
        return found;
    }

    // The request counts of the amplifier's writes, by kind.
    std::map<std::string, int> writeCounts()
    {
        const auto device = simDevice(run->dump());
        std::map<std::string, int> counts;
        for (const auto& kind : writeKinds)
            counts[kind] =
                device.is_object() && device.contains("requests") ? device["requests"].value(kind, 0) : -1;
        return counts;
    }

    std::vector<nlohmann::json> slotDocuments()
    {
        std::vector<nlohmann::json> documents;
        const auto device = simDevice(run->dump());
        if (device.is_object() && device.contains("presets"))
            for (const auto& document : device["presets"])
                documents.push_back(nlohmann::json::parse(document.get<std::string>(), nullptr, false));
        return documents;
    }

    PrivateTemporaryFolder temporary;
    FakeBackupStore store{service.server()};
};

TEST_F(FlowCloudTest, ABackupUnderATypedNameHoldsTheAmplifiersPresets)
{
    openBackupPage();
    ASSERT_FALSE(HasFatalFailure());
    backUpAs("Before the gig");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForDialogShown("Backup Successful!").has_value()) << "no success notice";
    // The progress dialog has gone, and the notice goes by itself.
    EXPECT_TRUE(waitForNoDialog()) << "a dialog stayed up";

    const auto backups = store.backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups.front().title, "Before the gig");
    EXPECT_EQ(backups.front().productFamily, family);
    EXPECT_EQ(backups.front().userId, userId);
    const auto contents = kvex::test::decodeBackup(backups.front().data);
    EXPECT_EQ(contents.value("family", std::string()), family);
    const auto slots = slotDocuments();
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(presetCount));
    ASSERT_EQ(contents["presets"].size(), static_cast<std::size_t>(presetCount));
    // The editor keeps its presets without bypass states (the amplifier reports those for the
    // loaded preset on its own), so a backup holds every effect switched on.
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        EXPECT_EQ(comparable(contents["presets"][slot], false), comparable(slots[slot], true))
            << "slot " << slot + 1;
    EXPECT_EQ(contents["settings"]["qa_slots"], nlohmann::json::array({3, 5}));
    // The list follows: the new backup is in it.
    EXPECT_TRUE(waitForListTitles({"Before the gig"}));
    EXPECT_TRUE(temporary.holdsEditorsFolder());
    EXPECT_TRUE(temporary.backupFiles().empty());
    quitEditor();
}

// The question about unsaved edits before a backup, answered either way.
struct UnsavedAnswer
{
    const char* name;
    const char* button;
    // Whether the edit is saved into its slot, and so goes into the backup.
    bool saved;
};

void PrintTo(const UnsavedAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

class FlowCloudUnsavedEditsTest : public FlowCloudTest, public testing::WithParamInterface<UnsavedAnswer>
{
};

TEST_P(FlowCloudUnsavedEditsTest, TheBackupHoldsTheSlotAsTheAnswerLeftIt)
{
    start({"0x37"});
    ASSERT_FALSE(HasFatalFailure());
    const auto stored = currentGain().get<double>();
    turnTheGainUp(stored);
    ASSERT_FALSE(HasFatalFailure());
    const auto edited = currentGain().get<double>();
    // Out of the detail view, where the settings are out of reach.
    click(waitForTitled("Back", "DrawableButton"));
    signInAndOpenBackupPage();
    ASSERT_FALSE(HasFatalFailure());

    const auto page = panel();
    ASSERT_TRUE(page.has_value());
    press(*page, "CREATE A BACKUP");
    ASSERT_FALSE(HasFatalFailure());
    // First the question about the edits, then the backup's name.
    const auto question = waitForDialogShown("UNSAVED CHANGES");
    ASSERT_TRUE(question.has_value()) << "no question about the unsaved changes";
    press(showingDialogSaying(question->value("message", std::string())), GetParam().button);
    ASSERT_FALSE(HasFatalFailure());
    nameBackupAndSave(GetParam().name);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForDialogShown("Backup Successful!").has_value()) << "no success notice";

    const auto slotGain = GetParam().saved ? edited : stored;
    const auto device = simDevice(run->dump());
    ASSERT_TRUE(device["presets"].is_array() && !device["presets"].empty());
    EXPECT_EQ(ampParameter(device["presets"][0].get<std::string>(), "gain"), slotGain);
    EXPECT_EQ(device["requests"].value("saveCurrentPresetTo", 0) +
                      device["requests"].value("saveCurrentPreset", 0) >
                  0,
              GetParam().saved);
    const auto backups = store.backups();
    ASSERT_EQ(backups.size(), 1u);
    const auto contents = kvex::test::decodeBackup(backups.front().data);
    ASSERT_TRUE(contents["presets"].is_array() && !contents["presets"].empty());
    EXPECT_EQ(ampParameter(contents["presets"][0].dump(), "gain"), slotGain);
    quitEditor();
}

INSTANTIATE_TEST_SUITE_P(Answers, FlowCloudUnsavedEditsTest,
                         testing::Values(UnsavedAnswer{"SavedFirst", "Yes", true},
                                         UnsavedAnswer{"LeftUnsaved", "No", false}),
                         [](const testing::TestParamInfo<UnsavedAnswer>& param)
                         { return std::string(param.param.name); });

TEST_F(FlowCloudTest, TheListShowsTheBackupsAndABackupsPageItsDetails)
{
    const auto data = kvex::test::encodeBackup(backupContents(family, ownPresets("KEPT", 1), {1, 2}));
    storeBackup("Monday rehearsal", data);
    const auto middle = storeBackup("Studio night", data);
    storeBackup("Festival set", data);
    // A bass amplifier's backup is not for this guitar amplifier.
    storeBackup("Bass rig", data, "dovra-qz");
    openBackupPage();
    ASSERT_FALSE(HasFatalFailure());
    // This family's only, newest first.
    ASSERT_TRUE(waitForListTitles({"Festival set", "Studio night", "Monday rehearsal"}));

    const auto list = panel();
    ASSERT_TRUE(list.has_value());
    const auto page = boxOf(*list);
    {
        // The button area's colour beside the green "CREATE A BACKUP".
        const auto image = screenshot(run->folders().root());
        const int areaTop = page.y + page.height - buttonAreaHeight;
        EXPECT_TRUE(pixelNear(image, page.x + 40, areaTop + 20, buttonAreaColour));
        EXPECT_TRUE(pixelNear(image, page.x + 169 + 8, areaTop + 58 + 22, greenButton));
    }

    openBackup(1, "Studio night");
    ASSERT_FALSE(HasFatalFailure());
    const auto detail = showingOfClass(panel().value_or(nlohmann::json::object()), "RestoreDetail");
    ASSERT_TRUE(detail.has_value());
    const auto texts = labelTexts(*detail);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Studio night"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Product: Kestrin QZ"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Created: " + local(middle)), texts.end())
        << "expected \"Created: " << local(middle) << "\"";
    {
        // "RESTORE" in green above "DELETE"; the side insets in the page's colour.
        const auto image = screenshot(run->folders().root());
        const int restoreMiddle = page.y + page.height - 76 - 44 - 12 - 22;
        EXPECT_TRUE(pixelNear(image, page.x + sideInset + 6, restoreMiddle, greenButton));
        EXPECT_TRUE(pixelNear(image, page.x + sideInset / 2, restoreMiddle, pageColour));
    }
    // The back arrow returns to the same list.
    click(Box{page.x, page.y, 65, 65});
    EXPECT_TRUE(waitForListTitles({"Festival set", "Studio night", "Monday rehearsal"}));
    quitEditor();
}

TEST_F(FlowCloudTest, ARestorePutsTheBackedUpPresetsOnTheAmplifier)
{
    const auto backedUp = ownPresets("BK", 41);
    storeBackup("Last summer", kvex::test::encodeBackup(backupContents(family, backedUp, {12, 47})));
    openBackupPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForListTitles({"Last summer"}));
    openBackup(0, "Last summer");
    ASSERT_FALSE(HasFatalFailure());
    pressAndConfirm("RESTORE", "Restore");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForDialogShown("Restore Successful!").has_value()) << "no success notice";
    EXPECT_TRUE(waitForNoDialog()) << "a dialog stayed up";
    // Back on the list page.
    EXPECT_TRUE(waitForListTitles({"Last summer"}));

    std::vector<nlohmann::json> expected;
    for (const auto& preset : backedUp)
        expected.push_back(comparable(nlohmann::json::parse(preset), false));
    std::vector<nlohmann::json> held;
    // Each look at the amplifier from a fresh dump: the one read last may predate the restore's end.
    EXPECT_TRUE(run->waitForDump(
        [&](const nlohmann::json&)
        {
            held.clear();
            for (const auto& document : slotDocuments())
                held.push_back(comparable(document, false));
            return held == expected;
        }))
        << "the amplifier does not hold the backed-up presets";
    ASSERT_EQ(held.size(), expected.size());
    for (std::size_t slot = 0; slot < held.size(); ++slot)
        EXPECT_EQ(held[slot], expected[slot]) << "slot " << slot + 1;
    // The footswitch slots go out after the presets.
    EXPECT_TRUE(waitForDevice([](const nlohmann::json& device)
                              { return device.value("quickAccess", nlohmann::json::array()) == nlohmann::json::array({12, 47}); }))
        << simDevice(run->dump())["quickAccess"].dump();
    EXPECT_TRUE(temporary.holdsEditorsFolder());
    EXPECT_TRUE(temporary.backupFiles().empty());
    // The editor lists what the amplifier now holds.
    EXPECT_TRUE(waitForPresetRow("Bk 1")) << "the editor does not list the restored presets";
    EXPECT_TRUE(waitForPresetRow("Bk 12")) << "the editor does not list the restored presets";
    reportFigures(*run);
    quitEditor();
}

TEST_F(FlowCloudTest, ADeletedBackupLeavesTheServiceAndTheList)
{
    const auto data = kvex::test::encodeBackup(backupContents(family, ownPresets("KEPT", 1), {1, 2}));
    const auto kept = storeBackup("Keep me", data);
    const auto doomed = storeBackup("Old experiment", data);
    openBackupPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForListTitles({"Old experiment", "Keep me"}));
    openBackup(0, "Old experiment");
    ASSERT_FALSE(HasFatalFailure());
    pressAndConfirm("DELETE", "Delete");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForDialogShown("Delete Successful!").has_value()) << "no success notice";
    // The progress dialog has gone, and the notice goes by itself.
    EXPECT_TRUE(waitForNoDialog()) << "a dialog stayed up";

    EXPECT_TRUE(received(service.server(), "DELETE",
                         "/sevo-backup/backup/" +
                             utility::conversions::to_utf8string(web::uri::encode_data_string(userId)) + "/" +
                             std::to_string(doomed)));
    const auto left = store.backups();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().timestamp, kept);
    EXPECT_TRUE(waitForListTitles({"Keep me"}));
    quitEditor();
}

TEST_F(FlowCloudTest, AnUploadTheServiceRefusesShowsTheFailureAndLeavesNothingBehind)
{
    store.failWith(FakeBackupStore::Operation::save, 500, "Internal Server Error");
    openBackupPage();
    ASSERT_FALSE(HasFatalFailure());
    backUpAs("Refused");
    ASSERT_FALSE(HasFatalFailure());
    const auto failure = waitForDialogShown("Backup Failed");
    ASSERT_TRUE(failure.has_value()) << "no failure dialog";
    EXPECT_EQ(failure->value("message", std::string()),
              std::string(backupFailedText) + "\n\nRequest did not succeed. 500 Internal Server Error");
    EXPECT_TRUE(received(service.server(), "POST", "/sevo-backup/save", "Refused"));
    EXPECT_TRUE(store.backups().empty());
    EXPECT_TRUE(temporary.holdsEditorsFolder());
    EXPECT_TRUE(temporary.backupFiles().empty());

    // The dialog showing says it too; once it is dismissed, the next backup goes through.
    press(showingDialogSaying(failure->value("message", std::string())), "OK");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForNoDialog());
    store.answerNormally(FakeBackupStore::Operation::save);
    backUpAs("Second try");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForDialogShown("Backup Successful!").has_value()) << "no success notice";
    // The progress dialog has gone, and the notice goes by itself.
    EXPECT_TRUE(waitForNoDialog()) << "a dialog stayed up";
    const auto backups = store.backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups.front().title, "Second try");
    EXPECT_TRUE(temporary.holdsEditorsFolder());
    EXPECT_TRUE(temporary.backupFiles().empty());
    quitEditor();
}

TEST_F(FlowCloudTest, AnAmplifierUnpluggedWhileTheNameIsTypedEndsTheBackupUnsent)
{
    openBackupPage();
    ASSERT_FALSE(HasFatalFailure());
    const auto page = panel();
    ASSERT_TRUE(page.has_value());
    press(*page, "CREATE A BACKUP");
    ASSERT_FALSE(HasFatalFailure());
    waitForDialog("BackupDialogComponent");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run->control({"detach 1"}));
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return !dump["harness"].value("connected", true); }));
    // The disconnection's notice takes the name dialog's place.
    ASSERT_TRUE(waitForDialogShown("Disconnected").has_value()) << "no disconnection notice";
    const auto notice = showingDialogSaying("Disconnected");
    EXPECT_FALSE(showingOfClass(run->dump()["window"], "BackupDialogComponent").has_value());
    press(notice, "Dismiss");
    ASSERT_FALSE(HasFatalFailure());
    // Nothing is left waiting and nothing was sent.
    EXPECT_TRUE(waitForNoDialog());
    EXPECT_FALSE(received(service.server(), "POST", "/sevo-backup/save"));

    // Plugged in again, the backup goes through.
    ASSERT_TRUE(run->control({"attach 0x37"}));
    ASSERT_TRUE(run->waitForSync(2));
    ASSERT_TRUE(waitForNoDialog());
    click(waitForTitled("Backup and Restore", "SettingsRow"));
    ASSERT_TRUE(panel().has_value()) << "the backup-and-restore page never showed again";
    backUpAs("After the plug");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForDialogShown("Backup Successful!").has_value()) << "no success notice";
    ASSERT_EQ(store.backups().size(), 1u);
    EXPECT_EQ(store.backups().front().title, "After the plug");
    EXPECT_TRUE(temporary.backupFiles().empty());
    quitEditor();
}

// Backups the amplifier's restore must refuse before it writes anything.
struct RefusedBackup
{
    const char* name;
    std::function<std::string(const nlohmann::json& contents)> data;
    // The device's reason, or only the start of the failure's text when null.
    const char* reason;
};

void PrintTo(const RefusedBackup& backup, std::ostream* out)
{
    *out << backup.name;
}

class FlowCloudRefusedRestoreTest : public FlowCloudTest, public testing::WithParamInterface<RefusedBackup>
{
};

TEST_P(FlowCloudRefusedRestoreTest, ShowsTheFailureAndWritesNothing)
{
    const auto contents = backupContents(family, ownPresets("BK", 41), {12, 47});
    storeBackup("Refused", GetParam().data(contents));
    openBackupPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForListTitles({"Refused"}));
    openBackup(0, "Refused");
    ASSERT_FALSE(HasFatalFailure());
    const auto slotsBefore = slotDocuments();
    const auto writesBefore = writeCounts();
    pressAndConfirm("RESTORE", "Restore");
    ASSERT_FALSE(HasFatalFailure());

    const auto failure = waitForDialogShown("Restore Failed");
    ASSERT_TRUE(failure.has_value()) << "no failure dialog";
    const auto message = failure->value("message", std::string());
    const auto fixed = std::string(restoreFailedText) + "\n\n";
    if (GetParam().reason != nullptr)
        EXPECT_EQ(message, fixed + GetParam().reason);
    else
        EXPECT_TRUE(message.rfind(fixed, 0) == 0 && message.size() > fixed.size()) << message;
    EXPECT_EQ(writeCounts(), writesBefore);
    EXPECT_EQ(slotDocuments(), slotsBefore);
    EXPECT_EQ(simDevice(run->dump())["quickAccess"], nlohmann::json::array({3, 5}));
    EXPECT_TRUE(temporary.holdsEditorsFolder());
    EXPECT_TRUE(temporary.backupFiles().empty());

    // Dismissed, the editor goes on: the detail page is still there and the presets are listed.
    press(showingDialogSaying(message), "OK");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForNoDialog());
    EXPECT_TRUE(waitForPresetRow("Own 1")) << "the amplifier's presets are no longer listed";
    // A click on a row still loads that preset, on the amplifier and in the editor.
    click(presetRow(4));
    EXPECT_TRUE(
        waitForDevice([](const nlohmann::json& device) { return device.value("currentSlot", 0) == 5; }));
    EXPECT_TRUE(waitForWindow(
        [](const nlohmann::json& dump)
        {
            return !findShowing(dump["window"], [](const nlohmann::json& node)
                                { return node.value("text", std::string()) == "OWN 5"; })
                        .empty();
        }))
        << "the editor does not show the loaded preset";
    quitEditor();
}

INSTANTIATE_TEST_SUITE_P(
    Backups, FlowCloudRefusedRestoreTest,
    testing::Values(RefusedBackup{"OtherFamily",
                                  [](const nlohmann::json& contents)
                                  {
                                      auto other = contents;
                                      other["family"] = "dovra-qz";
                                      return kvex::test::encodeBackup(other);
                                  },
                                  "Product Family does not match. Cannot restore this backup."},
                    RefusedBackup{"Damaged",
                                  [](const nlohmann::json& contents)
                                  { return kvex::test::damagedBackup(contents); },
                                  nullptr}),
    [](const testing::TestParamInfo<RefusedBackup>& param) { return std::string(param.param.name); });

} // namespace
