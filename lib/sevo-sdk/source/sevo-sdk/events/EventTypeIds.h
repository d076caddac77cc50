#pragma once

#include <cstdint>

// Per-level counters behind the hierarchical event type ids. Ids are process-local: they depend
// only on the order in which classes are first asked for and are never stored or sent.
namespace kvex::sevo::events::EventTypeIds
{

inline constexpr std::uint32_t levelBits = 8;
inline constexpr std::uint32_t maxLevel = 4;
inline constexpr std::uint32_t maxClassesPerLevel = 255;

std::uint32_t nextLevel1Id();
std::uint32_t nextLevel2Id();
std::uint32_t nextLevel3Id();
std::uint32_t nextLevel4Id();

/// The next number of a level (1 to 4), starting at 1. Throws std::logic_error rather than let a
/// level number overflow into the next level's bits.
std::uint32_t nextLevelId(std::uint32_t level);

} // namespace kvex::sevo::events::EventTypeIds
