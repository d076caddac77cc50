/*
 * The identity taper: input and output are the same number.
 */
#pragma once

#include "sevo-sdk/util/ITaper.h"

class TaperLinear : public ITaper
{
public:
    float forward(float x) const override;
    float inverse(float y) const override;
};
