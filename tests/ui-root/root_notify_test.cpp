// The root view's dialogs on the real model root: canned dialogs shown through its dialog manager
// and answered there.
#include "ui/shell/RootLevelComponent.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "model/App.h"
#include "ui/toolkit/DialogResult.h"
#include "ui/toolkit/ModalDialogComponent.h"

#include "amp-sim/SimBus.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kvex::sevo::ui
{
namespace
{

class RootDialogTest : public ::testing::Test
{
protected:
    RootDialogTest()
    {
        DeviceState::setUsbMonitorFactory([]
                                          { return std::make_unique<::kvex::test::SimulatedUsbMonitor>(); });
        app = std::make_unique<App>();
        root = std::make_unique<RootLevelComponent>(*app);
        root->setBounds(0, 0, 1280, 800);
    }

    ~RootDialogTest() override
    {
        root.reset();
        app.reset();
        ampsim::SimBus::instance().detachAll();
        DeviceState::setUsbMonitorFactory({});
    }

    ::kvex::test::AnalyticsRecorder& recorder = ::kvex::test::AnalyticsRecorder::instance();
    std::unique_ptr<App> app;
    std::unique_ptr<RootLevelComponent> root;
};

TEST_F(RootDialogTest, AShownDialogIsTheManagersAndItsAnswerReachesTheHandler)
{
    std::optional<int> answer;
    DialogOptions options;
    options.heading = "Backup Failed";
    options.body = "Something went wrong.";
    const auto dialog = root->showDialog(
        19, options, [&](int result, std::shared_ptr<DialogComponent>) { answer = result; }, true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(root->getDialogs().currentDialog(), dialog);
    EXPECT_TRUE(root->getDialogs().isShowing());
    EXPECT_EQ(dialog->getHeadingLabel().getText(), "Backup Failed");

    dialog->exitModalState(DialogResult::confirm);
    ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, DialogResult::confirm);
    EXPECT_FALSE(root->getDialogs().isShowing());
}

TEST_F(RootDialogTest, ADialogThatNeedsAnAmplifierIsNotShownWithoutOne)
{
    bool answered = false;
    // The rename dialog reads the connected amplifier.
    EXPECT_EQ(root->showDialog(4, [&](int, std::shared_ptr<DialogComponent>) { answered = true; }), nullptr);
    EXPECT_EQ(root->showDialog(99), nullptr);
    EXPECT_FALSE(root->getDialogs().isShowing());
    test::pumpPending();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace kvex::sevo::ui
