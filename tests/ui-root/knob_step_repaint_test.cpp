// A knob step in the detail view, on the real model root and window controller with the simulated
// amplifier: the knob, its value label and the chain's small knob of the same parameter are all
// asked to repaint by the input itself, so they reach the screen in one frame; painting asks for
// nothing more, and neither does the model when the amplifier's answer (or its own report of the
// value) comes back. With an amplifier that echoes the value and with one that also reports it.
#include "application/root/RootLevelComponent.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "application/root/App.h"
#include "application/ui/chain/EffectDetailContainer.h"
#include "application/ui/shell/SevoMainComponentController.h"
#include "application/ui/toolkit/Knob.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"
#include "ui-support/GuiTest.h"
#include "ui-support/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

using test::boundsInTopLevel;
using test::pumpUntil;

constexpr int width = 1280;
constexpr int height = 800;
const std::string node = "amp";
const std::string parameter = "gain";

enum class Amplifier
{
    echoes,
    alsoReports,
};

// The visible knobs of the parameter below a visible parent (the root view is not on the desktop,
// so nothing in it counts as showing).
void collectKnobs(juce::Component& parent, std::vector<Knob*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible())
            continue;
        if (auto* knob = dynamic_cast<Knob*>(child); knob != nullptr && knob->getParameterName() == parameter)
            found.push_back(knob);
        collectKnobs(*child, found);
    }
}

std::string describe(const std::vector<juce::Rectangle<int>>& areas)
{
    std::string text;
    for (const auto& area : areas)
        text += "(" + area.toString().toStdString() + ") ";
    return text;
}

class KnobStepRepaintTest : public ::testing::TestWithParam<Amplifier>
{
protected:
    KnobStepRepaintTest()
    {
        DeviceState::setUsbMonitorFactory([]
                                          { return std::make_unique<::kvex::test::SimulatedUsbMonitor>(); });
    }

    ~KnobStepRepaintTest() override
    {
        controller.reset();
        root.reset();
        app.reset();
        ampsim::SimBus::instance().detachAll();
        DeviceState::setUsbMonitorFactory({});
    }

    void openAmplifierDetail()
    {
        auto amp = std::make_shared<ampsim::SimAmplifier>(0x37);
        if (GetParam() == Amplifier::alsoReports)
            reportEverySetValue(amp);
        attachment.emplace(amp);
        app = std::make_unique<App>();
        root = std::make_unique<RootLevelComponent>(*app);
        root->setBounds(0, 0, width, height);
        root->setVisible(true);
        controller.emplace(
            SevoMainComponentController::Wiring{app->connectionManager(), [](juce::Component&, int) {},
                                                [this](const model::ParameterModelUpdate& update)
                                                {
                                                    app->signalChain().applyParameterUpdate(update);
                                                    ++updates;
                                                }});
        controller->setComponent(root.get());
        controller->connectModel();
        ASSERT_TRUE(pumpUntil(
            [&] { return app->deviceState().connected.value && !app->deviceState().synchronising.value; },
            std::chrono::seconds(60)));
        // The "Connected" notice goes by itself, its backdrop fading out over the whole view.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return !root->getDialogs().isShowing() &&
                       !juce::Desktop::getInstance().getAnimator().isAnimating();
            },
            std::chrono::seconds(30)));
        app->signalChain().setFocusedNode(node);
        app->navigation().view.set(Navigation::View::Detail);
        ASSERT_TRUE(pumpUntil([&] { return findKnobs(); }));
    }

    // The amplifier tells of each value it was given, as its front panel would of its own.
    static void reportEverySetValue(const std::shared_ptr<ampsim::SimAmplifier>& amp)
    {
        std::weak_ptr<ampsim::SimAmplifier> weak = amp;
        amp->setScript(
            [weak](const CorvaneMessageQZ& request) -> std::optional<ampsim::SimAmplifier::Answer>
            {
                if (request.has_setdspunitparameter())
                    if (const auto target = weak.lock())
                        target->reportParameterChange(request.setdspunitparameter().nodeid(),
                                                      request.setdspunitparameter().parameterid(),
                                                      request.setdspunitparameter().floatparameter());
                return std::nullopt;
            });
    }

    // The detail view's knob of the parameter and the sidebar's small one.
    bool findKnobs()
    {
        std::vector<Knob*> knobs;
        collectKnobs(*root, knobs);
        if (knobs.size() < 2)
            return false;
        std::sort(knobs.begin(), knobs.end(), [](Knob* a, Knob* b) { return a->getWidth() > b->getWidth(); });
        big = knobs.front();
        small = knobs.back();
        return big->getWidth() > small->getWidth() && small->getWidth() > 0;
    }

    // One notch of the wheel over the knob, through its own handling.
    void wheel(Knob& knob, float deltaY)
    {
        const auto event = test::mouseEvent(knob, knob.getLocalBounds().getCentre().toFloat(), {}, nullptr,
                                            juce::Time::getCurrentTime());
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        knob.mouseWheelMove(event, details);
    }

    std::optional<ampsim::SimAmplifier::ParameterValue> held() const
    {
        return (*attachment)->parameter(node, parameter);
    }

    // Waits until the amplifier holds another value than `was` and the model's updates for it (the
    // echo, and the report when it sends one) have come back and been taken in.
    bool settle(const std::optional<ampsim::SimAmplifier::ParameterValue>& was, int updatesBefore)
    {
        const int expected = GetParam() == Amplifier::echoes ? 1 : 2;
        return pumpUntil([&] { return held() != was && updates >= updatesBefore + expected; });
    }

    ::kvex::test::AnalyticsRecorder& recorder = ::kvex::test::AnalyticsRecorder::instance();
    std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> attachment;
    std::unique_ptr<App> app;
    std::unique_ptr<RootLevelComponent> root;
    std::optional<SevoMainComponentController> controller;
    std::atomic<int> updates{0};
    Knob* big = nullptr;
    Knob* small = nullptr;
};

TEST_P(KnobStepRepaintTest, EachStepRepaintsTheKnobAndTheChainsSmallKnobAtOnceAndNothingAfter)
{
    openAmplifierDetail();
    ASSERT_FALSE(HasFatalFailure());
    // The first edit of a preset also changes the header (the preset becomes edited): out of the way.
    int before = updates;
    auto was = held();
    wheel(*big, 0.2f);
    ASSERT_TRUE(settle(was, before));
    test::pumpPending();
    (void)test::paintToImage(*root);
    test::pumpPending();

    auto& label = root->getEffectDetail().valueLabel();
    test::RepaintRecorder repaints(*root);
    for (int step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        const double from = big->getValue();
        const int smallFrame = small->getCurrentFrame();
        before = updates;
        was = held();
        wheel(*big, step % 2 == 0 ? -0.2f : 0.2f);
        ASSERT_NE(big->getValue(), from);

        const auto bigArea = boundsInTopLevel(*big);
        const auto smallArea = boundsInTopLevel(*small);
        EXPECT_NE(small->getCurrentFrame(), smallFrame) << "the small knob shows the step already";
        EXPECT_GT(repaints.countMeeting(bigArea), 0);
        EXPECT_GT(repaints.countMeeting(smallArea), 0);
        EXPECT_TRUE(repaints.outside({bigArea, smallArea, boundsInTopLevel(label)}).empty())
            << "only the knobs and the value label";
        repaints.clear();

        (void)test::paintToImage(*root);
        EXPECT_TRUE(repaints.areas().empty())
            << "painting asks for another frame: " << describe(repaints.areas());

        ASSERT_TRUE(settle(was, before));
        test::pumpPending();
        EXPECT_TRUE(repaints.areas().empty())
            << "the model's update asks for another frame: " << describe(repaints.areas());
        repaints.clear();
    }
}

// While a drag shows the value label, the label has the step's text in the step's own frame.
TEST_P(KnobStepRepaintTest, TheValueLabelShowsTheStepsTextWithTheStep)
{
    openAmplifierDetail();
    ASSERT_FALSE(HasFatalFailure());
    auto& label = root->getEffectDetail().valueLabel();
    auto& text = app->signalChain().active.value.nodeTree.nodeForId(node).paramterForId(parameter).text;
    for (const double position : {0.25, 0.75})
    {
        const int before = updates;
        const auto was = held();
        big->setValue(position, juce::sendNotificationSync); // as a drag sets it
        EXPECT_TRUE(label.isVisible());
        const auto shown = label.getText();
        EXPECT_FALSE(shown.isEmpty());
        ASSERT_TRUE(settle(was, before));
        test::pumpPending();
        EXPECT_EQ(label.getText(), shown) << "the model's text is the one already shown";
        EXPECT_EQ(text.toString(), shown);
    }
}

std::string amplifierName(const ::testing::TestParamInfo<Amplifier>& amplifier)
{
    return amplifier.param == Amplifier::echoes ? "Echoes" : "AlsoReports";
}

INSTANTIATE_TEST_SUITE_P(BothAmplifiers, KnobStepRepaintTest,
                         ::testing::Values(Amplifier::echoes, Amplifier::alsoReports), amplifierName);

} // namespace
} // namespace kvex::sevo::ui
