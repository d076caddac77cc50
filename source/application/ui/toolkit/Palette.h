#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the editor's one dark theme, as ARGB. juce::Colour is not a literal type, so these
// are inline constants initialised at start-up: a constant defined elsewhere by copying one of them
// must come after this include, which makes it initialise after the colour it copies. Several names
// share a value; each serves its own role.
namespace kvex::sevo::ui::Palette
{

// Root view, header bar, chain views, empty pedal slot, window background of the look-and-feel.
inline const juce::Colour chainBackground{0xff15191b};
// The two preset-browser lists.
inline const juce::Colour listBackground{0xff141819};
// Help panel, About window, scrolling text window.
inline const juce::Colour panelBackground{0xff14181a};
inline const juce::Colour menuBackground{0xff14181a};
// Help panel and dialog header bands, and the line under the dialog header band.
inline const juce::Colour headerBackground{0xff26282a};
inline const juce::Colour headerDivider{0x19ffffff};
// Default border of every component, list and popup menu outlines, row separators.
inline const juce::Colour border{0xff2b2f30};
inline const juce::Colour buttonBackground{0xff333333};
// Outline of buttons that set no outline colour of their own.
inline const juce::Colour buttonOutline{0xff111111};
inline const juce::Colour buttonText{0xff809699};
// Popup menu highlight, selected list row, menu row hover.
inline const juce::Colour selectionBackground{0xff222222};
inline const juce::Colour rowBackground{0x00000000};
// Unselected row text, help text, secondary labels.
inline const juce::Colour rowText{0xffaaaaaa};
inline const juce::Colour rowSelectedText{0xffffffff};
inline const juce::Colour listHighlight{0xff0054de};
inline const juce::Colour scrollThumb{0x40ffffff};
inline const juce::Colour textFieldBackground{0xff202324};
inline const juce::Colour textFieldOutline{0xff2d3133};
// Dialog titles, bordered labels, the preset title in the header.
inline const juce::Colour titleText{0xffcccccc};
// Dialog and progress texts, settings texts.
inline const juce::Colour messageText{0xffcccccc};
inline const juce::Colour dialogText{0xffffffff};
// Backup and restore panels, scrolling text window.
inline const juce::Colour panelText{0xffffffff};
// Progress arc, the agreement button, header bar accents, backup and restore panels.
inline const juce::Colour accentGreen{0xff27925e};
inline const juce::Colour linkBlue{0xff07ace5};
// The ring around the control that has the keyboard focus.
inline const juce::Colour focusIndicator{0xff07ace5};
// The spinning wait animation.
inline const juce::Colour spinnerColour{0xff999999};
inline const juce::Colour tooltipBackground{0x99000000};
inline const juce::Colour tooltipBorder{0x66ffffff};
inline const juce::Colour tooltipText{0xffffffff};
// Fill of the dimmed modal backdrop.
inline const juce::Colour backdropDim{0xb24a4a4a};
inline const juce::Colour clear{0x00000000};

} // namespace kvex::sevo::ui::Palette
