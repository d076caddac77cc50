/*
 * Joins the backup list and the detail page of one backup into a settings page. Two nested
 * switches decide what is visible: `modeSwitch` picks list page or detail, and `listSwitch` picks
 * spinner, empty state or rows inside the list page. User actions go to the controllers or the
 * settings model, and their signals come back through `connections` to move the switches and
 * reload the list.
 */
#include "application/ui/settings/BackupRestorePanel.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/BackupController.h"
#include "application/model/RestoreController.h"
#include "application/ui/settings/Settings.h"
#include "application/ui/toolkit/Fonts.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr juce::uint32 pageBackground = 0xff2b2f30;
constexpr juce::uint32 buttonAreaBackground = 0xff373a3b;
constexpr juce::uint32 createBackground = 0xff27925e;
constexpr int createWidth = 345;
constexpr int createHeight = 44;
} // namespace

BackupRestorePanel::BackupRestorePanel(Settings& settingsModel, const AssetCatalog& assets,
                                       BackupController& backups, RestoreController& restores)
    : settings(settingsModel)
    , backupController(backups)
    , restoreController(restores)
    , header("Backup and Restore", assets.drawable("iconarrowleft"))
    , list(assets, restores)
    , noBackups(assets)
    , detail(assets, settingsModel, restores)
{
    background.set(juce::Colour(pageBackground));
    getProperties().set("infoTitle", "Backup and Restore");
    getProperties().set("infoMessage",
                        "Click on \"Create A Backup\" to create a new backup of your amplifier presets, or "
                        "click on an existing backup from the list to restore its presets to your amplifer");

    buttonArea.background.set(juce::Colour(buttonAreaBackground));
    buttonArea.setSize(buttonAreaWidth, buttonAreaHeight);
    createButton.setText("CREATE A BACKUP");
    createButton.setFont(headingFont14Spaced());
    createButton.setColour(juce::DrawableButton::backgroundColourId, juce::Colour(createBackground));
    createButton.setColour(juce::DrawableButton::textColourId, juce::Colours::white);
    // Centred once in the area's first size, an odd margin's spare pixel on the left (x 169); not
    // moved when the area is resized.
    createButton.setBounds((buttonAreaWidth - createWidth + 1) / 2, (buttonAreaHeight - createHeight + 1) / 2,
                           createWidth, createHeight);
    buttonArea.addAndMakeVisible(createButton);

    // Header and button area keep fixed heights; the switch between them takes the remaining
    // space.
    listPage.direction.set(juce::FlexBox::Direction::column);
    listPage.add(header, headerHeight);
    listPage.add(listSwitch, LinearLayout::stretch);
    listPage.add(buttonArea, buttonAreaHeight);

    // 1. The button follows the controller's availability.
    createButton.setEnabled(backupController.available.value);
    connections +=
        backupController.available.connect([this](const bool& on) { createButton.setEnabled(on); });
    // The click only makes the request; the page reacts later, when `backupFinished` arrives.
    createButton.onClick = [this]
    {
        backupController.requestBackup();
    };

    // 2. The back arrow returns the settings page to its main list.
    connections += header.getClickGesture().clicked.connect(
        [this]
        {
            // Setting the category is enough: the connection below then puts this panel back on
            // its list page.
            if (settings.category.value != Settings::Category::main)
                settings.category.set(Settings::Category::main);
        });

    // 3. Opening the page loads the list; leaving for the main list shows the list page again.
    connections += settings.category.connect([this](const Settings::Category& category)
                                             { showCategory(static_cast<int>(category)); });
    // Covers a panel built while its category is already the current one, for which no change
    // signal would come. The list signals are not connected yet, so updateListMode() at the end
    // catches up with whatever this reload changed.
    showCategory(static_cast<int>(settings.category.value));

    // 4. The switches.
    listSwitch.add(ListMode::loading, spinner);
    listSwitch.add(ListMode::empty, noBackups);
    listSwitch.add(ListMode::list, list);
    modeSwitch.add(Mode::list, listPage);
    modeSwitch.add(Mode::detail, detail);
    setContent(&modeSwitch);

    // 5 and 6. A backup's page, and back.
    connections += list.backupSelected.connect(
        [this](const RestoreList::Item& item)
        {
            // The backup is set before the switch, so the detail page does not appear with the one
            // viewed before.
            detail.setBackup(item);
            modeSwitch.key.set(Mode::detail);
        });
    connections +=
        detail.detailHeader().getClickGesture().clicked.connect([this] { modeSwitch.key.set(Mode::list); });

    // 7 to 9. Successes of the controllers; errors leave the page as it is.
    connections += backupController.backupFinished.connect(
        [this](std::exception_ptr error)
        {
            if (error)
                return;
            // A finished backup leads to the list even from a detail page, and the reload brings
            // in the new entry.
            modeSwitch.key.set(Mode::list);
            list.reload();
        });
    // A restore returns to the list without reloading it, unlike a new backup or a deletion.
    connections += restoreController.restoreFinished.connect(
        [this](std::exception_ptr error)
        {
            if (!error)
                modeSwitch.key.set(Mode::list);
        });
    connections += restoreController.deleteFinished.connect(
        [this](std::exception_ptr error)
        {
            // A deletion that finishes after the user has left the detail page changes nothing
            // here; the list is loaded again when the page is next opened.
            if (error || modeSwitch.key.value != Mode::detail)
                return;
            modeSwitch.key.set(Mode::list);
            list.reload();
        });

    // 10. Spinner, empty state or list.
    connections += list.loading.connect([this](const bool&) { updateListMode(); });
    connections += list.hasRows.connect([this](const bool&) { updateListMode(); });
    // Sets the first state by hand, since the two connections above only report later changes.
    updateListMode();
}

BackupRestorePanel::~BackupRestorePanel()
{
    // Disconnected before the members go, because the slots use the switches, the list and the
    // button, while the settings and controllers are only referenced and can still emit.
    connections.clear();
}

// Categories other than these two leave the panel as it is. Opening the page reloads the list but
// does not touch `modeSwitch`; the return to the list page happens on the way out to the main
// list.
void BackupRestorePanel::showCategory(int category)
{
    if (category == static_cast<int>(Settings::Category::backupRestore))
        list.reload();
    else if (category == static_cast<int>(Settings::Category::main))
        modeSwitch.key.set(Mode::list);
}

void BackupRestorePanel::updateListMode()
{
    // The spinner is for a first load with nothing to show. A reload while rows exist keeps them
    // visible, so the list does not flicker; with no rows and no load running, the empty state
    // appears.
    if (list.loading.value && !list.hasRows.value)
        listSwitch.key.set(ListMode::loading);
    else
        listSwitch.key.set(list.hasRows.value ? ListMode::list : ListMode::empty);
}

} // namespace kvex::sevo::ui
