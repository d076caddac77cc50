#pragma once

#include "application/ui/toolkit/BlurComponent.h"
#include "application/ui/toolkit/MenuEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kvex::sevo::ui
{

class DialogComponent;

// Shows one dialog at a time over the dimmed backdrop, hands its result to a callback, closes
// dialogs on request or by category, and shows the context menus. While a dialog is up the
// backdrop keeps key presses from the views behind it (their command keys would act on the preset
// behind the dialog), and the keyboard focus stays inside the dialog.
class DialogComponentManager : private juce::KeyListener, private juce::FocusChangeListener
{
public:
    using Callback = std::function<void(int result, std::shared_ptr<DialogComponent> dialog)>;

    DialogComponentManager();
    virtual ~DialogComponentManager();

    DialogComponentManager(const DialogComponentManager&) = delete;
    DialogComponentManager& operator=(const DialogComponentManager&) = delete;

    void showDialog(std::shared_ptr<DialogComponent> dialog, Callback callback, bool hideBackdropAfter);
    // Ends the current dialog with result 0 (its callback still runs) and hides the backdrop.
    void dismiss();
    // Dismisses the current dialog when its dismiss flags share a bit with `mask`.
    void dismissIfFlagged(int mask);
    bool isShowing() const;
    BlurComponent& getBackdrop() { return backdrop; }

    void showMenu(juce::Component& target, const std::vector<MenuEntry>& entries);
    // What a menu's completion does with the chosen id (1-based; 0 = dismissed).
    static void runMenuChoice(const std::vector<MenuEntry>& entries, int chosenId);

    std::shared_ptr<DialogComponent> currentDialog() const { return current; }
    // The menu last shown.
    const juce::PopupMenu& getMenu() const { return menu; }

private:
    void onModalResult(int result, const std::shared_ptr<DialogComponent>& dialog, const Callback& callback,
                       bool hideBackdropAfter);
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void globalFocusChanged(juce::Component* focused) override;

    BlurComponent backdrop;
    juce::PopupMenu menu;
    std::shared_ptr<DialogComponent> current;
    // The part of the current dialog that had the focus last.
    juce::Component::SafePointer<juce::Component> lastFocusedPart;
    // Completions run later: they reach the manager only while this token lives.
    std::shared_ptr<DialogComponentManager*> alive;
};

} // namespace kvex::sevo::ui
