/*
 * Keeps a square spinner of fixed size in the middle of a plain background, whatever the panel's
 * size.
 */
#include "application/ui/settings/SpinnerPanel.h"

namespace kvex::sevo::ui
{

SpinnerPanel::SpinnerPanel()
{
    background.set(juce::Colour(0xff2b2f30));
    addAndMakeVisible(spinner);
}

void SpinnerPanel::resized()
{
    CorvaneComponent::resized();
    spinner.setBounds(getLocalBounds().withSizeKeepingCentre(spinnerSize, spinnerSize));
}

} // namespace kvex::sevo::ui
