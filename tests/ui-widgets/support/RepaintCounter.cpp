#include "support/RepaintCounter.h"

namespace kvex::test
{
namespace
{
class CountingImage : public juce::CachedComponentImage
{
public:
    explicit CountingImage(std::shared_ptr<int> counter)
        : requests(std::move(counter))
    {
    }

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return count(); }
    bool invalidate(const juce::Rectangle<int>&) override { return count(); }
    void releaseResources() override {}

private:
    bool count()
    {
        ++*requests;
        return false; // nothing further to repaint: there is no window
    }

    std::shared_ptr<int> requests;
};
} // namespace

RepaintCounter::RepaintCounter(juce::Component& target)
    : component(target)
{
    // The component owns its cached image.
    component.setCachedComponentImage(std::make_unique<CountingImage>(requests).release());
    *requests = 0; // installing it asks for one repaint
}

RepaintCounter::~RepaintCounter()
{
    component.setCachedComponentImage(nullptr);
}

} // namespace kvex::test
