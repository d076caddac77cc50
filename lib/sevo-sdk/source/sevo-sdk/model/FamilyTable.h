#pragma once

#include <cstdint>

namespace kvex::sevo::model
{

/// The one rule that maps a device family to its per-family table: both older lines (0, 1) share the
/// older table, 2 is the guitar QZ table, 3 the bass QZ table; any other family has none.
template <typename Table>
Table* tableForFamily(int32_t family, Table& older, Table& guitarQZ, Table& bassQZ)
{
    switch (family)
    {
    case 0:
    case 1:
        return &older;
    case 2:
        return &guitarQZ;
    case 3:
        return &bassQZ;
    default:
        return nullptr;
    }
}

} // namespace kvex::sevo::model
