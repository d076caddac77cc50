#pragma once

#include "sevo-sdk/util/ITaper.h"

/// The inner curve squeezed into the upper half of the travel and turned by half a turn into the
/// lower half, so the whole curve is point-symmetric about (0.5, 0.5).
template <typename Inner>
class TaperSCurve : public ITaper
{
public:
    explicit TaperSCurve(float b)
        : inner(b)
        , base(b)
    {
    }

    float forward(float x) const override
    {
        if (x >= 0.5f)
        {
            return 0.5f * (inner.forward((x - 0.5f) * 2.0f) + 1.0f);
        }
        return 0.5f * (1.0f - inner.forward(1.0f - 2.0f * x));
    }

    float inverse(float y) const override
    {
        if (y >= 0.5f)
        {
            return 0.5f * (inner.inverse((y - 0.5f) * 2.0f) + 1.0f);
        }
        return 0.5f * (1.0f - inner.inverse(1.0f - 2.0f * y));
    }

private:
    Inner inner;
    float base; // kept with the curve; the inner taper holds what the curves use
};
