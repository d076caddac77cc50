#pragma once

/// The curve between a knob's travel (0 to 1) and the fraction of a parameter's range it selects.
/// Tapers never clamp: callers keep positions within [0, 1].
class ITaper
{
public:
    virtual float forward(float x) const = 0;
    virtual float inverse(float y) const = 0;
    virtual ~ITaper() = default;
};
