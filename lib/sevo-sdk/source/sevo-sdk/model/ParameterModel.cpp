/*
 * Holds a numeric parameter's range, its optional display ranges and the text made from its value,
 * for float and int32_t. Reading an entry sets a flag for each display range it contains, and the
 * getters and text methods choose by these flags between the remapped settings and the plain ones.
 */
#include "sevo-sdk/model/ParameterModel.h"

namespace kvex::sevo::model
{

namespace
{
constexpr const char* defaultFormat = "%f";
}

template <typename T>
ParameterModel<T>::ParameterModel() = default;

template <typename T>
ParameterModel<T>::ParameterModel(const ParameterModel& other) = default;

template <typename T>
ParameterModel<T>::~ParameterModel() = default;

template <typename T>
void ParameterModel<T>::deserialize(const nlohmann::json& entry)
{
    ParameterModelBase::deserialize(entry);
    min_ = entry.at("min").get<T>();
    max_ = entry.at("max").get<T>();
    format_ = entry.value("format", std::string(defaultFormat));
    // "remap" and "remapMinimized" are independent and optional, but one that is present must have
    // "min" and "max", or at throws.
    if (entry.contains("remap"))
    {
        hasRemap_ = true;
        const nlohmann::json& remap = entry.at("remap");
        remapMin_ = remap.at("min").get<T>();
        remapMax_ = remap.at("max").get<T>();
        remapFormat_ = remap.value("format", std::string(defaultFormat));
        // A remap without units of its own keeps the parameter's units.
        remapUnits_ = remap.value("units", units_);
    }
    if (entry.contains("remapMinimized"))
    {
        hasRemapMinimized_ = true;
        const nlohmann::json& remap = entry.at("remapMinimized");
        remapMinimizedMin_ = remap.at("min").get<T>();
        remapMinimizedMax_ = remap.at("max").get<T>();
        remapMinimizedFormat_ = remap.value("format", std::string(defaultFormat));
    }
}

template <typename T>
std::string ParameterModel<T>::units() const
{
    return hasRemap_ ? remapUnits_ : units_;
}

template <typename T>
std::string ParameterModel<T>::remappedValueText() const
{
    const std::string& format = hasRemap_ ? remapFormat_ : format_;
    const std::string& units = hasRemap_ ? remapUnits_ : units_;
    // Integers go through float too, so one formatting function serves both types. Units follow
    // after a space: "3.5" with units "dB" becomes "3.5 dB", and empty units leave no trailing
    // space.
    std::string text = formatValueText(static_cast<float>(remappedValue()), format);
    if (!units.empty())
    {
        text += ' ';
        text += units;
    }
    return text;
}

template <typename T>
std::string ParameterModel<T>::displayText() const
{
    return remappedValueText();
}

template <typename T>
std::string ParameterModel<T>::remapMinimizedValueText() const
{
    // An empty text tells the caller that no minimized range was given.
    if (!hasRemapMinimized_)
    {
        return {};
    }
    return formatValueText(static_cast<float>(remapMinimizedValue()), remapMinimizedFormat_);
}

template <typename T>
T ParameterModel<T>::value() const
{
    return value_;
}

template <typename T>
T ParameterModel<T>::min() const
{
    return min_;
}

template <typename T>
T ParameterModel<T>::max() const
{
    return max_;
}

template <typename T>
T ParameterModel<T>::remapMin() const
{
    // Falls back to the plain range, so callers can use the remap limits without asking whether a
    // remap exists.
    return hasRemap_ ? remapMin_ : min_;
}

template <typename T>
T ParameterModel<T>::remapMax() const
{
    return hasRemap_ ? remapMax_ : max_;
}

template <typename T>
T ParameterModel<T>::remapMinimizedMin() const
{
    return remapMinimizedMin_;
}

template <typename T>
T ParameterModel<T>::remapMinimizedMax() const
{
    return remapMinimizedMax_;
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here; a further type needs its own line.
template class ParameterModel<float>;
template class ParameterModel<int32_t>;

} // namespace kvex::sevo::model
