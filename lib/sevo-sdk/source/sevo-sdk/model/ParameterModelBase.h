#pragma once

#include "sevo-sdk/util/ISerializable.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::model
{

class ParameterModelFactory;

/// One parameter of a DSP unit: identity and display texts from the unit's definition, the current
/// value, and the conversions between knob position (0 to 1), typed value and display text.
/// Every class answers in its own value type only; the other getters go through conversions.
class ParameterModelBase : public kvex::ISerializable
{
public:
    /// Type codes of the concrete classes; anything else reports Other.
    enum TypeCode : int
    {
        Continuous = 0,
        Discrete = 1,
        List = 2,
        ListBool = 3,
        Other = 4
    };

    ParameterModelBase();
    ParameterModelBase(const ParameterModelBase& other);
    explicit ParameterModelBase(const nlohmann::json& entry);
    ParameterModelBase& operator=(const ParameterModelBase&) = delete;
    ~ParameterModelBase() override;

    /// Writes {"controlId": id} only; values travel through serializeValue.
    void serialize(nlohmann::json& json) const override;
    /// Reads the keys every kind shares from one "uiParameters" entry of a DSP-unit definition.
    void deserialize(const nlohmann::json& entry) override;
    virtual void serializeValue(nlohmann::json& presetParameters) const;
    virtual void deserializeValue(const nlohmann::json& presetParameters);

    virtual std::string units() const;
    virtual int typeCode() const;
    virtual void setNormalized(double position);
    /// The current value as a knob position from 0 to 1.
    virtual double normalizedValue() const;
    /// The same position under its older name, which editor code still calls.
    double normalized() const { return normalizedValue(); }
    /// The current value as the editor shows it: through the remap where one is defined, then a
    /// blank and the units when there are any.
    virtual std::string displayText() const;
    virtual float floatValue() const;
    virtual int32_t intValue() const;
    virtual std::string valueText() const;
    virtual bool boolValue() const;
    virtual float floatForNormalized(double position) const;
    virtual int32_t intForNormalized(double position) const;
    virtual std::string textForNormalized(double position) const;
    virtual bool boolForNormalized(double position) const;
    virtual double normalizedForFloat(float value) const;
    virtual double normalizedForInt(int32_t value) const;
    virtual double normalizedForBool(bool value) const;
    virtual std::optional<double> normalizedForText(const std::string& text) const;
    virtual float remappedFloatValue() const;
    virtual int32_t remappedIntValue() const;
    virtual std::string remappedValueText() const;
    virtual float remapMinimizedFloatValue() const;
    virtual int32_t remapMinimizedIntValue() const;
    virtual std::string remapMinimizedValueText() const;
    virtual int32_t numTicks() const;
    virtual void setBoolValue(bool value);
    virtual void setTextValue(const std::string& value);
    virtual void setIntValue(int32_t value);
    virtual void setFloatValue(float value);

    const std::string& controlType() const { return controlType_; }
    const std::string& controlId() const { return controlId_; }
    const std::string& displayType() const { return displayType_; }
    const std::string& nodeId() const { return nodeId_; }
    const std::string& displayName() const { return displayName_; }
    const std::string& paramGuiObjectNameMaximized() const { return paramGuiObjectNameMaximized_; }
    const std::string& paramGuiObjectNameMinimized() const { return paramGuiObjectNameMinimized_; }
    bool hasRemap() const { return hasRemap_; }
    bool hasRemapMinimized() const { return hasRemapMinimized_; }
    bool isDspUnitParameter() const { return isDspUnitParameter_; }
    bool isStandardParameter() const { return isStandardParameter_; }

    void setNodeId(const std::string& nodeId) { nodeId_ = nodeId; }

    /// printf-style text of one number, at most 15 characters. The format comes from DSP-unit
    /// data, so only a format with exactly one floating-point conversion is used; any other
    /// falls back to "%f".
    static std::string formatValueText(float value, const std::string& format);

protected:
    // The role flags and the standard parameters' identity are set by the factory.
    friend class ParameterModelFactory;

    /// A knob position limited to [0, 1]; a position that is not a number counts as 0.
    static double clampPosition(double position);
    /// Toward zero, saturating at the int range; not-a-number gives 0.
    static int32_t truncateToInt(double value);
    /// To the nearest integer, halves away from zero, saturating like truncateToInt.
    static int32_t roundToInt(double value);

    std::string controlType_;
    std::string controlId_;
    std::string displayType_;
    std::string nodeId_;
    std::string units_;
    std::string displayName_;
    std::string paramGuiObjectNameMaximized_;
    std::string paramGuiObjectNameMinimized_;
    bool hasRemap_ = false;
    bool hasRemapMinimized_ = false;
    bool isDspUnitParameter_ = true;
    bool isStandardParameter_ = false;
};

/// Parameters are shared between owners; copies are explicit (ParameterModelFactory::makeCopy).
using ParameterModelPtr = std::shared_ptr<ParameterModelBase>;
using ParameterModels = std::vector<ParameterModelPtr>;

} // namespace kvex::sevo::model
