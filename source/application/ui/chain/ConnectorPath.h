#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kvex::sevo::ui
{

// The connector lines of a chain view: one horizontal segment per row, the rows joined into one
// serpentine, an arrow where the chain starts and a dot where it ends.
class ConnectorPath
{
public:
    struct Segment
    {
        float x1;
        float y1;
        float x2;
        float y2;
    };

    static const juce::Colour lineColour;
    static const juce::Colour capColour;

    ConnectorPath(int width, int height, float thickness, int centred);

    // A segment across the full width, below y by the centring rule; every second one runs from
    // right to left.
    void addRow(int y);

    const std::vector<Segment>& segments() const { return lines; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    float getThickness() const { return thickness; }

    juce::Path linePath() const;
    juce::Path capsPath() const;
    // The lines and the caps filled in their colours, with the bounding box (0, 0, width, height).
    std::unique_ptr<juce::Drawable> createDrawing() const;

private:
    int width;
    int height;
    float thickness;
    int centred;
    std::vector<Segment> lines;
};

} // namespace kvex::sevo::ui
