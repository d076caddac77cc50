#pragma once

#include "sevo-sdk/util/ISerializable.h"

#include <string>

namespace kvex::sevo::model
{

/// The display texts of a node's DSP unit, read from the unit definition's "info".
class NodeInfoModel : public kvex::ISerializable
{
public:
    NodeInfoModel();
    ~NodeInfoModel() override;

    /// Sets "info" to the five texts (an existing "info" is replaced).
    void serialize(nlohmann::json& json) const override;
    /// Reads the five texts when the value is an object with "info"; otherwise changes nothing.
    void deserialize(const nlohmann::json& json) override;

    const std::string& displayName() const { return displayName_; }
    const std::string& audioGuiObjectNameMinimized() const { return audioGuiObjectNameMinimized_; }
    const std::string& audioGuiObjectNameMaximized() const { return audioGuiObjectNameMaximized_; }
    const std::string& category() const { return category_; }
    const std::string& subcategory() const { return subcategory_; }

private:
    std::string displayName_;
    std::string audioGuiObjectNameMinimized_;
    std::string audioGuiObjectNameMaximized_;
    std::string category_;
    std::string subcategory_;
};

} // namespace kvex::sevo::model
