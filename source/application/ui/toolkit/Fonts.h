#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kvex::sevo::ui
{

// Font factories. Every font carries its embedded typeface, so it measures and draws the same
// whichever look-and-feel is the default and whatever fonts the machine has.

// The heading face at the given height; every heading font shares one typeface object.
juce::Font headingFont(float height);
// The body face ("Semilight": Open Sans Regular) with extra kerning 0.025.
juce::Font bodyFont(float height);
// The body face in bold, no extra kerning.
juce::Font bodyBoldFont(float height);
// "Arial" Bold (Liberation Sans Bold, Arial's metrics) with extra kerning 0.025.
juce::Font arialBoldFont(float height);
// The family name of the body face. There is no system caption font to ask for on Linux: the
// body text uses the embedded face on every machine.
juce::String systemCaptionFontName();

// Fixed presets.
juce::Font bodyFont11();
juce::Font bodyFont12();
juce::Font bodyFont13();
juce::Font bodyFont14();
juce::Font bodyFont16();
juce::Font bodyFont22();
juce::Font bodyFont11Underlined();
juce::Font bodyFont14Underlined();
juce::Font bodyFont11Spaced();
juce::Font bodyBoldFont14();
juce::Font bodyBoldFont16();
juce::Font headingFont10();
juce::Font headingFont12();
juce::Font headingFont16();
juce::Font headingFont20();
juce::Font headingFont28();
juce::Font headingFont32();
juce::Font headingFont10Spaced();
juce::Font headingFont14Spaced();
juce::Font headingFont36Spaced();

} // namespace kvex::sevo::ui
