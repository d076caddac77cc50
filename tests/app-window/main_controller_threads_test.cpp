/*
 * Checks how reports published on a worker thread reach the main component's controller. The
 * fixture wires a controller to a connection manager and to two callbacks that record their
 * arguments: one gets a view and a dismissal mask, the other a parameter update. The test thread
 * plays the message thread, so a published report has no effect until the test pumps messages. The
 * later tests take away the view or the controller before that point and expect the report to be
 * dropped.
 */
#include "application/ui/shell/SevoMainComponentController.h"

#include "ui-support/GuiTest.h"

#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/model/ParameterModelBase.h"
#include "sevo-sdk/model/PresetListInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace kvex::sevo;
using kvex::sevo::ui::SevoMainComponentController;

namespace
{

class MainControllerTest : public testing::Test
{
protected:
    MainControllerTest()
    {
        controller.emplace(
            SevoMainComponentController::Wiring{manager,
                                                [this](juce::Component& view, int mask) {
                                                    dismissals.push_back({&view, mask});
                                                },
                                                [this](const model::ParameterModelUpdate& update)
                                                {
                                                    updates.push_back(update.updateControl);
                                                }});
        controller->setComponent(&rootView);
        controller->connectModel();
        // Whatever connecting has posted is delivered here and its dismissals are forgotten, so
        // that the tests see only those caused by their own reports.
        kvex::sevo::test::pumpPending();
        dismissals.clear();
    }

    model::SevoDeviceModelObservable& deviceModel()
    {
        // The locked pointer lasts only for this statement; the returned reference stays valid
        // because the manager keeps the device alive.
        return manager.currentDevice().lock()->modelObservable();
    }

    // Publishes from a worker thread, as the device model does.
    void publishFromWorker(const std::function<void(model::SevoDeviceModelObservable&)>& publish)
    {
        std::thread worker([&] { publish(deviceModel()); });
        // Joining makes sure the report is fully published before the test goes on, and lets the
        // test read the recorded vectors without a lock.
        worker.join();
    }

    interface::SevoDeviceConnectionManager manager;
    juce::Component rootView;
    std::vector<std::pair<juce::Component*, int>> dismissals;
    std::vector<bool> updates;
    // Declared last and so destroyed first, while the manager, the view and the vectors its
    // callbacks write to still exist.
    std::optional<SevoMainComponentController> controller;
};

TEST_F(MainControllerTest, TheDeviceThatExistsFromTheStartIsFollowed)
{
    ASSERT_NE(manager.currentDevice().lock(), nullptr);
    publishFromWorker([](auto& model) { model.publishPresetEdited(true); });
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return !dismissals.empty(); }));
    EXPECT_EQ(dismissals.front().first, &rootView);
}

// Each device-model report, what it does to the view once delivered on the message thread.
struct ReportCase
{
    // Becomes the end of the test's name, so it must be unique and consist of letters and digits.
    const char* name;
    std::function<void(model::SevoDeviceModelObservable&)> publish;
    std::vector<int> masks;
    std::vector<bool> updates;
};

class MainControllerReportTest : public MainControllerTest, public testing::WithParamInterface<ReportCase>
{
};

TEST_P(MainControllerReportTest, ReachesTheRootViewOnTheMessageThread)
{
    const auto& c = GetParam();
    publishFromWorker(c.publish);
    // Nothing runs on the worker: the effects wait for the message thread.
    EXPECT_TRUE(dismissals.empty());
    EXPECT_TRUE(updates.empty());
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return dismissals.size() + updates.size() >= 1; }));
    // The wait above ends at the first effect. A case with two reports may have its second still
    // queued, so the queue is emptied before the complete sequences are compared.
    kvex::sevo::test::pumpPending();
    std::vector<int> masks;
    for (const auto& [view, mask] : dismissals)
        masks.push_back(mask);
    EXPECT_EQ(masks, c.masks);
    EXPECT_EQ(updates, c.updates);
}

model::ParameterModelUpdate update(bool updateControl)
{
    return model::ParameterModelUpdate{nullptr, updateControl};
}

INSTANTIATE_TEST_SUITE_P(
    Reports, MainControllerReportTest,
    testing::Values(
        ReportCase{"PresetBecameEdited", [](auto& model) { model.publishPresetEdited(true); }, {2}, {}},
        ReportCase{"PresetBecameUnedited",
                   [](auto& model)
                   {
                       // Two reports in a row must give two dismissals in the same order, mask 2
                       // for edited and then 1 for unedited, not just the final state.
                       model.publishPresetEdited(true);
                       model.publishPresetEdited(false);
                   },
                   {2, 1},
                   {}},
        ReportCase{"NewPresetList",
                   [](auto& model) { model.publishPresetListInfo(interface::PresetListInfo{}); },
                   {4},
                   {}},
        ReportCase{"AmplifiersOwnReport",
                   [](auto& model) { model.publishParameterUpdate(update(true)); },
                   {},
                   {true}},
        ReportCase{"AnswerToOurOwnChange",
                   [](auto& model) { model.publishParameterUpdate(update(false)); },
                   {},
                   {false}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainControllerTest, ReportsArrivingAfterTheViewHasGoneAreDropped)
{
    {
        juce::Component shortLived;
        // The component dies at the closing brace while it is still the controller's view, so the
        // reports below find a controller without a living view; neither callback may run.
        controller->setComponent(&shortLived);
    }
    publishFromWorker(
        [](auto& model)
        {
            model.publishPresetEdited(true);
            model.publishParameterUpdate(update(true));
        });
    kvex::sevo::test::pumpPending();
    EXPECT_TRUE(dismissals.empty());
    EXPECT_TRUE(updates.empty());
}

TEST_F(MainControllerTest, ReportsPostedBeforeTheControllerWentAreDropped)
{
    publishFromWorker([](auto& model) { model.publishPresetEdited(true); });
    // The report is already queued when the controller goes, so the queued call itself must find
    // out that its receiver no longer exists.
    controller.reset();
    kvex::sevo::test::pumpPending();
    EXPECT_TRUE(dismissals.empty());
}

TEST_F(MainControllerTest, DestructionEndsTheSubscriptionsOnTheDevicesModel)
{
    // Holding the device keeps its model alive, so the publication below really happens on the
    // model the controller had subscribed to.
    auto device = manager.currentDevice().lock();
    controller.reset();
    std::thread worker([&] { device->modelObservable().publishPresetEdited(true); });
    worker.join();
    kvex::sevo::test::pumpPending();
    EXPECT_TRUE(dismissals.empty());
}

} // namespace
