#pragma once

#include "sevo-sdk/util/ISerializable.h"

#include <cstdint>

namespace kvex::sevo::ui
{

/// One knob arrangement: rows and knobs per row, -1 for no fixed number.
class ItemLayout : public kvex::ISerializable
{
public:
    ItemLayout(std::int32_t rows, std::int32_t max)
        : rows_(rows)
        , max_(max)
    {
    }

    void serialize(nlohmann::json& json) const override;
    void deserialize(const nlohmann::json& json) override;

    std::int32_t rows() const { return rows_; }
    std::int32_t max() const { return max_; }
    /// rows * max, or -1 (unlimited) when either is -1.
    std::int32_t capacity() const;

private:
    std::int32_t rows_;
    std::int32_t max_;
};

} // namespace kvex::sevo::ui
