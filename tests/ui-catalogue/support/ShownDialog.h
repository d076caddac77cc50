#pragma once

#include "application/ui/toolkit/DialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace kvex::sevo::test
{

// A dialog in its modal state inside a window on the desktop, as the backdrop holds it; keeps
// the dialog after its modal state ended (as the backdrop does until the next one) and records
// the result.
class ShownDialog
{
public:
    explicit ShownDialog(std::shared_ptr<ui::DialogComponent> shown);
    ~ShownDialog();

    ShownDialog(const ShownDialog&) = delete;
    ShownDialog& operator=(const ShownDialog&) = delete;

    // A key through the window's peer, to whatever part of the dialog holds the focus. False when
    // no part took it.
    bool press(const juce::KeyPress& key);
    // Waits for the result; false when none came.
    bool ended();

    std::shared_ptr<ui::DialogComponent> dialog;
    juce::Component window;
    std::optional<int> result;
};

} // namespace kvex::sevo::test
