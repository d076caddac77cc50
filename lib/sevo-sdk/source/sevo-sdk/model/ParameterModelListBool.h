#pragma once

#include "sevo-sdk/model/ParameterModelList.h"

namespace kvex::sevo::model
{

/// A two-position switch (controlType "listBool"): a list whose value the amplifier and presets
/// hold as a bool, true being the item at index 1.
class ParameterModelListBool : public ParameterModelList
{
public:
    ParameterModelListBool();
    explicit ParameterModelListBool(std::vector<std::string> items);
    explicit ParameterModelListBool(const nlohmann::json& entry);
    ParameterModelListBool(const ParameterModelListBool& other);
    ~ParameterModelListBool() override;

    void serializeValue(nlohmann::json& presetParameters) const override;
    void deserializeValue(const nlohmann::json& presetParameters) override;

    int typeCode() const override;
    bool boolValue() const override;
    bool boolForNormalized(double position) const override;
    double normalizedForBool(bool value) const override;
    void setBoolValue(bool value) override;

protected:
    const char* className() const override;
    void logMissingValue(const nlohmann::json& presetParameters) const override;
};

} // namespace kvex::sevo::model
