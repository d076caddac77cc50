// The root view on the real model root with the simulated amplifier: which main view, overview
// child and browser bars show for the bank, the connection and the navigation.
#include "application/root/RootLevelComponent.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "application/root/App.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace kvex::sevo::ui
{
namespace
{

using View = Navigation::View;
// The size given to the root, from which the layout tests work out their expected bounds.
constexpr int width = 1280;
constexpr int height = 800;

// Tests call build() themselves, so they can attach an amplifier before the app exists or go
// without one. Most checks read the root's swaps and component visibility straight after a change,
// which requires the view to follow the model without pumping; only connecting and disconnecting
// are awaited.
class RootNavigationTest : public ::testing::Test
{
protected:
    RootNavigationTest()
    {
        // Installed before build() creates the app, so that its device state gets the simulated
        // monitor.
        DeviceState::setUsbMonitorFactory([]
                                          { return std::make_unique<::kvex::test::SimulatedUsbMonitor>(); });
    }

    // The root refers to the app and goes first. The bus is emptied and the monitor factory
    // cleared only after both are gone, which leaves no shared state for the next test.
    ~RootNavigationTest() override
    {
        root.reset();
        app.reset();
        ampsim::SimBus::instance().detachAll();
        DeviceState::setUsbMonitorFactory({});
    }

    void build()
    {
        app = std::make_unique<App>();
        root = std::make_unique<RootLevelComponent>(*app);
        root->setBounds(0, 0, width, height);
    }

    // Hides the namespace's pumpUntil within the class to give each wait here a limit of 60
    // seconds.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return test::pumpUntil(condition, std::chrono::seconds(60));
    }

    bool connectedAndSynchronised()
    {
        return pumpUntil(
            [&] { return app->deviceState().connected.value && !app->deviceState().synchronising.value; });
    }

    void setView(View view) { app->navigation().view.set(view); }

    // First: points the usage reports at the loopback recorder before the model root uses them.
    ::kvex::test::AnalyticsRecorder& recorder = ::kvex::test::AnalyticsRecorder::instance();
    std::unique_ptr<App> app;
    std::unique_ptr<RootLevelComponent> root;
};

TEST_F(RootNavigationTest, WithoutAmplifierTheAmplifierBankShowsTheNoAmpViewWithTheHeadersDisabled)
{
    build();
    // The swap's key chooses between the two children: false shows the no-amp view, true the
    // overview.
    EXPECT_FALSE(root->getOverviewSwap().key.value);
    EXPECT_TRUE(root->getNoAmp().isVisible());
    EXPECT_FALSE(root->getOverview().isVisible());
    EXPECT_FALSE(root->getOverviewHeader().isEnabled());
    EXPECT_FALSE(root->getPresetNavBar().getHeader().isEnabled());
    EXPECT_TRUE(root->getPresetNavBar().isEnabled()) << "only the preset list's header bar is disabled";
}

TEST_F(RootNavigationTest, WithoutAmplifierAChainChangeLeavesPreviousNextAndSaveDisabled)
{
    build();
    // The offline model publishes chains as well: none of them enables the bar.
    app->signalChain().chainStateChanged.emit();
    auto& header = root->getOverviewHeader();
    EXPECT_FALSE(header.isEnabled());
    // The casts give the braced list a single element type, since the buttons may be of different
    // classes.
    for (juce::Component* button : {static_cast<juce::Component*>(&header.getPreviousButton()),
                                    static_cast<juce::Component*>(&header.getNextButton()),
                                    static_cast<juce::Component*>(&header.saveButton)})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(root->getPresetNavBar().isEnabled());

    // The same signal is sent again after the bank changes, so the bank alone makes the difference
    // for the previous button.
    app->deviceListViewModel().presetBank.set(PresetBank::FactoryPresets);
    app->signalChain().chainStateChanged.emit();
    EXPECT_TRUE(header.getPreviousButton().isEnabled()) << "the factory bank is stepped through offline";
}

TEST_F(RootNavigationTest, TheFactoryBankWithoutAmplifierShowsTheChainOnceOnePublishes)
{
    build();
    app->deviceListViewModel().presetBank.set(PresetBank::FactoryPresets);
    EXPECT_TRUE(root->getOverviewSwap().key.value);
    EXPECT_TRUE(root->getOverviewHeader().isEnabled());
    EXPECT_TRUE(root->getPresetNavBar().isEnabled());
    // The swap already favours the overview, but its key is not the only condition: the overview
    // stays hidden until a chain has been published.
    EXPECT_FALSE(root->getOverview().isVisible()); // no chain published yet

    // Sends the change signal with the value already held, so the arrival of a chain counts here
    // and not a difference in it.
    app->signalChain().active.changed.emit(app->signalChain().active.value); // a store
    EXPECT_TRUE(root->getOverview().isVisible());
}

TEST_F(RootNavigationTest, LosingTheAmplifierOnTheDetailViewReturnsToTheOverview)
{
    // Held in an optional so that the test can unplug the amplifier halfway through by resetting
    // it.
    std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> attachment;
    attachment.emplace(std::make_shared<ampsim::SimAmplifier>(0x37));
    build();
    ASSERT_TRUE(connectedAndSynchronised());
    EXPECT_TRUE(root->getOverviewSwap().key.value);
    setView(View::Detail);
    ASSERT_TRUE(root->getDetailPage().isVisible());

    attachment.reset();
    ASSERT_TRUE(pumpUntil([&] { return !app->deviceState().connected.value; }));
    // Both levels have to fall back: navigation leaves the detail page for the main layout, and
    // within that the no-amp view replaces the overview.
    EXPECT_EQ(app->navigation().view.value, View::Overview);
    EXPECT_TRUE(root->getMainLayout().isVisible());
    EXPECT_FALSE(root->getDetailPage().isVisible());
    EXPECT_TRUE(root->getNoAmp().isVisible());
}

TEST_F(RootNavigationTest, EachViewShowsItsPageAndTheBrowserBarsItKeeps)
{
    build();
    // The area below the top 20 pixels: x 0, y 20, 1280 wide and 780 high. The main layout and the
    // detail page each fill it when shown.
    const auto remaining = juce::Rectangle<int>(0, 20, width, height - 20);
    struct Case
    {
        View view;
        bool mainLayoutShown;
        bool presetNavBarShown;
    };
    // The overview comes last, after two views that hide the preset bar, so its round also proves
    // that the bar comes back.
    for (const Case& c : {Case{View::Settings, true, false}, Case{View::Detail, false, false},
                          Case{View::Overview, true, true}})
    {
        setView(c.view);
        SCOPED_TRACE(static_cast<int>(c.view));
        EXPECT_EQ(root->getMainLayout().isVisible(), c.mainLayoutShown);
        EXPECT_EQ(root->getDetailPage().isVisible(), !c.mainLayoutShown);
        auto& shown = c.mainLayoutShown ? root->getMainLayout() : root->getDetailPage();
        EXPECT_EQ(shown.getBounds(), remaining);
        EXPECT_EQ(root->getPresetNavBar().isVisible(), c.presetNavBarShown);
        // isVisible reads the component's own flag and not its parents', so this holds on the
        // detail view too, where the main layout around the bar is hidden.
        EXPECT_TRUE(root->getMainNavBar().isVisible()); // the bank column stays in the main layout
    }
}

// The two clicks differ in the slot's content: the passthru unit keeps the overview, while a real
// unit opens the detail view. No amplifier is needed for either.
TEST_F(RootNavigationTest, AnEmptySlotClickNeverOpensTheDetailView)
{
    build();
    root->onNodeSelected(NodeState{"node-3", SignalChain::passthruUnitId, true, false});
    EXPECT_EQ(app->navigation().view.value, View::Overview);
    EXPECT_FALSE(root->getDetailSwap().key.value);

    root->onNodeSelected(NodeState{"node-2", "Unit_Drive", false, false});
    EXPECT_EQ(app->navigation().view.value, View::Detail);
    EXPECT_TRUE(root->getDetailSwap().key.value);
}

TEST_F(RootNavigationTest, TheUnfoldedHelpPanelLeavesTheBrowserItsPlaceholder)
{
    build();
    auto& help = root->getInfoView();
    EXPECT_FALSE(root->getHelpPlaceholder().isVisible());
    // Folded, the panel keeps its height of 160 but starts at y 756, so only its top 44 pixels lie
    // within the 800 of the window.
    EXPECT_EQ(help.getBounds(), juce::Rectangle<int>(0, height - 44, 428, 160));
    const int navBarsFolded = root->getMainNavBar().getHeight();

    help.unfolded.set(true);
    EXPECT_TRUE(root->getHelpPlaceholder().isVisible());
    // The placeholder is 116 high, the 160 of the open panel less the 44 visible when folded, and
    // starts at 800 - 20 - 160 = 620.
    EXPECT_EQ(root->getHelpPlaceholder().getBounds(), juce::Rectangle<int>(0, height - 20 - 160, 428, 116));
    EXPECT_EQ(help.getBounds(), juce::Rectangle<int>(0, height - 160, 428, 160));
    // The browser bars give up exactly the placeholder's height, so the open panel does not cover
    // their lower end.
    EXPECT_EQ(root->getMainNavBar().getHeight(), navBarsFolded - 116);
}

// Staging is imitated by setting the previewing flag directly. It is switched on and off again, so
// the test also catches a view that locks but does not unlock.
TEST_F(RootNavigationTest, TheDetailViewIsEditableExactlyWhileNoFactoryPresetIsStaged)
{
    build();
    auto& chain = app->signalChain();
    EXPECT_TRUE(root->getEffectDetail().editingEnabled.value);
    chain.previewing.set(true);
    EXPECT_FALSE(root->getEffectDetail().editingEnabled.value);
    chain.previewing.set(false);
    EXPECT_TRUE(root->getEffectDetail().editingEnabled.value);
}

// One image catalog, and so one index of the resources and one decode cache, in the whole editor:
// the browser's banks take their icons from the model root's.
TEST_F(RootNavigationTest, TheBrowserBanksDrawFromTheModelRootsImageCatalog)
{
    build();
    const auto& banks = app->deviceListViewModel().items;
    // Checked first, so that the loop below cannot pass on an empty list.
    ASSERT_EQ(banks.size(), 2u);
    for (const auto& bank : banks)
    {
        // Compares addresses, not contents: a bank with its own equal catalog would fail, as it
        // would hold a second index and decode the images again.
        EXPECT_EQ(&bank->assetCatalog, &app->assetCatalog());
        EXPECT_EQ(&bank->assetCatalog.cache(), &app->assetCatalog().cache());
    }
}

} // namespace
} // namespace kvex::sevo::ui
