/*
 * Takes a dialog through a real modal session: opened by the constructor, fed with keys through
 * the window's peer, and closed by the destructor if still open.
 */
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
    // Creates the native peer, without which press() can deliver nothing.
    window.addToDesktop(0);
    window.setVisible(true);
    dialog->enterModalState(true, juce::ModalCallbackFunction::create([this](int r) { result = r; }), false);
}

ShownDialog::~ShownDialog()
{
    if (dialog->isCurrentlyModal(false))
        dialog->exitModalState(0);
    // The modal callback writes to `result` through this object, so it has to run before the
    // members go.
    pumpPending();
    window.removeChildComponent(dialog.get());
}

bool ShownDialog::press(const juce::KeyPress& key)
{
    // As the window system delivers a key: down, pressed (to the focused part, then up its
    // parents), up.
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;
    peer->handleKeyUpOrDown(true);
    const bool used = peer->handleKeyPress(key);
    peer->handleKeyUpOrDown(false);
    // A key that closed the dialog counts as taken even if no component claimed it.
    const bool taken = used || !dialog->isCurrentlyModal(false);
    pumpPending();
    return taken;
}

bool ShownDialog::ended()
{
    return pumpUntil([this] { return result.has_value(); });
}

} // namespace kvex::sevo::test
