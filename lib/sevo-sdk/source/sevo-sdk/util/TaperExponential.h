#pragma once

#include "sevo-sdk/util/ITaper.h"

/// (b^x - 1) / (b - 1); the reciprocals are kept so that a knob move never divides.
class TaperExponential : public ITaper
{
public:
    explicit TaperExponential(float base);

    float forward(float x) const override;
    float inverse(float y) const override;

private:
    float base;
    float invLogBase;
    float invBaseMinusOne;
};
