/*
 * Converts a float parameter between three scales: knob position, stored value and display remap.
 * Only the value is stored; positions and remapped numbers are computed from it on demand. Going
 * from knob to value, the position is clamped, bent by the taper and placed between min_ and max_;
 * going back, the linear fraction runs through the inverse taper. Each remap has its own range and
 * taper and starts from the same linear fraction, not from the knob position. Presets carry the
 * stored value under the control id.
 */
#include "sevo-sdk/model/ParameterModelContinuous.h"

#include <cmath>

namespace kvex::sevo::model
{

namespace
{
constexpr const char* linearTaper = "t50";
constexpr int32_t definitionTicks = 91;

// Used for the entry itself and for each remap object. A remap without a "taper" key gets the
// default name, not the taper of the main value.
std::shared_ptr<const StandardTaper> taperFrom(const nlohmann::json& object)
{
    return std::make_shared<const StandardTaper>(object.value("taper", std::string(linearTaper)));
}
} // namespace

// The two remap tapers stay null here, which is valid only while hasRemap_ and hasRemapMinimized_
// are false.
ParameterModelContinuous::ParameterModelContinuous()
    : taper_(std::make_shared<const StandardTaper>(linearTaper))
{
}

ParameterModelContinuous::ParameterModelContinuous(float min, float max, int32_t numTicks,
                                                   const std::string& taperName)
    : taper_(std::make_shared<const StandardTaper>(taperName))
{
    // The range members belong to the base template, so they cannot go in the initializer list.
    // value_ is left at 0 whatever the range, so set a value after construction.
    min_ = min;
    max_ = max;
    setNumTicks(numTicks);
}

ParameterModelContinuous::ParameterModelContinuous(const nlohmann::json& entry)
    : ParameterModelContinuous()
{
    ParameterModelContinuous::deserialize(entry);
}

ParameterModelContinuous::ParameterModelContinuous(const ParameterModelContinuous& other) = default;

ParameterModelContinuous::~ParameterModelContinuous() = default;

void ParameterModelContinuous::deserialize(const nlohmann::json& entry)
{
    // The base must run first: the range and the remap flags used below are not set in this class.
    ParameterModel<float>::deserialize(entry);
    // An entry without "numTicks" gets 91 stops, not the 1001 that a model built in code starts
    // with.
    setNumTicks(entry.contains("numTicks") ? entry.at("numTicks").get<int32_t>() : definitionTicks);
    taper_ = taperFrom(entry);
    if (hasRemap_)
    {
        // A set flag makes the "remap" object mandatory, since at() throws when it is missing.
        remapTaper_ = taperFrom(entry.at("remap"));
    }
    if (hasRemapMinimized_)
    {
        remapMinimizedTaper_ = taperFrom(entry.at("remapMinimized"));
    }
}

void ParameterModelContinuous::serializeValue(nlohmann::json& presetParameters) const
{
    presetParameters[controlId_] = static_cast<double>(value_);
}

void ParameterModelContinuous::deserializeValue(const nlohmann::json& presetParameters)
{
    const auto found = presetParameters.find(controlId_);
    // A preset without this id leaves the current value alone. A value that is found goes through
    // setFloatValue and so is limited to the range.
    if (found != presetParameters.end())
    {
        setFloatValue(found->get<float>());
    }
}

int ParameterModelContinuous::typeCode() const
{
    return Continuous;
}

void ParameterModelContinuous::setNormalized(double position)
{
    // Can be stored directly, because floatForNormalized clamps the position before placing it in
    // the range.
    value_ = floatForNormalized(position);
}

double ParameterModelContinuous::normalizedValue() const
{
    return clampPosition(taper_->inverse(static_cast<float>(linearFraction())));
}

float ParameterModelContinuous::floatValue() const
{
    return value_;
}

int32_t ParameterModelContinuous::intValue() const
{
    return truncateToInt(value_);
}

std::string ParameterModelContinuous::valueText() const
{
    return formatValueText(value_, format_);
}

float ParameterModelContinuous::floatForNormalized(double position) const
{
    const float fraction = taper_->forward(static_cast<float>(clampPosition(position)));
    // With a range of 30 to 2000, a tapered fraction of 0.5 gives 30 + 1970 * 0.5 = 1015.
    return min_ + (max_ - min_) * fraction;
}

int32_t ParameterModelContinuous::intForNormalized(double position) const
{
    return truncateToInt(floatForNormalized(position));
}

std::string ParameterModelContinuous::textForNormalized(double position) const
{
    return formatValueText(floatForNormalized(position), format_);
}

double ParameterModelContinuous::normalizedForFloat(float value) const
{
    if (hasRemap_)
    {
        // A typed display number beyond the remap range gives a position outside [0, 1]; the
        // knob-to-value conversion clamps it when the value is sent.
        return static_cast<double>((value - remapMin_) / (remapMax_ - remapMin_));
    }
    // Clamping before the inverse keeps the taper's input within 0 to 1. For 1015 in a range of 30
    // to 2000 the fraction is 985 / 1970 = 0.5.
    const float fraction = static_cast<float>(clampPosition((value - min_) / (max_ - min_)));
    return static_cast<double>(taper_->inverse(fraction));
}

double ParameterModelContinuous::normalizedForInt(int32_t value) const
{
    return normalizedForFloat(static_cast<float>(value));
}

float ParameterModelContinuous::remappedFloatValue() const
{
    return remappedValue();
}

int32_t ParameterModelContinuous::remappedIntValue() const
{
    return truncateToInt(remappedValue());
}

float ParameterModelContinuous::remapMinimizedFloatValue() const
{
    return remapMinimizedValue();
}

int32_t ParameterModelContinuous::remapMinimizedIntValue() const
{
    return truncateToInt(remapMinimizedValue());
}

int32_t ParameterModelContinuous::numTicks() const
{
    return numTicks_;
}

// Integers are ignored by this kind; callers have to use setFloatValue.
void ParameterModelContinuous::setIntValue(int32_t) {}

void ParameterModelContinuous::setFloatValue(float value)
{
    // Not-a-number fails both range tests below and would be stored by the last branch.
    if (std::isnan(value))
    {
        return; // keeps the value within its range
    }
    if (value > max_)
    {
        value_ = max_;
    }
    else if (value < min_)
    {
        value_ = min_;
    }
    else
    {
        value_ = value;
    }
}

// The exact inverse of remappedValue: undo the remap taper, then place the value linearly.
void ParameterModelContinuous::setFromRemapped(float value, const std::shared_ptr<const StandardTaper>& taper,
                                               float low, float high)
{
    const float fraction = taper->inverse((value - low) / (high - low));
    // A display number beyond low or high can land outside the value range, and setFloatValue then
    // limits it to min_ or max_.
    setFloatValue(min_ + (max_ - min_) * fraction);
}

void ParameterModelContinuous::setRemappedValue(float value)
{
    if (hasRemap_)
    {
        setFromRemapped(value, remapTaper_, remapMin_, remapMax_);
    }
    else
    {
        setFloatValue(value);
    }
}

float ParameterModelContinuous::remapThrough(const StandardTaper& taper, float low, float high) const
{
    // On a remap of 0 to 10, a fraction that the taper turns into 0.25 shows as 2.5.
    return low + (high - low) * taper.forward(static_cast<float>(linearFraction()));
}

float ParameterModelContinuous::remappedValue() const
{
    // The remap taper is dereferenced without a null check, so hasRemap_ may be true only once
    // remapTaper_ is set.
    return hasRemap_ ? remapThrough(*remapTaper_, remapMin_, remapMax_) : value_;
}

void ParameterModelContinuous::setRemapMinimizedValue(float value)
{
    if (hasRemapMinimized_)
    {
        setFromRemapped(value, remapMinimizedTaper_, remapMinimizedMin_, remapMinimizedMax_);
    }
    else
    {
        setFloatValue(value);
    }
}

float ParameterModelContinuous::remapMinimizedValue() const
{
    return hasRemapMinimized_ ? remapThrough(*remapMinimizedTaper_, remapMinimizedMin_, remapMinimizedMax_)
                              : value_;
}

double ParameterModelContinuous::linearFraction() const
{
    // Needs max_ to differ from min_, as their difference is the divisor.
    return static_cast<double>(value_ - min_) / static_cast<double>(max_ - min_);
}

void ParameterModelContinuous::setNumTicks(int32_t numTicks)
{
    numTicks_ = numTicks;
    // n stops enclose n - 1 intervals: 91 stops give 1 / 90, about 0.0111, and 1001 give 0.001. A
    // finite step needs a count other than 1.
    tickStep_ = 1.0 / (static_cast<double>(numTicks) - 1.0);
}

} // namespace kvex::sevo::model
