/*
 * Draws a label from a cached glyph layout, so that the costly text fitting runs only when its
 * inputs change. Each paint compares text, font and inner area with the values the cache was built
 * from, and calls layOut on a difference. layOut sorts the glyphs into horizontal bands, and paint
 * draws those that touch the clip region.
 */
#include "application/ui/toolkit/LongTextLabel.h"

#include <cmath>

namespace kvex::sevo::ui
{

void LongTextLabel::paint(juce::Graphics& g)
{
    // As the look-and-feel draws a label, with the text from the cached layout.
    auto& look = getLookAndFeel();
    g.fillAll(findColour(backgroundColourId));
    if (isBeingEdited())
    {
        if (isEnabled())
            g.setColour(findColour(outlineColourId));
        g.drawRect(getLocalBounds());
        return;
    }
    const float alpha = isEnabled() ? 1.0f : 0.5f;
    const juce::Font shownFont(look.getLabelFont(*this));
    g.setColour(findColour(textColourId).withMultipliedAlpha(alpha));
    g.setFont(shownFont);
    const auto area = look.getLabelBorderSize(*this).subtractedFrom(getLocalBounds());
    // The colour is no part of this test: the glyphs take the one set on the graphics context
    // above, so a colour change needs no new layout.
    if (getText() != laidOutText || shownFont != laidOutFont || area != laidOutArea)
        layOut(shownFont, area);
    const auto clip = g.getClipBounds().toFloat();
    for (const auto& band : bands)
    {
        if (band.bottom >= clip.getY() && band.top <= clip.getBottom())
            band.glyphs.draw(g);
    }
    g.setColour(findColour(outlineColourId).withMultipliedAlpha(alpha));
    g.drawRect(getLocalBounds());
}

void LongTextLabel::layOut(const juce::Font& textFont, juce::Rectangle<int> area)
{
    // Stored before the early return, so an empty text or area counts as laid out and is not tried
    // again at each paint.
    laidOutText = getText();
    laidOutFont = textFont;
    laidOutArea = area;
    bands.clear();
    if (laidOutText.isEmpty() || area.isEmpty())
        return;
    juce::GlyphArrangement all;
    all.addFittedText(
        textFont, laidOutText, static_cast<float>(area.getX()), static_cast<float>(area.getY()),
        static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()), getJustificationType(),
        juce::jmax(1, static_cast<int>(static_cast<float>(area.getHeight()) / textFont.getHeight())),
        getMinimumHorizontalScale());
    // A baseline 300 px below the area's top gives 300 / 128 = 2.34, so band 2. The clamp to zero
    // matters because converting a negative float to an unsigned index is undefined.
    for (int i = 0; i < all.getNumGlyphs(); ++i)
    {
        const auto& glyph = all.getGlyph(i);
        const auto bounds = glyph.getBounds();
        const auto index = static_cast<std::size_t>(juce::jmax(
            0.0f, std::floor((glyph.getBaselineY() - static_cast<float>(area.getY())) / bandHeight)));
        if (index >= bands.size())
            bands.resize(index + 1);
        auto& band = bands[index];
        // The first glyph sets both edges outright; the default zeros would otherwise stretch the
        // band up to y = 0.
        if (band.glyphs.getNumGlyphs() == 0)
        {
            band.top = bounds.getY();
            band.bottom = bounds.getBottom();
        }
        band.top = juce::jmin(band.top, bounds.getY());
        band.bottom = juce::jmax(band.bottom, bounds.getBottom());
        band.glyphs.addGlyph(glyph);
    }
}

} // namespace kvex::sevo::ui
