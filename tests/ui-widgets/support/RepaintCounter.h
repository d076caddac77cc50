#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::test
{

// Counts the repaints a visible component asks for, without a window: while it lives, a cached
// image of its own stands in for the component's, and every repaint request reaches that first.
// Destroy it before painting the component into an image.
class RepaintCounter
{
public:
    explicit RepaintCounter(juce::Component& component);
    ~RepaintCounter();
    RepaintCounter(const RepaintCounter&) = delete;
    RepaintCounter& operator=(const RepaintCounter&) = delete;

    int count() const { return *requests; }

private:
    juce::Component& component;
    std::shared_ptr<int> requests = std::make_shared<int>(0);
};

} // namespace kvex::test
