/*
 * Links the three section badges to one focus callback and places badges and help areas in a
 * panel. The panel does not own these children, so they remain members of this object.
 */
#include "application/ui/chain/ChainSections.h"

#include "application/ui/chain/ChainPanelHelp.h"

namespace kvex::sevo::ui
{

ChainSections::ChainSections(std::function<void(int)> focusSection)
{
    ChainPanelHelp::setAreas(preHelp, ampHelp, postHelp);
    // Each slot keeps its own copy of the callback, so the constructor's argument need not outlive
    // the call.
    connections.add(pre.getClickGesture().clicked.connect([focusSection] { focusSection(0); }));
    connections.add(amp.getClickGesture().clicked.connect([focusSection] { focusSection(1); }));
    connections.add(post.getClickGesture().clicked.connect([focusSection] { focusSection(2); }));
}

void ChainSections::attachHelp(juce::Component& panel)
{
    ChainPanelHelp::setPanel(panel);
    panel.addAndMakeVisible(preHelp);
    panel.addAndMakeVisible(ampHelp);
    panel.addAndMakeVisible(postHelp);
}

void ChainSections::addBadges(juce::Component& panel, bool visible)
{
    for (auto* badge : {&pre, &amp, &post})
    {
        // A child added the second way stays hidden until the panel makes it visible.
        if (visible)
            panel.addAndMakeVisible(*badge);
        else
            panel.addChildComponent(*badge);
    }
}

} // namespace kvex::sevo::ui
