// The firmware model: the image handed out for the amplifiers in update mode, the notices from the
// audio-device names, and the compatibility verdict.
#include "application/model/Firmware.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "application/assets/ResourceList.h"
#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "common/LogCapture.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "support/TestImages.h"

#include "amp-sim/SimBus.h"
#include "hid-host/HIDFlasher.h"
#include "ui-support/GuiTest.h"

#include "sevo-sdk/interface/SevoDeviceBase.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using sevo::interface::Device;
using sevo::interface::DeviceInfo;
using sevo::ui::Firmware;

// The update-mode entries differ from the normal one in every field, and tests compare whole
// entries, so a target picked from the wrong list shows up.
const DeviceInfo compactUpdate{10, "Update Firmware Kestrin QZ Compact", 0x33};
const DeviceInfo stageUpdate{11, "Update Firmware Kestrin QZ Stage", 0x35};
const DeviceInfo dovraUpdate{12, "Update Firmware Dovra QZ Compact", 0x34};
const DeviceInfo compact{7, "Kestrin QZ Compact", 0x37};

// Holds a firmware model with its collaborators and counts the signals it raises. The two name and
// device lists are read through callbacks, so a test can change them after make() and the model
// sees the new content at its next call.
class FirmwareTest : public testing::Test
{
protected:
    FirmwareTest()
    {
        sevo::ui::DeviceState::setUsbMonitorFactory([] { return std::make_unique<SimulatedUsbMonitor>(); });
        recorder.clear();
    }
    ~FirmwareTest() override
    {
        // Dropped by hand because the counters its callbacks write to are declared after it and
        // would otherwise be destroyed first. The state follows, since the model was given a
        // reference to it.
        firmware.reset();
        state.reset();
        // The bus and the monitor factory are shared by the whole process, so both are put back
        // for the next test.
        ampsim::SimBus::instance().detachAll();
        sevo::ui::DeviceState::setUsbMonitorFactory({});
    }

    // Calling this again replaces the model and leaves references from earlier calls dangling. The
    // counters are not reset, so they go on from their old values.
    Firmware& make(const sevo::ui::ResourceList* table)
    {
        firmware = std::make_unique<Firmware>(
            "1.0.0", *state, manager, corvane, table, [this] { return audioNames; },
            [this] { return updateModes; });
        firmware->updateAvailable.connect([this] { ++available; });
        firmware->multipleUpdateDevices.connect([this] { ++multiple; });
        firmware->ampUpdateRequired.connect([this] { ++ampUpdate; });
        firmware->appUpdateRequired.connect([this] { ++appUpdate; });
        firmware->unsupportedDevice.connect([this](Device device) { unsupported.push_back(device); });
        firmware->compatible.connect([this](const Firmware::Compatible&) { ++compatibleChanges; });
        return *firmware;
    }

    // Posts a marker and pumps until it has run, which means everything posted earlier has run as
    // well. Signals the model posts can be counted only after this.
    static void drain()
    {
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        sevo::test::pumpUntil([&reached] { return reached; }, std::chrono::seconds(60));
    }

    // First: the analytics client must find the recorder when anything makes it.
    AnalyticsRecorder& recorder = AnalyticsRecorder::instance();
    TestImages images;
    sevo::interface::SevoDeviceConnectionManager manager;
    sevo::ui::CorvaneConnect corvane;
    // Declared after the manager it refers to, and held by pointer so that the destructor can drop
    // it before the bus is cleared.
    std::unique_ptr<sevo::ui::DeviceState> state = std::make_unique<sevo::ui::DeviceState>(manager);
    std::vector<std::string> audioNames;
    std::vector<DeviceInfo> updateModes;
    std::unique_ptr<Firmware> firmware;
    int available = 0;
    int multiple = 0;
    int ampUpdate = 0;
    int appUpdate = 0;
    int compatibleChanges = 0;
    std::vector<Device> unsupported;
};

// One set of attached devices and what binary() should give for it. A null resource means that
// nothing is handed out and that the logged text is expected instead.
struct BinaryCase
{
    const char* label;
    std::vector<DeviceInfo> updateModes;
    std::optional<DeviceInfo> chosen;
    const char* resource;
    std::size_t size;
    const char* logged;
    // Amplifiers counted as waiting in update mode, told also when nothing is handed out.
    std::size_t waiting;
};

TEST_F(FirmwareTest, BinaryHandsOutTheImageOfTheSingleAmplifierInUpdateMode)
{
    // Normal amplifiers do not count: one beside an update-mode amplifier still leaves a single
    // candidate, and one alone logs the same as an empty list. Two candidates hand out nothing,
    // yet waiting still reports 2.
    const std::vector<BinaryCase> cases{
        {"none", {}, std::nullopt, nullptr, 0, "Firmware::updateFirmware no devices found!", 0},
        {"compact", {compactUpdate}, compactUpdate, "kestrinqz_2_0_6_bin", 1895488, nullptr, 1},
        {"stage", {stageUpdate}, stageUpdate, "kestrinqz50_2_0_6_bin", 1893536, nullptr, 1},
        {"dovra", {dovraUpdate}, dovraUpdate, "dovraqz_2_0_6_bin", 1802848, nullptr, 1},
        {"two",
         {compactUpdate, dovraUpdate},
         std::nullopt,
         nullptr,
         0,
         "Firmware::updateFirmware 2 devices found!",
         2},
        {"beside a normal one",
         {compact, stageUpdate},
         stageUpdate,
         "kestrinqz50_2_0_6_bin",
         1893536,
         nullptr,
         1},
        {"normal alone",
         {compact},
         std::nullopt,
         nullptr,
         0,
         "Firmware::updateFirmware no devices found!",
         0},
    };
    auto& model = make(&images);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        updateModes = c.updateModes;
        LogCapture log;
        const auto result = model.binary();
        // Fatal, unlike the checks after it, so a wrong size ends the whole test and the remaining
        // cases do not run.
        ASSERT_EQ(result.size, c.size);
        EXPECT_EQ(result.waiting, c.waiting);
        if (c.resource == nullptr)
        {
            EXPECT_EQ(result.data, nullptr);
            EXPECT_EQ(result.device, DeviceInfo{});
            // The log entry has to equal the expected text in full; a longer message containing it
            // would not match.
            EXPECT_NE(std::find(log.messages().begin(), log.messages().end(), c.logged),
                      log.messages().end());
            continue;
        }
        // Straight from the table, not a copy.
        const auto stored = images.find(c.resource);
        // Comparing addresses, not bytes, is what proves that no copy was made.
        EXPECT_EQ(reinterpret_cast<const char*>(result.data), stored.data);
        EXPECT_EQ(result.device, *c.chosen);
        EXPECT_EQ(std::string(Firmware::imageResourceFor(result.device.deviceType)), c.resource);
    }
}

TEST_F(FirmwareTest, WithoutTheModelsImageNothingIsHandedOutAndTheModelIsLogged)
{
    // Built with false, the table lacks the image for the stage model, while the amplifier itself
    // is still counted as waiting.
    const TestImages withoutStage(false);
    auto& model = make(&withoutStage);
    updateModes = {stageUpdate};
    LogCapture log;
    const auto result = model.binary();
    EXPECT_EQ(result.size, 0u);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(result.waiting, 1u);
    EXPECT_NE(log.text().find("Kestrin QZ Stage"), std::string::npos) << log.text();
}

// With a null table the model falls back to the images set for the process, and none are set here.
TEST_F(FirmwareTest, TheProgramCarriesNoImageByDefault)
{
    auto& model = make(nullptr);
    for (const auto& device : {compactUpdate, stageUpdate, dovraUpdate})
    {
        updateModes = {device};
        EXPECT_EQ(model.binary().data, nullptr) << device.displayName;
    }
}

TEST_F(FirmwareTest, ImagesSetForTheProcessServeModelsMadeAfterwardsUntilCleared)
{
    auto table = std::make_shared<const TestImages>(false);
    // Remembered before the table pointer is released, because the address is what the later check
    // compares.
    const auto* compactImage = table->find("kestrinqz_2_0_6_bin").data;
    Firmware::setBuiltInImages(table);
    // The model keeps the images it was made with, whoever else lets them go.
    table.reset();
    auto& model = make(nullptr);
    // Cleared before binary() is first called, so the checks below pass only if the model took
    // hold of the images when it was made.
    Firmware::setBuiltInImages(nullptr);
    updateModes = {compactUpdate};
    EXPECT_EQ(reinterpret_cast<const char*>(model.binary().data), compactImage);
    EXPECT_EQ(model.binary().size, TestImages::compactSize);
    updateModes = {stageUpdate};
    EXPECT_EQ(model.binary().data, nullptr);

    // A table given to the model wins over the process's.
    Firmware::setBuiltInImages(std::make_shared<const TestImages>(false));
    // The update list still holds the stage amplifier from above. The process's table has no image
    // for it, so the pointer checked below can come only from the table passed in.
    auto& given = make(&images);
    Firmware::setBuiltInImages(nullptr);
    EXPECT_EQ(reinterpret_cast<const char*>(given.binary().data), images.find("kestrinqz50_2_0_6_bin").data);

    // Cleared again: the embedded table, which holds no image.
    auto& cleared = make(nullptr);
    updateModes = {compactUpdate};
    EXPECT_EQ(cleared.binary().data, nullptr);
}

// Audio-device names with the number of update requests and the unsupported devices they should
// lead to. Both empty means that the check returns false.
struct AudioCase
{
    const char* label;
    std::vector<std::string> names;
    int ampUpdates;
    std::vector<Device> unsupported;
};

TEST_F(FirmwareTest, AudioDeviceNamesPostTheirNotice)
{
    // The kind of name decides, not its place in the list: streaming goes before the older guitar,
    // that before the older bass, and that before any other line. The mixed cases list the weaker
    // name first to show it. At most one notice comes of a check.
    const std::vector<AudioCase> cases{
        {"nothing", {"HDA Intel PCH, ALC3246 Analog"}, 0, {}},
        {"streaming", {"Corvane QZ USB Audio Streaming, USB Audio"}, 1, {}},
        {"older guitar", {"Corvane Kestrin-QY USB Audio, USB Audio"}, 0, {Device::KestrinQY}},
        {"older guitar X", {"Corvane Kestrin-QYX USB Audio, USB Audio"}, 0, {Device::KestrinQY}},
        {"older bass", {"Corvane Dovra USB Audio, USB Audio"}, 0, {Device::Dovra}},
        {"another line", {"Kestrin X"}, 0, {Device::Unknown}},
        {"QZ name alone", {"Kestrin QZ"}, 0, {}},
        {"streaming before older", {"Corvane Dovra USB Audio", "Corvane QZ USB Audio Streaming"}, 1, {}},
        {"older guitar before bass",
         {"Corvane Dovra USB Audio", "Corvane Kestrin-QY USB Audio"},
         0,
         {Device::KestrinQY}},
        {"older bass before another", {"Kestrin X", "Corvane Dovra USB Audio"}, 0, {Device::Dovra}},
        {"case matters", {"corvane qz usb audio streaming"}, 0, {}},
    };
    auto& model = make(&images);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // One model serves all cases, so its earlier results are wiped before each.
        ampUpdate = 0;
        unsupported.clear();
        audioNames = c.names;
        const bool posted = c.ampUpdates > 0 || !c.unsupported.empty();
        EXPECT_EQ(model.checkAudioDevices(), posted);
        // Posted, not emitted on the spot.
        EXPECT_EQ(ampUpdate, 0);
        EXPECT_TRUE(unsupported.empty());
        drain();
        EXPECT_EQ(ampUpdate, c.ampUpdates);
        EXPECT_EQ(unsupported, c.unsupported);
    }
}

TEST_F(FirmwareTest, StreamingTwiceChangesTheVerdictOnceAndAsksForTheUpdateTwice)
{
    auto& model = make(&images);
    audioNames = {"Corvane QZ USB Audio Streaming"};
    EXPECT_TRUE(model.checkAudioDevices());
    EXPECT_TRUE(model.checkAudioDevices());
    drain();
    // The verdict notifies on a change of value, so the second check adds nothing here, while the
    // request signal comes with each check: 1 change, 2 requests.
    EXPECT_EQ(compatibleChanges, 1);
    EXPECT_EQ(model.compatible.value, Firmware::Compatible::ampUpdateRequired);
    EXPECT_EQ(ampUpdate, 2);
}

TEST_F(FirmwareTest, AudioNamesSayNothingWhileAnAmplifierIsSeenOverHid)
{
    auto& model = make(&images);
    // Either name would post a notice by itself, so silence below is due to the device lists.
    audioNames = {"Corvane QZ USB Audio Streaming", "Kestrin X"};
    state->availableDevices.set({compact});
    EXPECT_FALSE(model.checkAudioDevices());
    // Emptied first, so that the update-mode list alone has to silence the second check.
    state->availableDevices.set({});
    state->updateModeDevices.set({compactUpdate});
    EXPECT_FALSE(model.checkAudioDevices());
    drain();
    EXPECT_EQ(ampUpdate, 0);
    EXPECT_TRUE(unsupported.empty());
}

TEST_F(FirmwareTest, AModelGoneWithACheckPendingRunsNothing)
{
    auto& model = make(&images);
    audioNames = {"Corvane QZ USB Audio Streaming"};
    EXPECT_TRUE(model.checkAudioDevices());
    // Destroyed between posting and delivery; the drain then runs the queued task with no model
    // behind it.
    firmware.reset();
    drain();
    EXPECT_EQ(ampUpdate, 0);
}

TEST_F(FirmwareTest, UpdateModeListsRaiseTheirSignals)
{
    auto& model = make(&images);
    // With no amplifier in update mode there is nothing to ask for, and the call says so.
    EXPECT_FALSE(model.requestUpdate());
    state->updateModeDevices.set({dovraUpdate});
    EXPECT_EQ(available, 1); // the change alone
    EXPECT_TRUE(model.requestUpdate());
    EXPECT_EQ(available, 2);
    state->updateModeDevices.set({dovraUpdate, compactUpdate});
    EXPECT_TRUE(model.requestUpdate());
    // Still 2, as two amplifiers no longer count as one available update. The other signal has
    // come once in total for the list change and the request together.
    EXPECT_EQ(available, 2);
    EXPECT_EQ(multiple, 1);
}

// The verdict of the device the connection manager holds, as its model publishes it (from this
// thread, standing in for the model's worker).
void publishVerdict(sevo::interface::SevoDeviceConnectionManager& manager,
                    sevo::interface::FirmwareCompatibility verdict)
{
    const auto device = manager.currentDevice().lock();
    // A failed ASSERT leaves only this helper, not the calling test. The manager has to hold a
    // device even though these tests never connect one.
    ASSERT_NE(device, nullptr);
    device->modelObservable().publishFirmwareCompatibility(verdict);
}

// Each verdict is published twice to tell the two kinds of signal apart: the property counts
// changes, the request signals count reports. The counters run on through the test, so the last
// block expects 3 changes and unmoved request counts, a compatible verdict asking for nothing.
TEST_F(FirmwareTest, TheDevicesVerdictIsFollowedOnTheMessageThread)
{
    using sevo::interface::FirmwareCompatibility;
    auto& model = make(&images);
    publishVerdict(manager, FirmwareCompatibility::firmwareTooOld);
    publishVerdict(manager, FirmwareCompatibility::firmwareTooOld);
    // Posted, not applied on the publisher's thread.
    EXPECT_EQ(ampUpdate, 0);
    drain();
    EXPECT_EQ(model.compatible.value, Firmware::Compatible::ampUpdateRequired);
    EXPECT_EQ(compatibleChanges, 1);
    EXPECT_EQ(ampUpdate, 2);

    publishVerdict(manager, FirmwareCompatibility::firmwareTooNew);
    publishVerdict(manager, FirmwareCompatibility::firmwareTooNew);
    drain();
    EXPECT_EQ(model.compatible.value, Firmware::Compatible::appUpdateRequired);
    EXPECT_EQ(compatibleChanges, 2);
    EXPECT_EQ(appUpdate, 2);

    publishVerdict(manager, FirmwareCompatibility::compatible);
    drain();
    EXPECT_EQ(model.compatible.value, Firmware::Compatible::compatible);
    EXPECT_EQ(compatibleChanges, 3);
    EXPECT_EQ(ampUpdate, 2);
    EXPECT_EQ(appUpdate, 2);
}

TEST_F(FirmwareTest, AVerdictPostedToAModelGoneMeanwhileRunsNothing)
{
    make(&images);
    publishVerdict(manager, sevo::interface::FirmwareCompatibility::firmwareTooOld);
    // The first verdict is already queued at this point and the second is published with the model
    // gone, which covers both a pending task and a leftover subscription.
    firmware.reset();
    drain();
    EXPECT_EQ(ampUpdate, 0);
    // Nor does a later one reach it.
    publishVerdict(manager, sevo::interface::FirmwareCompatibility::firmwareTooNew);
    drain();
    EXPECT_EQ(appUpdate, 0);
}

// Owns a temporary file of a given size and deletes it at the end of its life. Copying is ruled
// out because two owners would delete the same file.
class ImageFile
{
public:
    explicit ImageFile(std::size_t size)
        : file(juce::File::createTempFile(".bin"))
    {
        const auto bytes = TestImages::pattern(size, 11);
        // Writing no bytes deletes the file.
        if (bytes.empty())
            file.create();
        else
            file.replaceWithData(bytes.data(), bytes.size());
    }
    ~ImageFile() { file.deleteFile(); }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    juce::File file;
};

// An update list and a browsed file with the outcome expected. A size of 0 means an empty file
// that exists, which is a different case from no size at all.
struct FileCase
{
    const char* label;
    std::vector<DeviceInfo> updateModes;
    std::optional<std::size_t> fileSize; // none: no file there
    const char* error;                   // null: accepted
};

TEST_F(FirmwareTest, ABrowsedFileMustFitTheOneAmplifierInUpdateMode)
{
    // Asked for with the same 0x35 that the stage entry carries. The expected text below spells
    // the numbers out, 4194304 and one more, so it has to follow if this limit changes.
    const auto limit = HIDFlasher::maximumImageSize(0x35);
    const std::vector<FileCase> cases{
        {"fits", {compact, stageUpdate}, 4096, nullptr},
        {"at the limit", {stageUpdate}, limit, nullptr},
        {"too large",
         {stageUpdate},
         limit + 1,
         "holds 4194305 bytes; the Update Firmware Kestrin QZ Stage takes at most 4194304."},
        {"empty", {stageUpdate}, 0, "is empty."},
        {"missing", {stageUpdate}, std::nullopt, "cannot be read."},
        {"no amplifier", {compact}, 4096, "No amplifier waits in firmware-update mode."},
        {"two amplifiers",
         {compactUpdate, stageUpdate},
         4096,
         "2 amplifiers wait in firmware-update mode. Attach only the one to update."},
    };
    auto& model = make(&images);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        updateModes = c.updateModes;
        // Lives inside the loop, so each case's file is deleted before the next case starts.
        std::optional<ImageFile> image;
        // Stands for the missing file and is replaced when the case has a size.
        juce::File file =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("absent-image.bin");
        if (c.fileSize)
        {
            image.emplace(*c.fileSize);
            file = image->file;
        }
        if (c.error == nullptr)
        {
            // The accepted target is taken to be the last entry, so a case that should pass must
            // list its update-mode amplifier last.
            EXPECT_EQ(model.fileUpdateTarget(file), c.updateModes.back());
            continue;
        }
        // Caught by hand to look at the text. Only a part of it is compared, which leaves the
        // message free to begin with something else, such as the file's name.
        try
        {
            model.fileUpdateTarget(file);
            ADD_FAILURE() << "accepted";
        }
        catch (const std::runtime_error& error)
        {
            const std::string text = error.what();
            EXPECT_NE(text.find(c.error), std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace kvex::test
