/*
 * Declares the integer parameter for stepped controls. The value can be set by position, by
 * integer or by remapped number, and each route limits it to the range. There is no taper, so
 * position and value are related by a straight line, and setRange keeps the tick count in step
 * with the range.
 */
#pragma once

#include "sevo-sdk/model/ParameterModel.h"

#include <string>

namespace kvex::sevo::model
{

/// An int value on a stepped control (controlType "discrete"); no taper.
class ParameterModelDiscrete : public ParameterModel<int32_t>
{
public:
    ParameterModelDiscrete();
    ParameterModelDiscrete(int32_t min, int32_t max, int32_t inc);
    explicit ParameterModelDiscrete(const nlohmann::json& entry);
    ParameterModelDiscrete(const ParameterModelDiscrete& other);
    ~ParameterModelDiscrete() override;

    void deserialize(const nlohmann::json& entry) override;
    void serializeValue(nlohmann::json& presetParameters) const override;
    void deserializeValue(const nlohmann::json& presetParameters) override;

    int typeCode() const override;
    // Drops the fraction after placing the clamped position in the range, so the top value needs
    // position 1.
    void setNormalized(double position) override;
    double normalizedValue() const override;
    float floatValue() const override;
    int32_t intValue() const override;
    std::string valueText() const override;
    float floatForNormalized(double position) const override;
    int32_t intForNormalized(double position) const override;
    std::string textForNormalized(double position) const override;
    // With a remap the argument is a display number and the result is not clamped.
    double normalizedForFloat(float value) const override;
    double normalizedForInt(int32_t value) const override;
    float remappedFloatValue() const override;
    int32_t remappedIntValue() const override;
    float remapMinimizedFloatValue() const override;
    int32_t remapMinimizedIntValue() const override;
    int32_t numTicks() const override;
    void setIntValue(int32_t value) override;
    // Does nothing; this kind takes its value as an integer.
    void setFloatValue(float value) override;

    void setRemappedValue(int32_t value) override;
    int32_t remappedValue() const override;
    void setRemapMinimizedValue(int32_t value) override;
    int32_t remapMinimizedValue() const override;
    double linearFraction() const override;

    /// Sets the range and step and recounts the knob's stops. A step below 1 counts as 1.
    void setRange(int32_t min, int32_t max, int32_t inc);
    int32_t inc() const { return inc_; }

private:
    /// (max - min) * clamped position + min, in double and not truncated.
    double valueForNormalized(double position) const;
    // Places the value's linear fraction between low and high and rounds to the nearest integer;
    // both remaps use it.
    int32_t remapThrough(int32_t low, int32_t high) const;

    // Within this class the step only feeds the tick count; the value conversions do not use it.
    int32_t inc_ = 1;
    // Agrees with setRange for 1 to 10 in steps of 1: (9 + 1) / 1 + 1 = 11.
    int32_t numTicks_ = 11;
};

} // namespace kvex::sevo::model
