/*
 * Truncates a floating-point JSON number toward zero and limits it before the cast; other values
 * go straight to the library's conversion.
 */
#include "sevo-sdk/util/JsonNumbers.h"

#include <cmath>
#include <limits>

namespace kvex::util
{

int32_t readInt32(const nlohmann::json& value)
{
    if (value.is_number_float())
    {
        const double number = std::trunc(value.get<double>());
        // NaN would fail both range tests below and reach the cast.
        if (std::isnan(number))
        {
            return 0;
        }
        if (number <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        {
            return std::numeric_limits<int32_t>::min();
        }
        if (number >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        {
            return std::numeric_limits<int32_t>::max();
        }
        return static_cast<int32_t>(number);
    }
    return value.get<int32_t>();
}

} // namespace kvex::util
