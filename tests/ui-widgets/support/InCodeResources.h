#pragma once

#include "application/assets/AssetCatalog.h"
#include "application/assets/ResourceList.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{

// Pictures drawn in code, listed under resource names as the embedded table lists its own.
class InCodeResources : public kvex::sevo::ui::ResourceList
{
public:
    void addPng(const std::string& name, const juce::Image& image);
    void addSvg(const std::string& name, const std::string& svg);

    int count() const override { return static_cast<int>(names.size()); }
    const char* nameAt(int index) const override;
    kvex::sevo::ui::ResourceView find(const char* name) const override;

private:
    std::vector<std::string> names;
    std::map<std::string, std::string> data;
};

// The frame colour of a probe strip: the red channel is the frame index.
juce::Colour probeFrameColour(int frame);

// A catalog of the icons the widgets ask for (plain SVG shapes), "pedal_empty" with parts in the two
// hover greys and one red part, and a film strip "probe" at size class 1 with the given number of
// frames (8 x 8 pixels each, filled with probeFrameColour).
std::shared_ptr<InCodeResources> widgetResources(int probeFrames);

} // namespace kvex::test
