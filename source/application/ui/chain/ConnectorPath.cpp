/*
 * Builds the connector drawing in two stages: addRow records centre lines from the top row down,
 * then the path methods turn them into filled shapes. Row direction follows from the number of
 * rows already added, so the calls have to come in visual order.
 */
#include "application/ui/chain/ConnectorPath.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr float arrowHalfHeight = 5.0f;
constexpr float arrowTip = 8.0f;
constexpr float dotDiameter = 10.0f;
} // namespace

const juce::Colour ConnectorPath::lineColour{0xff353535};
const juce::Colour ConnectorPath::capColour{0xff999999};

ConnectorPath::ConnectorPath(int pathWidth, int pathHeight, float lineThickness, int centredFlag)
    : width(pathWidth)
    , height(pathHeight)
    , thickness(lineThickness)
    , centred(centredFlag)
{
}

void ConnectorPath::addRow(int y)
{
    const int whole = static_cast<int>(thickness);
    // Gives the centre of the line. For y 10 and thickness 4 it is 10 + 2 - 2 = 10, so the line
    // straddles y; the centred flag adds 2 and puts the line's top edge at y. For thickness 3 the
    // two results are 10.5 and 11.5.
    float at = static_cast<float>(y) + thickness / 2.0f - static_cast<float>(whole / 2);
    if (centred != 0)
    {
        at += static_cast<float>(static_cast<int>(thickness / 2.0f));
    }
    const bool leftToRight = lines.size() % 2 == 0;
    const float right = static_cast<float>(width);
    lines.push_back(leftToRight ? Segment{0.0f, at, right, at} : Segment{right, at, 0.0f, at});
}

juce::Path ConnectorPath::linePath() const
{
    juce::Path path;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        path.addLineSegment({line.x1, line.y1, line.x2, line.y2}, thickness);
        if (i + 1 < lines.size())
        {
            const bool endsRight = line.x2 > line.x1;
            // The join lies half a thickness inside the edge so that its outer side is flush with
            // it: at width 200 and thickness 4 it is centred on 198 and covers 196 to 200.
            const float x = endsRight ? static_cast<float>(width) - thickness / 2.0f : thickness / 2.0f;
            path.addLineSegment({x, line.y2, x, lines[i + 1].y1}, thickness);
        }
    }
    return path;
}

juce::Path ConnectorPath::capsPath() const
{
    juce::Path path;
    if (lines.empty())
    {
        return path;
    }
    const auto& first = lines.front();
    // The first row starts at x 0, so the fixed tip position is also the arrow's length.
    path.addTriangle(first.x1, first.y1 - arrowHalfHeight, arrowTip, first.y1, first.x1,
                     first.y1 + arrowHalfHeight);
    const auto& last = lines.back();
    path.addEllipse(last.x2 - dotDiameter, last.y2 - dotDiameter / 2.0f, dotDiameter, dotDiameter);
    return path;
}

std::unique_ptr<juce::Drawable> ConnectorPath::createDrawing() const
{
    auto drawing = std::make_unique<juce::DrawableComposite>();
    const juce::Rectangle<float> box(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    // The content area too: views draw a composite by it.
    drawing->setContentArea(box);
    drawing->setBoundingBox(box);
    // Paths are set once the shapes sit in the composite, so that they take its origin.
    for (const auto& [path, colour] :
         {std::pair<juce::Path, juce::Colour>{linePath(), lineColour}, {capsPath(), capColour}})
    {
        // The lines come first in the list, so the caps are painted over them.
        auto* shape = new juce::DrawablePath();
        drawing->addAndMakeVisible(shape); // owned by the composite
        shape->setFill(colour);
        shape->setPath(path);
    }
    return drawing;
}

} // namespace kvex::sevo::ui
