#pragma once
// The per-frame built-in time vectors every shader may read.
#include "Runtime/Core/Math/Vector4.h"

class GfxDevice;

struct ShaderTimeValues
{
    Vector4f time;
    Vector4f sinTime;
    Vector4f cosTime;
    Vector4f piTime;
    Vector4f deltaTime;
};

// The vectors for time t, the frame's delta time and the smoothed delta time (both clamped).
ShaderTimeValues ComputeShaderTimeValues(float t, float deltaTime, float smoothDeltaTime);

// Writes the vectors into the device's built-in slots and marks them changed. A negative t means
// the time since the level was loaded.
// What a negative time stands for; installed by the player (unset: 0).
void SetShaderLevelTimeSource(float (*source)());

void UpdateShaderTimeValues(GfxDevice& device, float t, float deltaTime, float smoothDeltaTime);
