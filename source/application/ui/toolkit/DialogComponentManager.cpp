/*
 * Runs each dialog's modal life: showDialog puts it in the backdrop, records it as current and
 * makes it modal, and the completion returns through onModalResult, which runs the caller's
 * callback before deciding whether to hide the backdrop. The flag, key and focus checks all read
 * current, so it has to be set whenever a dialog goes up. Context menus take a separate path,
 * where showMenu numbers the rows and runMenuChoice turns the chosen number back into an action.
 */
#include "application/ui/toolkit/DialogComponentManager.h"

#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/PopupItemComponent.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::ui
{
namespace
{
constexpr int menuWidth = 180;
constexpr int menuItemHeight = 44;
constexpr int menuOffsetY = 5;
} // namespace

DialogComponentManager::DialogComponentManager()
    : alive(std::make_shared<DialogComponentManager*>(this))
{
    backdrop.addKeyListener(this);
    // Focus changes are watched desktop-wide, because the focus can land on a component outside
    // the backdrop.
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

DialogComponentManager::~DialogComponentManager()
{
    // Both listener lists hold plain pointers, so the manager has to leave them before its members
    // go.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    backdrop.removeKeyListener(this);
}

void DialogComponentManager::showDialog(std::shared_ptr<DialogComponent> dialog, Callback callback,
                                        bool hideBackdropAfter)
{
    if (!dialog)
    {
        spdlog::warn("DialogComponentManager::showDialog called without a dialog");
        // A flow may have kept the backdrop for a next step that yields no dialog.
        if (backdrop.isShown() && !(current && current->isCurrentlyModal(false)))
            backdrop.show(nullptr, false, false);
        return;
    }

    // An open menu is modal too, so it is closed before the dialog enters its own modal state.
    juce::PopupMenu::dismissAllActiveMenus();
    backdrop.show(dialog, true, true);
    current = dialog;

    // The completion shares ownership of the dialog, which therefore outlives its modal state, but
    // holds the manager weakly, so a result arriving after the manager is gone is dropped. The
    // last argument, false, keeps JUCE from deleting a component that shared pointers own.
    std::weak_ptr<DialogComponentManager*> token = alive;
    dialog->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [token, dialog, callback, hideBackdropAfter](int result)
                                {
                                    if (auto manager = token.lock())
                                        (*manager)->onModalResult(result, dialog, callback,
                                                                  hideBackdropAfter);
                                }),
                            false);
}

void DialogComponentManager::onModalResult(int result, const std::shared_ptr<DialogComponent>& dialog,
                                           const Callback& callback, bool hideBackdropAfter)
{
    const std::weak_ptr<DialogComponentManager*> token = alive;
    if (callback)
        callback(result, dialog);
    // The callback may have shown another dialog, or ended the view that owns this manager.
    if (token.expired())
        return;
    // A callback that showed a follow-up dialog has changed current, so the backdrop stays up for
    // it.
    if (hideBackdropAfter && current == dialog)
        backdrop.show(nullptr, false, false);
}

void DialogComponentManager::dismiss()
{
    backdrop.dismissOverlay();
    backdrop.show(nullptr, false, false);
}

void DialogComponentManager::dismissIfFlagged(int mask)
{
    if (current && (current->dismissFlags() & mask) != 0)
        dismiss();
}

bool DialogComponentManager::isShowing() const
{
    return backdrop.isShown();
}

void DialogComponentManager::showMenu(juce::Component& target, const std::vector<MenuEntry>& entries)
{
    menu = juce::PopupMenu();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        auto row = std::make_unique<PopupItemComponent>(juce::String(entry.text), i == 0);
        if (entry.hasInfo)
            row->setInfo(juce::String(entry.infoText));
        row->setEntryEnabled(entry.enabled);
        juce::PopupMenu::Item item;
        // Ids start at 1 because JUCE reports 0 for a menu closed without a choice; entry 0 gets
        // id 1.
        item.itemID = static_cast<int>(i) + 1;
        item.text = juce::String(entry.text);
        item.isEnabled = entry.enabled;
        // The menu item takes over the row through a reference-counted pointer, hence the release.
        item.customComponent = row.release();
        menu.addItem(std::move(item));
    }

    // Shifts the target's rectangle without resizing it: a target at x 100 and 300 wide gives 100
    // + 300 - 180 = 220, which is 180 pixels left of its right edge.
    const auto area = target.getScreenBounds().translated(target.getWidth() - menuWidth, menuOffsetY);
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth(menuWidth)
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(menuItemHeight)
                             .withTargetScreenArea(area);
    // The entries are captured by copy, since the choice arrives after this call has returned.
    menu.showMenuAsync(options, [entries](int chosen) { runMenuChoice(entries, chosen); });
    current.reset();
}

void DialogComponentManager::runMenuChoice(const std::vector<MenuEntry>& entries, int chosenId)
{
    if (chosenId < 1 || chosenId > static_cast<int>(entries.size()))
        return;
    const auto& entry = entries[static_cast<std::size_t>(chosenId - 1)];
    if (entry.enabled && entry.action)
        entry.action();
}

bool DialogComponentManager::keyPressed(const juce::KeyPress&, juce::Component*)
{
    // Returning true consumes the key; false lets it go on to the components above the backdrop.
    if (!backdrop.isShown())
        return false;
    // The key that ends a self-dismissing confirmation travels on, as it always did.
    return !(current && (current->dismissFlags() & DismissFlag::anyInput) != 0);
}

void DialogComponentManager::globalFocusChanged(juce::Component* focused)
{
    // A null focus means nothing here has it, so there is nothing to pull back. The dialog must
    // also be the frontmost modal component: a menu opened over it keeps the focus.
    if (focused == nullptr || !current || !current->isCurrentlyModal(true) || !current->isShowing())
        return;
    if (current.get() == focused || current->isParentOf(focused))
    {
        lastFocusedPart = focused;
        return;
    }
    // The window takes the focus itself when the display activates it again (a menu closed, the
    // user came back to the program): while a dialog is up the keys belong to the dialog, so the
    // part that had them gets them back.
    if (lastFocusedPart != nullptr && current->isParentOf(lastFocusedPart.getComponent()) &&
        lastFocusedPart->isShowing() && lastFocusedPart->getWantsKeyboardFocus())
        lastFocusedPart->grabKeyboardFocus();
    else
        current->grabKeyboardFocus();
}

} // namespace kvex::sevo::ui
