#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/settings/NoBackups.h"
#include "application/ui/settings/RestoreDetail.h"
#include "application/ui/settings/RestoreList.h"
#include "application/ui/settings/SettingDetailHeader.h"
#include "application/ui/settings/SpinnerPanel.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/LinearLayout.h"
#include "application/ui/toolkit/SwappableComponent.h"

namespace kvex::sevo::ui
{

class AssetCatalog;
class BackupController;
class RestoreController;
class Settings;

// The backup-and-restore page of the settings screen: the user's cloud backups of the connected
// amplifier's family with the "CREATE A BACKUP" button, or the page of one backup. It only calls
// the two controllers and follows their signals; the root view shows prompts and outcomes.
class BackupRestorePanel : public CorvaneComponent
{
public:
    enum class Mode
    {
        list = 0,
        detail = 1,
    };

    enum class ListMode
    {
        loading = 0,
        empty = 1,
        list = 2,
    };

    static constexpr int headerHeight = 65;
    static constexpr int buttonAreaWidth = 682;
    static constexpr int buttonAreaHeight = 160;

    BackupRestorePanel(Settings& settings, const AssetCatalog& assets, BackupController& backupController,
                       RestoreController& restoreController);
    ~BackupRestorePanel() override;

    BackupRestorePanel(const BackupRestorePanel&) = delete;
    BackupRestorePanel& operator=(const BackupRestorePanel&) = delete;

    Mode mode() const { return modeSwitch.key.value; }
    ListMode listMode() const { return listSwitch.key.value; }

    SettingDetailHeader& detailHeader() { return header; }
    RestoreList& backupList() { return list; }
    NoBackups& emptyState() { return noBackups; }
    SpinnerPanel& loadingPanel() { return spinner; }
    DrawableButton& createBackupButton() { return createButton; }
    RestoreDetail& detailPage() { return detail; }

private:
    void showCategory(int category);
    void updateListMode();

    Settings& settings;
    BackupController& backupController;
    RestoreController& restoreController;
    SettingDetailHeader header;
    SpinnerPanel spinner;
    RestoreList list;
    NoBackups noBackups;
    SwappableComponent<ListMode> listSwitch;
    CorvaneComponent buttonArea;
    DrawableButton createButton;
    LinearLayout listPage;
    RestoreDetail detail;
    SwappableComponent<Mode> modeSwitch;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
