#pragma once

#include "application/assets/ResourceList.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport
{

/// A resource list of the test's own: names with bytes, found by exact name.
class FakeResources final : public kvex::sevo::ui::ResourceList
{
public:
    FakeResources() = default;
    explicit FakeResources(std::vector<std::pair<std::string, std::string>> entries)
        : entries_(std::move(entries))
    {
    }

    void add(std::string name, std::string bytes)
    {
        entries_.emplace_back(std::move(name), std::move(bytes));
    }

    int count() const override { return static_cast<int>(entries_.size()); }
    const char* nameAt(int index) const override;
    kvex::sevo::ui::ResourceView find(const char* name) const override;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

/// A shared resource list holding the entries, as a catalog takes it.
inline std::shared_ptr<FakeResources> resourcesOf(std::vector<std::pair<std::string, std::string>> entries)
{
    return std::make_shared<FakeResources>(std::move(entries));
}

/// PNG bytes of a picture filled with one colour.
std::string pngBytes(int width, int height, juce::Colour colour = juce::Colours::red);

/// A small SVG text.
std::string svgBytes();

} // namespace testsupport
