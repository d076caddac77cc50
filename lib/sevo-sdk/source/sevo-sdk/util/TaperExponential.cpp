/*
 * Bends 0..1 along a power curve: with base 4, forward(0.5) is (2 - 1) / 3, about 0.333, and
 * inverse(0.333) leads back to 0.5.
 */
#include "sevo-sdk/util/TaperExponential.h"

#include <cmath>

TaperExponential::TaperExponential(float b)
    : base(b)
    , invLogBase(1.0f / logf(b))
    , invBaseMinusOne(1.0f / (b - 1.0f))
{
}

float TaperExponential::forward(float x) const
{
    return (powf(base, x) - 1.0f) * invBaseMinusOne;
}

float TaperExponential::inverse(float y) const
{
    return logf((base - 1.0f) * y + 1.0f) * invLogBase;
}
