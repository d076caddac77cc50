/*
 * Builds the settings screen once in the constructor and then lets the app's models drive it. The
 * column of rows is laid out first, the rows are wired to the device state and the backup
 * controllers, and the column and detail pages are then registered under their categories. A row
 * that leads to a detail page does not switch pages itself: its click sets the settings model's
 * category, and a binding passes that to the page switch. Losing the amplifier sets the category
 * back to main by the same route. The slots capture the panel, so their connections are held in a
 * list that ends with it.
 */
#include "application/root/SettingsPanel.h"

#include "application/platform/UrlLauncher.h"
#include "application/platform/WebPageOpener.h"
#include "application/root/App.h"
#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/InfoText.h"
#include "connect-client/analytics/Analytics.h"

#include <utility>

namespace kvex::sevo::ui
{
namespace
{

// A device info of this type counts as no device, even while the connected flag is true.
constexpr std::int32_t noDeviceType = 13;
constexpr const char* noDeviceText = "No Device Connected.";
// The smallest gap left of the column, used when the panel is too narrow for the centred position.
constexpr int columnMargin = 37;
// How far the column's left edge sits left of the panel's middle. Half of the 682 wide column is
// 341, so the column's own centre ends up 130 pixels left of the middle.
constexpr int centreOffset = 471;

} // namespace

SettingsPanel::SettingsPanel(App& model)
    : SettingsPanel(model, connect::ServiceSettings::load())
{
}

SettingsPanel::SettingsPanel(App& model, connect::ServiceSettings webSites)
    : app(model)
    , settings(model.settings())
    , sites(std::move(webSites))
    , quickAccess(model.settings(), model.assetCatalog())
    , backupRestore(model.settings(), model.assetCatalog(), model.backupController(),
                    model.restoreController())
    , account(model.corvaneConnect())
    , usbGain(model.settings())
    , settingsFooter(model.settings())
{
    buildColumn();
    wireAccountAndDevice();
    wireBackup();
    wireAboutRows();
    wirePages();
    setHelpEntries();
}

SettingsPanel::~SettingsPanel() = default;

// Both branches meet without a jump: a panel 1016 wide has half 508, and 508 - 471 is the 37
// margin. A 1000 wide panel (half 500) stays at 37, while a 1200 wide one gives 600 - 471 = 129.
int SettingsPanel::columnX(int panelWidth)
{
    const int half = panelWidth / 2;
    return half < columnMargin + centreOffset ? columnMargin : half - centreOffset;
}

// The order of the add calls is the order of the rows on screen. The heights, with the gap above
// the footer, add up to 738, which a new row would increase.
void SettingsPanel::buildColumn()
{
    column.direction.set(juce::FlexBox::Direction::column);
    column.trailingStretch.set(true);
    column.add(accountHeader, sectionHeaderHeight);
    column.add(account, tallRowHeight);
    column.add(ampHeader, sectionHeaderHeight);
    column.add(usb, tallRowHeight);
    column.add(tuner, tallRowHeight);
    column.add(footswitch, rowHeight);
    column.add(usbGain, tallRowHeight);
    column.add(backup, rowHeight);
    column.add(aboutHeader, sectionHeaderHeight);
    column.add(registration, rowHeight);
    column.add(help, rowHeight);
    column.add(privacy, rowHeight);
    column.addSpace(footerGap);
    column.add(settingsFooter, footerHeight);
}

void SettingsPanel::wireAccountAndDevice()
{
    auto& assets = app.assetCatalog();
    auto& device = app.deviceState();

    account.topBorder.set(true);
    account.bottomBorder.set(true);
    account.setIcon(assets.drawable("iconlaunch"));

    usb.topBorder.set(true);
    usb.showInfo.set(true);
    usb.showButton.set(true);
    usb.buttonText.set("Rescan");
    // Fills in the text for the present state; the connections below cover later changes. The
    // connected flag and the device info are separate properties, so both are followed, and each
    // change rereads both values, whichever arrives first.
    updateUsbText();
    connections += device.connected.connect([this](const bool&) { updateUsbText(); });
    connections +=
        device.connectedDevice.connect([this](const DeviceState::DeviceInfo&) { updateUsbText(); });
    connections += usb.clicked.connect(
        [this]
        {
            analytics::client().track("Rescan Clicked", {{"from", "settings"}});
            app.rescan();
        });

    tuner.showButton.set(true);
    tuner.buttonText.set("Activate");
    // The click always sends true, so a second click asks for the tuner again instead of toggling
    // it off.
    connections += tuner.clicked.connect([this] { settings.setTunerActive(true); });

    footswitch.setIcon(assets.drawable("iconarrowright"));
    connections += footswitch.getClickGesture().clicked.connect(
        [this] { settings.category.set(Settings::Category::quickAccess); });

    // Shared by the call for the present state and the connection for later changes. Because it
    // also runs during construction, a panel built without an amplifier puts the category back to
    // main before the pages are bound to it.
    const auto followConnected = [this](const bool& connected)
    {
        tuner.setEnabled(connected);
        footswitch.setEnabled(connected);
        usbGain.setEnabled(connected);
        // Without an amplifier no detail page has anything to show.
        if (!connected)
            settings.category.set(Settings::Category::main);
    };
    followConnected(device.connected.value);
    connections += device.connected.connect(followConnected);
}

// Shows the device's display name when the flag is set and the type is a real one; otherwise the
// fixed text. Reads the current values itself, so callers need not pass what changed.
void SettingsPanel::updateUsbText()
{
    const auto& device = app.deviceState();
    const auto& info = device.connectedDevice.value;
    usb.infoText.set(device.connected.value && info.deviceType != noDeviceType ? info.displayName
                                                                               : noDeviceText);
}

void SettingsPanel::wireBackup()
{
    // Worked out before the row is enabled below, so the row starts with the real state and not
    // the property's initial false.
    updateBackupAvailable();
    connections += app.backupController().available.connect([this](const bool&) { updateBackupAvailable(); });
    connections +=
        app.restoreController().available.connect([this](const bool&) { updateBackupAvailable(); });

    backup.bottomBorder.set(true);
    backup.setIcon(app.assetCatalog().drawable("iconarrowright"));
    backup.setEnabled(backupAvailable.value);
    // The row follows the combined property, not the two controllers, so its state cannot differ
    // from what backupAvailable tells other listeners.
    connections += backupAvailable.connect([this](const bool& available) { backup.setEnabled(available); });
    connections += backup.getClickGesture().clicked.connect(
        [this] { settings.category.set(Settings::Category::backupRestore); });
}

// True when both controllers are available: with backup ready but restore not, the result is false
// and the row stays disabled.
void SettingsPanel::updateBackupAvailable()
{
    backupAvailable.set(app.backupController().available.value && app.restoreController().available.value);
}

void SettingsPanel::wireAboutRows()
{
    // One table entry per about row. It lives only for the loop, so the click handler copies the
    // event name, properties and page out of it and does not refer back to the entry.
    struct Link
    {
        SettingsRow& row;
        const char* event;
        connect::SegmentClient::Properties properties;
        connect::WebPage page;
    };
    registration.topBorder.set(true);
    privacy.bottomBorder.set(true);
    for (auto& link : {Link{registration, "Register Amp Clicked", {}, connect::WebPage::registration},
                       Link{help, "Help Link Clicked", {{"from", "settings"}}, connect::WebPage::support},
                       Link{privacy, "Privacy Policy Clicked", {}, connect::WebPage::privacy}})
    {
        link.row.setIcon(app.assetCatalog().drawable("iconlaunch"));
        connections += link.row.getClickGesture().clicked.connect(
            [this, event = std::string(link.event), properties = link.properties, page = link.page,
             heading = link.row.titleLabel().getText().toStdString()]
            {
                analytics::client().track(event, properties);
                openWebPage(page, heading);
            });
    }
}

// Looks the page up in this panel's own sites, which is how sites given to the constructor take
// effect. A failure is passed on through webPageNotice with its title and message unchanged; the
// panel shows no dialog for it.
void SettingsPanel::openWebPage(connect::WebPage page, const std::string& heading)
{
    // A failing opener is told later: the notice then finds the panel only while it exists.
    const juce::Component::SafePointer<SettingsPanel> self(this);
    WebPageOpener::open(
        WebPageOpener::sitePage(page, heading, sites),
        [self](const std::string& title, const std::string& message)
        {
            if (self != nullptr)
                self->webPageNotice.emit(title, message);
        },
        UrlLauncher::instance());
}

// The pages are registered before the category is bound to the switch's key, so a category passed
// on by the binding finds its page in place. A new category needs its page added here as well.
void SettingsPanel::wirePages()
{
    pages.add(Settings::Category::main, column);
    pages.add(Settings::Category::backupRestore, backupRestore);
    pages.add(Settings::Category::quickAccess, quickAccess);
    connections += bindProperty(settings.category, pages.key);
    addAndMakeVisible(pages);
}

// Attaches a help title and text to each row of the column; the section headers and the footer get
// none here.
void SettingsPanel::setHelpEntries()
{
    setInfoText(
        account, "Create Account / Sign In",
        "Click here to sign into Corvane Connect with your preferred web browser. When logged in, you "
        "can backup all the presets on your amplifier, or restore a previously saved backup.");
    setInfoText(usb, "USB Connection",
                "Shows the USB connection status for your amplifier. Click \"Rescan\" to search for and "
                "connect to any amplifiers connected with a USB cable.");
    setInfoText(tuner, "Tuner",
                "Click \"Activate\" to enable the tuner capability on your amplifier. Look at the screen on "
                "your amplifier for feedback as you tune your instrument.");
    setInfoText(footswitch, "Footswitch",
                "Click here to edit the settings for the quick access slots on your amplifier. Each slot can "
                "be configured with a preset that can be loaded immediately with a footswitch control "
                "connected to your amplifier.");
    setInfoText(usbGain, "USB Gain Level",
                "When using your amplifier as an audio interface, you can adjust this slider to increase or "
                "decrease the volume gain of the audio signal.");
    setInfoText(backup, "Backup and Restore",
                "When signed in to Corvane Connect, click here to view your list of backups, or create a new "
                "backup of your amplifier presets.");
    setInfoText(registration, "Register Amp",
                "Click here to register your amplifier with your Corvane profile.");
    setInfoText(
        help, "Help",
        "Click here to get help by navigating to the support portal with your preferred web browser.");
    setInfoText(privacy, "Privacy Policy",
                "Click here to view the privacy policy with your preferred web browser.");
}

void SettingsPanel::resized()
{
    CorvaneComponent::resized();
    // The width is fixed, and only the position follows the panel. At the 37 margin the pages need
    // a panel at least 719 wide to fit.
    pages.setBounds(columnX(getWidth()), 0, columnWidth, getHeight());
}

} // namespace kvex::sevo::ui
