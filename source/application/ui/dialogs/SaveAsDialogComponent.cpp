/*
 * Combines a name field with a list of amp slots and allows confirming once both are filled in.
 * The constructor loads the slots, preselects one if the index fits, and then connects edits and
 * selection changes to updateConfirm(). Callers read the result through getName(),
 * getSelectedSlot() and isSelectedSlotEmpty().
 */
#include "application/ui/dialogs/SaveAsDialogComponent.h"

#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

SaveAsDialogComponent::SaveAsDialogComponent(std::shared_ptr<const interface::PresetName> name,
                                             AssetCatalog& assets, interface::AmpIndex index,
                                             std::vector<std::shared_ptr<PresetListItemObject>> items,
                                             const std::string& title)
    : model(assets)
    , nameField(std::move(name))
{
    setSize(width, height);
    setTitle(juce::String(title), true);

    nameField.setBounds(18, 76, getWidth() - 36, 106);
    addAndMakeVisible(nameField);
    // Escape and Return travel on to the dialog's buttons.
    nameField.getLine1Editor().setEscapeAndReturnKeysConsumed(false);
    nameField.getLine2Editor().setEscapeAndReturnKeysConsumed(false);

    // The slots must be in the model before the index is checked against getNumRows(), and
    // setItems() clears the selection, so preselecting comes afterwards.
    setItems(std::move(items));
    // At 448 by 703 the list is 412 wide and 362 high, which shows eight full rows of 44 and part
    // of a ninth.
    list.setBounds(18, 240, getWidth() - 36, getHeight() - 341);
    const auto row = static_cast<int>(index);
    // No slot to preselect (-1, or past the list) leaves the list without a selection.
    if (row >= 0 && row < model.getNumRows())
        model.select(row, false);
    list.setRowHeight(rowHeight);
    list.setOutlineThickness(1);
    addAndMakeVisible(list);

    captionLabel.setText("Select an amp slot", juce::dontSendNotification);
    captionLabel.setFont(bodyBoldFont(14));
    captionLabel.setJustificationType(juce::Justification::left);
    captionLabel.setColour(juce::Label::textColourId, Palette::dialogText);
    captionLabel.setBorderSize({});
    captionLabel.setBounds(18, 214, 340, 20);
    addAndMakeVisible(captionLabel);

    setSecondaryButton("Cancel", DialogResult::secondary);
    setConfirmButton("Next", true);
    // Scrolling waits until the list has its bounds and row height, which decide where the row
    // lies.
    if (row >= 0 && row < model.getNumRows())
        list.scrollToEnsureRowIsOnscreen(row);

    // The preselection above happened before the connection below was made, so the first state is
    // worked out by hand.
    updateConfirm();
    nameField.getLine1Editor().addListener(this);
    nameField.getLine2Editor().addListener(this);
    connections += model.selectedRowChanged.connect([this](int, bool, bool) { updateConfirm(); });
}

SaveAsDialogComponent::~SaveAsDialogComponent()
{
    nameField.getLine1Editor().removeListener(this);
    nameField.getLine2Editor().removeListener(this);
}

void SaveAsDialogComponent::textEditorTextChanged(juce::TextEditor&)
{
    updateConfirm();
}

bool SaveAsDialogComponent::nameHasText()
{
    return nameField.getLine1Editor().getTotalNumChars() > 0 ||
           nameField.getLine2Editor().getTotalNumChars() > 0;
}

// The row is checked against the items as well, so the result is either -1 or an index that can be
// used on `model.items`. With 8 items, rows 0 to 7 pass and 8 gives -1.
interface::AmpIndex SaveAsDialogComponent::getSelectedSlot() const
{
    const int row = model.getSelectedRow();
    return row >= 0 && row < static_cast<int>(model.items.size()) ? row : -1;
}

bool SaveAsDialogComponent::isSelectedSlotEmpty() const
{
    const auto slot = getSelectedSlot();
    if (slot < 0)
        return false;
    // A null entry counts as not empty, the same answer as for no selection.
    const auto& object = model.items[static_cast<std::size_t>(slot)];
    return object != nullptr && object->isEmpty;
}

// The old selection is cleared with the old items, since its row number could point at a different
// slot or past the end of the new ones.
void SaveAsDialogComponent::setItems(std::vector<std::shared_ptr<PresetListItemObject>> items)
{
    model.items = std::move(items);
    model.selection.clear();
    model.modelChanged.emit();
    list.setModel(&model);
}

void SaveAsDialogComponent::updateConfirm()
{
    // The field's flag follows edits only; its lines tell the state before the first edit too.
    const bool hasName = nameField.getLine1Editor().getTotalNumChars() > 0 ||
                         nameField.getLine2Editor().getTotalNumChars() > 0;
    // Both conditions are read afresh on each call, so it does not matter whether the name or the
    // slot came first.
    getConfirmButton().setEnabled(hasName && getSelectedSlot() >= 0);
}

void SaveAsDialogComponent::refreshConfirmButton()
{
    updateConfirm();
}

} // namespace kvex::sevo::ui
