/*
 * Gives tests a resource list held in memory, together with small PNG and SVG contents to put in
 * it. Names and bytes live in one vector, in the order added, and lookups hand out pointers into
 * it, so adding an entry can invalidate pointers obtained earlier.
 */
#include "FakeResources.h"

#include <cstring>

namespace testsupport
{

const char* FakeResources::nameAt(int index) const
{
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].first.c_str() : nullptr;
}

// The first of several equal names wins; an unknown name gives an empty view.
kvex::sevo::ui::ResourceView FakeResources::find(const char* name) const
{
    for (const auto& [entryName, bytes] : entries_)
    {
        if (entryName == name)
        {
            return {bytes.data(), static_cast<int>(bytes.size())};
        }
    }
    return {};
}

std::string pngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

std::string svgBytes()
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#353535"/></svg>)";
}

} // namespace testsupport
