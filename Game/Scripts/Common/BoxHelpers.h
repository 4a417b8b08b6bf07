#pragma once
// The corners of a box in the x-y plane, bottom-left first and clockwise, about the box's centre or
// about the origin; a renderer's bounds in its own frame.
#include <array>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"

struct BoxHelpers
{
    static std::array<OrvixEngine::Vector3, 4> Corners3(const OrvixEngine::Bounds& box, bool centred);
    static std::array<OrvixEngine::Vector2, 4> Corners2(const OrvixEngine::Bounds& box, bool centred);
    // The renderer's bounds as if it stood alone and unturned, in its transform's space: it is
    // detached and its rotation cleared while the bounds are read, then both are put back.
    static OrvixEngine::Bounds UnrotatedLocalBounds(OrvixEngine::Renderer* renderer);
};
