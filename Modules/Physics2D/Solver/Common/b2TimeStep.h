#pragma once
// The step record handed through one world step and its sub-steps.
#include <cstdint>

struct b2TimeStep
{
    float dt = 0.0f;      // seconds
    float inv_dt = 0.0f;  // 1 / dt, 0 when dt is not positive
    float dtRatio = 0.0f; // previous inv_dt * dt, scales warm-start impulses
    int32_t velocityIterations = 0;
    int32_t positionIterations = 0;
    bool warmStarting = false;
};
