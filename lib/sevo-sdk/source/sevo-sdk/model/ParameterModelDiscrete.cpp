/*
 * Converts an integer parameter between knob position, stored value and display remap, with
 * straight lines in place of tapers. Positions become values by truncation, while values become
 * remapped numbers by rounding. The remap setters turn a display number into a position and hand
 * it to setNormalized, so clamping happens in one place. Range arithmetic is widened to double or
 * 64 bits, because the difference of two int32_t limits may not fit in 32 bits. The range and tick
 * count change together through setRange.
 */
#include "sevo-sdk/model/ParameterModelDiscrete.h"

#include "sevo-sdk/util/JsonNumbers.h"

#include <cstdlib>

namespace kvex::sevo::model
{

// Delegates so that the default model also gets its tick count from setRange.
ParameterModelDiscrete::ParameterModelDiscrete()
    : ParameterModelDiscrete(1, 10, 1)
{
}

ParameterModelDiscrete::ParameterModelDiscrete(int32_t min, int32_t max, int32_t inc)
{
    setRange(min, max, inc);
}

ParameterModelDiscrete::ParameterModelDiscrete(const nlohmann::json& entry)
    : ParameterModelDiscrete()
{
    ParameterModelDiscrete::deserialize(entry);
}

ParameterModelDiscrete::ParameterModelDiscrete(const ParameterModelDiscrete& other) = default;

ParameterModelDiscrete::~ParameterModelDiscrete() = default;

void ParameterModelDiscrete::deserialize(const nlohmann::json& entry)
{
    ParameterModel<int32_t>::deserialize(entry);
    // The base has just replaced min_ and max_, so setRange is called with them again to bring the
    // tick count into line. "inc" is required, and at() throws without it.
    setRange(min_, max_, entry.at("inc").get<int32_t>());
}

void ParameterModelDiscrete::serializeValue(nlohmann::json& presetParameters) const
{
    presetParameters[controlId_] = value_;
}

void ParameterModelDiscrete::deserializeValue(const nlohmann::json& presetParameters)
{
    const auto found = presetParameters.find(controlId_);
    // A preset without this id keeps the current value; one that has it is limited to the range by
    // setIntValue.
    if (found != presetParameters.end())
    {
        setIntValue(kvex::util::readInt32(*found));
    }
}

int ParameterModelDiscrete::typeCode() const
{
    return Discrete;
}

void ParameterModelDiscrete::setNormalized(double position)
{
    // Truncation means a value is reached only once the knob arrives at it: on 1 to 10, position
    // 0.5 gives 5.5 and stores 5, 0.99 gives 9.91 and stores 9, and only 1.0 stores 10.
    value_ = truncateToInt(valueForNormalized(position));
}

double ParameterModelDiscrete::normalizedValue() const
{
    return clampPosition(linearFraction());
}

float ParameterModelDiscrete::floatValue() const
{
    return static_cast<float>(value_);
}

int32_t ParameterModelDiscrete::intValue() const
{
    return value_;
}

std::string ParameterModelDiscrete::valueText() const
{
    return formatValueText(static_cast<float>(value_), format_);
}

double ParameterModelDiscrete::valueForNormalized(double position) const
{
    // Converting max_ to double first makes the whole expression double, so the subtraction cannot
    // overflow.
    return (static_cast<double>(max_) - min_) * clampPosition(position) + min_;
}

float ParameterModelDiscrete::floatForNormalized(double position) const
{
    return static_cast<float>(valueForNormalized(position));
}

int32_t ParameterModelDiscrete::intForNormalized(double position) const
{
    return truncateToInt(floatForNormalized(position));
}

std::string ParameterModelDiscrete::textForNormalized(double position) const
{
    return formatValueText(floatForNormalized(position), format_);
}

double ParameterModelDiscrete::normalizedForFloat(float value) const
{
    if (hasRemap_)
    {
        // The span is taken in 64 bits before the cast to float, for the same reason as in
        // linearFraction.
        const float span = static_cast<float>(static_cast<int64_t>(remapMax_) - remapMin_);
        return static_cast<double>((value - static_cast<float>(remapMin_)) / span);
    }
    // On 1 to 10 the value 4 gives 3 / 9, about 0.333. Unlike the remap branch, this one limits
    // its result to 0 to 1.
    return clampPosition((static_cast<double>(value) - min_) / (static_cast<double>(max_) - min_));
}

double ParameterModelDiscrete::normalizedForInt(int32_t value) const
{
    return normalizedForFloat(static_cast<float>(value));
}

float ParameterModelDiscrete::remappedFloatValue() const
{
    return static_cast<float>(remappedValue());
}

int32_t ParameterModelDiscrete::remappedIntValue() const
{
    return remappedValue();
}

float ParameterModelDiscrete::remapMinimizedFloatValue() const
{
    return static_cast<float>(remapMinimizedValue());
}

int32_t ParameterModelDiscrete::remapMinimizedIntValue() const
{
    return remapMinimizedValue();
}

int32_t ParameterModelDiscrete::numTicks() const
{
    return numTicks_;
}

// Limits the value to the range but does not align it to a multiple of inc_.
void ParameterModelDiscrete::setIntValue(int32_t value)
{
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

// Floats are ignored by this kind; callers have to use setIntValue.
void ParameterModelDiscrete::setFloatValue(float) {}

void ParameterModelDiscrete::setRemappedValue(int32_t value)
{
    if (hasRemap_)
    {
        // Entering 50 on a remap of 0 to 100 gives position 0.5, which on a range of 1 to 10
        // stores 5. Numbers beyond the remap range are clamped by setNormalized.
        setNormalized((static_cast<double>(value) - remapMin_) /
                      (static_cast<double>(remapMax_) - remapMin_));
    }
    else
    {
        setIntValue(value);
    }
}

int32_t ParameterModelDiscrete::remapThrough(int32_t low, int32_t high) const
{
    // The value 5 on 1 to 10 has the fraction 4 / 9, so a remap of 0 to 100 shows 44.
    return roundToInt(linearFraction() * (static_cast<double>(high) - low) + low);
}

int32_t ParameterModelDiscrete::remappedValue() const
{
    return hasRemap_ ? remapThrough(remapMin_, remapMax_) : value_;
}

void ParameterModelDiscrete::setRemapMinimizedValue(int32_t value)
{
    // Follows the same path as setRemappedValue, but with the minimized range and its own flag.
    if (hasRemapMinimized_)
    {
        setNormalized((static_cast<double>(value) - remapMinimizedMin_) /
                      (static_cast<double>(remapMinimizedMax_) - remapMinimizedMin_));
    }
    else
    {
        setIntValue(value);
    }
}

int32_t ParameterModelDiscrete::remapMinimizedValue() const
{
    return hasRemapMinimized_ ? remapThrough(remapMinimizedMin_, remapMinimizedMax_) : value_;
}

double ParameterModelDiscrete::linearFraction() const
{
    // The differences are taken in 64 bits so that extreme ranges cannot overflow.
    return static_cast<double>(static_cast<int64_t>(value_) - min_) /
           static_cast<double>(static_cast<int64_t>(max_) - min_);
}

void ParameterModelDiscrete::setRange(int32_t min, int32_t max, int32_t inc)
{
    min_ = min;
    max_ = max;
    inc_ = inc;
    // The span is the distance between the limits whichever is larger, so a reversed range gives
    // the same count.
    const int64_t span = max > min ? static_cast<int64_t>(max) - min : static_cast<int64_t>(min) - max;
    // Replacing a step below 1 avoids division by zero. inc_ still holds the number as given.
    const int64_t step = inc > 0 ? inc : 1;
    // Integer division drops the remainder: 0 to 100 in steps of 5 gives 101 / 5 + 1 = 21.
    numTicks_ = static_cast<int32_t>((span + 1) / step + 1);
}

} // namespace kvex::sevo::model
