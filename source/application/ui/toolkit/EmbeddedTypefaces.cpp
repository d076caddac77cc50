#include "application/ui/toolkit/EmbeddedTypefaces.h"

#include "application/ui/toolkit/EmbeddedFontFiles.h"

#include <stdexcept>
#include <string>

namespace kvex::sevo::ui
{
namespace
{

juce::Typeface::Ptr loadFace(const char* resourceName)
{
    const auto* file = findEmbeddedFontFile(resourceName);
    if (file == nullptr)
        throw std::logic_error(std::string("embedded font missing: ") + resourceName);
    auto face = juce::Typeface::createSystemTypefaceFor(file->data, file->byteCount());
    // A face that FreeType could not read has no family name; every font made from it would
    // draw nothing, so fail where the cause is plain.
    if (face == nullptr || face->getName().isEmpty())
        throw std::logic_error(std::string("embedded font unreadable: ") + resourceName);
    return face;
}

} // namespace

EmbeddedTypefaces::EmbeddedTypefaces()
    : heading(loadFace(headingResource))
    , body(loadFace(bodyResource))
    , bodyBold(loadFace(bodyBoldResource))
    , arialBold(loadFace(arialBoldResource))
{
}

EmbeddedTypefaces::~EmbeddedTypefaces()
{
    clearSingletonInstance();
}

JUCE_IMPLEMENT_SINGLETON(EmbeddedTypefaces)

// JUCE's singleton holder makes the first call thread-safe. Released with JUCE's other
// shut-down objects, so that its leak checks see the glyphs freed.
const EmbeddedTypefaces& EmbeddedTypefaces::instance()
{
    return *getInstance();
}

juce::Typeface::Ptr EmbeddedTypefaces::get(Face face)
{
    const auto& faces = instance();
    switch (face)
    {
    case Face::heading:
        return faces.heading;
    case Face::body:
        return faces.body;
    case Face::bodyBold:
        return faces.bodyBold;
    case Face::arialBold:
        return faces.arialBold;
    }
    return faces.body;
}

juce::Typeface::Ptr EmbeddedTypefaces::forFont(const juce::Font& font)
{
    const auto& faces = instance();
    const auto name = font.getTypefaceName();
    if (name == faces.heading->getName())
        return faces.heading;
    if (name == faces.body->getName() || name == juce::Font::getDefaultSansSerifFontName())
        return font.isBold() ? faces.bodyBold : faces.body;
    if (name == faces.arialBold->getName() || name == "Arial")
        return faces.arialBold;
    return nullptr;
}

bool EmbeddedTypefaces::isEmbedded(const juce::Typeface* typeface)
{
    const auto& faces = instance();
    return typeface != nullptr && (typeface == faces.heading.get() || typeface == faces.body.get() ||
                                   typeface == faces.bodyBold.get() || typeface == faces.arialBold.get());
}

} // namespace kvex::sevo::ui
