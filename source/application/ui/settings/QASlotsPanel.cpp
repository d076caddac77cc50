/*
 * Builds a page of quick-access slots from the settings model. Every change signalled by
 * qaSlotsChanged throws away all rows and makes them again, so a row reads its letter and preset
 * label once and needs no updates of its own. A slot's button hands its index to the model, and a
 * click on the header returns to the main category.
 */
#include "application/ui/settings/QASlotsPanel.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/settings/Settings.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr juce::uint32 slotBorderArgb = 0x19ffffff;

void styleWhiteLabel(juce::Label& label, const juce::String& text)
{
    label.setFont(bodyFont14());
    label.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    label.setBorderSize({});
    label.setInterceptsMouseClicks(false, false);
    label.setText(text, juce::dontSendNotification);
}
} // namespace

QASlotsPanel::BankHeader::BankHeader(const std::string& title)
{
    styleWhiteLabel(label, title);
    addAndMakeVisible(label);
}

void QASlotsPanel::BankHeader::resized()
{
    CorvaneComponent::resized();
    positionLabelOnBaseline(label, 36, 16, getWidth() - 16);
}

QASlotsPanel::Slot::Slot(std::size_t index, Settings& settings)
{
    borderColour.set(juce::Colour(slotBorderArgb));
    // The first slot of a bank draws a top line as well as its bottom one. The others rely on the
    // bottom line of the slot above, so a shared edge is not drawn twice.
    border.set(juce::BorderSize<int>(index % Settings::slotsPerBank == 0 ? 1 : 0, 0, 1, 0));
    styleWhiteLabel(letter, Settings::slotLetter(index));
    letter.setJustificationType(juce::Justification::centredRight);
    button.setText(settings.qaSlotPresetLabel(index));
    // The index is copied but the model is held by reference, so the model must outlive the slot.
    button.onClick = [&settings, index]
    {
        settings.selectQASlot(index);
    };
    addAndMakeVisible(letter);
    addAndMakeVisible(button);
}

void QASlotsPanel::Slot::resized()
{
    CorvaneComponent::resized();
    positionLabelOnBaseline(letter, 42, 13, 28);
    button.setBounds(54, 13, 160, 48);
}

QASlotsPanel::QASlotsPanel(Settings& model, const AssetCatalog& assets)
    : settings(model)
    , header("Footswitch Quick Access", assets.drawable("iconarrowleft"))
{
    background.set(juce::Colour(0xff2b2f30));
    getProperties().set("infoTitle", "Footswitch Quick Access");
    getProperties().set("infoMessage",
                        "Click on the preset button for a bank to select a preset to be configured "
                        "for the corresponding quick access slot.");
    column.direction.set(juce::FlexBox::Direction::column);
    column.trailingStretch.set(true);
    setContent(&column);

    connections +=
        header.getClickGesture().clicked.connect([this] { settings.category.set(Settings::Category::main); });
    connections += settings.qaSlotsChanged.connect([this] { rebuild(); });
    rebuild();
}

QASlotsPanel::~QASlotsPanel() = default;

void QASlotsPanel::rebuild()
{
    // The column refers to the row components without owning them, so it is emptied before
    // rows.clear() destroys them.
    column.clear();
    column.add(header, headerHeight);
    rows.clear();
    for (std::size_t i = 0; i < settings.qaSlotCount.value; ++i)
    {
        // With four slots per bank, i = 4 opens a new bank and 4 / 4 + 1 titles it "Bank 2". A
        // count that is not a multiple of four leaves the last bank short.
        if (i % Settings::slotsPerBank == 0)
        {
            rows.push_back(
                std::make_unique<BankHeader>("Bank " + std::to_string(i / Settings::slotsPerBank + 1)));
            column.add(*rows.back(), bankHeaderHeight);
        }
        rows.push_back(std::make_unique<Slot>(i, settings));
        column.add(*rows.back(), slotHeight);
    }
    // The panel's own size has not changed, so the new rows get their bounds only through this
    // explicit call.
    column.resized();
}

} // namespace kvex::sevo::ui
