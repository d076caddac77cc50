// Updating an amplifier's firmware as a user meets it: the amplifier waits in firmware-update mode,
// the editor offers the update, shows its progress and its outcome, and the amplifier ends up
// holding the editor's image; a quit asked for while the image is written waits for its end; a
// second amplifier in update mode plugged in before the answer stops the update with its notice, and
// one whose image the editor does not carry is told so.
//
// The test editor carries a test image handed in through the seed (the production editor carries
// none). The simulated amplifier holds the host's writes at chosen reports, so each stage stands
// still for as long as the flow looks at it, with no acknowledgement time-out running.
#include "support/FlowTest.h"
#include "support/Screen.h"
#include "support/WindowCloser.h"

#include "sim-editor/SimFingerprint.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* compactLoader = "0x33";
constexpr const char* dovraLoader = "0x34";
constexpr const char* mainTitle = "Corvane Sevo";
constexpr const char* offerHeading = "Ready to Update Amp Firmware";
constexpr const char* successHeading = "Update Successful!";
constexpr const char* noImageTitle = "No Firmware Available";
constexpr std::size_t chunkBytes = 32;
// The progress ring's fill.
const juce::Colour fillGreen{0xff27925e};
// Small enough to write in moments, large enough for a progress of many steps.
constexpr std::size_t imageChunks = 3072;
// The host's reports: the start is 0, chunk k is k + 1.
constexpr std::size_t halfWayChunk = imageChunks / 2;

std::string className(const nlohmann::json& node)
{
    return node.value("class", std::string());
}

// A pattern that repeats only after many chunks, so a lost, repeated or reordered chunk shows.
std::vector<std::uint8_t> testImage()
{
    std::vector<std::uint8_t> image(imageChunks * chunkBytes);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return image;
}

// A window of its own on the desktop (a native message box) titled so.
bool desktopWindowNamed(const nlohmann::json& dump, const std::string& name)
{
    const auto desktop = dump.find("desktop");
    if (desktop == dump.end() || !desktop->is_array())
        return false;
    for (const auto& window : *desktop)
        if (window.value("showing", false) && window.value("name", std::string()) == name)
            return true;
    return false;
}

class FlowFirmwareTest : public FlowTest
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sevo-firmware-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        imageFolder = pattern;
        // The image of the Kestrin QZ Compact's loader, under the name a build's firmware folder uses.
        std::ofstream(imageFolder / "kestrinqz_2_0_6.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        seed.setFirmwareImages(imageFolder);
    }

    ~FlowFirmwareTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(imageFolder, ignored);
    }

    // The editor over amplifiers waiting in update mode: no amplifier connects, the window shows.
    void startInUpdateMode(const std::vector<std::string>& devices)
    {
        seed.write();
        run.emplace(devices);
        ASSERT_TRUE(run->waitForMainWindow());
    }

    // The showing dialog (of any dialog class) with a part showing the text.
    static std::optional<nlohmann::json> dialogWithText(const nlohmann::json& tree, const std::string& text)
    {
        const auto dialogs =
            findShowing(tree, [](const nlohmann::json& node)
                        { return className(node).find("DialogComponent") != std::string::npos; });
        for (const auto& dialog : dialogs)
            if (!findShowing(dialog,
                             [&](const nlohmann::json& node) { return node.value("text", "") == text; })
                     .empty())
                return dialog;
        return std::nullopt;
    }

    nlohmann::json waitForDialog(const std::string& text)
    {
        std::optional<nlohmann::json> found;
        EXPECT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                found = dialogWithText(dump["window"], text);
                return found.has_value();
            }))
            << "no dialog showed \"" << text << "\"";
        return found.value_or(nlohmann::json::object());
    }

    static void press(const nlohmann::json& dialog, const std::string& caption)
    {
        const auto buttons = findShowing(dialog, [&](const nlohmann::json& node)
                                         { return node.value("text", "") == caption; });
        ASSERT_FALSE(buttons.empty()) << "no \"" << caption << "\" in the dialog";
        click(boxOf(buttons.front()));
    }

    // Waits until the update-mode amplifier holds the host's write of `report`.
    bool waitForHeldReport(std::size_t report)
    {
        return waitForDevice(
            [report](const nlohmann::json& device)
            {
                return device.value("holdingReport", false) &&
                       device.value("reportsSeen", -1) == static_cast<int>(report);
            });
    }

    // The progress dialog of a fresh dump: its status line and how far its ring shows.
    struct ProgressShown
    {
        std::string status;
        double progress = -2.0;
    };

    std::optional<ProgressShown> progressShown()
    {
        const auto dump = run->dump();
        const auto dialogs =
            findShowing(dump["window"], [](const nlohmann::json& node)
                        { return className(node).find("ModalDialogComponent") != std::string::npos; });
        if (dialogs.empty())
            return std::nullopt;
        ProgressShown shown;
        for (const auto& part : findShowing(dialogs.front(), [](const nlohmann::json&) { return true; }))
        {
            if (part.contains("progress"))
                shown.progress = part["progress"].get<double>();
            else if (className(part).find("Label") != std::string::npos)
                shown.status = part.value("text", "");
        }
        return shown;
    }

    // The ring (69 px square, 3 px in from its edge) fills clockwise from twelve o'clock: half way,
    // its right side shows the fill and its left side still the bare ring.
    void expectRingHalfFilled()
    {
        std::optional<Box> ring;
        ASSERT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                ring = boxOfClass(dump, "CircularProgress");
                return ring.has_value();
            }));
        const int middleY = ring->y + 34;
        const int right = ring->x + 65;
        const int left = ring->x + 3;
        EXPECT_TRUE(waitUntil(
            [&]
            {
                const auto shot = screenshot(run->folders().root());
                return pixelNear(shot, right, middleY, fillGreen, 40) &&
                       pixelNear(shot, left, middleY, juce::Colours::black, 40);
            }))
            << "the ring at (" << right << ", " << middleY << ") and (" << left << ", " << middleY << ")";
    }

    // What the amplifier received is the whole image, and it took the end of the update.
    void expectTheWholeImage(const nlohmann::json& device) const
    {
        EXPECT_TRUE(device.value("finished", false));
        EXPECT_EQ(device.value("receivedLength", 0u), image.size());
        EXPECT_EQ(device.value("receivedFingerprint", std::string()), kvex::sevo::test::fingerprintOf(image));
        EXPECT_EQ(device.value("chunksReceived", 0u), imageChunks);
        EXPECT_TRUE(device["protocolErrors"].empty()) << device["protocolErrors"].dump();
    }

    const std::vector<std::uint8_t> image = testImage();
    std::filesystem::path imageFolder;
};

TEST_F(FlowFirmwareTest, TheOfferedUpdateShowsItsProgressThenSuccessAndTheAmplifierHoldsTheImage)
{
    startInUpdateMode({compactLoader});
    ASSERT_FALSE(HasFatalFailure());
    const auto offer = waitForDialog(offerHeading);
    // The update stands still at its start and half way; the pauses measured are the update's.
    ASSERT_TRUE(
        run->control({"reset-pause", "hold-flash 0", "hold-flash " + std::to_string(halfWayChunk + 1)}));
    press(offer, "Yes");
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(waitForHeldReport(0));
    auto shown = progressShown();
    ASSERT_TRUE(shown.has_value()) << "no progress dialog while the start is being written";
    EXPECT_EQ(shown->status, "Preparing...");
    // The waiting animation until the first chunks are through.
    EXPECT_LT(shown->progress, 0.0);

    ASSERT_TRUE(run->control({"release-flash"}));
    ASSERT_TRUE(waitForHeldReport(halfWayChunk + 1));
    shown = progressShown();
    ASSERT_TRUE(shown.has_value()) << "the progress dialog went half way through";
    EXPECT_EQ(shown->status, "Updating...");
    // Half the chunks are written; the ring moves on in steps of a thousandth.
    EXPECT_NEAR(shown->progress, 0.5, 0.002);
    EXPECT_EQ(simDevice(run->dump()).value("chunksReceived", 0u), halfWayChunk);
    expectRingHalfFilled();

    ASSERT_TRUE(run->control({"release-flash"}));
    const auto outcome = waitForDialog(successHeading);
    EXPECT_FALSE(progressShown().has_value()) << "the progress dialog stayed under the outcome";
    expectTheWholeImage(simDevice(run->dump()));

    press(outcome, "OK");
    EXPECT_TRUE(waitForWindow([](const nlohmann::json& dump)
                              { return !dialogWithText(dump["window"], successHeading); }));
    reportFigures(*run);
    quitEditor();
}

TEST_F(FlowFirmwareTest, AQuitAskedForWhileItFlashesWaitsUntilTheWholeImageIsWritten)
{
    // Before the editor starts, so that its window takes close requests.
    const WindowCloser closer;
    ASSERT_TRUE(closer.ready());
    startInUpdateMode({compactLoader});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run->control({"hold-flash 1001"}));
    press(waitForDialog(offerHeading), "Yes");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForHeldReport(1001));

    // The window's close button, as the desktop delivers it.
    const auto windows = windowsNamed(mainTitle);
    ASSERT_FALSE(windows.empty());
    ASSERT_TRUE(closer.close(windows.front()));
    // Taken in and tried again while the image is written: the editor stays.
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return dump["harness"].value("quitRequests", 0) >= 3; }));
    EXPECT_FALSE(run->editor().waitForExit(std::chrono::milliseconds(0)).has_value()) << "quit mid-flash";
    EXPECT_FALSE(simDevice(run->dump()).value("finished", true));
    // Nobody closes the progress dialog while the image is written, a quit request neither.
    EXPECT_TRUE(progressShown().has_value()) << "the quit request took the progress dialog away";

    // Once the image is through, the quit goes ahead by itself.
    ASSERT_TRUE(run->control({"release-flash"}));
    const auto exitCode = run->editor().waitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(exitCode.has_value()) << "the editor did not quit after the update";
    EXPECT_EQ(*exitCode, 0);
    // Written as the editor ended.
    const auto last = run->dump();
    expectTheWholeImage(simDevice(last));
    EXPECT_EQ(last["simulator"].value("exitsWithOpenHandles", -1), 0);
    EXPECT_EQ(run->folders().readLog().find("Firmware update failed"), std::string::npos);
}

// Before, "Yes" with two amplifiers waiting said the editor carried no image "for this amplifier".
TEST_F(FlowFirmwareTest, TwoAmplifiersWaitingGetTheirNoticeAndOneWithoutItsImageGetsItsOwn)
{
    startInUpdateMode({compactLoader});
    ASSERT_FALSE(HasFatalFailure());
    const auto offer = waitForDialog(offerHeading);
    // A second one is plugged in while the offer is up.
    ASSERT_TRUE(run->control({std::string("attach ") + dovraLoader}));
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return dump["simulator"]["devices"].size() == 2; }));
    press(offer, "Yes");
    ASSERT_FALSE(HasFatalFailure());

    waitForDialog("Multiple Amps Connected");
    auto dump = run->dump();
    EXPECT_FALSE(desktopWindowNamed(dump, noImageTitle));
    for (std::size_t index = 0; index < 2; ++index)
        EXPECT_EQ(simDevice(dump, index).value("reportsSeen", -1), 0) << "device " << index << " was written";

    // The Kestrin leaves: the Dovra, alone now, is offered, and the editor carries no image for it.
    ASSERT_TRUE(run->control({"detach 1"}));
    press(waitForDialog(offerHeading), "Yes");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(
        run->waitForDump([](const nlohmann::json& fresh) { return desktopWindowNamed(fresh, noImageTitle); }))
        << "no \"" << noImageTitle << "\" notice";
    dump = run->dump();
    ASSERT_EQ(dump["simulator"]["devices"].size(), 1u);
    EXPECT_EQ(simDevice(dump).value("reportsSeen", -1), 0);
    quitEditor();
}

} // namespace
