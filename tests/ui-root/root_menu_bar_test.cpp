// The menu bar of the root view on the real model root: every flag the commands' enabled states are
// computed from refreshes the bar, and its menus then show the states the flags give.
#include "application/root/RootLevelComponent.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "application/root/App.h"
#include "application/ui/shell/CommandID.h"
#include "application/ui/shell/CommandTable.h"

#include "amp-sim/SimBus.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

// Counts the bar's refreshes.
struct RefreshCounter : juce::MenuBarModel::Listener
{
    void menuBarItemsChanged(juce::MenuBarModel*) override { ++changes; }
    void menuCommandInvoked(juce::MenuBarModel*,
                            const juce::ApplicationCommandTarget::InvocationInfo&) override
    {
    }
    int changes = 0;
};

// The shell's command target on the table, reading the conditions from the model root as the root
// view's owner does, so that the menus show what the flags give.
class ModelTarget : public juce::ApplicationCommandTarget
{
public:
    explicit ModelTarget(App& model)
        : app(model)
    {
    }
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override
    {
        CommandTable::getAllCommands(commands);
    }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        CommandConditions c;
        c.connected = app.deviceState().connected.value;
        c.modal = app.deviceState().modalState.value.active;
        c.canUndo = app.signalChain().canUndo.value;
        c.canPaste = app.presetClipboard().canPaste.value;
        CommandTable::fillInfo(id, c, info);
    }
    bool perform(const InvocationInfo&) override { return true; }

private:
    App& app;
};

class RootMenuBarTest : public ::testing::Test
{
protected:
    RootMenuBarTest()
    {
        DeviceState::setUsbMonitorFactory([]
                                          { return std::make_unique<::kvex::test::SimulatedUsbMonitor>(); });
        app = std::make_unique<App>();
        root = std::make_unique<RootLevelComponent>(*app);
        root->setBounds(0, 0, 1280, 800);
        target = std::make_unique<ModelTarget>(*app);
        app->commandManager().registerAllCommandsForTarget(target.get());
        app->commandManager().setFirstCommandTarget(target.get());
        root->getMenuBar().addListener(&counter);
        test::pumpPending();
    }

    ~RootMenuBarTest() override
    {
        root->getMenuBar().removeListener(&counter);
        app->commandManager().setFirstCommandTarget(nullptr);
        root.reset();
        target.reset();
        app.reset();
        ampsim::SimBus::instance().detachAll();
        DeviceState::setUsbMonitorFactory({});
    }

    // The refreshes the change brings about, once the bar's asynchronous update has run.
    bool refreshes(const std::function<void()>& change)
    {
        test::pumpPending();
        counter.changes = 0;
        change();
        return test::pumpUntil([this] { return counter.changes > 0; });
    }

    bool enabled(const juce::String& menu, int command)
    {
        const auto items = root->getMenuBar().getMenuForIndex(0, menu);
        for (juce::PopupMenu::MenuItemIterator it(items); it.next();)
            if (it.getItem().itemID == command)
                return it.getItem().isEnabled;
        ADD_FAILURE() << "no item " << command << " in " << menu;
        return false;
    }

    // First: points the usage reports at the loopback recorder before the model root uses them.
    ::kvex::test::AnalyticsRecorder& recorder = ::kvex::test::AnalyticsRecorder::instance();
    std::unique_ptr<App> app;
    std::unique_ptr<RootLevelComponent> root;
    std::unique_ptr<ModelTarget> target;
    RefreshCounter counter;
};

TEST_F(RootMenuBarTest, EveryFlagOfTheEnabledStatesRefreshesTheBar)
{
    auto& chain = app->signalChain();
    const std::vector<std::pair<const char*, ObservableProperty<bool>*>> flags{
        {"connected", &app->deviceState().connected},
        {"signed in", &app->corvaneConnect().signedIn},
        {"amplifier preset", &chain.isSlotPreset},
        {"can save", &chain.canSave},
        {"can clear", &chain.canClear},
        {"can rename", &chain.canRename},
        {"can duplicate", &chain.canDuplicate},
        {"can undo", &chain.canUndo},
        {"can redo", &chain.canRedo},
        {"can paste", &app->presetClipboard().canPaste},
    };
    for (const auto& [name, flag] : flags)
    {
        auto* toggled = flag;
        EXPECT_TRUE(refreshes([toggled] { toggled->set(!toggled->value); })) << name;
    }
    auto& modal = app->deviceState().modalState;
    EXPECT_TRUE(refreshes([&modal] { modal.set(interface::ModalState{true, 1}); })) << "modal";
    auto& user = app->corvaneConnect().userChanged;
    EXPECT_TRUE(refreshes([&user] { user.emit(CorvaneConnect::User{}); })) << "account user";
}

TEST_F(RootMenuBarTest, TheMenusShowTheStatesTheFlagsGive)
{
    EXPECT_FALSE(enabled("File", newPreset));
    EXPECT_FALSE(enabled("Edit", undo));

    ASSERT_TRUE(refreshes([&] { app->deviceState().connected.set(true); }));
    EXPECT_TRUE(enabled("File", newPreset));
    ASSERT_TRUE(refreshes([&] { app->signalChain().canUndo.set(true); }));
    EXPECT_TRUE(enabled("Edit", undo));

    // A modal activity of the amplifier disables what it would interrupt.
    ASSERT_TRUE(refreshes([&] { app->deviceState().modalState.set(interface::ModalState{true, 1}); }));
    EXPECT_FALSE(enabled("File", newPreset));
}

} // namespace
} // namespace kvex::sevo::ui
