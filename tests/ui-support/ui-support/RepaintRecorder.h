#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kvex::sevo::test
{

// Records every repaint that reaches a top-level component (not on the desktop) from it or any of
// its showing children, in the component's coordinates, as its window would be asked to repaint:
// what a step costs in repainted area and whether it asks for more frames later. The component
// must be visible and must outlive the recorder.
class RepaintRecorder
{
public:
    explicit RepaintRecorder(juce::Component& topLevel);
    ~RepaintRecorder();
    RepaintRecorder(const RepaintRecorder&) = delete;
    RepaintRecorder& operator=(const RepaintRecorder&) = delete;

    const std::vector<juce::Rectangle<int>>& areas() const { return *areas_; }
    void clear() { areas_->clear(); }
    // The recorded areas that overlap the area (in the top-level component's coordinates).
    int countMeeting(juce::Rectangle<int> area) const;
    // The recorded areas that lie outside every one of the areas given.
    std::vector<juce::Rectangle<int>> outside(const std::vector<juce::Rectangle<int>>& allowed) const;

private:
    juce::Component& topLevel_;
    std::shared_ptr<std::vector<juce::Rectangle<int>>> areas_ =
        std::make_shared<std::vector<juce::Rectangle<int>>>();
};

// The component's bounds in the coordinates of its top-level component.
juce::Rectangle<int> boundsInTopLevel(const juce::Component& component);

} // namespace kvex::sevo::test
