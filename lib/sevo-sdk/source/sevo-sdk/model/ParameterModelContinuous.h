/*
 * Declares the float parameter whose knob travel is shaped by a taper. Callers move it by position
 * through setNormalized, by value through setFloatValue or by display number through the remap
 * setters, and all of these end in the one stored value. Each remap pairs a range inherited from
 * the base template with a taper held here.
 */
#pragma once

#include "sevo-sdk/model/ParameterModel.h"
#include "sevo-sdk/util/StandardTaper.h"

#include <memory>
#include <string>

namespace kvex::sevo::model
{

/// A float value behind a knob with a taper (controlType "continuous"). Copies share the
/// immutable tapers.
class ParameterModelContinuous : public ParameterModel<float>
{
public:
    ParameterModelContinuous();
    ParameterModelContinuous(float min, float max, int32_t numTicks, const std::string& taperName);
    explicit ParameterModelContinuous(const nlohmann::json& entry);
    ParameterModelContinuous(const ParameterModelContinuous& other);
    ~ParameterModelContinuous() override;

    void deserialize(const nlohmann::json& entry) override;
    void serializeValue(nlohmann::json& presetParameters) const override;
    void deserializeValue(const nlohmann::json& presetParameters) override;

    int typeCode() const override;
    // Positions outside 0 to 1 are clamped, so the result stays in the range.
    void setNormalized(double position) override;
    double normalizedValue() const override;
    float floatValue() const override;
    int32_t intValue() const override;
    std::string valueText() const override;
    float floatForNormalized(double position) const override;
    int32_t intForNormalized(double position) const override;
    std::string textForNormalized(double position) const override;
    // With a remap the argument is read as a display number and the result may lie outside 0 to 1;
    // without one the result comes from a clamped fraction.
    double normalizedForFloat(float value) const override;
    double normalizedForInt(int32_t value) const override;
    float remappedFloatValue() const override;
    int32_t remappedIntValue() const override;
    float remapMinimizedFloatValue() const override;
    int32_t remapMinimizedIntValue() const override;
    int32_t numTicks() const override;
    // Does nothing; this kind takes its value as a float.
    void setIntValue(int32_t value) override;
    void setFloatValue(float value) override;

    void setRemappedValue(float value) override;
    float remappedValue() const override;
    void setRemapMinimizedValue(float value) override;
    float remapMinimizedValue() const override;
    double linearFraction() const override;

    // Updates the count and the step together, so that tickStep() always matches numTicks().
    void setNumTicks(int32_t numTicks);
    double tickStep() const { return tickStep_; }

    const std::shared_ptr<const StandardTaper>& taper() const { return taper_; }
    const std::shared_ptr<const StandardTaper>& remapTaper() const { return remapTaper_; }
    const std::shared_ptr<const StandardTaper>& remapMinimizedTaper() const { return remapMinimizedTaper_; }

private:
    float remapThrough(const StandardTaper& taper, float low, float high) const;
    void setFromRemapped(float value, const std::shared_ptr<const StandardTaper>& taper, float low,
                         float high);

    std::shared_ptr<const StandardTaper> taper_;
    // Null unless the matching remap flag was set when the entry was read. Check hasRemap() or
    // hasRemapMinimized() before using them.
    std::shared_ptr<const StandardTaper> remapTaper_;
    std::shared_ptr<const StandardTaper> remapMinimizedTaper_;
    // Starting values for a model built without an entry; 1001 stops give a step of 1 / 1000.
    int32_t numTicks_ = 1001;
    double tickStep_ = 0.001;
};

} // namespace kvex::sevo::model
