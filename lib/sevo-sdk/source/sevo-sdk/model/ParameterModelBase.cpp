/*
 * Supplies the common half of a parameter: its identity, read from a definition entry, and neutral
 * answers for value types that a kind does not support. The value setters ignore their argument
 * and the value getters return zero, false or empty text, so a subclass overrides just those that
 * suit its type. The remap getters fall back in a chain, from minimized remap to remap to plain
 * value, and displayText builds on the same virtual calls. The static helpers at the end format
 * numbers and keep conversions inside their target ranges.
 */
#include "sevo-sdk/model/ParameterModelBase.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kvex::sevo::model
{

namespace
{
constexpr const char* defaultFormat = "%f";
// Longer output is cut, not rejected: 1234567936 printed with "%f" needs 17 characters and comes
// out as "1234567936.0000".
constexpr size_t formatBufferSize = 16; // 15 characters and the terminator

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

// A plain range check does not depend on the locale and accepts negative char values, which
// std::isdigit does not.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isFloatConversion(char c)
{
    // strchr also matches the terminator of its search string, so without the second test a null
    // character inside the format would pass as a conversion.
    return std::strchr("fFeEgGaA", c) != nullptr && c != '\0';
}

// Exactly one floating-point conversion (flags, width and precision allowed, no '*' and no
// length modifier) and otherwise only literal text and "%%".
bool isSingleFloatFormat(const std::string& format)
{
    // In "%4.1f" the scan passes the width 4, the point and the precision 1, then accepts f,
    // giving a count of 1. "%d" is refused at the d, and a lone "%" at the end is refused because
    // no conversion letter follows.
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            continue;
        }
        ++i;
        // For "%%" the index rests on the second percent sign, and the loop's own increment moves
        // past it.
        if (i < format.size() && format[i] == '%')
        {
            continue;
        }
        while (i < format.size() && isFlag(format[i]))
        {
            ++i;
        }
        while (i < format.size() && isDigit(format[i]))
        {
            ++i;
        }
        if (i < format.size() && format[i] == '.')
        {
            ++i;
            while (i < format.size() && isDigit(format[i]))
            {
                ++i;
            }
        }
        if (i >= format.size() || !isFloatConversion(format[i]))
        {
            return false;
        }
        ++conversions;
    }
    // snprintf receives one double, so text with no conversion would hide the value and a second
    // conversion would read an argument that was not passed.
    return conversions == 1;
}
} // namespace

// These placeholders stay in place for a model that is built in code and never reads a definition
// entry.
ParameterModelBase::ParameterModelBase()
    : controlId_("???")
    , displayType_("knob")
    , displayName_("???")
{
}

ParameterModelBase::ParameterModelBase(const ParameterModelBase& other) = default;

ParameterModelBase::ParameterModelBase(const nlohmann::json& entry)
    : ParameterModelBase()
{
    // Virtual dispatch inside a constructor reaches this class's version at most; the qualified
    // call makes that plain. Subclass constructors call their own version in the same way.
    ParameterModelBase::deserialize(entry);
}

ParameterModelBase::~ParameterModelBase() = default;

void ParameterModelBase::serialize(nlohmann::json& json) const
{
    json["controlId"] = controlId_;
}

void ParameterModelBase::deserialize(const nlohmann::json& entry)
{
    // The six keys read with at() are required, and a missing one throws. Only the units are
    // optional. A throw partway leaves the earlier members already overwritten.
    controlType_ = entry.at("controlType").get<std::string>();
    controlId_ = entry.at("controlId").get<std::string>();
    displayType_ = entry.at("displayType").get<std::string>();
    displayName_ = entry.at("displayName").get<std::string>();
    paramGuiObjectNameMaximized_ = entry.at("paramGuiObjectNameMaximized").get<std::string>();
    paramGuiObjectNameMinimized_ = entry.at("paramGuiObjectNameMinimized").get<std::string>();
    units_ = entry.value("units", std::string());
}

void ParameterModelBase::serializeValue(nlohmann::json&) const {}

void ParameterModelBase::deserializeValue(const nlohmann::json&) {}

std::string ParameterModelBase::units() const
{
    return units_;
}

int ParameterModelBase::typeCode() const
{
    return Other;
}

void ParameterModelBase::setNormalized(double) {}

double ParameterModelBase::normalizedValue() const
{
    return 0.0;
}

std::string ParameterModelBase::displayText() const
{
    // Both calls are virtual, so a subclass can change the number or the units without touching
    // this method. "440" with units "Hz" becomes "440 Hz".
    std::string text = remappedValueText();
    const std::string unitText = units();
    if (!unitText.empty())
    {
        text += ' ';
        text += unitText;
    }
    return text;
}

float ParameterModelBase::floatValue() const
{
    return 0.0f;
}

int32_t ParameterModelBase::intValue() const
{
    return 0;
}

std::string ParameterModelBase::valueText() const
{
    return {};
}

bool ParameterModelBase::boolValue() const
{
    return false;
}

float ParameterModelBase::floatForNormalized(double) const
{
    return 0.0f;
}

int32_t ParameterModelBase::intForNormalized(double) const
{
    return 0;
}

std::string ParameterModelBase::textForNormalized(double) const
{
    return {};
}

bool ParameterModelBase::boolForNormalized(double) const
{
    return false;
}

double ParameterModelBase::normalizedForFloat(float) const
{
    return 0.0;
}

double ParameterModelBase::normalizedForInt(int32_t) const
{
    return 0.0;
}

double ParameterModelBase::normalizedForBool(bool) const
{
    return 0.0;
}

std::optional<double> ParameterModelBase::normalizedForText(const std::string&) const
{
    // An empty optional keeps "no such text" distinct from position 0, which is a valid answer.
    return std::nullopt;
}

float ParameterModelBase::remappedFloatValue() const
{
    return floatValue();
}

int32_t ParameterModelBase::remappedIntValue() const
{
    return intValue();
}

// Without a remap the text shown is the plain value's text; the minimized version below falls back
// to this one in turn.
std::string ParameterModelBase::remappedValueText() const
{
    return valueText();
}

float ParameterModelBase::remapMinimizedFloatValue() const
{
    return remappedFloatValue();
}

int32_t ParameterModelBase::remapMinimizedIntValue() const
{
    return remappedIntValue();
}

std::string ParameterModelBase::remapMinimizedValueText() const
{
    return remappedValueText();
}

int32_t ParameterModelBase::numTicks() const
{
    return 91;
}

void ParameterModelBase::setBoolValue(bool) {}

void ParameterModelBase::setTextValue(const std::string&) {}

void ParameterModelBase::setIntValue(int32_t) {}

void ParameterModelBase::setFloatValue(float) {}

std::string ParameterModelBase::formatValueText(float value, const std::string& format)
{
    // The pointer refers either to the caller's string or to a literal, and both outlive this
    // call.
    const char* usable = format.c_str();
    if (!isSingleFloatFormat(format))
    {
        SPDLOG_WARN("ParameterModelBase::formatValueText unusable format \"{}\", using \"{}\"", format,
                    defaultFormat);
        usable = defaultFormat;
    }
    char buffer[formatBufferSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(buffer, sizeof buffer, usable, static_cast<double>(value));
#pragma GCC diagnostic pop
    // Only a negative result is an error. A result of 16 or more means the text was cut, and the
    // buffer still holds its first 15 characters.
    return written < 0 ? std::string() : std::string(buffer);
}

double ParameterModelBase::clampPosition(double position)
{
    if (position > 1.0)
    {
        return 1.0;
    }
    // Not-a-number fails both comparisons, so it needs its own test or it would be returned
    // unchanged.
    if (position < 0.0 || std::isnan(position))
    {
        return 0.0;
    }
    return position;
}

// Casting a double outside the int32_t range is undefined behaviour, so the limits are tested
// before the cast. For example 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
int32_t ParameterModelBase::truncateToInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

int32_t ParameterModelBase::roundToInt(double value)
{
    // Rounding comes first, so 2.5 becomes 3 and -2.5 becomes -3; not-a-number passes through
    // round and ends as 0.
    return truncateToInt(std::round(value));
}

} // namespace kvex::sevo::model
