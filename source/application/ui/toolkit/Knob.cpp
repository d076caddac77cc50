#include "application/ui/toolkit/Knob.h"

#include "application/assets/KnobFilmStrip.h"
#include "application/ui/toolkit/KnobGeometry.h"

namespace kvex::sevo::ui
{

Knob::Knob(const juce::String& captionText, const juce::Font& captionFont, juce::Colour captionColour,
           int captionPositionToUse, int captionOverlapToUse, const std::string& name,
           const KnobFilmStrip& strip, int steps)
    : juce::Slider(componentName)
    , captionPosition(captionPositionToUse)
    , captionOverlap(captionOverlapToUse)
    , parameterName(name)
    , filmStrip(strip)
{
    setComponentID(componentName);
    for (auto* picture : {&faceImage, &overlayImage})
    {
        picture->setInterceptsMouseClicks(false, false);
    }
    addAndMakeVisible(faceImage);
    addAndMakeVisible(caption);
    addChildComponent(overlayImage);

    const int sizeClass = filmStrip.sizeClass();
    caption.setColour(juce::Label::textColourId, captionColour);
    caption.setJustificationType(juce::Justification::centredTop);
    caption.setText(captionText, juce::dontSendNotification);
    caption.setFontAndArea(captionFont, {0, 0, knobDiameter(sizeClass), knobCaptionHeight(sizeClass)});

    setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    setRange(0.0, 1.0, knobInterval(steps, filmStrip.frameCount()));
    // Kept when the value object is made to refer to another value.
    getValueObject().addListener(this);
}

Knob::~Knob()
{
    getValueObject().removeListener(this);
}

void Knob::setImage(const juce::Image& image)
{
    overlayImage.setImage(image);
    overlayImage.setVisible(image.isValid());
}

void Knob::mouseDoubleClick(const juce::MouseEvent&)
{
    // Replaces the slider's own double-click handling: the value stays.
    interaction.emit(true);
    doubleClicked.emit();
}

void Knob::paint(juce::Graphics&)
{
    // The face is a child picture, changed only when the value changes: a change made while
    // painting would ask for another frame.
}

void Knob::valueChanged()
{
    interaction.emit(true);
    updatePicture();
    // The other knobs of the parameter (the chain's small one) would learn of the step a message
    // later, often a frame later: they are told now.
    getValueObject().getValueSource().sendChangeMessage(true);
    paintSoon();
}

void Knob::valueChanged(juce::Value&)
{
    updatePicture();
}

void Knob::paintSoon()
{
    if (paintPosted)
    {
        return;
    }
    paintPosted = true;
    juce::MessageManager::callAsync(
        [knob = juce::Component::SafePointer<Knob>(this)]
        {
            if (knob == nullptr)
            {
                return;
            }
            knob->paintPosted = false;
            if (auto* peer = knob->getPeer())
            {
                peer->performAnyPendingRepaintsNow();
            }
        });
}

void Knob::stoppedDragging()
{
    interaction.emit(false);
}

void Knob::resized()
{
    currentFrame = 0;
    const int width = getWidth();
    const int height = getHeight();
    const juce::Rectangle<int> face{0, 0, width, width};
    const juce::Rectangle<int> captionArea{0, 0, width, height + captionOverlap - width};
    if (captionPosition != 0)
    {
        faceImage.setBounds(face);
        caption.setBounds(captionArea.withY(width - captionOverlap));
        caption.setJustificationType(juce::Justification::centredTop);
    }
    else
    {
        caption.setBounds(captionArea);
        faceImage.setBounds(face.withY(height - width));
        caption.setJustificationType(juce::Justification::centredBottom);
    }
    overlayImage.setBounds(faceImage.getBounds());
    overlayImage.setVisible(overlayImage.getImage().isValid());
    updatePicture();
}

void Knob::updatePicture()
{
    const int frame = filmStrip.frameIndexForValue(static_cast<float>(getValue()));
    if (frame == currentFrame && faceImage.getImage().isValid())
    {
        return;
    }
    const juce::Image image = filmStrip.frame(frame);
    // A knob not laid out yet keeps the picture it has.
    if (getWidth() > 0 && getHeight() > 0)
    {
        faceImage.setImage(image);
        currentFrame = frame;
    }
}

} // namespace kvex::sevo::ui
