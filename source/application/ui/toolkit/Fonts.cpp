/*
 * Builds fonts from the shared embedded typefaces in three layers: a helper sets face, height and
 * kerning, the per-face functions choose the face, and the presets fix the height. Fonts are
 * returned by value, so a caller can alter its own copy. The call that first needs a typeface
 * loads all four and throws std::logic_error if one is missing or unreadable.
 */
#include "application/ui/toolkit/Fonts.h"

#include "application/ui/toolkit/EmbeddedTypefaces.h"

namespace kvex::sevo::ui
{
namespace
{

// JUCE takes extra kerning as a fraction of the font height: at height 14 this adds 0.35 per
// character.
constexpr float bodyKerning = 0.025f;

juce::Font fontOf(EmbeddedTypefaces::Face face, float height, float kerning = 0.0f)
{
    return juce::Font(EmbeddedTypefaces::get(face)).withHeight(height).withExtraKerningFactor(kerning);
}

juce::Font underlined(juce::Font font)
{
    font.setUnderline(true);
    return font;
}

} // namespace

juce::Font headingFont(float height)
{
    return fontOf(EmbeddedTypefaces::Face::heading, height);
}

juce::Font bodyFont(float height)
{
    return fontOf(EmbeddedTypefaces::Face::body, height, bodyKerning);
}

juce::Font bodyBoldFont(float height)
{
    return fontOf(EmbeddedTypefaces::Face::bodyBold, height);
}

juce::Font arialBoldFont(float height)
{
    return fontOf(EmbeddedTypefaces::Face::arialBold, height, bodyKerning);
}

// Read from the loaded face, so a font described by this name resolves back to it in
// EmbeddedTypefaces::forFont.
juce::String systemCaptionFontName()
{
    return EmbeddedTypefaces::get(EmbeddedTypefaces::Face::body)->getName();
}

juce::Font bodyFont11()
{
    return bodyFont(11.0f);
}
juce::Font bodyFont12()
{
    return bodyFont(12.0f);
}
juce::Font bodyFont13()
{
    return bodyFont(13.0f);
}
juce::Font bodyFont14()
{
    return bodyFont(14.0f);
}
juce::Font bodyFont16()
{
    return bodyFont(16.0f);
}
juce::Font bodyFont22()
{
    return bodyFont(22.0f);
}
juce::Font bodyFont11Underlined()
{
    return underlined(bodyFont(11.0f));
}
juce::Font bodyFont14Underlined()
{
    return underlined(bodyFont(14.0f));
}
juce::Font bodyFont11Spaced()
{
    // Replaces the body kerning instead of adding to it: the factor ends at 0.05, not 0.075.
    return bodyFont(11.0f).withExtraKerningFactor(0.05f);
}
juce::Font bodyBoldFont14()
{
    return bodyBoldFont(14.0f);
}
juce::Font bodyBoldFont16()
{
    return bodyBoldFont(16.0f);
}
juce::Font headingFont10()
{
    return headingFont(10.0f);
}
juce::Font headingFont12()
{
    return headingFont(12.0f);
}
juce::Font headingFont16()
{
    return headingFont(16.0f);
}
juce::Font headingFont20()
{
    return headingFont(20.0f);
}
juce::Font headingFont28()
{
    return headingFont(28.0f);
}
juce::Font headingFont32()
{
    return headingFont(32.0f);
}
juce::Font headingFont10Spaced()
{
    return headingFont(10.0f).withExtraKerningFactor(0.13f);
}
juce::Font headingFont14Spaced()
{
    return headingFont(14.0f).withExtraKerningFactor(0.1f);
}
juce::Font headingFont36Spaced()
{
    // At height 36 this spreads the letters by 4.5.
    return headingFont(36.0f).withExtraKerningFactor(0.125f);
}

} // namespace kvex::sevo::ui
