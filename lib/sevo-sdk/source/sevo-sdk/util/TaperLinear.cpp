/*
 * Returns the argument unchanged in both directions, without clamping it.
 */
#include "sevo-sdk/util/TaperLinear.h"

float TaperLinear::forward(float x) const
{
    return x;
}

float TaperLinear::inverse(float y) const
{
    return y;
}
