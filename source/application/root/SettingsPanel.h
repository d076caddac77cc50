#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "application/ui/settings/BackupRestorePanel.h"
#include "application/ui/settings/CorvaneConnectPanel.h"
#include "application/ui/settings/QASlotsPanel.h"
#include "application/ui/settings/SectionHeader.h"
#include "application/ui/settings/Settings.h"
#include "application/ui/settings/SettingsFooter.h"
#include "application/ui/settings/SettingsRow.h"
#include "application/ui/settings/UsbGainRow.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/LinearLayout.h"
#include "application/ui/toolkit/SwappableComponent.h"
#include "connect-client/connect/ServiceSettings.h"

namespace kvex::sevo::ui
{

class App;

// The settings screen: the column of account, amplifier and about rows, or one of its two detail
// pages (footswitch quick access, backup and restore) as the settings model's category says. The
// rows follow the connection and the account for the panel's life; the about rows open the maker's
// web pages in the browser. Message thread only.
class SettingsPanel : public CorvaneComponent
{
public:
    static constexpr int columnWidth = 682;
    static constexpr int sectionHeaderHeight = 72;
    static constexpr int tallRowHeight = 58;
    static constexpr int rowHeight = 44;
    static constexpr int footerGap = 10;
    static constexpr int footerHeight = 60;

    // The web sites come from the services file.
    explicit SettingsPanel(App& app);
    // Tests give the sites the about rows open.
    SettingsPanel(App& app, connect::ServiceSettings webSites);
    ~SettingsPanel() override;

    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

    // Where the column (and each detail page) sits in a panel this wide.
    static int columnX(int panelWidth);

    void resized() override;

    // Both controllers can serve a backup: connected and signed in.
    ObservableProperty<bool> backupAvailable{false};
    // An about row's page could not be opened: the notice's heading and message for the user.
    Signal<const std::string&, const std::string&> webPageNotice;

    // The parts tests and the window look at.
    SwappableComponent<Settings::Category>& pageSwitch() { return pages; }
    LinearLayout& mainColumn() { return column; }
    QASlotsPanel& quickAccessPage() { return quickAccess; }
    BackupRestorePanel& backupRestorePage() { return backupRestore; }
    CorvaneConnectPanel& accountRow() { return account; }
    SettingsRow& usbRow() { return usb; }
    SettingsRow& tunerRow() { return tuner; }
    SettingsRow& footswitchRow() { return footswitch; }
    UsbGainRow& usbGainRow() { return usbGain; }
    SettingsRow& backupRow() { return backup; }
    SettingsRow& registerRow() { return registration; }
    SettingsRow& helpRow() { return help; }
    SettingsRow& privacyRow() { return privacy; }
    SettingsFooter& footer() { return settingsFooter; }

private:
    void buildColumn();
    void wireAccountAndDevice();
    void wireBackup();
    void wireAboutRows();
    void wirePages();
    void setHelpEntries();
    void updateUsbText();
    void updateBackupAvailable();
    void openWebPage(connect::WebPage page, const std::string& heading);

    App& app;
    Settings& settings;
    connect::ServiceSettings sites;
    QASlotsPanel quickAccess;
    BackupRestorePanel backupRestore;
    LinearLayout column;
    SectionHeader accountHeader{"CORVANE CONNECT"};
    CorvaneConnectPanel account;
    SectionHeader ampHeader{"AMP SETTINGS"};
    SettingsRow usb{"USB Connection", ""};
    SettingsRow tuner{"Tuner", ""};
    SettingsRow footswitch{"Footswitch", ""};
    UsbGainRow usbGain;
    SettingsRow backup{"Backup and Restore", ""};
    SectionHeader aboutHeader{"ABOUT"};
    SettingsRow registration{"Register Amp", ""};
    SettingsRow help{"Help", ""};
    SettingsRow privacy{"Privacy Policy", ""};
    SettingsFooter settingsFooter;
    SwappableComponent<Settings::Category> pages;

    ScopedConnectionList connections; // last: ends before every member its slots use
};

} // namespace kvex::sevo::ui
