#pragma once

#include "sevo-sdk/util/ITaper.h"

/// ln((b - 1) x + 1) / ln b: the inverse function of the exponential taper of the same base.
class TaperLogarithmic : public ITaper
{
public:
    explicit TaperLogarithmic(float base);

    float forward(float x) const override;
    float inverse(float y) const override;

private:
    float base;
    float invLogBase;
    float invBaseMinusOne;
};
