#pragma once

#include "sevo-sdk/model/ParameterModelBase.h"

#include <string>
#include <vector>

namespace kvex::sevo::model
{

/// A parameter whose value is one of a fixed set of item texts (controlType "list"). The amplifier
/// and presets hold the item text; an optional remap list gives one display text per item.
class ParameterModelList : public ParameterModelBase
{
public:
    ParameterModelList();
    explicit ParameterModelList(std::vector<std::string> items);
    explicit ParameterModelList(const nlohmann::json& entry);
    ParameterModelList(const ParameterModelList& other);
    ~ParameterModelList() override;

    /// Rejects an entry with no items, or with a remap list shorter than the items.
    void deserialize(const nlohmann::json& entry) override;
    void serializeValue(nlohmann::json& presetParameters) const override;
    void deserializeValue(const nlohmann::json& presetParameters) override;

    std::string units() const override;
    int typeCode() const override;
    void setNormalized(double position) override;
    double normalizedValue() const override;
    float floatValue() const override;
    int32_t intValue() const override;
    std::string valueText() const override;
    float floatForNormalized(double position) const override;
    int32_t intForNormalized(double position) const override;
    std::string textForNormalized(double position) const override;
    double normalizedForFloat(float value) const override;
    double normalizedForInt(int32_t value) const override;
    std::optional<double> normalizedForText(const std::string& text) const override;
    float remappedFloatValue() const override;
    int32_t remappedIntValue() const override;
    std::string remappedValueText() const override;
    float remapMinimizedFloatValue() const override;
    int32_t remapMinimizedIntValue() const override;
    std::string remapMinimizedValueText() const override;
    int32_t numTicks() const override;
    void setTextValue(const std::string& value) override;
    void setIntValue(int32_t value) override;
    void setFloatValue(float value) override;

    virtual std::string value() const;
    virtual void setRemappedValue(const std::string& text);
    virtual std::string remappedValue() const;
    virtual void setRemapMinimizedValue(const std::string& text);
    virtual std::string remapMinimizedValue() const;

    /// Selects the item at the index; an index outside the items changes nothing.
    void setIndex(int32_t index);
    /// Position of the first item equal to the text (exact bytes), 0 when none is.
    static int32_t indexOf(const std::vector<std::string>& items, const std::string& text);

    int32_t index() const { return index_; }
    const std::vector<std::string>& listItems() const { return listItems_; }
    const std::vector<std::string>& remapListItems() const { return remapListItems_; }
    const std::vector<std::string>& remapMinimizedListItems() const { return remapMinimizedListItems_; }

protected:
    friend class ParameterModelFactory;

    /// The class name that starts this kind's log lines and errors.
    virtual const char* className() const;
    virtual void logMissingValue(const nlohmann::json& presetParameters) const;

    int32_t itemCount() const { return static_cast<int32_t>(listItems_.size()); }

    std::string valueText_;
    int32_t index_ = 0;
    std::vector<std::string> listItems_;
    std::vector<std::string> remapListItems_;
    std::vector<std::string> remapMinimizedListItems_;
};

} // namespace kvex::sevo::model
