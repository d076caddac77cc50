/*
 * Joins the bank list and the Settings row into one choice. Pressing Settings opens the Settings
 * view, clears the bank selection and marks the row; a non-empty bank selection clears that mark
 * and brings up the overview. The second path is posted to the message thread, so it runs after
 * the selection change has been handled.
 */
#include "application/ui/shell/MainNavBar.h"

#include "application/model/Navigation.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/toolkit/InfoText.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

MainNavBar::MainNavBar(Navigation& nav, DeviceListViewModel& deviceList, AssetCatalog& assets)
    : settingsObject(
          std::make_shared<DeviceListItemObject>(assets, "Settings", "iconampsettings", nullptr, ""))
    , navigation(nav)
{
    border.set(juce::BorderSize<int>(0, 0, 0, 1));
    borderColour.set(Palette::border);

    bankList.setModel(&deviceList);
    bankList.setRowHeight(60);
    bankList.setColour(juce::ListBox::backgroundColourId, Palette::listBackground);
    setInfoText(bankList, "Browser", "Select an item in the browser to reveal its contents.");
    bankList.keyHandler = [this](const juce::KeyPress& key)
    {
        // The arrows step through the presets, never through the banks.
        if (!key.isKeyCode(juce::KeyPress::upKey) && !key.isKeyCode(juce::KeyPress::downKey))
            return false;
        navigation.keyPressed.emit(key);
        return true;
    };

    settingsRow.object.set(settingsObject);
    setInfoText(settingsRow, "Settings", "Click here to view all available settings.");
    settingsRow.setInterceptsMouseClicks(true, true);
    // Presses on the row's children count too, so the whole row acts as one button.
    settingsRow.addMouseListener(&settingsMouse, true);

    layout.direction.set(juce::FlexBox::Direction::column);
    layout.add(bankList);
    layout.add(settingsRow, 60);
    setContent(&layout);

    connections += settingsMouse.pressed.connect([this] { showSettings(); });
    // The bar can be gone by the time the posted call runs; the pointer then reads null and
    // nothing happens.
    juce::Component::SafePointer<MainNavBar> self(this);
    connections += deviceList.selectionChanged.connect(
        [self](const juce::SparseSet<int>& rows, bool, bool)
        {
            // showSettings deselects every bank, and that must not lead straight back to the
            // browser.
            if (rows.isEmpty())
                return;
            juce::MessageManager::callAsync(
                [self]
                {
                    if (self != nullptr)
                        self->showBrowser();
                });
        });
}

MainNavBar::~MainNavBar()
{
    // settingsMouse is destroyed before settingsRow, which would otherwise still hold it as a
    // listener.
    settingsRow.removeMouseListener(&settingsMouse);
}

void MainNavBar::showSettings()
{
    navigation.view.set(Navigation::View::Settings);
    bankList.deselectAllRows();
    settingsRow.selected.set(true);
}

void MainNavBar::showBrowser()
{
    settingsRow.selected.set(false);
    // Also leaves the detail view when a bank is selected.
    if (navigation.view.value != Navigation::View::Overview)
        navigation.view.set(Navigation::View::Overview);
}

} // namespace kvex::sevo::ui
