#pragma once

#include "sevo-sdk/util/ITaper.h"

#include <memory>
#include <string>

/// A taper chosen by the short name that DSP-unit definitions give ("t50", "t20r", "t30i", ...).
/// Immutable once built, so parameter copies may share one through a shared pointer.
class StandardTaper
{
public:
    /// Unknown names (including the empty one) give the straight line; nothing is reported.
    explicit StandardTaper(const std::string& name);

    StandardTaper(const StandardTaper&) = delete;
    StandardTaper& operator=(const StandardTaper&) = delete;

    float forward(float x) const { return taper->forward(x); }
    float inverse(float y) const { return taper->inverse(y); }

private:
    std::unique_ptr<const ITaper> taper;
};
