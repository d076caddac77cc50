/*
 * Offers the presets in a list and reports the chosen row as the preset slot, so the order of the
 * presets passed in decides what the result means. The model is filled before the list receives
 * it, and the assigned preset is selected before the selection signal is connected. The confirm
 * button therefore gets its first state from a direct call and later ones from the signal.
 */
#include "application/ui/dialogs/AmpPresetSelectDialog.h"

#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

AmpPresetSelectDialog::AmpPresetSelectDialog(AssetCatalog& catalog, interface::AmpIndex current,
                                             std::vector<std::shared_ptr<PresetListItemObject>> presets,
                                             const std::string& title)
    : model(catalog)
{
    setSize(width, height);
    setTitle(juce::String::fromUTF8(title.c_str(), static_cast<int>(title.size())), true);

    model.items = std::move(presets);
    model.selection.clear();
    model.modelChanged.emit();
    list.setModel(&model);

    // Needs the size set above: the list becomes 412 wide and 506 high, which leaves 101 below it.
    list.setBounds(18, 96, getWidth() - 36, getHeight() - 197);
    const auto row = static_cast<int>(current);
    // No assigned preset (-1, or past the list) leaves the list without a selection.
    if (row >= 0 && row < model.getNumRows())
        model.select(row, false);
    list.setRowHeight(rowHeight);
    list.setOutlineThickness(1);

    promptLabel.setText("Select a preset", juce::dontSendNotification);
    promptLabel.setFont(bodyBoldFont14());
    promptLabel.setJustificationType(juce::Justification::left);
    promptLabel.setColour(juce::Label::textColourId, Palette::dialogText);
    promptLabel.setBorderSize({});
    promptLabel.setBounds(18, 70, 340, 20);

    addAndMakeVisible(promptLabel);
    addAndMakeVisible(list);
    setSecondaryButton("Cancel", DialogResult::secondary);
    setConfirmButton("Save", true);
    // Scrolling waits until here because the rows in view depend on the list's bounds, row height
    // and outline.
    if (row >= 0 && row < model.getNumRows())
        list.scrollToEnsureRowIsOnscreen(row);

    // Without a selected preset there is nothing to assign to the footswitch.
    getConfirmButton().setEnabled(getSelectedSlot() >= 0);
    selectionConnection = model.selectedRowChanged.connect(
        [this](int, bool, bool) { getConfirmButton().setEnabled(getSelectedSlot() >= 0); });
}

AmpPresetSelectDialog::~AmpPresetSelectDialog() = default;

interface::AmpIndex AmpPresetSelectDialog::getSelectedSlot() const
{
    const int row = model.getSelectedRow();
    // The row is checked against the items again, so a caller gets either an index within the list
    // or -1.
    return row >= 0 && row < static_cast<int>(model.items.size()) ? row : -1;
}

} // namespace kvex::sevo::ui
