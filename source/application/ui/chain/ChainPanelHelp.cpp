/*
 * Stores help titles and messages as named properties on components. Nothing is displayed here:
 * the code that shows help has to look the texts up on the component by the same two keys.
 */
#include "application/ui/chain/ChainPanelHelp.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr const char* groupMessage =
    "Shows which effects will be applied after the amplifier model in your virtual signal chain.";

// EffectDetailContainer writes the same pair of keys, so renaming them here alone would split the
// help texts over two names.
void setHelp(juce::Component& component, const char* title, const char* message)
{
    component.getProperties().set("infoTitle", title);
    component.getProperties().set("infoMessage", message);
}
} // namespace

void ChainPanelHelp::setPanel(juce::Component& panel)
{
    setHelp(panel, "Signal Chain View", "Shows the full signal chain for the currently loaded preset.");
}

void ChainPanelHelp::setAreas(juce::Component& pre, juce::Component& amp, juce::Component& post)
{
    // The pre group's message is the post group's, word for word.
    setHelp(pre, "Pre FX", groupMessage);
    setHelp(
        amp, "Amplifier",
        "Shows the currently loaded amplifier model. Click on the amplifier to load into the detail view for "
        "edit. Right-click it to view a menu of performable actions.");
    setHelp(post, "Post FX", groupMessage);
}

} // namespace kvex::sevo::ui
