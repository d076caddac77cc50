#pragma once

#include "application/ui/toolkit/AttributedLabel.h"
#include "application/ui/toolkit/DialogLinkButton.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/DrawableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

class AssetCatalog;
class UrlLauncher;

// A modal prompt: a fixed-size panel laid out in absolute pixels, shown centred over the dimmed
// backdrop and painted as the look-and-feel's dialog box. A plain component rather than an alert
// window: an alert window opens a native window as it is built (two, with its look-and-feel's
// shadow) and closes it again, round trips to the display server on the message thread for a
// panel that only ever lives inside the backdrop. Each part appears only once its setter is called.
//
// The dialog owns its keys: whatever part holds the focus, Return presses the button registered for
// it (the confirm button) unless that button is disabled, Escape the button registered for Escape,
// and Tab and Shift+Tab move the focus among the dialog's own parts, never out of it. The buttons
// act as the key goes down and the key's release is kept from the window, where it would press them
// again.
class DialogComponent : public juce::Component
{
public:
    static constexpr int defaultWidth = 412;
    static constexpr int defaultHeight = 261;
    static constexpr int buttonWidth = 135;
    static constexpr int buttonHeight = 44;

    DialogComponent();
    ~DialogComponent() override;

    void setTitle(const juce::String& caption, bool rounded);
    void setCloseButton(AssetCatalog& assets, int result, int top, int rightMargin);
    void setIcon(std::unique_ptr<juce::Drawable> drawable, int top, int size);
    void setHeading(const juce::String& caption, int top, float fontHeight);
    void setMessage(const juce::String& caption, int top, float fontHeight, int height);
    void setAttributedMessage(const juce::AttributedString& attributed, int top, int height);
    // `url` empty: the link logs and opens nothing. `launcher` null: the process-wide one.
    void setLink(const juce::String& caption, const std::string& url, int top, float fontHeight,
                 std::shared_ptr<UrlLauncher> launcher = {});
    void setImage(const juce::Image& image, int top, int width, int height);
    void setSecondaryButton(const juce::String& caption, int result);
    void setConfirmButton(const juce::String& caption, bool noEscape);
    void setButtonBottomMargin(int pixels);

    void setDismissFlags(int newFlags) { dismissFlagBits = newFlags; }
    int dismissFlags() const { return dismissFlagBits; }

    juce::Label& getTitleLabel() { return titleLabel; }
    DrawableButton& getCloseButton() { return closeButton; }
    DrawableComponent& getIcon() { return icon; }
    juce::Label& getHeadingLabel() { return headingLabel; }
    AttributedLabel& getMessage() { return message; }
    DialogLinkButton& getLink() { return link; }
    juce::TextButton& getConfirmButton() { return confirmButton; }
    juce::TextButton& getSecondaryButton() { return secondaryButton; }
    juce::ImageComponent& getPicture() { return picture; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    bool canModalEventBeSentToComponent(const juce::Component* target) override;
    void inputAttemptWhenModal() override;
    // The dialog keeps its size and layout; only its colours may change.
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void childrenChanged() override;

    // What the dialog does with a key that reached any of its parts; true when it took the key.
    bool handleDialogKey(const juce::KeyPress& key);

protected:
    // Brings the confirm button's enabled state up to date before Return is acted on: a text
    // editor tells its listeners of an edit only later, so a name emptied just before Return
    // would otherwise still find the button enabled.
    virtual void refreshConfirmButton() {}

private:
    class KeyRouter;

    void endIfAnyInputDismisses();
    void placeButtons();
    void routeKeysOf(juce::Component& part);
    juce::Button* buttonForKey(const juce::KeyPress& key);
    void moveFocus(bool forward);

    // First: every part holds it as a key listener, and the parts go before it.
    std::unique_ptr<KeyRouter> keyRouter;
    juce::Label titleLabel;
    DrawableButton closeButton;
    DrawableComponent icon;
    juce::Label headingLabel;
    AttributedLabel message;
    DialogLinkButton link;
    juce::TextButton confirmButton;
    juce::TextButton secondaryButton;
    juce::ImageComponent picture;
    int buttonBottomMargin = 25;
    int dismissFlagBits = 0;
};

} // namespace kvex::sevo::ui
