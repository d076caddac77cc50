#include "ui-support/RepaintRecorder.h"

#include <algorithm>

namespace kvex::sevo::test
{
namespace
{

// A component's cached image is told of every repaint the component takes in before the repaint
// goes on towards a window; answering false ends it there.
class RecordingImage : public juce::CachedComponentImage
{
public:
    RecordingImage(juce::Component& owner, std::shared_ptr<std::vector<juce::Rectangle<int>>> areas)
        : owner_(owner)
        , areas_(std::move(areas))
    {
    }

    void paint(juce::Graphics& g) override { owner_.paintEntireComponent(g, false); }
    bool invalidateAll() override
    {
        areas_->push_back(owner_.getLocalBounds());
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas_->push_back(area);
        return false;
    }
    void releaseResources() override {}

private:
    juce::Component& owner_;
    std::shared_ptr<std::vector<juce::Rectangle<int>>> areas_;
};

} // namespace

RepaintRecorder::RepaintRecorder(juce::Component& topLevel)
    : topLevel_(topLevel)
{
    topLevel_.setCachedComponentImage(new RecordingImage(topLevel_, areas_));
    // Setting the image repaints the whole component once; that is not the caller's repaint.
    areas_->clear();
}

RepaintRecorder::~RepaintRecorder()
{
    topLevel_.setCachedComponentImage(nullptr);
}

int RepaintRecorder::countMeeting(juce::Rectangle<int> area) const
{
    return static_cast<int>(std::count_if(areas_->begin(), areas_->end(),
                                          [&](const auto& recorded) { return recorded.intersects(area); }));
}

std::vector<juce::Rectangle<int>>
RepaintRecorder::outside(const std::vector<juce::Rectangle<int>>& allowed) const
{
    std::vector<juce::Rectangle<int>> found;
    for (const auto& recorded : *areas_)
    {
        const bool inside = std::any_of(allowed.begin(), allowed.end(),
                                        [&](const auto& area) { return area.contains(recorded); });
        if (!inside)
            found.push_back(recorded);
    }
    return found;
}

juce::Rectangle<int> boundsInTopLevel(const juce::Component& component)
{
    const auto* top = component.getTopLevelComponent();
    return top->getLocalArea(&component, component.getLocalBounds());
}

} // namespace kvex::sevo::test
