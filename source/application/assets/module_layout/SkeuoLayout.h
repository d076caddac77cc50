#pragma once

#include "application/assets/module_layout/Banner.h"
#include "application/assets/module_layout/ItemLayout.h"
#include "application/assets/module_layout/Knobs.h"
#include "application/assets/module_layout/Layer.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class KnobFilmStrip;

enum class DetailAlignment : int
{
    center = 0,
    right = 1,
    left = 2
};

/// The whole look of one DSP unit: background pictures, knobs, lamp, foot switch and name banner.
/// Positions are layout points of the picture at density 1; the images are at density 2. Built by
/// the look catalog, which fills the images, and read-only afterwards.
class SkeuoLayout : public kvex::ISerializable
{
public:
    /// Writes nothing: a look is never saved.
    void serialize(nlohmann::json& json) const override;
    /// Merges "background", "thumbnail", "isCorvane", "detailAlignment", then the nested
    /// "indicator", "knobs", "stomp" and "banner" objects ("layouts" is the look catalog's).
    void deserialize(const nlohmann::json& json) override;

    /// The first arrangement whose capacity takes count knobs (a negative capacity counts as
    /// unlimited); else, with a warning, a new single row. Never null.
    std::shared_ptr<ItemLayout> layoutForKnobCount(std::uint64_t count) const;

    Knobs knobs;
    const KnobFilmStrip* knobFilmStrip = nullptr;
    juce::Image legendImage;
    std::vector<std::shared_ptr<ItemLayout>> knobLayouts;
    juce::Image detailImage;
    juce::Image signalChainImage;
    juce::Image thumbnailImage;
    std::string background;
    std::string thumbnail;
    Layer indicator;
    juce::Image indicatorOffImage;
    juce::Image indicatorOnImage;
    Layer stomp;
    juce::Image stompOffImage;
    juce::Image stompOnImage;
    Banner banner;
    juce::Image bannerImage;
    bool isCorvane = false;
    DetailAlignment detailAlignment = DetailAlignment::center;
};

} // namespace kvex::sevo::ui
