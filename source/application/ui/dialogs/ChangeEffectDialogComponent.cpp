/*
 * Lists amplifier or effect models and runs an option's apply function when its row is selected. A
 * click applies at once; a keyboard selection goes through a timer of 250 ms, and ending the modal
 * state drops what still waits. A row number is also the index into options, so that vector must
 * keep its order and size once the list is filled.
 */
#include "application/ui/dialogs/ChangeEffectDialogComponent.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{
// Size in unscaled pixels; at a display scale of 2 the picture is rendered at 54 by 88.
constexpr int fallbackWidth = 27;
constexpr int fallbackHeight = 44;

// New-preset mode wins over the category; in swap mode a category "delay" gives "DELAY", and only
// "amp" has a wording of its own.
juce::String titleFor(const std::string& category, bool swapMode)
{
    if (!swapMode)
        return "NEW PRESET";
    if (category == "amp")
        return "SWAP AMP";
    return juce::String(category).toUpperCase();
}

// The empty pedal, drawn at the scale of the display that shows the dialog (the main display
// while it is not on one yet).
juce::Image renderFallbackPicture(AssetCatalog& catalog, const juce::Component& dialog)
{
    // Stays at 1 when no display is found, so the picture still gets a usable size.
    float scale = 1.0f;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = dialog.isShowing() ? displays.getDisplayForRect(dialog.getScreenBounds())
                                                 : displays.getPrimaryDisplay())
        scale = static_cast<float>(display->scale);

    const int pixelWidth = juce::roundToInt(fallbackWidth * scale);
    const int pixelHeight = juce::roundToInt(fallbackHeight * scale);
    juce::Image image(juce::Image::ARGB, pixelWidth, pixelHeight, true);
    // Without the drawable the image stays fully transparent but keeps its size.
    if (auto drawable = catalog.drawable("pedal_empty"))
    {
        juce::Graphics g(image);
        drawable->drawWithin(g,
                             juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(pixelWidth),
                                                    static_cast<float>(pixelHeight)),
                             juce::RectanglePlacement::centred, 1.0f);
    }
    return image;
}
} // namespace

ChangeEffectDialogComponent::ChangeEffectDialogComponent(std::vector<SwapOption> swapOptions,
                                                         AssetCatalog& catalog, std::string category,
                                                         bool swapMode)
    : model(catalog)
    , options(std::move(swapOptions))
{
    setSize(width, height);
    setTitle(titleFor(category, swapMode), true);

    messageLabel.setName("message");
    messageLabel.setText(category == "amp" ? "Select an amp" : "Select an effect",
                         juce::dontSendNotification);
    messageLabel.setFont(bodyBoldFont14());
    messageLabel.setJustificationType(juce::Justification::left);
    messageLabel.setColour(juce::Label::textColourId, Palette::dialogText);
    messageLabel.setBorderSize({});
    messageLabel.setBounds(19, 76, getWidth() - 19, 14);
    addAndMakeVisible(messageLabel);

    fillList(catalog);

    // The flag is true in just the case where a "Cancel" button is added as well.
    setConfirmButton("Done", swapMode);
    if (swapMode)
        setSecondaryButton("Cancel", DialogResult::secondary);
}

ChangeEffectDialogComponent::~ChangeEffectDialogComponent()
{
    // The waiting function reads options, so it is stopped before the members are destroyed.
    applyTimer.cancel();
}

void ChangeEffectDialogComponent::fillList(AssetCatalog& catalog)
{
    // This runs from the constructor, before the dialog is on a display, so the picture is made
    // for the main display's scale and is not redrawn later.
    const juce::Image fallback = renderFallbackPicture(catalog, *this);
    std::vector<std::shared_ptr<SwapListItemObject>> objects;
    objects.reserve(options.size());
    // With no option marked as current the first row is selected; with several marked, the last
    // one wins.
    int current = 0;
    for (std::size_t i = 0; i < options.size(); ++i)
    {
        const auto& option = options[i];
        objects.push_back(std::make_shared<SwapListItemObject>(
            option.displayName, option.picture.isNull() ? fallback : option.picture));
        if (option.isCurrent)
            current = static_cast<int>(i);
    }
    model.items = std::move(objects);
    model.selection.clear();
    model.modelChanged.emit();

    if (!options.empty())
        model.select(current, false);
    list.setModel(&model);
    // Connected after the first selection: opening the chooser applies nothing.
    selectionConnection = model.selectedRowChanged.connect([this](int row, bool, bool fromKeyboard)
                                                           { onSelectedRow(row, fromKeyboard); });
    list.setBounds(18, 104, getWidth() - 36, getHeight() - 205);
    list.setOutlineThickness(1);
    list.setRowHeight(rowHeight);
    addAndMakeVisible(list);
    list.scrollToEnsureRowIsOnscreen(current);
}

void ChangeEffectDialogComponent::onSelectedRow(int row, bool fromKeyboard)
{
    // A row outside the options, such as -1 for no selection, has nothing to apply.
    if (row < 0 || row >= static_cast<int>(options.size()))
        return;
    list.scrollToEnsureRowIsOnscreen(row);
    const auto& apply = options[static_cast<std::size_t>(row)].apply;
    if (!fromKeyboard)
    {
        // A keyboard choice still waiting would otherwise run up to 250 ms later and replace the
        // clicked one.
        applyTimer.cancel();
        if (apply)
            apply();
        return;
    }
    // Remembered at this moment so that the check in the timer applies only to a dialog that was
    // modal; a choice made in a dialog shown without modal state is applied regardless.
    const bool armedWhileModal = isCurrentlyModal(false);
    if (armedWhileModal)
        stopTimerWhenModalEnds();
    // The timer is a member: its function never outlives the dialog.
    applyTimer.execute(
        [this, row, armedWhileModal]
        {
            // JUCE runs modal callbacks asynchronously, so the timer can fire after the modal
            // state has ended but before the callback cancels it. This check covers that gap.
            if (armedWhileModal && !isCurrentlyModal(false))
                return;
            if (const auto& pending = options[static_cast<std::size_t>(row)].apply)
                pending();
        },
        keyboardDelayMs);
}

void ChangeEffectDialogComponent::stopTimerWhenModalEnds()
{
    if (watchingModalState)
        return;
    // Each attached callback stays until the modal state ends, so the flag keeps repeated key
    // presses from adding one apiece.
    watchingModalState = true;
    juce::ModalComponentManager::getInstance()->attachCallback(
        this, juce::ModalCallbackFunction::create(
                  [dialog = juce::Component::SafePointer<ChangeEffectDialogComponent>(this)](int)
                  {
                      // The callback can arrive after the dialog is deleted, which the SafePointer
                      // then shows as null.
                      if (dialog != nullptr)
                          dialog->applyTimer.cancel();
                  }));
}

} // namespace kvex::sevo::ui
