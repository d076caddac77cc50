// The settings page on the real model root with the simulated amplifier and USB monitor: where the
// column sits, which rows follow the connection and the account, what the rows open and report,
// and what "Rescan" finds on the bus.
#include "application/root/SettingsPanel.h"

#include "support/Ink.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"
#include "app-support/AnalyticsRecorder.h"
#include "app-support/RecordingUrlLauncher.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "application/root/App.h"
#include "common/LogCapture.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

using Category = Settings::Category;
using test::paintToImage;
using test::pixelAt;
using test::sameArgb;

constexpr int panelHeight = 800;
const juce::Colour rowBackground(SettingsRow::backgroundArgb);
const juce::Colour rowBorder(0xff000000);
// Painted pixels hold the blended result, so the separator colour is laid over the row background
// before it is compared.
const juce::Colour separator = rowBackground.overlaidWith(juce::Colour(SettingsRow::separatorArgb));

// Feeds a press and a release straight into the component's click gesture, at one point and one
// time, so they make a click and not a drag. This goes around JUCE's hit testing and event
// dispatch, so the panel needs no window. The checks that a disabled row ignores clicks therefore
// rest on the row and its gesture, not on JUCE holding the events back.
void click(CorvaneComponent& component)
{
    const auto now = juce::Time::getCurrentTime();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    auto& gesture = component.getClickGesture();
    gesture.mouseDown(test::mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
    gesture.mouseUp(test::mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
}

// Gives the waits in these tests one limit of 60 seconds. test::pumpUntil is left out of the using
// list above, so the unqualified calls below reach this wrapper.
bool pumpUntil(const std::function<bool()>& condition)
{
    return test::pumpUntil(condition, std::chrono::seconds(60));
}

// Two bases come without a closing slash and one with it. The addresses expected from the about
// rows have exactly one slash after the host in each case, so the joining code has to handle both
// forms.
connect::ServiceSettings configuredSites()
{
    connect::ServiceSettings sites;
    sites.setWebSiteBase(connect::WebPage::support, "https://support.corvane.test");
    sites.setWebSiteBase(connect::WebPage::privacy, "https://www.corvane.test/");
    sites.setWebSiteBase(connect::WebPage::registration, "https://register.corvane.test");
    return sites;
}

// Owns the model root and the panel built on it. Tests attach simulated devices to the bus as they
// need, call build(), and then change the state directly or wait for the simulator. The bus, the
// recorder and the monitor factory are shared by the whole process, so the constructor and
// destructor reset them around each test.
class SettingsPanelTest : public ::testing::Test
{
protected:
    SettingsPanelTest()
    {
        // The recorder is a single shared instance, so events left by an earlier test would spoil
        // the counts.
        recorder.clear();
        // Has to be in place before build() creates an App, so that its device state gets the
        // simulated monitor.
        DeviceState::setUsbMonitorFactory([]
                                          { return std::make_unique<::kvex::test::SimulatedUsbMonitor>(); });
    }

    ~SettingsPanelTest() override
    {
        // The panel was built from a reference to the app, so it has to go first. The bus is
        // emptied only after the app is gone, so no device state is left to react to the
        // detaching.
        panel.reset();
        app.reset();
        ampsim::SimBus::instance().detachAll();
        DeviceState::setUsbMonitorFactory({});
        // Runs messages the teardown left in the queue, so they do not run in the next test.
        test::pumpPending();
    }

    // Makes a new app and then the panel on top of it. A test that builds twice has to reset the
    // panel and then the app in between, as the rescan test does: assigning a new app under a
    // living panel would leave that panel with a dangling reference.
    void build(connect::ServiceSettings sites = configuredSites(), int width = 1200)
    {
        app = std::make_unique<App>();
        panel = std::make_unique<SettingsPanel>(*app, std::move(sites));
        panel->setBounds(0, 0, width, panelHeight);
    }

    // Both flags are needed: connected can be true while the first exchange with the amplifier is
    // still running, and a test that went on then would act in the middle of it.
    bool connectedAndSynchronised()
    {
        return pumpUntil(
            [&] { return app->deviceState().connected.value && !app->deviceState().synchronising.value; });
    }

    // The pointers belong to the panel and dangle once it is reset, so the list is built anew for
    // each check.
    std::vector<SettingsRow*> ampRows() const
    {
        return {&panel->tunerRow(), &panel->footswitchRow(), &panel->usbGainRow()};
    }

    // Demands that all three rows agree, so a call with false is not the opposite of a call with
    // true: if a single row differs from the others, both calls return false.
    bool ampRowsEnabled(bool enabled) const
    {
        const auto rows = ampRows();
        return std::all_of(rows.begin(), rows.end(),
                           [&](SettingsRow* row) { return row->isEnabled() == enabled; });
    }

    Category category() const { return app->settings().category.value; }

    // Where a child of the column sits on the panel.
    juce::Rectangle<int> onPanel(juce::Component& row) const
    {
        // The row's local bounds start at 0, 0. getLocalArea adds the offsets of the column and
        // the page switch, which gives the same coordinates as a picture painted from the panel.
        return panel->getLocalArea(&row, row.getLocalBounds());
    }

    std::string usbText() const { return panel->usbRow().infoText.value; }

    // First: points the usage reports at the loopback recorder before the model root uses them.
    ::kvex::test::AnalyticsRecorder& recorder = ::kvex::test::AnalyticsRecorder::instance();
    // Held for the whole test, so links the rows open are recorded. It is declared before app and
    // panel and so is destroyed after them.
    std::unique_ptr<::kvex::test::RecordingUrlLauncher::Installation> launcher =
        ::kvex::test::RecordingUrlLauncher::install();
    std::unique_ptr<App> app;
    std::unique_ptr<SettingsPanel> panel;
};

TEST_F(SettingsPanelTest, TheColumnSitsThirtySevenFromTheLeftOrOneHundredThirtyLeftOfTheCentre)
{
    build();
    struct Case
    {
        int width;
        int x;
    };
    // The expected positions fit the larger of 37 and width / 2 - 471. For 1200 that is 600 - 471
    // = 129. For 1016 it is exactly 37, and for 1014 it would be 36, so the minimum takes over.
    for (const Case& c : {Case{1014, 37}, Case{1016, 37}, Case{1200, 129}, Case{1600, 329}})
    {
        SCOPED_TRACE(c.width);
        // One panel goes through all the widths, so the layout has to follow each resize without a
        // rebuild.
        panel->setSize(c.width, panelHeight);
        EXPECT_EQ(panel->pageSwitch().getBounds(),
                  juce::Rectangle<int>(c.x, 0, SettingsPanel::columnWidth, panelHeight));
        EXPECT_EQ(panel->mainColumn().getBounds(),
                  juce::Rectangle<int>(0, 0, SettingsPanel::columnWidth, panelHeight));

        // The account row, 72 down: its side borders on the column's edges, nothing left of it.
        const auto image = paintToImage(*panel);
        settingstest::keepPicture(image, ("settings_panel_" + std::to_string(c.width)).c_str());
        // The account row is 58 high, so 29 down is its middle. At y = 101 the samples are clear
        // of its top and bottom edges.
        const int y = 72 + 29;
        EXPECT_TRUE(sameArgb(pixelAt(image, c.x, y), rowBorder)) << test::argbText(pixelAt(image, c.x, y));
        EXPECT_TRUE(sameArgb(pixelAt(image, c.x + 1, y), rowBackground));
        EXPECT_TRUE(sameArgb(pixelAt(image, c.x + 400, y), rowBackground));
        EXPECT_TRUE(sameArgb(pixelAt(image, c.x + SettingsPanel::columnWidth - 1, y), rowBorder));
        // The column's last pixel is at x + columnWidth - 1, so these two samples are the first
        // ones outside it. For x = 37 the left one is at 36.
        EXPECT_FALSE(sameArgb(pixelAt(image, c.x - 1, y), rowBackground, 8));
        EXPECT_FALSE(sameArgb(pixelAt(image, c.x + SettingsPanel::columnWidth, y), rowBackground, 8));
    }
}

TEST_F(SettingsPanelTest, TheRowsStackUnderTheirHeadingsWithTheFooterBelow)
{
    build();
    panel->setSize(1014, panelHeight);
    struct Case
    {
        juce::Component* component;
        int y;
        int height;
    };
    const int x = 37;
    int y = 0;
    std::vector<Case> cases;
    // Records a component at the running y and then moves y down by its height, so the calls have
    // to follow the order on the screen. The first heading takes 0 to 72, the account row 72 to
    // 130, and the second heading starts at 130.
    const auto next = [&](juce::Component& component, int height)
    {
        cases.push_back({&component, y, height});
        y += height;
    };
    auto& column = panel->mainColumn();
    std::vector<juce::Component*> children;
    for (auto* child : column.getChildren())
        children.push_back(child);
    // The headings are reached by child index, here and in the title table below. A row added to
    // the column shifts these indexes, so both places have to change with it.
    ASSERT_EQ(children.size(), 13u); // three headings, nine rows, the footer
    next(*children[0], 72);          // CORVANE CONNECT
    next(panel->accountRow(), 58);
    next(*children[2], 72); // AMP SETTINGS
    next(panel->usbRow(), 58);
    next(panel->tunerRow(), 58);
    next(panel->footswitchRow(), 44);
    next(panel->usbGainRow(), 58);
    next(panel->backupRow(), 44);
    next(*children[8], 72); // ABOUT
    next(panel->registerRow(), 44);
    next(panel->helpRow(), 44);
    next(panel->privacyRow(), 44);
    // A gap that belongs to no component. The rows end at y = 668, so the footer runs from 678 to
    // 738, inside the panel's height of 800.
    y += 10;
    next(panel->footer(), 60);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(onPanel(*cases[i].component),
                  juce::Rectangle<int>(x, cases[i].y, SettingsPanel::columnWidth, cases[i].height));
    }
    for (const auto& [index, title] : std::vector<std::pair<std::size_t, std::string>>{
             {0, "CORVANE CONNECT"}, {2, "AMP SETTINGS"}, {8, "ABOUT"}})
    {
        // The cast gives null for a child of another class, so the assertion after it stops the
        // test before a wrong index leads to a null dereference.
        auto* header = dynamic_cast<SectionHeader*>(children[index]);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->titleLabel().getText().toStdString(), title);
    }
}

TEST_F(SettingsPanelTest, RowsWithABottomBorderDrawNoSeparator)
{
    build();
    const auto image = paintToImage(*panel);
    struct Case
    {
        SettingsRow* row;
        juce::Colour bottomLine;
    };
    // The three rows expected to end in the border are the last ones under their headings. The
    // other five have another row below them and end in the separator.
    for (const Case& c : {Case{&panel->accountRow(), rowBorder}, Case{&panel->backupRow(), rowBorder},
                          Case{&panel->privacyRow(), rowBorder}, Case{&panel->usbRow(), separator},
                          Case{&panel->tunerRow(), separator}, Case{&panel->footswitchRow(), separator},
                          Case{&panel->registerRow(), separator}, Case{&panel->helpRow(), separator}})
    {
        SCOPED_TRACE(c.row->titleLabel().getText());
        const auto area = onPanel(*c.row);
        // getBottom() is the first line below the row, so -1 is the row's last line. The line
        // above it has to be plain background again, which makes the border or separator one pixel
        // high. The sample 300 from the left stays clear of the side borders.
        const auto line = pixelAt(image, area.getX() + 300, area.getBottom() - 1);
        EXPECT_TRUE(sameArgb(line, c.bottomLine, 2)) << test::argbText(line);
        EXPECT_TRUE(sameArgb(pixelAt(image, area.getX() + 300, area.getBottom() - 2), rowBackground));
    }
}

TEST_F(SettingsPanelTest, TheUsbTextAndTheAmplifierRowsFollowTheConnection)
{
    build();
    auto& device = app->deviceState();
    const DeviceState::DeviceInfo compact{7, "Kestrin QZ Compact", 0x37};
    const DeviceState::DeviceInfo none{};
    struct Case
    {
        bool connected;
        DeviceState::DeviceInfo info;
        std::string text;
    };
    // The name appears only with both a connection and device data; each one alone gives the "no
    // device" text. State carries over from case to case: the fourth drops the connection while
    // the device data stays, and the fifth brings the name back.
    for (const Case& c :
         {Case{false, none, "No Device Connected."}, Case{true, none, "No Device Connected."},
          Case{true, compact, "Kestrin QZ Compact"}, Case{false, compact, "No Device Connected."},
          Case{true, compact, "Kestrin QZ Compact"}})
    {
        SCOPED_TRACE(c.text + (c.connected ? " connected" : " disconnected"));
        device.connectedDevice.set(c.info);
        device.connected.set(c.connected);
        // Read right after set() with no pumping, so the panel has to update while the value is
        // being set.
        EXPECT_EQ(usbText(), c.text);
        EXPECT_EQ(panel->usbRow().infoLabel().getText().toStdString(), c.text);
        EXPECT_TRUE(panel->usbRow().infoLabel().isVisible());
        // These rows follow the connection flag alone. In the second case they are enabled
        // although the text still says that no device is connected.
        EXPECT_TRUE(ampRowsEnabled(c.connected));
        EXPECT_TRUE(panel->usbRow().isEnabled()); // "Rescan" works without an amplifier
    }
}

TEST_F(SettingsPanelTest, LosingTheAmplifierOnADetailPageReturnsToTheColumn)
{
    build();
    auto& device = app->deviceState();
    for (const Category page : {Category::quickAccess, Category::backupRestore})
    {
        SCOPED_TRACE(static_cast<int>(page));
        device.connected.set(true);
        app->settings().category.set(page);
        // Proves that the column was really left. Otherwise the checks after the disconnect would
        // pass without any return having happened.
        EXPECT_NE(panel->pageSwitch().currentChild(), &panel->mainColumn());
        device.connected.set(false);
        EXPECT_EQ(category(), Category::main);
        EXPECT_EQ(panel->pageSwitch().currentChild(), &panel->mainColumn());
        EXPECT_TRUE(panel->mainColumn().isVisible());
    }
}

TEST_F(SettingsPanelTest, AtStartWithoutAmplifierThePageIsTheColumn)
{
    // Done by hand instead of with build(), because the page has to be chosen before the panel
    // exists. No connection change follows, so building the panel is itself what puts the category
    // back to main.
    app = std::make_unique<App>();
    app->settings().category.set(Category::quickAccess);
    panel = std::make_unique<SettingsPanel>(*app, configuredSites());
    EXPECT_EQ(category(), Category::main);
    EXPECT_EQ(panel->pageSwitch().currentChild(), &panel->mainColumn());
}

TEST_F(SettingsPanelTest, WithTheSimulatedAmplifierTheRowsWorkUntilItIsUnplugged)
{
    // Held in an optional so that amp.reset() can pull the amplifier off the bus in the middle of
    // the test. It is attached before build(), and the app then connects without a rescan.
    std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> amp;
    amp.emplace(std::make_shared<ampsim::SimAmplifier>(ampsim::SimAmplifier::kestrinCompact));
    build();
    ASSERT_TRUE(connectedAndSynchronised());
    const auto name = app->deviceState().connectedDevice.value.displayName;
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(usbText(), name);
    EXPECT_TRUE(ampRowsEnabled(true));

    click(panel->footswitchRow());
    EXPECT_EQ(category(), Category::quickAccess);
    EXPECT_EQ(panel->pageSwitch().currentChild(), &panel->quickAccessPage());
    EXPECT_EQ(panel->quickAccessPage().getBounds(),
              juce::Rectangle<int>(0, 0, SettingsPanel::columnWidth, panelHeight));
    // The rows of this page can arrive after it is shown, so the picture waits for them instead of
    // showing an empty list.
    ASSERT_TRUE(pumpUntil([&] { return !panel->quickAccessPage().rowComponents().empty(); }));
    settingstest::keepPicture(paintToImage(*panel), "settings_panel_quick_access");

    // Calls the handler directly, without a mouse event. If the row had set no handler, the empty
    // std::function would throw and fail the test.
    panel->tunerRow().rowButton().onClick(); // "Activate"
    EXPECT_TRUE(recorder.waitForCount("Tuner Activated", 1));

    amp.reset();
    // The loss is noticed some time after the detach, so it is waited for. The checks that follow
    // need no wait of their own, because page, rows and text change together with the flag.
    ASSERT_TRUE(pumpUntil([&] { return !app->deviceState().connected.value; }));
    EXPECT_EQ(category(), Category::main);
    EXPECT_EQ(panel->pageSwitch().currentChild(), &panel->mainColumn());
    EXPECT_TRUE(ampRowsEnabled(false));
    EXPECT_EQ(usbText(), "No Device Connected.");

    click(panel->footswitchRow()); // disabled: a click does nothing
    EXPECT_EQ(category(), Category::main);
}

TEST_F(SettingsPanelTest, TheBackupRowNeedsBothControllersAvailable)
{
    build();
    auto& device = app->deviceState();
    auto& account = app->corvaneConnect();
    struct Case
    {
        bool connected;
        bool signedIn;
    };
    // Covers all four combinations, each starting from the state the one before left. The last
    // leaves both flags true, which the steps after the loop build on.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(std::to_string(c.connected) + std::to_string(c.signedIn));
        device.connected.set(c.connected);
        account.signedIn.set(c.signedIn);
        const bool both = c.connected && c.signedIn;
        EXPECT_EQ(app->backupController().available.value, both);
        EXPECT_EQ(app->restoreController().available.value, both);
        EXPECT_EQ(panel->backupAvailable.value, both);
        EXPECT_EQ(panel->backupRow().isEnabled(), both);
    }

    // Either controller alone refusing disables the row.
    app->restoreController().available.set(false);
    // Both flags are still true here, so the controller values written by hand are what decides
    // the row's state from now on.
    EXPECT_FALSE(panel->backupRow().isEnabled());
    app->restoreController().available.set(true);
    app->backupController().available.set(false);
    EXPECT_FALSE(panel->backupRow().isEnabled());
    // Checks the click path as well as the enabled state: the row has to ignore the click, not
    // just look disabled.
    click(panel->backupRow());
    EXPECT_EQ(category(), Category::main);

    app->backupController().available.set(true);
    EXPECT_TRUE(panel->backupRow().isEnabled());
    click(panel->backupRow());
    EXPECT_EQ(category(), Category::backupRestore);
    EXPECT_EQ(panel->pageSwitch().currentChild(), &panel->backupRestorePage());
    EXPECT_TRUE(panel->backupRestorePage().isVisible());

    // The page's back arrow returns to the column.
    click(panel->backupRestorePage().detailHeader());
    EXPECT_EQ(category(), Category::main);
    EXPECT_EQ(panel->pageSwitch().currentChild(), &panel->mainColumn());
}

TEST_F(SettingsPanelTest, TheAboutRowsOpenTheMakersPagesAndReportTheClick)
{
    build();
    auto& opened = launcher->launcher();
    struct Case
    {
        SettingsRow* row;
        std::string url;
        std::string event;
        std::map<std::string, std::string> properties;
    };
    for (const Case& c :
         {Case{&panel->helpRow(),
               "https://support.corvane.test/SevoSupport",
               "Help Link Clicked",
               {{"from", "settings"}}},
          Case{&panel->privacyRow(), "https://www.corvane.test/pages/privacy", "Privacy Policy Clicked", {}},
          Case{&panel->registerRow(), "https://register.corvane.test/", "Register Amp Clicked", {}}})
    {
        SCOPED_TRACE(c.event);
        // Cleared for each row, so the comparison sees one address and no leftovers. The recorder
        // is not cleared, because the totals after the loop cover all three clicks.
        opened.clear();
        click(*c.row);
        EXPECT_EQ(opened.opened(), std::vector<std::string>{c.url});
        ASSERT_TRUE(recorder.waitForCount(c.event, 1));
        const auto event = recorder.tracked(c.event).front();
        // An empty map converts to an empty JSON object, not to null, so an event without
        // properties still has to carry an object.
        EXPECT_EQ(event.properties, nlohmann::json(c.properties));
    }
    // waitForCount is satisfied by the first event and cannot notice a second. Settling before the
    // final counts lets a late duplicate show up.
    recorder.settle();
    for (const char* event : {"Help Link Clicked", "Privacy Policy Clicked", "Register Amp Clicked"})
        EXPECT_EQ(recorder.count(event), 1u) << event;
}

TEST_F(SettingsPanelTest, AnUnconfiguredSiteOpensNothingAndIsLogged)
{
    ::kvex::test::LogCapture log;
    // Default settings hold no base address for any site, so each of the three rows has nothing to
    // open.
    build(connect::ServiceSettings{});
    auto& opened = launcher->launcher();
    for (SettingsRow* row : {&panel->helpRow(), &panel->privacyRow(), &panel->registerRow()})
        click(*row);
    EXPECT_TRUE(opened.opened().empty());
    const auto lines = log.messages(spdlog::level::warn);
    for (const char* site : {"support", "privacy", "product-registration"})
    {
        const std::string expected = std::string("The ") + site + " site is not configured; nothing to open.";
        // Each row was clicked once, so each site has to be named in exactly one warning: none
        // would hide the problem, and two would mean it was logged twice.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << expected;
    }
    // The click is still reported.
    EXPECT_TRUE(recorder.waitForCount("Privacy Policy Clicked", 1));
}

TEST_F(SettingsPanelTest, RescanOnTheBusConnectsOneAmplifierOrOffersTheUpdate)
{
    struct Case
    {
        std::string name;
        std::vector<std::uint16_t> updateMode; // product ids of amplifiers waiting in update mode
        bool normal;                           // one amplifier in normal mode
        int updatePrompts;
        int severalPrompts;
    };
    // The devices on the bus decide the outcome. One normal amplifier is connected with no prompt,
    // one in update mode gives a single update prompt, and two give the prompt for several devices
    // but no update prompt.
    for (const Case& c :
         {Case{"normal", {}, true, 0, 0},
          Case{"one in update mode", {ampsim::UpdateModeDevice::kestrinCompactId}, false, 1, 0},
          Case{"two in update mode",
               {ampsim::UpdateModeDevice::kestrinCompactId, ampsim::UpdateModeDevice::kestrinStageId},
               false,
               0,
               1}})
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, like amp below, so the devices leave the bus when a case ends
        // and the next one starts with none attached. The unique_ptr keeps an attachment in place
        // when the vector grows.
        std::vector<std::unique_ptr<ampsim::ScopedAttachment<ampsim::UpdateModeDevice>>> loaders;
        for (const auto id : c.updateMode)
            loaders.push_back(std::make_unique<ampsim::ScopedAttachment<ampsim::UpdateModeDevice>>(
                std::make_shared<ampsim::UpdateModeDevice>(id)));
        std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> amp;
        if (c.normal)
            amp.emplace(std::make_shared<ampsim::SimAmplifier>(ampsim::SimAmplifier::kestrinCompact));
        build();
        auto& device = app->deviceState();
        if (c.normal)
        {
            // Connected by itself on arrival; let it go so that the rescan has something to do.
            ASSERT_TRUE(connectedAndSynchronised());
            device.disconnect();
            ASSERT_TRUE(pumpUntil([&] { return !device.connected.value; }));
        }
        // The rescan decides by the devices already listed, so the click has to wait until all of
        // them are there. In the normal case the expected number is 0.
        ASSERT_TRUE(pumpUntil([&] { return device.updateModeDevices.value.size() == c.updateMode.size(); }));
        int updatePrompts = 0;
        int severalPrompts = 0;
        ScopedConnectionList counted;
        // Connected only now, after the start and the listing, so prompts raised on the way here
        // are not counted as results of the rescan.
        counted += app->firmware().updateAvailable.connect([&] { ++updatePrompts; });
        counted += app->firmware().multipleUpdateDevices.connect([&] { ++severalPrompts; });
        // Drops what earlier cases and this case's start recorded, so the event checked below
        // comes from this click.
        recorder.clear();

        panel->usbRow().rowButton().onClick(); // "Rescan"
        ASSERT_TRUE(recorder.waitForCount("Rescan Clicked", 1));
        EXPECT_EQ(recorder.tracked("Rescan Clicked").front().properties,
                  nlohmann::json({{"from", "settings"}}));
        if (c.normal)
        {
            EXPECT_TRUE(connectedAndSynchronised());
            EXPECT_EQ(usbText(), device.connectedDevice.value.displayName);
        }
        else
        {
            // The expected result is that nothing opens, which gives no change to wait for.
            // Pending messages are run instead, so that a device opened through them would be
            // noticed.
            test::pumpPending();
            EXPECT_FALSE(device.deviceOpen.value);
        }
        EXPECT_EQ(updatePrompts, c.updatePrompts);
        EXPECT_EQ(severalPrompts, c.severalPrompts);

        // The counting slots are cut first, while the firmware object they are connected to still
        // exists. Then the panel goes before the app it refers to. The reference device points
        // into the app and must not be used after this.
        counted.clear();
        panel.reset();
        app.reset();
    }
}

TEST_F(SettingsPanelTest, EveryRowCarriesItsHelpEntry)
{
    build();
    struct Case
    {
        juce::Component* component;
        const char* title;
        const char* message;
    };
    // Neighbouring string literals are joined into one, so the breaks in these messages mean
    // nothing. Only the spaces inside the quotes count, and a missing one at a break would fail
    // the comparison.
    for (const Case& c : {
             Case{&panel->accountRow(), "Create Account / Sign In",
                  "Click here to sign into Corvane Connect with your preferred web browser. When logged in, "
                  "you can "
                  "backup all the presets on your amplifier, or restore a previously saved backup."},
             Case{&panel->usbRow(), "USB Connection",
                  "Shows the USB connection status for your amplifier. Click \"Rescan\" to search for and "
                  "connect "
                  "to any amplifiers connected with a USB cable."},
             Case{&panel->tunerRow(), "Tuner",
                  "Click \"Activate\" to enable the tuner capability on your amplifier. Look at the screen "
                  "on your "
                  "amplifier for feedback as you tune your instrument."},
             Case{&panel->footswitchRow(), "Footswitch",
                  "Click here to edit the settings for the quick access slots on your amplifier. Each slot "
                  "can be "
                  "configured with a preset that can be loaded immediately with a footswitch control "
                  "connected to "
                  "your amplifier."},
             Case{
                 &panel->usbGainRow(), "USB Gain Level",
                 "When using your amplifier as an audio interface, you can adjust this slider to increase or "
                 "decrease the volume gain of the audio signal."},
             Case{&panel->backupRow(), "Backup and Restore",
                  "When signed in to Corvane Connect, click here to view your list of backups, or create a "
                  "new "
                  "backup of your amplifier presets."},
             Case{&panel->registerRow(), "Register Amp",
                  "Click here to register your amplifier with your Corvane profile."},
             Case{&panel->helpRow(), "Help",
                  "Click here to get help by navigating to the support portal with your preferred web "
                  "browser."},
             Case{&panel->privacyRow(), "Privacy Policy",
                  "Click here to view the privacy policy with your preferred web browser."},
         })
    {
        SCOPED_TRACE(c.title);
        // The help entry is stored in the component's own JUCE properties. A name that is not set
        // reads as an empty text, so a row without an entry fails the comparison instead of being
        // skipped.
        const auto& properties = c.component->getProperties();
        EXPECT_EQ(properties["infoTitle"].toString().toStdString(), c.title);
        EXPECT_EQ(properties["infoMessage"].toString().toStdString(), c.message);
    }
}

TEST_F(SettingsPanelTest, TheRowsShowTheirButtonsAndIcons)
{
    build();
    EXPECT_TRUE(panel->usbRow().rowButton().isVisible());
    EXPECT_EQ(panel->usbRow().rowButton().getText(), "Rescan");
    EXPECT_TRUE(panel->tunerRow().rowButton().isVisible());
    EXPECT_EQ(panel->tunerRow().rowButton().getText(), "Activate");
    const auto image = paintToImage(*panel);
    // A range-for over a braced list needs one element type. The cast turns the account row's
    // pointer into the same SettingsRow pointer as the others.
    for (SettingsRow* row :
         {static_cast<SettingsRow*>(&panel->accountRow()), &panel->footswitchRow(), &panel->backupRow(),
          &panel->registerRow(), &panel->helpRow(), &panel->privacyRow()})
    {
        SCOPED_TRACE(row->titleLabel().getText());
        const auto icon = panel->getLocalArea(&row->iconComponent(), row->iconComponent().getLocalBounds());
        // Compared with the row background, because the row paints behind its icon. This shows
        // that something is drawn in the icon's area, not which icon it is.
        EXPECT_TRUE(settingstest::hasInk(image, icon, rowBackground));
    }
}

} // namespace
} // namespace kvex::sevo::ui
