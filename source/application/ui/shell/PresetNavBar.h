#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/shell/PresetHeaderBarComponent.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/LinearLayout.h"
#include "application/ui/toolkit/ListView.h"

namespace kvex::sevo::ui
{

class AssetCatalog;
class DeviceListViewModel;
class Navigation;

// The preset column: the preset header bar above the preset list of the bank chosen in the bank
// list. The arrow keys typed in the bank list arrive here.
class PresetNavBar : public CorvaneComponent
{
public:
    PresetNavBar(Navigation& navigation, DeviceListViewModel& deviceList, AssetCatalog& assets);
    ~PresetNavBar() override;

    // Shows the list of the bank now chosen.
    void refresh();

    PresetHeaderBarComponent& getHeader() { return header; }
    ListView& getPresetList() { return presetList; }

private:
    DeviceListViewModel& deviceList;
    PresetHeaderBarComponent header;
    LinearLayout layout;
    CorvaneComponent listHolder;
    ListView presetList;
    // Declared last: its slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
