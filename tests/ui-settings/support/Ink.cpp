/*
 * Finds what was drawn in a picture by comparing pixels with a known background colour, one
 * channel at a time. The search for the lowest drawn row also answers whether anything was drawn
 * at all.
 */
#include "support/Ink.h"

#include "ui-support/GuiTest.h"

#include <cstdlib>

namespace settingstest
{
namespace
{
// One channel is enough, and the comparison is strict: with a threshold of 60, a channel at 0x2b
// (43) still matches 103 and differs from 104.
bool differs(juce::Colour a, juce::Colour b, int threshold)
{
    const auto apart = [threshold](juce::uint8 x, juce::uint8 y)
    {
        return std::abs(int{x} - int{y}) > threshold;
    };
    return apart(a.getRed(), b.getRed()) || apart(a.getGreen(), b.getGreen()) ||
           apart(a.getBlue(), b.getBlue()) || apart(a.getAlpha(), b.getAlpha());
}
} // namespace

std::optional<int> lowestInkRow(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
                                int threshold)
{
    // Clipping keeps the pixel reads inside the image. An area wholly outside it becomes empty,
    // both loops are skipped and the answer is nullopt.
    const auto clipped = area.getIntersection(image.getBounds());
    for (int y = clipped.getBottom() - 1; y >= clipped.getY(); --y)
    {
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            if (differs(kvex::sevo::test::pixelAt(image, x, y), background, threshold))
                return y;
        }
    }
    return std::nullopt;
}

bool hasInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int threshold)
{
    return lowestInkRow(image, area, background, threshold).has_value();
}

void keepPicture(const juce::Image& image, const char* name)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ui-settings");
    folder.createDirectory();
    kvex::sevo::test::savePng(image, folder.getChildFile(juce::String(name) + ".png"));
}

} // namespace settingstest
