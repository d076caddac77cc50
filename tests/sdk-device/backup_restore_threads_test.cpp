// Backups and restores through the simulated amplifier: the round trip, the file's form, and the
// restores that must fail before the amplifier is touched.
#include "sevo-sdk/backup/BackupFileQZ.h"
#include "sevo-sdk/interface/SevoDeviceQZ.h"
#include "support/SimLink.h"
#include "support/StandInModel.h"
#include "support/WireText.h"

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using devicetest::SimLink;
using devicetest::StandInModel;
using devicetest::wireTexts;
using kvex::ampsim::SimAmplifier;
using kvex::sevo::interface::SevoDeviceQZ;

namespace
{

constexpr std::int64_t patientMs = 30000;

// Returns the decompressed content of a file, so a test can check the exact text inside a backup.
std::string inflate(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    boost::iostreams::filtering_istream in;
    // The filter is pushed before the source: the file ends the chain, and reads pull its bytes
    // through the decompressor.
    in.push(boost::iostreams::zlib_decompressor());
    in.push(file);
    std::ostringstream out;
    boost::iostreams::copy(in, out);
    return out.str();
}

// Writes any bytes as a zlib stream, bypassing the backup writer, so tests can make files which
// that writer would not produce.
void deflateTo(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Declared after the file so that it is destroyed first: closing the chain flushes the
    // compressor's last block into a file that is still open.
    boost::iostreams::filtering_ostream out;
    out.push(boost::iostreams::zlib_compressor());
    out.push(file);
    out << bytes;
}

std::string namedPreset(const std::string& name)
{
    auto document = nlohmann::json::parse(SimAmplifier::emptyPreset(0x37));
    document["info"]["displayName"] = name;
    return document.dump();
}

// With its defaults this is a backup that restores; the failing cases each change one argument.
// Names count from 0 while slots count from 1, so slot 1 receives RESTORED0 and slot 60 receives
// RESTORED59.
nlohmann::json backupObject(const std::string& family = "kestrin-qz", std::size_t presets = 60,
                            nlohmann::json qaSlots = nlohmann::json::array({1, 2}))
{
    nlohmann::json object;
    object["family"] = family;
    object["presets"] = nlohmann::json::array();
    for (std::size_t i = 0; i < presets; ++i)
    {
        object["presets"].push_back(nlohmann::json::parse(namedPreset("RESTORED" + std::to_string(i))));
    }
    object["settings"] = {{"usb_gain", -3.0}, {"qa_slots", qaSlots}};
    return object;
}

class BackupScenario : public testing::Test
{
protected:
    // Fills the amplifier before the device exists. Names, quick access slots and gain all differ
    // from those in backupObject(), so a restore of that object is visible in each of them.
    BackupScenario()
    {
        for (int slot = 1; slot <= 60; ++slot)
        {
            sim.amp().setPreset(slot, namedPreset("ORIGINAL" + std::to_string(slot)));
        }
        sim.amp().setQuickAccessSlots({4, 6});
        sim.amp().setUsbGain(-4.0f);
        auto owned = std::make_unique<StandInModel>(2);
        // The device takes ownership of the model; this plain pointer is kept for reading
        // publications and is valid only while the device lives.
        model = owned.get();
        device =
            std::make_shared<SevoDeviceQZ>(7, std::move(owned), sim.transport(), sim.translator(), patientMs);
        // Test processes run side by side: the name is unique across them.
        static std::atomic<int> serial{0};
        // The process id separates processes and the counter separates tests within one: the first
        // test of process 123 uses device-backup-123-0.bak.
        path = (std::filesystem::temp_directory_path() /
                ("device-backup-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".bak"))
                   .string();
    }
    ~BackupScenario() override
    {
        // The link closes after this: traffic stops first, and a restore thread still holding
        // the device lets go of it.
        device->prepareToClose();
        // A count of 1 means only the fixture still holds the device, so the reset below destroys
        // it here, on the test's thread.
        while (device.use_count() > 1)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        device.reset();
        std::remove(path.c_str());
    }

    // Returns once the model has published the end of the sync. A failed assertion leaves only
    // this helper: the failure is recorded, but the calling test runs on.
    void sync()
    {
        device->startSync();
        ASSERT_TRUE(model->waitForPublication("modal 0,1"));
    }

    // Slots run from 1 to 60, so element 0 is the name in slot 1.
    std::vector<std::string> presetNames()
    {
        std::vector<std::string> names;
        for (int slot = 1; slot <= 60; ++slot)
        {
            names.push_back(sim.amp().presetName(slot));
        }
        return names;
    }

    // Declared first and so destroyed last: the device uses the link's transport and translator.
    SimLink sim;
    StandInModel* model = nullptr;
    std::shared_ptr<SevoDeviceQZ> device;
    std::string path;
};

TEST_F(BackupScenario, BackupAndRestoreRoundTrip)
{
    sync();
    const auto originals = presetNames();
    device->backup(path);
    // The first number is the operation, 0 for backup and 1 for restore; the second is the
    // outcome, 1 for success and 2 for failure; the message follows.
    ASSERT_TRUE(model->waitForPublication("backup/restore 0,1,"));

    // One compact JSON object behind a plain zlib stream.
    const auto text = inflate(path);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    ASSERT_EQ(text.rfind("{\"family\":\"kestrin-qz\",\"presets\":[", 0), 0u) << text.substr(0, 60);
    const auto object = nlohmann::json::parse(text);
    EXPECT_EQ(object.size(), 3u);
    EXPECT_EQ(object["presets"].size(), 60u);
    EXPECT_EQ(object["settings"]["qa_slots"], nlohmann::json::array({4, 6}));
    // Dumping the parsed object gives back the same text only if the file has no whitespace
    // between tokens and its keys are in the sorted order that the JSON library keeps.
    EXPECT_EQ(object.dump(), text);

    // Overwrites every slot, and the quick access slots below, so the comparison with the
    // originals can't pass unless the restore really wrote them.
    for (int slot = 1; slot <= 60; ++slot)
    {
        sim.amp().setPreset(slot, namedPreset("OTHER"));
    }
    sim.amp().setQuickAccessSlots({1, 1});
    // Drops the messages of the sync and the backup, so that the first one on record below is the
    // first of the restore.
    sim.amp().clearReceived();
    device->restore(path);
    ASSERT_TRUE(model->waitForPublication("backup/restore 1,1,"));

    EXPECT_EQ(presetNames(), originals);
    EXPECT_EQ(sim.amp().quickAccessSlots(), (std::vector<std::uint32_t>{4, 6}));
    const auto wire = wireTexts(sim.amp().receivedMessages());
    ASSERT_FALSE(wire.empty());
    EXPECT_EQ(wire.front(), "modal 4");
    EXPECT_EQ(wire.back(), "modal 5");
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "setqa 4 6"), 1);
}

TEST_F(BackupScenario, BackupOfAnIncompleteListFailsAndStillEndsThePhase)
{
    // No sync: the model holds no presets.
    device->backup(path);
    ASSERT_TRUE(model->waitForPublication(
        "backup/restore 0,2,Did not retrieve correct number of presets. Found 0, require 60!"));
    // The outcome alone does not show that the phase was closed, so the history is read only after
    // this publication.
    ASSERT_TRUE(model->waitForPublication("modal 0,3"));
    EXPECT_EQ(sim.amp().modalHistory(), (std::vector<ModalContext>{BACKUP_BEGIN, BACKUP_END}));
}

// Here the mark is compressed along with the JSON and turns up only after inflating. The case with
// the mark in front of the compressed stream is among the failing ones below.
TEST_F(BackupScenario, BackupMarkedInsideTheStreamReadsNormally)
{
    deflateTo(path, "\xEF\xBB\xBF" + backupObject().dump());
    device->restore(path);
    ASSERT_TRUE(model->waitForPublication("backup/restore 1,1,"));
    EXPECT_EQ(sim.amp().presetName(60), "RESTORED59");
}

struct BadBackup
{
    const char* name;
    // Empty: no file is written, and the test restores from a path in a directory that does not
    // exist.
    std::function<void(const std::string& path)> write;
    // Empty: any text from the decompressor.
    std::function<std::string(const std::string& path)> message;
};

class BadRestore : public BackupScenario, public testing::WithParamInterface<BadBackup>
{
};

// No sync is run, so the amplifier has received nothing beforehand and a single message from the
// restore would show in the count.
TEST_P(BadRestore, FailsBeforeAnythingIsSent)
{
    const auto& c = GetParam();
    std::string target = path;
    if (c.write)
    {
        c.write(path);
    }
    else
    {
        target = "/nonexistent-dir/backup.bak";
    }
    const auto before = presetNames();
    device->restore(target);
    // Returns the text after the prefix, which is why it can be compared with the bare message.
    const auto outcome = model->waitForPublicationStartingWith("backup/restore 1,2,");
    if (c.message)
    {
        EXPECT_EQ(outcome, c.message(target));
    }
    else
    {
        EXPECT_FALSE(outcome.empty());
    }
    EXPECT_EQ(sim.amp().receivedCount(), 0u) << "not even RESTORE_BEGIN may go out";
    EXPECT_EQ(presetNames(), before);
}

// Writes a good backup, then puts the mark in front of the compressed bytes, so the file no longer
// begins with the zlib header.
std::string withBom(const std::string& path)
{
    kvex::sevo::backup::BackupFileQZ::writeFile(path, backupObject());
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same path is opened again and truncated.
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "\xEF\xBB\xBF" << stream;
    return path;
}

// The entries sit just past a limit where there is one: 59 presets instead of 60, slot 61 instead
// of 60, one byte over the largest inflated size. Spaces compress well, so that last file is small
// and only its inflated size is too large. The names become part of the test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Restore, BadRestore,
    testing::Values(
        BadBackup{"BadPath", nullptr,
                  [](const std::string& p)
                  {
                      return "RestoreQZ could not open \"" + p + "\" for reading!";
                  }},
        BadBackup{"WrongFamily",
                  [](const std::string& p)
                  { kvex::sevo::backup::BackupFileQZ::writeFile(p, backupObject("dovra-qz")); },
                  [](const std::string&)
                  {
                      return "Product Family does not match. Cannot restore this backup.";
                  }},
        BadBackup{"FiftyNinePresets",
                  [](const std::string& p)
                  { kvex::sevo::backup::BackupFileQZ::writeFile(p, backupObject("kestrin-qz", 59)); },
                  [](const std::string&)
                  {
                      return "Did not retrieve correct number of presets. Found 59, require 60!";
                  }},
        BadBackup{"QuickAccessSlotOutOfRange",
                  [](const std::string& p)
                  {
                      kvex::sevo::backup::BackupFileQZ::writeFile(
                          p, backupObject("kestrin-qz", 60, nlohmann::json::array({1, 61})));
                  },
                  [](const std::string&)
                  {
                      return "Quick access slot does not name a preset. Cannot restore this backup.";
                  }},
        BadBackup{"ByteOrderMarkBeforeTheStream", [](const std::string& p) { withBom(p); }, nullptr},
        BadBackup{"DamagedStream",
                  [](const std::string& p)
                  {
                      kvex::sevo::backup::BackupFileQZ::writeFile(p, backupObject());
                      // Opening for both reading and writing keeps the existing content, so only
                      // the bytes written below change.
                      std::fstream file(p, std::ios::binary | std::ios::in | std::ios::out);
                      file.seekp(40);
                      // Overwrites bytes 40 to 47 and leaves the header at the start intact. The
                      // length is passed because the data begins with a zero byte, which would end
                      // a C string at once.
                      file.write("\x00\xFF\x00\xFF\x00\xFF\x00\xFF", 8);
                  },
                  nullptr},
        BadBackup{"NotJson", [](const std::string& p) { deflateTo(p, "not a backup"); }, nullptr},
        BadBackup{"OversizeStream",
                  [](const std::string& p)
                  { deflateTo(p, std::string(kvex::sevo::backup::BackupFileQZ::maxInflatedSize + 1, ' ')); },
                  nullptr}),
    [](const testing::TestParamInfo<BadBackup>& info) { return info.param.name; });

class RestoreAcknowledgement : public BackupScenario
{
protected:
    // Makes the amplifier take the end of a restore without replying. An empty answer means
    // silence, while no answer object leaves the request to the normal handling, so everything
    // before the end goes through as usual. Call it before the restore starts.
    void silenceRestoreEnd()
    {
        sim.amp().setScript(
            [](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
            {
                if (request.has_modalstatusmessage() && request.modalstatusmessage().context() == RESTORE_END)
                {
                    return SimAmplifier::Answer{};
                }
                return std::nullopt;
            });
    }
};

TEST_F(RestoreAcknowledgement, MissingAcknowledgementTimesOut)
{
    silenceRestoreEnd();
    // Shortens the wait so that the test ends quickly; it has to be set before the restore begins
    // waiting.
    device->setRestoreAcknowledgeTimeout(std::chrono::milliseconds(50));
    kvex::sevo::backup::BackupFileQZ::writeFile(path, backupObject());
    device->restore(path);
    ASSERT_TRUE(model->waitForPublication("backup/restore 1,2,Amplifer timed out acknowledging restore."));
}

TEST_F(RestoreAcknowledgement, ClosingDuringTheWaitFailsTheRestore)
{
    silenceRestoreEnd();
    kvex::sevo::backup::BackupFileQZ::writeFile(path, backupObject());
    device->restore(path);
    // Closing has to come while the restore is waiting for its acknowledgement, so the amplifier
    // must first have received the messages leading up to it. The time-out is not shortened here,
    // and the message expected below tells a closed device from one that timed out.
    ASSERT_TRUE(sim.amp().waitForMessages(63, std::chrono::seconds(60)));
    device->prepareToClose();
    ASSERT_TRUE(model->waitForPublication("backup/restore 1,2,Amplifier disconnected during restore."));
}

} // namespace
