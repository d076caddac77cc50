#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kvex::sevo::ui
{

// The deepest visible component under the point (in root's coordinates) that carries a help entry
// ("infoTitle" and "infoMessage"): children are searched from the front one back, hidden ones and
// everything inside them skipped; the root answers for itself only when no child does.
juce::Component* findInfoComponent(juce::Component& root, juce::Point<int> point);

// True when the component carries both help properties.
bool hasInfoEntry(const juce::Component& component);

// One step of the help panel's pointer walk: which component, if any, the pointer now describes.
// Kept apart from the panel so that the walk runs without a timer, a window or a display.
class InfoTracker
{
public:
    // Top-level windows, the front one first.
    using WindowList = std::function<std::vector<juce::Component*>()>;

    enum class Outcome
    {
        unchanged, // the described component is the one shown already
        defaults,  // nothing to describe: the panel's own texts
        entry,     // describe the component's title and message
    };

    struct Step
    {
        Outcome outcome = Outcome::unchanged;
        juce::String title;
        juce::String message;
    };

    // The desktop's windows, from the front one back.
    static std::vector<juce::Component*> desktopWindows();

    // panel: the help panel itself; a pointer over it shows the defaults.
    InfoTracker(juce::Component& panel, WindowList windows = desktopWindows);

    Step step(juce::Point<int> screenPosition);

    juce::Component* getCurrent() const { return current.get(); }

private:
    juce::Component* search(juce::Point<int> screenPosition) const;
    juce::Component* searchNearCurrent(juce::Point<int> screenPosition, bool& searched) const;

    juce::Component& panel;
    WindowList windows;
    juce::WeakReference<juce::Component> current;
};

} // namespace kvex::sevo::ui
