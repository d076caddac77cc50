#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace kvex::sevo::ui
{

// The editor's typefaces, made once from the embedded font files and shared until JUCE shuts down
// (fonts made from them keep them alive longer). Nothing is looked up among the machine's fonts.
class EmbeddedTypefaces : private juce::DeletedAtShutdown
{
public:
    enum class Face
    {
        heading,   // League Spartan Bold
        body,      // Open Sans Regular, the body text's "Semilight"
        bodyBold,  // Open Sans Bold
        arialBold, // Liberation Sans Bold, metric-compatible with Arial
    };

    // Resource names of the embedded files, one per face.
    static constexpr const char* headingResource = "LeagueSpartan_Bold_otf";
    static constexpr const char* bodyResource = "OpenSans_Regular_ttf";
    static constexpr const char* bodyBoldResource = "OpenSans_Bold_ttf";
    static constexpr const char* arialBoldResource = "LiberationSans_Bold_ttf";

    // The face; created on the first call from any thread, safely.
    static juce::Typeface::Ptr get(Face face);

    // The embedded face for a font described by name and style: the embedded families by their
    // own names, "Arial" (Liberation Sans Bold) and JUCE's default sans-serif name (the body face,
    // bold when the style is). Null for any other name.
    static juce::Typeface::Ptr forFont(const juce::Font& font);

    // True when the typeface is one of the embedded faces.
    static bool isEmbedded(const juce::Typeface* typeface);

    ~EmbeddedTypefaces() override;

    JUCE_DECLARE_SINGLETON(EmbeddedTypefaces, false)

private:
    EmbeddedTypefaces();
    static const EmbeddedTypefaces& instance();

    juce::Typeface::Ptr heading;
    juce::Typeface::Ptr body;
    juce::Typeface::Ptr bodyBold;
    juce::Typeface::Ptr arialBold;
};

} // namespace kvex::sevo::ui
