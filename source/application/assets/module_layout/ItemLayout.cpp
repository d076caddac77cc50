/*
 * Reads and writes one knob arrangement and works out its capacity, the number SkeuoLayout
 * compares with a knob count when it chooses an arrangement.
 */
#include "application/assets/module_layout/ItemLayout.h"

#include "application/assets/module_layout/LayoutFields.h"

#include <algorithm>
#include <climits>

namespace kvex::sevo::ui
{

void ItemLayout::serialize(nlohmann::json& json) const
{
    json["rows"] = rows_;
    json["max"] = max_;
}

void ItemLayout::deserialize(const nlohmann::json& json)
{
    if (!json.is_object())
    {
        return;
    }
    layoutfields::readNumber(json, "rows", rows_);
    layoutfields::readNumber(json, "max", max_);
}

std::int32_t ItemLayout::capacity() const
{
    // Tested before multiplying: 2 rows with max -1 would otherwise give -2 instead of the
    // unlimited mark.
    if (rows_ == -1 || max_ == -1)
    {
        return -1;
    }
    // Computed wide: two large numbers read from a look must not overflow.
    const auto product = static_cast<std::int64_t>(rows_) * static_cast<std::int64_t>(max_);
    // A product beyond 32 bits saturates: 65536 times 65536 gives 2147483647, where plain
    // narrowing would give 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, INT32_MIN, INT32_MAX));
}

} // namespace kvex::sevo::ui
