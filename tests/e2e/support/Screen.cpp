/*
 * Captures the X root window with an external tool, by way of a file in the scratch folder, and
 * compares single pixels of such a picture with a colour.
 */
#include "support/Screen.h"

#include "support/EditorRun.h"

#include <cstdlib>

namespace kvex::sevo::e2e
{

juce::Image screenshot(const std::filesystem::path& scratchFolder)
{
    const auto file = scratchFolder / "screen.png";
    if (runTool({"import", "-window", "root", file.string()}).exitCode != 0)
        return {};
    return juce::ImageFileFormat::loadFrom(juce::File(file.string()));
}

bool pixelNear(const juce::Image& image, int x, int y, juce::Colour colour, int tolerance)
{
    // A null image or a point outside it counts as no match, so the result of a failed
    // screenshot() needs no check of its own.
    if (!image.isValid() || x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return false;
    const auto pixel = image.getPixelAt(x, y);
    return std::abs(pixel.getRed() - colour.getRed()) <= tolerance &&
           std::abs(pixel.getGreen() - colour.getGreen()) <= tolerance &&
           std::abs(pixel.getBlue() - colour.getBlue()) <= tolerance;
}

} // namespace kvex::sevo::e2e
