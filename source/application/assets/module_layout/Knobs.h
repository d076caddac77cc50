#pragma once

#include "application/assets/module_layout/Layer.h"

#include <cstdint>

namespace kvex::sevo::ui
{

/// Knob size, used directly as the image catalog's size class.
enum class KnobSize : int
{
    small = 0,
    medium = 1,
    large = 2
};

enum class LabelPosition : int
{
    top = 0,
    bottom = 1
};

/// The knob group of a look: style (type), area corner, size, legend and captions.
class Knobs : public Layer
{
public:
    void serialize(nlohmann::json& json) const override;
    void deserialize(const nlohmann::json& json) override;

    /// "#rrggbb" and "rrggbb" become opaque; then every hex digit in order, the last 8 kept.
    static juce::Colour parseColour(const std::string& text);

    KnobSize size = KnobSize::medium;
    std::string legend;
    float spacing = 0.0f;
    bool showInSignalChain = true;
    juce::Colour labelColor{0xffffffff};
    LabelPosition labelPosition = LabelPosition::bottom;
    std::int32_t labelInset = 0;
};

} // namespace kvex::sevo::ui
