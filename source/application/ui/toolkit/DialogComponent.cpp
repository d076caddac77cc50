/*
 * Builds a modal dialog from optional parts and ends it with a result code. The setters fill,
 * place and show the parts; buttons end the modal state with their own result when clicked. Keys
 * take a separate path: a listener attached to the dialog and its parts asks the dialog first,
 * which moves the focus on Tab or ends with the result of the button registered for that key.
 * Several setters compute positions from the current width just once, so the dialog needs its
 * final size before they are called.
 */
#include "application/ui/toolkit/DialogComponent.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

namespace kvex::sevo::ui
{
namespace
{
const juce::Colour confirmButtonColour{0xff28925e};
constexpr int closeButtonSize = 44;
// The picture is smaller than its 44-pixel button, which leaves a wider area to click.
constexpr int closeImageEdge = 15;
constexpr int buttonGap = 23; // half the gap between the two buttons
} // namespace

// Sees each key before the part it was sent to, so no part (a list's row activation, a focused
// button's own Return) acts on a key that belongs to the dialog.
class DialogComponent::KeyRouter : public juce::KeyListener
{
public:
    explicit KeyRouter(DialogComponent& owner)
        : dialog(owner)
    {
    }

    // Returning true consumes the key, so the part it was sent to does not see it; false lets it
    // travel on.
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        return dialog.handleDialogKey(key);
    }

    // With false, the dialog counts as modal even while another modal component is in front of it.
    bool keyStateChanged(bool, juce::Component*) override
    {
        // The focused part has had the change already; the window's button shortcuts must not.
        return dialog.isCurrentlyModal(false);
    }

private:
    DialogComponent& dialog;
};

DialogComponent::DialogComponent()
    : keyRouter(std::make_unique<KeyRouter>(*this))
{
    // This already runs resized(), but no button is visible yet, so placeButtons() moves none.
    setSize(defaultWidth, defaultHeight);
    setOpaque(false);
    // Comes to the front when clicked, as a window would; entering the modal state hands the focus
    // to the first part that takes it (in reading order), and Tab goes round the dialog's parts only.
    setBroughtToFrontOnMouseClick(true);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    getProperties().set(SevoLookAndFeel::focusIndicatorProperty, true);
    addKeyListener(keyRouter.get());
}

DialogComponent::~DialogComponent() = default;

void DialogComponent::setTitle(const juce::String& caption, bool rounded)
{
    getProperties().set("hasHeader", true);
    if (rounded)
        getProperties().set("hasHeaderRounded", true);
    titleLabel.setText(caption, juce::dontSendNotification);
    titleLabel.setFont(headingFont(20.0f));
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, Palette::titleText);
    addAndMakeVisible(titleLabel);
    // The title gets its bounds in resized(), so it has to run once more here.
    resized();
}

void DialogComponent::setCloseButton(AssetCatalog& assets, int result, int top, int rightMargin)
{
    auto image = assets.drawable("iconx");
    closeButton.setImages(image.get());
    closeButton.setImageSize(closeImageEdge, closeImageEdge);
    closeButton.setTooltip("Cancel");
    // Mouse only: Return belongs to the confirm button and Escape to its own button.
    closeButton.setWantsKeyboardFocus(false);
    // Without a command manager the click invokes no command; the ID just stores the result, which
    // handleDialogKey reads back when a shortcut stands in for the click.
    closeButton.setCommandToTrigger(nullptr, result, false);
    closeButton.onClick = [this, result]
    {
        exitModalState(result);
    };
    // Escape works here just when the button gives the secondary result; with another result the
    // button answers to the mouse alone.
    if (result == DialogResult::secondary)
        closeButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    // Measured from the right edge: width 400 and margin 10 put the left edge at 400 - 10 - 44 =
    // 346.
    closeButton.setBounds(getWidth() - rightMargin - closeButtonSize, top, closeButtonSize, closeButtonSize);
    addAndMakeVisible(closeButton);
}

void DialogComponent::setIcon(std::unique_ptr<juce::Drawable> drawable, int top, int size)
{
    icon.setDrawable(std::move(drawable));
    icon.setBounds(getWidth() / 2 - size / 2, top, size, size);
    addAndMakeVisible(icon);
}

void DialogComponent::setHeading(const juce::String& caption, int top, float fontHeight)
{
    // A minimum scale of 1 keeps the label from squeezing a long caption horizontally.
    headingLabel.setMinimumHorizontalScale(1.0f);
    headingLabel.setFont(headingFont(fontHeight));
    // Twice the font height, so a 20-point heading gets a box 40 pixels tall.
    headingLabel.setBounds(0, top, getWidth(), static_cast<int>(fontHeight * 2.0f));
    headingLabel.setJustificationType(juce::Justification::centredTop);
    headingLabel.setColour(juce::Label::textColourId, Palette::dialogText);
    headingLabel.setText(caption, juce::sendNotification);
    addAndMakeVisible(headingLabel);
}

// Wraps a plain caption in a single style and hands it on, so both kinds of message share one
// placement.
void DialogComponent::setMessage(const juce::String& caption, int top, float fontHeight, int height)
{
    juce::AttributedString attributed;
    attributed.append(caption, bodyFont(fontHeight), Palette::messageText);
    attributed.setJustification(juce::Justification::centredTop);
    attributed.setWordWrap(juce::AttributedString::byWord);
    setAttributedMessage(attributed, top, height);
}

void DialogComponent::setAttributedMessage(const juce::AttributedString& attributed, int top, int height)
{
    message.setText(attributed);
    // Leaves 20 pixels at each side. The label then draws into 90 % of that: a dialog 400 wide
    // gives a label of 360 and text 324 wide.
    message.setBounds(20, top, getWidth() - 40, height);
    addAndMakeVisible(message);
}

void DialogComponent::setLink(const juce::String& caption, const std::string& url, int top, float fontHeight,
                              std::shared_ptr<UrlLauncher> launcher)
{
    const auto font = bodyFont(fontHeight).withStyle(juce::Font::underlined);
    // The false argument keeps the font at this height instead of fitting it to the button, which
    // matters because the bounds below are measured from the same font.
    link.setFont(font, false, juce::Justification::centred);
    link.setColour(juce::HyperlinkButton::textColourId, Palette::linkBlue);
    link.setButtonText(caption);
    link.setAddress(url);
    link.setLauncher(std::move(launcher));
    link.setTooltip({});
    // Mouse only, as the close icon: Return belongs to the confirm button.
    link.setWantsKeyboardFocus(false);
    // The link is as wide as its text plus 10 pixels, so the clickable area does not span the
    // dialog: text of 120 gives 130, centred.
    const int width = font.getStringWidth(caption) + 10;
    const int height = static_cast<int>(std::ceil(font.getHeight()));
    link.setBounds(getWidth() / 2 - width / 2, top, width, height);
    addAndMakeVisible(link);
}

void DialogComponent::setImage(const juce::Image& image, int top, int width, int height)
{
    // The image is scaled to fit the box with its proportions kept, and centred in it.
    picture.setImage(image, juce::RectanglePlacement::centred);
    picture.setBounds(getWidth() / 2 - width / 2, top, width, height);
    addAndMakeVisible(picture);
}

void DialogComponent::setSecondaryButton(const juce::String& caption, int result)
{
    secondaryButton.setButtonText(caption);
    secondaryButton.setCommandToTrigger(nullptr, result, false);
    secondaryButton.onClick = [this, result]
    {
        exitModalState(result);
    };
    secondaryButton.setWantsKeyboardFocus(false);
    if (result == DialogResult::secondary)
        secondaryButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    // The button must be visible before resized() runs, since placeButtons() chooses the layout by
    // visibility; a confirm button set earlier moves aside here.
    addAndMakeVisible(secondaryButton);
    resized();
}

void DialogComponent::setConfirmButton(const juce::String& caption, bool noEscape)
{
    confirmButton.setButtonText(caption);
    confirmButton.setCommandToTrigger(nullptr, DialogResult::confirm, false);
    confirmButton.onClick = [this]
    {
        exitModalState(DialogResult::confirm);
    };
    confirmButton.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    // The confirm button is looked up first, so unless noEscape is true Escape confirms, even
    // where the secondary or close button is registered for it too.
    if (!noEscape)
        confirmButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    // Tab can reach this button, but a click on it leaves the focus where it was.
    confirmButton.setWantsKeyboardFocus(true);
    confirmButton.setMouseClickGrabsKeyboardFocus(false);
    confirmButton.setColour(juce::TextButton::buttonColourId, confirmButtonColour);
    confirmButton.setColour(juce::TextButton::textColourOffId, Palette::dialogText);
    confirmButton.setColour(juce::TextButton::textColourOnId, Palette::dialogText);
    addAndMakeVisible(confirmButton);
    resized();
}

void DialogComponent::setButtonBottomMargin(int pixels)
{
    buttonBottomMargin = pixels;
    resized();
}

void DialogComponent::mouseDown(const juce::MouseEvent&)
{
    endIfAnyInputDismisses();
}

void DialogComponent::paint(juce::Graphics& g)
{
    SevoLookAndFeel::drawDialogBox(g, *this, findColour(juce::AlertWindow::backgroundColourId), {});
}

// Reached by keys that handleDialogKey let through. It returns false, so the key goes on even when
// it has just ended the dialog.
bool DialogComponent::keyPressed(const juce::KeyPress&)
{
    endIfAnyInputDismisses();
    return false;
}

// Only the title and the buttons follow a new size; the other parts keep the bounds their setters
// gave them.
void DialogComponent::resized()
{
    titleLabel.setBounds(0, 20, getWidth(), 20);
    placeButtons();
}

// Lets input reach the component with this ID while the dialog is modal. The test is on the target
// itself, so a child of that component is still blocked.
bool DialogComponent::canModalEventBeSentToComponent(const juce::Component* target)
{
    return target != nullptr && target->getComponentID() == "MainWindow";
}

// Takes the place of the base class reaction, which brings the modal component to the front and
// plays an alert sound.
void DialogComponent::inputAttemptWhenModal()
{
    endIfAnyInputDismisses();
}

void DialogComponent::lookAndFeelChanged()
{
    repaint();
}

void DialogComponent::parentHierarchyChanged()
{
    // The builders have added every part by the time the dialog goes into the backdrop.
    routeKeysOf(*this);
    // A dialog with no part to type into or press holds the focus itself; else taking the focus
    // would pass it on to the window, which hands it to a view behind the dialog.
    const auto traverser = createKeyboardFocusTraverser();
    // Evaluated again at each change of parents, so the dialog gives up the focus once it has a
    // part that can take it.
    setWantsKeyboardFocus(traverser == nullptr || traverser->getDefaultComponent(this) == nullptr);
}

// Catches parts added directly to the dialog later; parts nested deeper are found by the recursion
// when this or parentHierarchyChanged() next runs.
void DialogComponent::childrenChanged()
{
    routeKeysOf(*this);
}

// Decides what a key means to the dialog before the focused part sees it. True means the key is
// used up, false that it goes on to the part.
bool DialogComponent::handleDialogKey(const juce::KeyPress& key)
{
    // Any key ends a self-dismissing dialog: it travels on to keyPressed untouched.
    if ((dismissFlagBits & DismissFlag::anyInput) != 0)
        return false;
    const auto modifiers = key.getModifiers();
    // Shift is allowed, as it reverses the direction; Tab with Command or Alt is not treated as a
    // focus move.
    if (key.isKeyCode(juce::KeyPress::tabKey) && !modifiers.isCommandDown() && !modifiers.isAltDown())
    {
        moveFocus(!modifiers.isShiftDown());
        return true;
    }
    auto* button = buttonForKey(key);
    if (button == nullptr)
        return false;
    // Runs before the check below, so isEnabled() reads the state this call leaves.
    if (button == &confirmButton)
        refreshConfirmButton();
    // A disabled button's key does nothing, and goes nowhere else either.
    if (button->isEnabled())
        exitModalState(button->getCommandID());
    return true;
}

juce::Button* DialogComponent::buttonForKey(const juce::KeyPress& key)
{
    // The order settles shared shortcuts: confirm, then secondary, then close. Buttons that were
    // not set up are invisible and match nothing.
    for (juce::Button* button :
         {static_cast<juce::Button*>(&confirmButton), static_cast<juce::Button*>(&secondaryButton),
          static_cast<juce::Button*>(&closeButton)})
    {
        if (button->isVisible() && button->isRegisteredForShortcut(key))
            return button;
    }
    return nullptr;
}

void DialogComponent::moveFocus(bool forward)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // isParentOf covers nested parts at any depth. If the focus is outside the dialog or nowhere,
    // the dialog takes it instead of moving it among foreign components.
    if (focused != nullptr && isParentOf(focused))
        focused->moveKeyboardFocusToSibling(forward);
    else
        grabKeyboardFocus();
}

void DialogComponent::routeKeysOf(juce::Component& part)
{
    // JUCE ignores a listener that is already registered, so walking the same parts again does not
    // handle a key twice.
    part.addKeyListener(keyRouter.get());
    for (auto* child : part.getChildren())
        routeKeysOf(*child);
}

// Clicks, keys and input attempts outside the dialog all end here; without the anyInput flag it
// does nothing.
void DialogComponent::endIfAnyInputDismisses()
{
    if ((dismissFlagBits & DismissFlag::anyInput) != 0)
        exitModalState(DialogResult::secondary);
}

void DialogComponent::placeButtons()
{
    const int top = getHeight() - buttonBottomMargin - buttonHeight;
    const bool confirmShown = confirmButton.isVisible();
    const bool secondaryShown = secondaryButton.isVisible();
    if (confirmShown && secondaryShown)
    {
        // The pair sits around the centre: at width 600 the secondary button starts at 300 - 158 =
        // 142 and the confirm button at 300 + 23 = 323.
        secondaryButton.setBounds(getWidth() / 2 - 158, top, buttonWidth, buttonHeight);
        confirmButton.setBounds(getWidth() / 2 + buttonGap, top, buttonWidth, buttonHeight);
        return;
    }
    // A single button goes to the middle instead: at width 600 it starts at 233, whichever of the
    // two it is.
    const int alone = getWidth() / 2 - 67;
    if (confirmShown)
        confirmButton.setBounds(alone, top, buttonWidth, buttonHeight);
    if (secondaryShown)
        secondaryButton.setBounds(alone, top, buttonWidth, buttonHeight);
}

} // namespace kvex::sevo::ui
