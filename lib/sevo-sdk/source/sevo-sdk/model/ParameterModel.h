#pragma once

#include "sevo-sdk/model/ParameterModelBase.h"

#include <cstdint>
#include <string>

namespace kvex::sevo::model
{

/// A numeric parameter (T is float or int32_t): range, value format and the two display
/// remappings. Built only through ParameterModelContinuous and ParameterModelDiscrete.
template <typename T>
class ParameterModel : public ParameterModelBase
{
public:
    ParameterModel();
    ParameterModel(const ParameterModel& other);
    ~ParameterModel() override;

    void deserialize(const nlohmann::json& entry) override;
    std::string units() const override;
    std::string remappedValueText() const override;
    /// The remapped text already carries the units.
    std::string displayText() const override;
    std::string remapMinimizedValueText() const override;

    virtual T value() const;
    virtual T min() const;
    virtual T max() const;
    virtual void setRemappedValue(T value) = 0;
    virtual T remappedValue() const = 0;
    virtual T remapMin() const;
    virtual T remapMax() const;
    virtual void setRemapMinimizedValue(T value) = 0;
    virtual T remapMinimizedValue() const = 0;
    virtual T remapMinimizedMin() const;
    virtual T remapMinimizedMax() const;
    /// (value - min) / (max - min), not clamped.
    virtual double linearFraction() const = 0;

    const std::string& format() const { return format_; }
    const std::string& remapFormat() const { return remapFormat_; }
    const std::string& remapUnits() const { return remapUnits_; }
    const std::string& remapMinimizedFormat() const { return remapMinimizedFormat_; }

protected:
    friend class ParameterModelFactory;

    T value_ = 0;
    T min_ = 0;
    T max_ = 1;
    std::string format_;
    T remapMin_ = 0;
    T remapMax_ = 1;
    std::string remapFormat_;
    std::string remapUnits_;
    T remapMinimizedMin_ = 0;
    T remapMinimizedMax_ = 1;
    std::string remapMinimizedFormat_;
};

extern template class ParameterModel<float>;
extern template class ParameterModel<int32_t>;

} // namespace kvex::sevo::model
