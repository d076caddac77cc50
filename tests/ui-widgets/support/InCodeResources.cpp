/*
 * Keeps PNG and SVG pictures as byte strings in a map and lists their names in the order they were
 * added, so a caller can walk the names by index and fetch the bytes by name. Both add methods
 * append the type suffix, and lookups need the full suffixed name. Pointers handed out refer to
 * the strings held here, so the object must outlive their use.
 */
#include "support/InCodeResources.h"

#include <fmt/format.h>

namespace kvex::test
{

// Adding the same name twice replaces the bytes but lists the name twice, so count() grows all the
// same.
void InCodeResources::addPng(const std::string& name, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    names.push_back(name + "_png");
    data[names.back()] = std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

void InCodeResources::addSvg(const std::string& name, const std::string& svg)
{
    names.push_back(name + "_svg");
    data[names.back()] = svg;
}

const char* InCodeResources::nameAt(int index) const
{
    // The pointer holds only until the next add, as a growing vector may move its strings. An
    // index out of range throws.
    return names.at(static_cast<size_t>(index)).c_str();
}

kvex::sevo::ui::ResourceView InCodeResources::find(const char* name) const
{
    const auto found = name != nullptr ? data.find(name) : data.end();
    if (found == data.end())
    {
        return {};
    }
    return {found->second.data(), static_cast<int>(found->second.size())};
}

juce::Colour probeFrameColour(int frame)
{
    // The cast keeps the low eight bits, so frame 256 has the colour of frame 0.
    return juce::Colour(static_cast<juce::uint8>(frame), 0x80, 0x00);
}

std::shared_ptr<InCodeResources> widgetResources(int probeFrames)
{
    auto resources = std::make_shared<InCodeResources>();
    const std::string square =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
        R"(<rect x="4" y="4" width="16" height="16" fill="#ffffff"/></svg>)";
    for (const char* icon : {"iconinfo", "iconarrowup", "iconarrowdown", "iconplay"})
    {
        resources->addSvg(icon, square);
    }
    resources->addSvg("pedal_empty",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="71" viewBox="0 0 44 71">)"
                      R"(<rect x="0" y="0" width="44" height="20" fill="#353535"/>)"
                      R"(<rect x="0" y="20" width="44" height="20" fill="#cccccc"/>)"
                      R"(<rect x="0" y="40" width="44" height="31" fill="#ff0000"/></svg>)");
    for (int frame = 0; frame < probeFrames; ++frame)
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        image.clear(image.getBounds(), probeFrameColour(frame));
        // With the suffix from addPng, frame 3 is listed as "knob_probe_m_03_2x_png".
        resources->addPng(fmt::format("knob_probe_m_{:02}_2x", frame), image);
    }
    return resources;
}

} // namespace kvex::test
