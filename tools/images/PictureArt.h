#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace kvex::sevo::images
{

/// One picture to draw: its file name, pixel size, the painter that draws it, the look name it
/// depicts (faces and cases) and the frame of a knob strip.
struct Job
{
    std::string file;
    int width = 0;
    int height = 0;
    std::string painter;
    std::string subject;
    int frame = 0;
};

/// Knob frame f of 91 points at -135 + 270 * f / 90 degrees, clockwise from straight up.
float knobAngleDegrees(int frame);

/// Loads the typefaces once before pictures are drawn on several threads.
void prepareFonts();

/// Paints a PNG picture over the job's whole size; throws for an unknown painter.
void paint(const Job& job, juce::Graphics& g);

/// The text of an SVG picture; throws for an unknown painter.
std::string svgFor(const Job& job);

} // namespace kvex::sevo::images
