#pragma once

#include "sevo-sdk/util/ISerializable.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace kvex::sevo::ui
{

/// A positioned element of a unit's picture (lamp, foot switch); position in layout points.
class Layer : public kvex::ISerializable
{
public:
    /// Writes "type", "x", "y".
    void serialize(nlohmann::json& json) const override;
    /// Merges "type", "x", "y" over the current values; a non-object changes nothing.
    void deserialize(const nlohmann::json& json) override;

    juce::Point<float> position() const { return {x, y}; }

    std::string type;
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace kvex::sevo::ui
