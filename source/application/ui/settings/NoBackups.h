#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/LinearLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

class AssetCatalog;

// The backup list's empty state: a cloud and what a backup holds.
class NoBackups : public CorvaneComponent
{
public:
    explicit NoBackups(const AssetCatalog& assets);

    juce::ImageComponent& cloudPicture() { return cloud; }
    juce::Label& headingLabel() { return heading; }
    juce::Label& firstLineLabel() { return firstLine; }
    juce::Label& secondLineLabel() { return secondLine; }

private:
    LinearLayout column;
    juce::ImageComponent cloud;
    juce::Label heading;
    juce::Label firstLine;
    juce::Label secondLine;
};

} // namespace kvex::sevo::ui
