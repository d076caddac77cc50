/*
 * Shows a centred message and an "Add Effect" button, with the name of the focused slot's category
 * at the top left. The constructor builds the fixed parts and then subscribes to the chain's
 * active state. On a change, setupForFocusedNode reads the focused node id, sets the category text
 * and replaces the closure that the button runs. A click therefore goes through that stored
 * closure to SignalChain::swapNode with the id captured at the last successful set-up.
 */
#include "application/ui/shell/NoEffectContainer.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/SignalChain.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/StyleHelpers.h"
#include "sevo-sdk/util/Logging.h"
#include "sevo-sdk/util/TextUtilities.h"

namespace kvex::sevo::ui
{

NoEffectContainer::NoEffectContainer(SignalChain& chain, AssetCatalog& assets)
    : signalChain(chain)
{
    background.set(Palette::chainBackground);

    messageLabel.setText("No effect has been added.", juce::dontSendNotification);
    messageLabel.setFont(bodyFont16());
    messageLabel.setColour(juce::Label::textColourId, juce::Colour(0xffcccccc));
    messageLabel.setJustificationType(juce::Justification::centred);

    addEffectButton.setText("Add Effect");
    addEffectButton.setFont(bodyFont14());
    addEffectButton.setColour(juce::DrawableButton::textColourId, juce::Colour(0xffffffff));
    addEffectButton.setColour(juce::DrawableButton::textColourOnId, Palette::accentGreen);
    const auto icon = assets.drawable("iconpluswhite");
    addEffectButton.setImages(icon.get());
    addEffectButton.setImageSize(16, 16);
    addEffectButton.onClick = [this]
    {
        // Before the first successful set-up the closure is empty, and calling an empty
        // std::function would throw.
        if (addEffect)
            addEffect();
    };

    buttonRow.add(addEffectButton, 126);
    // As a column, the layout takes the sizes below as heights: 76 for the message and 44 for the
    // button row.
    mainLayout.direction.set(juce::FlexBox::Direction::column);
    mainLayout.add(messageLabel, 76);
    mainLayout.add(buttonRow, 44);
    addAndMakeVisible(mainLayout);

    categoryLabel.setFont(headingFont10Spaced());
    categoryLabel.setJustificationType(juce::Justification::centredLeft);
    categoryLabel.setColour(juce::Label::textColourId, juce::Colour(0xff8d8e8f));
    categoryLabel.setBorderSize({});
    addAndMakeVisible(categoryLabel);

    activeConnection =
        signalChain.active.connect([this](const SignalChain::Active&) { setupForFocusedNode(); });
}

NoEffectContainer::~NoEffectContainer() = default;

void NoEffectContainer::setupForFocusedNode()
{
    try
    {
        const auto nodeId = signalChain.active.value.focusedNodeId;
        // With no focused node the earlier category text and button closure stay as they were.
        if (nodeId.empty())
            return;
        // Throws when the chain shown has no such node.
        signalChain.active.value.signalChainModel.nodeModelChainer().nodeModelForId(nodeId);
        // Reached only once the lookup above has succeeded, so a failed lookup changes neither the
        // text nor the closure.
        categoryLabel.setText(util::toUpper(normaliseCategoryName(nodeId)), juce::dontSendNotification);
        // The id is captured by value, so a later click does not depend on the local variable or
        // on reading the chain again.
        addEffect = [this, nodeId]
        {
            signalChain.swapNode(nodeId);
        };
        resized();
    }
    catch (const std::exception& e)
    {
        // Standard exceptions end here in the log instead of passing back into the signal that
        // called this slot.
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::NoEffectContainer::setupForFocusedNode",
                 "Could not setup focused node!\n\t{}", e.what());
    }
}

void NoEffectContainer::resized()
{
    CorvaneComponent::resized();
    // Centres a block of 420 by 121: in a view of 1000 by 521 its corner lands at 290, 200.
    mainLayout.setBounds((getWidth() - 420) / 2, (getHeight() - 121) / 2, 420, 121);
    positionLabelOnBaseline(categoryLabel, 63, 36, getWidth() - 36);
    // The label lies outside mainLayout and is raised so that the layout cannot cover it; false
    // keeps it from taking the keyboard focus.
    categoryLabel.toFront(false);
}

} // namespace kvex::sevo::ui
