#include "support/ShownDialog.h"

#include "ui-support/GuiTest.h"

namespace kvex::sevo::test
{

ShownDialog::ShownDialog(std::shared_ptr<ui::DialogComponent> shown)
    : dialog(std::move(shown))
{
    window.setSize(1000, 800);
    window.addAndMakeVisible(*dialog);
    dialog->setTopLeftPosition(100, 40);
    window.addToDesktop(0);
    window.setVisible(true);
    dialog->enterModalState(true, juce::ModalCallbackFunction::create([this](int r) { result = r; }), false);
}

ShownDialog::~ShownDialog()
{
    if (dialog->isCurrentlyModal(false))
        dialog->exitModalState(0);
    pumpPending();
    window.removeChildComponent(dialog.get());
}

bool ShownDialog::press(const juce::KeyPress& key)
{
    // JUCE fires button shortcuts from the keyboard's real key state, which a synthesized key
    // press does not change; the shortcut registration stands for it.
    for (juce::Button* button : {static_cast<juce::Button*>(&dialog->getConfirmButton()),
                                 static_cast<juce::Button*>(&dialog->getSecondaryButton()),
                                 static_cast<juce::Button*>(&dialog->getCloseButton())})
    {
        if (button->isVisible() && button->isEnabled() && button->isRegisteredForShortcut(key))
        {
            button->triggerClick();
            pumpPending();
            return true;
        }
    }
    const bool taken = dialog->keyPressed(key) || !dialog->isCurrentlyModal(false);
    pumpPending();
    return taken;
}

bool ShownDialog::ended()
{
    return pumpUntil([this] { return result.has_value(); });
}

} // namespace kvex::sevo::test
