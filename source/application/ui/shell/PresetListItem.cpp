/*
 * Draws one preset row and passes its user actions to the shared object it holds. The list model
 * sets that object, the slot, the name and the edit state; setting the object also loads the icons
 * from the object's catalogue. Clear, drag and drop events are emitted on the object's own
 * signals, and are dropped while no object is set. Layout depends on the edit state, so setPreset
 * and setEditable both end in resized.
 */
#include "application/ui/shell/PresetListItem.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{

constexpr int baseline = 28;
constexpr int numberWidth = 29;

// Applies the present colour at once and then follows changes. The slot keeps a reference to the
// label, so the connection list must be destroyed before the label.
void followTextColour(ObservableProperty<juce::Colour>& colour, juce::Label& label,
                      ScopedConnectionList& list)
{
    label.setColour(juce::Label::textColourId, colour.value);
    list += colour.connect([&label](const juce::Colour& value)
                           { label.setColour(juce::Label::textColourId, value); });
}

} // namespace

PresetListItem::PresetListItem()
    : DraggableListItem(Palette::rowSelectedText, Palette::rowText)
{
    border.set(juce::BorderSize<int>(1, 0, 0, 0));
    borderColour.set(Palette::border);

    numberLabel.setFont(bodyBoldFont14());
    numberLabel.setJustificationType(juce::Justification::right);
    numberLabel.setBorderSize({});
    nameLabel.setFont(bodyFont14());
    nameLabel.setJustificationType(juce::Justification::left);
    nameLabel.setBorderSize({});
    for (auto* label : {&numberLabel, &nameLabel})
    {
        // Clicks pass through the text to the row beneath, so the labels do not block selecting
        // it.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    followTextColour(textColour, numberLabel, connections);
    followTextColour(textColour, nameLabel, connections);

    removeButton.setTooltip("Clear preset");
    removeButton.setDrawsBackground(false);
    addChildComponent(removeButton);
    removeButton.onClick = [this]
    {
        // The local shared pointer keeps the object alive during the emit, even if a listener
        // gives this row another object.
        if (auto target = object.value)
        {
            // A copy is passed, so a listener that takes the slot by reference cannot change the
            // row's own number.
            auto requested = slot;
            target->clearRequested.emit(requested);
        }
    };

    dragHandle.setTooltip("Move preset");
    dragHandle.setDrawsBackground(false);
    // Rows move up and down. (JUCE draws its dragging-hand cursor on X11 from a built-in GIF whose
    // decoding indexes before the start of its own table.)
    dragHandle.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    // The drag starts from a press on the handle, which hands the event to the base class.
    dragHandle.mouseDownHandler = [this](const juce::MouseEvent& event)
    {
        beginDrag({}, event);
    };
    addChildComponent(dragHandle);

    // The base class reports the drag on the row's own signal; this passes it on to the object,
    // where code outside the row can listen.
    connections += DraggableListItem::dragStarted.connect(
        [this](int row, const juce::MouseEvent& event)
        {
            if (auto target = object.value)
                target->dragStarted.emit(row, event);
        });
    connections += dropped.connect(
        [this](std::vector<int> rows, int target)
        {
            if (auto owner = object.value)
                owner->moveRequested.emit(std::move(rows), target);
        });
    // The row is constructed without a catalogue, so its icons have to wait for the first object.
    connections += object.connect([this](const std::shared_ptr<PresetListItemObject>&) { loadIcons(); });
}

PresetListItem::~PresetListItem() = default;

void PresetListItem::loadIcons()
{
    // A row whose object is cleared keeps the icons it already has.
    if (!object.value)
        return;
    const auto& assets = object.value->assetCatalog;
    const auto remove = assets.drawable("iconremovefx");
    removeButton.setImages(remove.get());
    const auto handle = assets.drawable("icondraghandle");
    dragHandle.setImages(handle.get());
}

void PresetListItem::setPreset(interface::AmpIndex newSlot, const juce::String& name)
{
    slot = newSlot;
    presetName = name;
    // Slots count from 0 but are shown from 1 with at least two digits: slot 0 reads "01", slot 9
    // "10" and slot 99 "100".
    numberLabel.setText(juce::String(slot + 1).paddedLeft('0', 2), juce::dontSendNotification);
    nameLabel.setText(presetName, juce::dontSendNotification);
    resized();
}

void PresetListItem::setEditable(bool shouldBeEditable)
{
    // Rows are refilled with the same state again and again, so an unchanged value skips the
    // layout.
    if (editable == shouldBeEditable)
        return;
    editable = shouldBeEditable;
    resized();
}

void PresetListItem::resized()
{
    DraggableListItem::resized();
    const int w = getWidth();
    const int h = getHeight();
    positionLabelOnBaseline(numberLabel, baseline, editable ? 47 : 16, numberWidth);
    // The name starts 8 pixels after the number: 47 + 29 + 8 = 84 in edit mode, 16 + 29 + 8 = 53
    // otherwise. Both widths leave 16 pixels at the right edge.
    if (editable)
        positionLabelOnBaseline(nameLabel, baseline, 84, w - 100);
    else
        positionLabelOnBaseline(nameLabel, baseline, 53, w - 69);
    // In a row 44 high the remove icon spans 13 to 32 and the handle 16 to 29, both about the
    // middle.
    removeButton.setBounds(16, h / 2 - 9, 19, 19);
    dragHandle.setBounds(w - 29, h / 2 - 6, 13, 13);
    removeButton.setVisible(editable);
    dragHandle.setVisible(editable);
}

} // namespace kvex::sevo::ui
