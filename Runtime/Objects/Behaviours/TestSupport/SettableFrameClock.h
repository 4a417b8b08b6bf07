#pragma once
// A frame clock tests set by hand: frame count and times are plain fields.
#include <cstdint>

#include "Runtime/Objects/Behaviours/FrameClock.h"

class SettableFrameClock : public FrameClock
{
public:
    double GetCurTime() const override { return inFixedStep ? fixedTime : frameTime; }
    double GetFrameTime() const override { return frameTime; }
    double GetFixedTime() const override { return fixedTime; }
    int32_t GetFrameCount() const override { return frame; }

    double frameTime = 0;
    double fixedTime = 0;
    bool inFixedStep = false;
    int32_t frame = 0;
};
