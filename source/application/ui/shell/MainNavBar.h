#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/shell/DeviceListItem.h"
#include "application/ui/shell/DeviceListItemObject.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/LinearLayout.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/RawMouseEvents.h"

#include <memory>

namespace kvex::sevo::ui
{

class AssetCatalog;
class DeviceListViewModel;
class Navigation;

// The left column of the main window: the two banks and, below them, the Settings row. The
// Settings row and the bank rows behave as one choice.
class MainNavBar : public CorvaneComponent
{
public:
    MainNavBar(Navigation& navigation, DeviceListViewModel& deviceList, AssetCatalog& assets);
    ~MainNavBar() override;

    void showSettings();
    void showBrowser();

    ListView& getBankList() { return bankList; }
    DeviceListItem& getSettingsRow() { return settingsRow; }

private:
    LinearLayout layout;
    ListView bankList;
    std::shared_ptr<DeviceListItemObject> settingsObject;
    DeviceListItem settingsRow;
    RawMouseEvents settingsMouse;
    Navigation& navigation;
    // Declared last: its slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
