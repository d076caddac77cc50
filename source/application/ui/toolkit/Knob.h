#pragma once

#include "application/support/Signal.h"
#include "application/ui/toolkit/ScaleableLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace kvex::sevo::ui
{
class KnobFilmStrip;

// The rotary control of the amplifier and effect faces: a slider drawn as one frame of a knob
// film strip, with a caption above or below the face. Value changes, double clicks and the end of
// a drag are reported as signals. Knobs of one parameter share its value: a step of one moves the
// others in the same frame.
class Knob : public juce::Slider, private juce::Value::Listener
{
public:
    static constexpr const char* componentName = "corvane_knob";

    // captionPosition: non-zero puts the caption below the face. captionOverlap: pixels by which
    // the caption area reaches into the face's square. steps: the number of positions (below 2:
    // one per film-strip frame).
    Knob(const juce::String& captionText, const juce::Font& captionFont, juce::Colour captionColour,
         int captionPosition, int captionOverlap, const std::string& parameterName,
         const KnobFilmStrip& filmStrip, int steps);
    ~Knob() override;

    // An extra picture over the face (a legend), shown only while valid.
    void setImage(const juce::Image& image);

    const std::string& getParameterName() const { return parameterName; }
    int getCaptionPosition() const { return captionPosition; }
    int getCurrentFrame() const { return currentFrame; }
    const juce::ImageComponent& getFaceImage() const { return faceImage; }
    const juce::ImageComponent& getOverlayImage() const { return overlayImage; }
    const ScaleableLabel& getCaption() const { return caption; }

    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void valueChanged() override;
    // The end of a drag: signalled here rather than through onDragEnd, which stays the caller's.
    void stoppedDragging() override;

    // true: the value changed or the knob was double-clicked; false: a drag ended.
    Signal<bool> interaction;
    Signal<> doubleClicked;

private:
    // The shared value moved: another knob of the parameter was turned, or the model set it.
    void valueChanged(juce::Value& value) override;
    void updatePicture();
    // Paints what the step changed once the input that made it has been handled, rather than at
    // the display's next refresh.
    void paintSoon();

    const int captionPosition;
    const int captionOverlap;
    const std::string parameterName;
    const KnobFilmStrip& filmStrip;
    juce::ImageComponent faceImage;
    juce::ImageComponent overlayImage;
    ScaleableLabel caption;
    int currentFrame = 0;
    bool paintPosted = false;
};

} // namespace kvex::sevo::ui
