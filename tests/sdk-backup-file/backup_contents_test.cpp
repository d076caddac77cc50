/*
 * Checks what goes into a backup and which backups are refused: the family key, exactly 60
 * presets, the global settings and the quick access slots. Valid contents are built from the
 * family's empty presets, and a failing case then spoils one part of a copy. The copy is
 * compressed with zlib directly and read back through BackupFileQZ::readChecked, both from a path
 * and from a stream. Slot numbers are 0-based in the models and in the results but 1-based in the
 * file, which matters for every expected value.
 */
#include "sevo-sdk/backup/BackupFileQZ.h"
#include "sevo-sdk/model/EmptyPresets.h"
#include "sevo-sdk/model/MutableGlobalSettingsModel.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using kvex::sevo::backup::BackupFileQZ;
using kvex::sevo::interface::AmpIndex;
using kvex::sevo::model::GlobalSettingsModel;
using kvex::sevo::model::MutableGlobalSettingsModel;
using kvex::sevo::model::SignalChainModel;
namespace fs = std::filesystem;

constexpr int32_t guitar = 2;
constexpr int32_t bass = 3;

// Slot i holds the family's empty preset renamed, so every slot can be told apart.
nlohmann::json presetDocument(int32_t family, size_t slot)
{
    auto document = nlohmann::json::parse(kvex::sevo::model::emptyPresetText(family));
    std::string name = "SLOT " + std::to_string(slot);
    name.resize(16, ' ');
    // Pads to 16 characters, so slot 7 becomes "SLOT 7" followed by ten spaces. The first test
    // compares against that padded text.
    document["info"]["displayName"] = name;
    return document;
}

std::vector<SignalChainModel> presets(int32_t family, size_t count)
{
    std::vector<SignalChainModel> result;
    for (size_t slot = 0; slot < count; ++slot)
    {
        result.emplace_back(presetDocument(family, slot), family);
    }
    return result;
}

// Slots are 0-based here; {0, 4} is written to the file as [1,5]. The gain of -3.5 is exact in
// binary floating point, so it prints as -3.5 with no rounding digits.
GlobalSettingsModel settings(std::vector<uint64_t> slots)
{
    MutableGlobalSettingsModel settings{GlobalSettingsModel{}};
    settings.setUsbGain(-3.5f);
    settings.setQASlots(std::move(slots));
    return settings;
}

// A valid guitar backup, built once: each case below spoils one part of a copy.
const nlohmann::json& guitarBackup()
{
    // Built on first use and then shared by all cases in the process. It is returned as const, so
    // a test has to take a copy before it can change anything.
    static const nlohmann::json contents =
        BackupFileQZ::contents(guitar, presets(guitar, 60), settings({0, 1}));
    return contents;
}

std::string zlibCompress(const std::string& text)
{
    // compressBound gives the worst-case length. compress2 then overwrites size with the length
    // really used, and the string is cut down to that.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string bytes(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(bytes.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    bytes.resize(size);
    return bytes;
}

class BackupContentsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The suite name, test name and process id make the directory separate for each test, also
        // when several test processes run at once.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
        {
            // Parameterised names contain slashes, as in Backups/RestoredSlotsTest, and would
            // otherwise turn into nested directories.
            c = c == '/' ? '-' : c;
        }
        dir = fs::temp_directory_path() / (name + "-" + std::to_string(static_cast<long>(::getpid())));
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a backup of the given contents the way another writer might: text through zlib.
    std::string backupOf(const nlohmann::json& contents, const std::string& prefix = "") const
    {
        // Always the same file name: a second call in one test replaces the first backup.
        const std::string path = (dir / "in.bak").string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The prefix goes inside the compressed text, so a byte order mark is seen only after
        // inflating.
        const std::string bytes = zlibCompress(prefix + contents.dump());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path dir;
};

TEST_F(BackupContentsTest, GuitarBackupIsFamilyPresetsAndSettings)
{
    const auto contents = BackupFileQZ::contents(guitar, presets(guitar, 60), settings({0, 4}));
    const std::string text = contents.dump();
    // A match at position 0 means that the text starts with this. The JSON library keeps object
    // keys sorted, so family, presets and settings come out in this order.
    EXPECT_EQ(text.rfind(R"({"family":"kestrin-qz","presets":[{"audioGraph":)", 0), 0u) << text.substr(0, 80);
    ASSERT_EQ(contents.at("presets").size(), 60u);
    EXPECT_EQ(contents.at("presets")[7].at("info").at("displayName"), "SLOT 7          ");
    // Slots 0 and 4 are stored as 1 and 5, and the keys are sorted again.
    EXPECT_EQ(contents.at("settings").dump(), R"({"qa_slots":[1,5],"usb_gain":-3.5})");
    // Three keys and no more, so nothing else slips into the file format unnoticed.
    EXPECT_EQ(contents.size(), 3u);
}

TEST_F(BackupContentsTest, WrittenBackupRestoresEveryPresetAndSlot)
{
    const auto sources = presets(bass, 60);
    const std::string path = (dir / "bass.bak").string();
    // Covers both ends of the slot range: 59 is the last preset, and noSlot has to come back as
    // -1.
    BackupFileQZ::writeFile(
        path, BackupFileQZ::contents(bass, sources, settings({59, GlobalSettingsModel::noSlot})));

    const auto restored = BackupFileQZ::readChecked(path, bass, 60, 2);
    ASSERT_EQ(restored.presets.size(), 60u);
    for (size_t slot = 0; slot < 60; ++slot)
    {
        EXPECT_TRUE(restored.presets[slot].isEqual(sources[slot], true)) << slot;
        // The JSON text is compared as well as the models, so a difference that isEqual passes
        // over would still fail here.
        EXPECT_EQ(kvex::toJsonString(restored.presets[slot]), kvex::toJsonString(sources[slot])) << slot;
    }
    EXPECT_EQ(restored.qaSlots, (std::vector<AmpIndex>{59, -1}));

    std::ifstream file(path, std::ios::binary);
    // The empty braces are the end-of-stream iterator, so the whole file is copied into memory.
    std::istringstream bytes(std::string(std::istreambuf_iterator<char>(file), {}));
    const auto fromMemory = BackupFileQZ::readChecked(bytes, bass, 60, 2);
    ASSERT_EQ(fromMemory.presets.size(), 60u);
    for (size_t slot = 0; slot < 60; ++slot)
    {
        EXPECT_EQ(kvex::toJsonString(fromMemory.presets[slot]), kvex::toJsonString(sources[slot])) << slot;
    }
    EXPECT_EQ(fromMemory.qaSlots, restored.qaSlots);
}

TEST_F(BackupContentsTest, WrongPresetCountIsRefusedBeforeWriting)
{
    // No presets at all, one too few and one too many. The message must name the number found.
    for (const size_t count : {0u, 59u, 61u})
    {
        try
        {
            BackupFileQZ::contents(guitar, presets(guitar, count), settings({}));
            ADD_FAILURE() << count;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(e.what(), "Did not retrieve correct number of presets. Found " + std::to_string(count) +
                                    ", require 60!");
        }
    }
}

TEST_F(BackupContentsTest, FamilyWithoutKeyIsRefused)
{
    // The presets and settings are valid, so the unknown family number 7 is the only thing left to
    // refuse. It raises invalid_argument, which is not a runtime_error like the other refusals.
    EXPECT_THROW(BackupFileQZ::contents(7, presets(guitar, 60), settings({})), std::invalid_argument);
}

TEST_F(BackupContentsTest, ByteOrderMarkBeforeTheObjectReads)
{
    const auto contents = BackupFileQZ::contents(guitar, presets(guitar, 60), settings({1}));
    const auto restored = BackupFileQZ::readChecked(backupOf(contents, "\xEF\xBB\xBF"), guitar, 60, 2);
    EXPECT_EQ(restored.presets.size(), 60u);
    // The file holds the single number 2, which gives 1. The amplifier's second slot has no number
    // in the file and falls back to its own index, also 1.
    EXPECT_EQ(restored.qaSlots, (std::vector<AmpIndex>{1, 1}));
}

// The numbers go into the file as they stand; expected holds 0-based indices, with -1 for an
// unassigned slot.
struct SlotsCase
{
    const char* name;
    size_t qaSlotCount;
    std::vector<int> numbers; // 1-based, as in the file
    std::vector<AmpIndex> expected;
};

// The base fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RestoredSlotsTest : public BackupContentsTest, public testing::WithParamInterface<SlotsCase>
{
};

TEST_P(RestoredSlotsTest, FillsTheAmplifiersSlots)
{
    const SlotsCase& c = GetParam();
    // A copy, so the shared backup stays intact for the next case.
    auto contents = guitarBackup();
    contents["settings"]["qa_slots"] = c.numbers;
    EXPECT_EQ(BackupFileQZ::readChecked(backupOf(contents), guitar, 60, c.qaSlotCount).qaSlots, c.expected);
}

// Each number n in the file becomes n - 1, and 0 becomes -1. Slots the file says nothing about get
// their own index: with 8 slots, {1, 5} gives 0, 4 and then 2 to 7. Numbers past the amplifier's
// slot count are dropped unchecked, so the 99 in third place does no harm on an amplifier with two
// slots.
INSTANTIATE_TEST_SUITE_P(Backups, RestoredSlotsTest,
                         testing::Values(SlotsCase{"largerGuitarAmp", 8, {1, 5}, {0, 4, 2, 3, 4, 5, 6, 7}},
                                         SlotsCase{"smallerGuitarAmp", 2, {1, 5}, {0, 4}},
                                         SlotsCase{"unassignedAndLastSlot", 2, {0, 60}, {-1, 59}},
                                         SlotsCase{"moreThanTheAmpHas", 2, {3, 4, 99}, {2, 3}}),
                         [](const testing::TestParamInfo<SlotsCase>& info) { return info.param.name; });

// Text is the reader's own runtime_error, whose wording is compared. The other two are the JSON
// library's out_of_range and type_error.
enum class Failure
{
    Text,
    MissingKey,
    WrongType
};

// The spoil function changes a fresh copy of the valid backup in place. The message counts only
// for Failure::Text and is left empty otherwise.
struct CheckCase
{
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    Failure failure;
    std::string message;
};

class CheckFailureTest : public BackupContentsTest, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(CheckFailureTest, RefusesTheWholeBackup)
{
    const CheckCase& c = GetParam();
    auto contents = guitarBackup();
    c.spoil(contents);
    const std::string path = backupOf(contents);
    // The file and the same bytes already in memory get the same verdict.
    const std::vector<std::pair<const char*, std::function<void()>>> readers{
        {"file",
         [&]
         {
             // Asks for 8 slots, so the numbers in the slot cases all lie within the checked part
             // of the list.
             BackupFileQZ::readChecked(path, guitar, 60, 8);
         }},
        {"memory", [&]
         {
             std::ifstream file(path, std::ios::binary);
             std::istringstream bytes(std::string(std::istreambuf_iterator<char>(file), {}));
             BackupFileQZ::readChecked(bytes, guitar, 60, 8);
         }}};
    for (const auto& [source, read] : readers)
    {
        SCOPED_TRACE(source);
        // The JSON exceptions do not derive from std::runtime_error, so each handler sees only its
        // own kind. An exception of another type leaves the test body, and gtest reports that as a
        // failure.
        try
        {
            read();
            // Does not return as FAIL would, so the in-memory reader is still tried after the file
            // reader has accepted.
            ADD_FAILURE() << "backup accepted";
        }
        catch (const nlohmann::json::out_of_range& e)
        {
            EXPECT_EQ(c.failure, Failure::MissingKey) << e.what();
        }
        catch (const nlohmann::json::type_error& e)
        {
            EXPECT_EQ(c.failure, Failure::WrongType) << e.what();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(c.failure, Failure::Text) << e.what();
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

const std::string familyMismatch = "Product Family does not match. Cannot restore this backup.";
const std::string slotOutOfRange = "Quick access slot does not name a preset. Cannot restore this backup.";

// Every preset is valid, which leaves the count as the only reason to refuse.
void setPresets(nlohmann::json& contents, size_t count)
{
    contents["presets"] = nlohmann::json::array();
    for (size_t slot = 0; slot < count; ++slot)
    {
        contents["presets"].push_back(presetDocument(guitar, slot));
    }
}

// Each case breaks one thing. The family key is compared with its letter case, so capitals are a
// mismatch. Messages count presets from 1, so spoiling index 17 is reported as preset 18. A
// missing key and a value of the wrong type surface as the JSON library's own errors, with no text
// of the reader's.
INSTANTIATE_TEST_SUITE_P(
    Backups, CheckFailureTest,
    testing::Values(
        CheckCase{"bassBackupOnGuitarAmp", [](nlohmann::json& j) { j["family"] = "dovra-qz"; }, Failure::Text,
                  familyMismatch},
        CheckCase{"familyKeyInCapitals", [](nlohmann::json& j) { j["family"] = "KESTRIN-QZ"; }, Failure::Text,
                  familyMismatch},
        CheckCase{"familyMissing", [](nlohmann::json& j) { j.erase("family"); }, Failure::MissingKey, ""},
        CheckCase{"familyNotText", [](nlohmann::json& j) { j["family"] = 2; }, Failure::WrongType, ""},
        CheckCase{"fiftyNinePresets", [](nlohmann::json& j) { setPresets(j, 59); }, Failure::Text,
                  "Did not retrieve correct number of presets. Found 59, require 60!"},
        CheckCase{"sixtyOnePresets", [](nlohmann::json& j) { setPresets(j, 61); }, Failure::Text,
                  "Did not retrieve correct number of presets. Found 61, require 60!"},
        CheckCase{"presetOfOlderLine",
                  [](nlohmann::json& j) { j["presets"][59]["info"]["product_id"] = "kestrin-qy"; },
                  Failure::Text, "No support for non QZ preset names!"},
        CheckCase{"presetTooLargeForOneEnvelope",
                  [](nlohmann::json& j) { j["presets"][17]["info"]["author"] = std::string(4000, 'A'); },
                  Failure::Text,
                  "Preset 18 is too large to send to the amplifier. Cannot restore this backup."},
        CheckCase{"presetWithoutGraph", [](nlohmann::json& j) { j["presets"][30].erase("audioGraph"); },
                  Failure::MissingKey, ""},
        CheckCase{"presetsNotArray",
                  [](nlohmann::json& j) {
                      // A list of one pair whose first item is text makes an object, not an array.
                      // It is built in full before the assignment, so it can copy from the array
                      // it replaces.
                      j["presets"] = {{"0", j["presets"][0]}};
                  },
                  Failure::WrongType, ""},
        CheckCase{"presetsMissing", [](nlohmann::json& j) { j.erase("presets"); }, Failure::MissingKey, ""},
        CheckCase{"settingsMissing", [](nlohmann::json& j) { j.erase("settings"); }, Failure::MissingKey, ""},
        CheckCase{"settingsWithoutGain", [](nlohmann::json& j) { j["settings"].erase("usb_gain"); },
                  Failure::MissingKey, ""},
        CheckCase{"slotText", [](nlohmann::json& j) { j["settings"]["qa_slots"] = {"1"}; },
                  Failure::WrongType, ""},
        CheckCase{"slotBeyondPresets",
                  [](nlohmann::json& j) {
                      // Presets are numbered 1 to 60, so 61 is the first number that names none.
                      j["settings"]["qa_slots"] = {1, 61};
                  },
                  Failure::Text, slotOutOfRange},
        CheckCase{"slotNegative", [](nlohmann::json& j) { j["settings"]["qa_slots"] = {-1}; }, Failure::Text,
                  slotOutOfRange},
        CheckCase{"notAnObject", [](nlohmann::json& j) { j = nlohmann::json::array({j}); },
                  Failure::WrongType, ""}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST_F(BackupContentsTest, MissingFileIsReportedWithItsPath)
{
    // SetUp leaves the directory empty, so this file does not exist.
    const std::string path = (dir / "none.bak").string();
    try
    {
        BackupFileQZ::readChecked(path, guitar, 60, 2);
        FAIL() << "read succeeded";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(e.what(), "RestoreQZ could not open \"" + path + "\" for reading!");
    }
}

} // namespace
