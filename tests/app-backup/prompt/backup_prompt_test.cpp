// The restore and delete confirmations of a backup's page, shown through the dialog catalogue's
// confirmation dialog and painted: the backup's title stands in bold white between the lines.
#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "application/model/PresetBankModel.h"
#include "application/model/RestoreController.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/DialogSources.h"
#include "application/ui/settings/RestoreDetail.h"
#include "application/ui/settings/Settings.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "ui-support/GuiTest.h"

#include "connect-client/connect/ServiceSettings.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using namespace kvex::sevo;

// What the dialog catalogue needs of the model root for a confirmation: the picture catalog.
class PromptSources : public ui::DialogSources
{
public:
    // Keeps a reference only, so the catalog has to outlive this object.
    explicit PromptSources(ui::AssetCatalog& catalog)
        : assets(catalog)
    {
    }
    Device currentDevice() override { return {}; }
    std::string focusedNodeId() override { return {}; }
    std::shared_ptr<const interface::PresetName> presetName() override { return {}; }
    model::NodeModelChainer activeChainNodes() override { return {}; }
    std::vector<std::shared_ptr<ui::PresetListItemObject>> ampBankItems() override { return {}; }
    interface::AmpIndex nextEmptySlot() override { return -1; }
    interface::AmpIndex selectedSlot() override { return -1; }
    ui::ObservableProperty<std::vector<interface::DeviceInfo>>& availableDevices() override
    {
        return devices;
    }
    ui::AssetCatalog& assetCatalog() override { return assets; }
    ui::DIRIExtensionManager& looks() override
    {
        // Built at the first request and kept, so later calls return the same object and the
        // reference stays good as long as these sources live.
        if (!looksCatalog)
            looksCatalog = std::make_unique<ui::DIRIExtensionManager>(assets, [] { return 2; });
        return *looksCatalog;
    }
    std::string supportPageUrl() override { return {}; }

private:
    ui::AssetCatalog& assets;
    std::unique_ptr<ui::DIRIExtensionManager> looksCatalog;
    ui::ObservableProperty<std::vector<interface::DeviceInfo>> devices{{}};
};

// The highest single colour channel in the area, from 0 to 255, not a luminance: a pixel of (10,
// 20, 200) counts as 200. An empty area gives 0.
int brightest(const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = sevo::test::pixelAt(image, x, y);
            best = std::max({best, static_cast<int>(pixel.getRed()), static_cast<int>(pixel.getGreen()),
                             static_cast<int>(pixel.getBlue())});
        }
    return best;
}

// One run of the test: the name ends up in the test's name and in its picture's file name, and the
// flag picks the button to click.
struct PromptCase
{
    const char* name;
    bool restore;
};

// Holds the real settings, restore controller and detail page, but no view that would answer a
// prompt; the test catches the prompt itself and builds the dialog from it.
class BackupPrompt : public testing::TestWithParam<PromptCase>
{
protected:
    BackupPrompt()
    {
        AnalyticsRecorder::instance().clear();
        ui::DeviceState::setUsbMonitorFactory([] { return std::make_unique<SimulatedUsbMonitor>(); });
    }
    ~BackupPrompt() override
    {
        // The prompt connection goes first so nothing writes to the caught prompt any more. Then
        // each object goes before those it was given by reference: the detail page before the
        // settings and the controller, the controller before the device state.
        connection.disconnect();
        detail.reset();
        settings.reset();
        restore.reset();
        deviceState.reset();
        // Delivers what the destroyed objects had posted while the manager, the bank and the
        // assets still exist.
        sevo::test::pumpPending();
        ui::DeviceState::setUsbMonitorFactory({});
    }

    // Declaration order matters from here on: the initialisers below take references to members
    // above them, and the manager has to be there first.
    interface::SevoDeviceConnectionManager manager;
    ui::PresetBankModel bank{manager};
    ui::CorvaneConnect corvane{ui::CorvaneConnect::Dependencies{connect::ServiceSettings(),
                                                                "com.corvane.sevo.prompt-test", nullptr}};
    std::unique_ptr<ui::DeviceState> deviceState = std::make_unique<ui::DeviceState>(manager);
    std::unique_ptr<ui::RestoreController> restore =
        std::make_unique<ui::RestoreController>(*deviceState, manager, corvane);
    std::unique_ptr<ui::Settings> settings = std::make_unique<ui::Settings>(manager, bank);
    ui::AssetCatalog assets;
    std::unique_ptr<ui::RestoreDetail> detail =
        std::make_unique<ui::RestoreDetail>(assets, *settings, *restore);
    std::optional<ui::Settings::Prompt> asked;
    ui::ScopedConnection connection;
};

TEST_P(BackupPrompt, ShowsTheTitleInBoldWhiteBetweenTheOtherLines)
{
    // The callback that comes with the prompt is dropped without being run, so the test ends at
    // the question and goes no further.
    connection = settings->prompt.connect(
        [this](const ui::Settings::Prompt& prompt, const std::function<void()>&) { asked = prompt; });
    detail->setBackup({"Sunday set", "kestrin-qz", 1700000000});
    auto& button = GetParam().restore ? detail->restore() : detail->remove();
    button.triggerClick();
    // triggerClick posts the click as a message, so the prompt can't be there until messages have
    // been pumped.
    ASSERT_TRUE(sevo::test::pumpUntil([&] { return asked.has_value(); }));

    // As the root view shows a confirmation: the catalogue's confirmation dialog.
    PromptSources sources(assets);
    // The sources and the factory are declared before the dialog and therefore outlive it.
    ui::DialogFactory factory(sources);
    ui::DialogOptions options;
    options.heading = asked->title;
    // The plain message of the prompt is turned into styled text here; the colours measured below
    // come from this step.
    options.attributedBody = ui::RestoreDetail::promptText(asked->message);
    options.buttonText = asked->confirmText;
    const auto dialog = factory.create(20, options);
    ASSERT_TRUE(dialog);
    const auto picture = sevo::test::paintToImage(*dialog);
    // The picture is for looking at; no check reads it back. The case's name keeps the two runs
    // from overwriting each other's file.
    sevo::test::savePng(picture, juce::File::getSpecialLocation(juce::File::tempDirectory)
                                     .getChildFile(std::string("backup-prompt-") + GetParam().name + ".png"));

    // The rows of the message (top 267, 200 high) holding ink, and those holding pure white.
    std::vector<int> inkRows;
    std::vector<int> whiteRows;
    // 267 + 200 = 467 is the first row past the message. The second condition keeps the scan
    // inside a picture that is shorter.
    for (int y = 267; y < 467 && y < picture.getHeight(); ++y)
    {
        // A strip one pixel high over the whole width, so a single bright pixel anywhere is enough
        // to mark the row.
        const int bright = brightest(picture, {0, y, picture.getWidth(), 1});
        if (bright > 120)
            inkRows.push_back(y);
        // A white row lands in both lists, while one whose brightest value is 200 lands only among
        // the ink rows.
        if (bright >= 250)
            whiteRows.push_back(y);
    }
    ASSERT_FALSE(inkRows.empty());
    ASSERT_FALSE(whiteRows.empty()) << "the title in white";
    // With the first ink in row 280, white may start at row 291 at the earliest, which leaves room
    // for a line in another colour above the title.
    EXPECT_GT(whiteRows.front(), inkRows.front() + 10) << "the first line above it is not white";
    // The same from below: with the last ink in row 400, white has to end by row 389.
    EXPECT_LT(whiteRows.back() + 10, inkRows.back()) << "nor is the last line below it";
    // The two checks on distance say nothing of how bright the outer lines are, so the eight rows
    // at each end are measured as well and may reach 208 at most.
    EXPECT_LE(brightest(picture, {0, inkRows.front(), picture.getWidth(), 8}), 0xd0);
    // The strip's lower edge is exclusive: with the last ink in row 400 it covers rows 392 to 399.
    EXPECT_LE(brightest(picture, {0, inkRows.back() - 8, picture.getWidth(), 8}), 0xd0);
}

// The generator's names replace the default numbers, so a failure reads as .../Restore or
// .../Delete. They must differ from each other and hold nothing a test name can't.
INSTANTIATE_TEST_SUITE_P(Detail, BackupPrompt,
                         testing::Values(PromptCase{"Restore", true}, PromptCase{"Delete", false}),
                         [](const testing::TestParamInfo<PromptCase>& param)
                         { return std::string(param.param.name); });

} // namespace
} // namespace kvex::test
