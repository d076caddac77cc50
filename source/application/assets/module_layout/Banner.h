#pragma once

#include "application/assets/module_layout/Layer.h"

namespace kvex::sevo::ui
{

/// The rectangle in which a unit's name is drawn; type "name" asks for the name.
class Banner : public Layer
{
public:
    void serialize(nlohmann::json& json) const override;
    void deserialize(const nlohmann::json& json) override;

    juce::Rectangle<float> bounds() const { return {x, y, width, height}; }

    float width = 0.0f;
    float height = 0.0f;
};

} // namespace kvex::sevo::ui
