#pragma once

#include "sevo-sdk/model/PresetName.h"
#include "sevo-sdk/util/ISerializable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvex::sevo::model
{

/// A preset's metadata. Everything but the name is carried unchanged from the document that was
/// read to the one written. The name is stored in the device form ("info" "displayName": two
/// lines of 8 characters) and shown in the display form derived from it.
class PresetInfo : public kvex::ISerializable
{
public:
    PresetInfo();
    /// Copies every field; the name is cloned with its kind (a QZ name stays one).
    PresetInfo(const PresetInfo& other);
    PresetInfo& operator=(const PresetInfo& other);
    PresetInfo(PresetInfo&& other) noexcept;
    PresetInfo& operator=(PresetInfo&& other) noexcept;
    ~PresetInfo() override;

    /// Sets "info" to the nine metadata keys.
    void serialize(nlohmann::json& json) const override;
    /// Reads "info" of a whole preset document; "bpm" is optional, every other key required.
    void deserialize(const nlohmann::json& json) override;

    /// The name, or the process-wide empty name when the preset has none.
    const interface::PresetName& presetName() const;
    const std::string& displayName() const;
    const std::string& deviceName() const;
    const std::string& productId() const { return productId_; }
    const std::string& author() const { return author_; }
    int64_t timestamp() const { return timestamp_; }
    int64_t createdAt() const { return createdAt_; }
    int64_t bpm() const { return bpm_; }
    const std::string& presetId() const { return presetId_; }
    const std::string& sourceId() const { return sourceId_; }
    bool isFactoryDefault() const { return isFactoryDefault_; }

    /// Names the preset from its device text under the QZ rules (a 16-character text is two
    /// lines of 8). Throws std::runtime_error for a product id outside the QZ line.
    void setDisplayName(const std::string& deviceName, const std::string& productId);

protected:
    std::unique_ptr<interface::PresetName> presetName_;
    std::string productId_;
    std::string author_;
    int64_t timestamp_ = 0;
    int64_t createdAt_ = 0;
    int64_t bpm_ = 0;
    std::string presetId_;
    std::string sourceId_;
    bool isFactoryDefault_ = false;
};

} // namespace kvex::sevo::model
