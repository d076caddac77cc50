#pragma once

#include "application/ui/toolkit/BorderedLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// One row of the program's context menus: its text left-aligned, a separator line at its top
// except on the first row, highlighted while the menu points at it, dimmed when it cannot be chosen.
class PopupItemComponent : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr int idealWidth = 260;
    static constexpr int idealHeight = 44;
    static constexpr int textIndent = 36;

    PopupItemComponent(const juce::String& text, bool first);
    ~PopupItemComponent() override;

    // Gives the row a help entry: its text as the title.
    void setInfo(const juce::String& message);
    // A row the menu will not choose shows its text dimmed and never highlights.
    void setEntryEnabled(bool enabled);
    bool isEntryEnabled() const { return entryEnabled; }

    BorderedLabel& getItem() { return item; }

    void getIdealSize(int& idealWidthOut, int& idealHeightOut) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    const juce::String text;
    BorderedLabel item;
    bool entryEnabled = true;
};

} // namespace kvex::sevo::ui
