#pragma once

#include "ui/toolkit/CorvaneComponent.h"

#include <memory>

namespace kvex::sevo::ui
{

// The translucent backdrop that dims the window behind a modal dialog and centres the dialog (the
// overlay) over it. Shown and hidden with a 200 ms fade; while shown, another overlay is swapped in
// at once.
class BlurComponent : public CorvaneComponent
{
public:
    static constexpr int fadeMilliseconds = 200;

    void show(std::shared_ptr<juce::Component> newOverlay, bool visible, bool shadow);
    bool isShown() const { return shown; }

    // Ends the overlay's modal state with result 0; its modal callback then runs.
    void dismissOverlay();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void addOverlay(std::shared_ptr<juce::Component> newOverlay);
    void dropOverlay();

    bool shown = false;
    std::shared_ptr<juce::Component> overlay;
    bool drawsShadow = false;
};

} // namespace kvex::sevo::ui
