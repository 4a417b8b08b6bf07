#pragma once
// The corners of a box in the x-y plane, bottom-left first and clockwise, about the box's centre or
// about the origin.
#include <array>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"

struct BoxHelpers
{
    static std::array<OrvixEngine::Vector3, 4> Corners3(const OrvixEngine::Bounds& box, bool centred);
    static std::array<OrvixEngine::Vector2, 4> Corners2(const OrvixEngine::Bounds& box, bool centred);
};
