#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"

#include <functional>
#include <memory>
#include <utility>

namespace kvex::sevo::ui
{

// The translucent backdrop that dims the window behind a modal dialog and centres the dialog (the
// overlay) over it. Shown and hidden with a 200 ms fade; while shown, another overlay is swapped in
// at once. Hiding fades the dimming alone: the dialog stays whole above the window until the fade
// ends, instead of the window showing through it.
class BlurComponent : public CorvaneComponent, private juce::Timer
{
public:
    static constexpr int fadeMilliseconds = 200;
    // Milliseconds from any fixed start; the fade-out steps by it (tests give their own).
    using Clock = std::function<double()>;

    void setClock(Clock newClock) { clock = std::move(newClock); }

    void show(std::shared_ptr<juce::Component> newOverlay, bool visible, bool shadow);
    bool isShown() const { return shown; }
    // How much of the dimming is left while hiding fades it out: 1 when not fading.
    float dimLevel() const { return dim; }
    bool isFadingOut() const { return isTimerRunning(); }

    // Ends the overlay's modal state with result 0; its modal callback then runs.
    void dismissOverlay();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void addOverlay(std::shared_ptr<juce::Component> newOverlay);
    void dropOverlay();
    void startFadeOut();
    void endFadeOut();
    void timerCallback() override;

    bool shown = false;
    std::shared_ptr<juce::Component> overlay;
    bool drawsShadow = false;
    float dim = 1.0f;
    float fadeFrom = 1.0f;
    double fadeStart = 0.0;
    Clock clock = []
    {
        return juce::Time::getMillisecondCounterHiRes();
    };
};

} // namespace kvex::sevo::ui
