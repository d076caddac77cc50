#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/ToggleColour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kvex::sevo::ui
{
class AssetCatalog;

// The picture of an empty effect slot with a caption; the caption and the grey parts of the
// picture light up while the pointer is over it.
class EmptyPedal : public CorvaneComponent
{
public:
    static const juce::Colour lightColour;
    static const juce::Colour darkColour;

    explicit EmptyPedal(const AssetCatalog& catalog);
    ~EmptyPedal() override;

    const juce::Label& getCaptionLabel() const { return captionLabel; }

    void resized() override;

    ObservableProperty<std::string> caption;

private:
    void swapPictureColours(juce::Colour colour);

    DrawableComponent image;
    juce::Label captionLabel;
    ToggleColour captionColour;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
