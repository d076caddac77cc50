#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kvex::sevo::ui
{

// A label for texts of hundreds of kilobytes (the licence notices). It lays its text out as a plain
// label does, but once, and draws only the lines in view: a plain label lays the whole text out
// again at every paint, which takes seconds at that size.
class LongTextLabel : public juce::Label
{
public:
    void paint(juce::Graphics& g) override;

private:
    // The laid-out glyphs, cut into horizontal bands so a paint visits only those it shows.
    struct Band
    {
        float top = 0.0f;
        float bottom = 0.0f;
        juce::GlyphArrangement glyphs;
    };

    void layOut(const juce::Font& textFont, juce::Rectangle<int> area);

    static constexpr float bandHeight = 128.0f;

    juce::String laidOutText;
    juce::Font laidOutFont;
    juce::Rectangle<int> laidOutArea;
    std::vector<Band> bands;
};

} // namespace kvex::sevo::ui
