/*
 * Bends 0..1 opposite to the exponential taper: base 4 takes 0.5 to ln 2.5 / ln 4, about 0.661.
 * Base 1 would divide by zero.
 */
#include "sevo-sdk/util/TaperLogarithmic.h"

#include <cmath>

TaperLogarithmic::TaperLogarithmic(float b)
    : base(b)
    , invLogBase(1.0f / logf(b))
    , invBaseMinusOne(1.0f / (b - 1.0f))
{
}

float TaperLogarithmic::forward(float x) const
{
    return logf((base - 1.0f) * x + 1.0f) * invLogBase;
}

float TaperLogarithmic::inverse(float y) const
{
    return (powf(base, y) - 1.0f) * invBaseMinusOne;
}
