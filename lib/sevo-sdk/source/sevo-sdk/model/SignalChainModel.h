#pragma once

#include "sevo-sdk/model/NodeModelChainer.h"
#include "sevo-sdk/model/PresetInfo.h"
#include "sevo-sdk/util/ISerializable.h"

#include <cstdint>

namespace kvex::sevo::model
{

class MutableSignalChainModel;

/// One preset: metadata, the chain of nodes and the device family it was read for. Its JSON form
/// is the preset document that the amplifier, exported files and backups carry. Plain copies
/// share parameter objects; a preset that crosses threads is a clone.
class SignalChainModel : public kvex::ISerializableWithDevice
{
public:
    SignalChainModel();
    SignalChainModel(const nlohmann::json& document, int32_t deviceFamily);
    SignalChainModel(const SignalChainModel& other);
    SignalChainModel& operator=(const SignalChainModel& other);
    SignalChainModel(SignalChainModel&& other) noexcept;
    SignalChainModel& operator=(SignalChainModel&& other) noexcept;
    ~SignalChainModel() override;

    /// The whole preset document.
    void serialize(nlohmann::json& json) const override;
    /// Reads "info", then "audioGraph" with the family's DSP-unit definitions, then keeps the
    /// family. A preset whose read failed holds part of the document and must not be used.
    void deserialize(const nlohmann::json& document, int32_t deviceFamily) override;

    const PresetInfo& presetInfo() const { return info; }
    const NodeModelChainer& nodeModelChainer() const { return chain; }
    /// The family the preset was read for; 4 ("unknown") until a document is read.
    int32_t deviceFamily() const { return family; }

    /// An editable copy that shares nothing with this preset. Its family stays unknown, so that
    /// its empty test goes by the product id.
    MutableSignalChainModel clone() const;
    /// Same display name and the same units in the same order; with `values`, also every DSP-unit
    /// parameter's position within 1e-5. Node ids, standard parameters and the rest of the
    /// metadata are not compared.
    bool isEqual(const SignalChainModel& other, bool values) const;
    /// Whether this is the empty preset of its family (of its product id when the family is not
    /// a QZ one), whatever its parameter values.
    bool isEmptyPreset() const;

protected:
    PresetInfo info;
    NodeModelChainer chain;
    int32_t family = 4;
};

} // namespace kvex::sevo::model
