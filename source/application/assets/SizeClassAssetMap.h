#pragma once

#include "sevo-sdk/util/Logging.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace kvex::sevo::ui
{

template <typename T>
struct SizeClassAssetMapName;

template <>
struct SizeClassAssetMapName<unsigned int>
{
    static constexpr const char* asset = "kvex::sevo::ui::SizeClassAssetMap<unsigned int>::asset";
};

template <>
struct SizeClassAssetMapName<std::vector<unsigned int>>
{
    static constexpr const char* asset = "kvex::sevo::ui::SizeClassAssetMap<class std::vector<unsigned "
                                         "int,class std::allocator<unsigned int> > >::asset";
};

/// Three-level table: key (knob style or legend kind), size class (0 s, 1 m, 2 l), pixel density.
template <typename T>
class SizeClassAssetMap
{
public:
    using DensityMap = std::unordered_map<int, T>;
    using SizeClassMap = std::unordered_map<int, DensityMap>;
    using Table = std::unordered_map<std::string, SizeClassMap>;

    /// The entry at key, size class and density, made when absent.
    T& entry(const std::string& key, int sizeClass, int density) { return table_[key][sizeClass][density]; }

    /// The entry for the density asked for, another density of the same size class with a
    /// warning, or null with an error when the key or size class has none.
    const T* asset(const std::string& key, int sizeClass, int density) const
    {
        const auto byKey = table_.find(key);
        if (byKey != table_.end())
        {
            const auto bySize = byKey->second.find(sizeClass);
            if (bySize != byKey->second.end() && !bySize->second.empty())
            {
                const auto byDensity = bySize->second.find(density);
                if (byDensity != bySize->second.end())
                {
                    return &byDensity->second;
                }
                SEVO_LOG(spdlog::level::warn, SizeClassAssetMapName<T>::asset,
                         "don't have requested pixel density {} {} @{}x, substituing", key, sizeClass,
                         density);
                return &bySize->second.begin()->second;
            }
        }
        SEVO_LOG(spdlog::level::err, SizeClassAssetMapName<T>::asset,
                 "no assets for requested key {} {} @{}x", key, sizeClass, density);
        return nullptr;
    }

    const Table& table() const { return table_; }

private:
    Table table_;
};

} // namespace kvex::sevo::ui
