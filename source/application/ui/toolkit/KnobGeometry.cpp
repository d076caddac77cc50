/*
 * Turns a knob's size class into pixel sizes and caption fonts through one constant table, and
 * works out the slider's step width. The size functions and knobCaptionFont share geometryFor, so
 * an out-of-range class is handled in one place and their results fit together.
 */
#include "application/ui/toolkit/KnobGeometry.h"

#include "application/ui/toolkit/Fonts.h"

#include <algorithm>
#include <array>

namespace kvex::sevo::ui
{
namespace
{
struct SizeClassGeometry
{
    int diameter;
    int totalHeight;
    // Caption font heights: plain, flagged on the maker's faces (Arial), flagged on others (heading).
    float plainCaption;
    float flaggedMakersCaption;
    float flaggedOtherCaption;
};

constexpr std::array<SizeClassGeometry, 3> geometries{{
    {72, 96, 11.0f, 10.0f, 13.0f},
    {96, 120, 12.0f, 14.0f, 14.0f},
    {130, 156, 14.0f, 15.0f, 15.0f},
}};

const SizeClassGeometry& geometryFor(int sizeClass)
{
    // Clamping keeps the index inside the table: class -1 reads row 0, class 7 reads row 2.
    return geometries[static_cast<size_t>(std::clamp(sizeClass, 0, static_cast<int>(geometries.size()) - 1))];
}
} // namespace

int knobDiameter(int sizeClass)
{
    return geometryFor(sizeClass).diameter;
}

int knobTotalHeight(int sizeClass)
{
    return geometryFor(sizeClass).totalHeight;
}

int knobCaptionHeight(int sizeClass)
{
    const auto& geometry = geometryFor(sizeClass);
    // Class 0 leaves 96 - 72 = 24 pixels for the caption.
    return geometry.totalHeight - geometry.diameter;
}

juce::Rectangle<int> knobBounds(int sizeClass)
{
    const auto& geometry = geometryFor(sizeClass);
    return {0, 0, geometry.diameter, geometry.totalHeight};
}

juce::Rectangle<int> knobFaceArea(bool makersFace)
{
    return makersFace ? juce::Rectangle<int>{40, 18, 240, 216} : juce::Rectangle<int>{28, 14, 264, 238};
}

juce::Font knobCaptionFont(int sizeClass, bool flagged, bool makersFace)
{
    const auto& geometry = geometryFor(sizeClass);
    if (!flagged)
    {
        return arialBoldFont(geometry.plainCaption);
    }
    return makersFace ? arialBoldFont(geometry.flaggedMakersCaption)
                      : headingFont(geometry.flaggedOtherCaption);
}

juce::Font knobValueFont(bool makersFace)
{
    return makersFace ? headingFont(25.0f).withExtraKerningFactor(0.04f) : bodyFont(25.0f);
}

double knobInterval(int steps, int frameCount)
{
    if (steps >= 2)
    {
        // The range 0 to 1 has one interval fewer than positions: 5 steps give 0.25, and 2 steps
        // give 1.0. The test above keeps the divisor at 1 or more.
        return 1.0 / (steps - 1);
    }
    // Without steps and without frames there is nothing to step by: the knob turns freely.
    return frameCount > 0 ? 1.0 / frameCount : 0.0;
}

} // namespace kvex::sevo::ui
