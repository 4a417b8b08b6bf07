#pragma once
// OrvixEngine.SendMouseEvents of the engine's core module: every frame, what the pointer hits through
// each camera becomes the OnMouse... messages of the game objects under it.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// The managed value type OrvixEngine.SendMouseEvents.HitInfo.
struct MouseHitInfo
{
    ScriptingObjectPtr target;
    ScriptingObjectPtr camera;
};
static_assert(sizeof(MouseHitInfo) == 16, "two references");

// The value types the camera, input and GUI-layer calls exchange by address.
struct MouseVector3
{
    float x, y, z;
};
struct MouseRect
{
    float x, y, width, height;
};
struct MouseRay
{
    MouseVector3 origin;
    MouseVector3 direction;
};
static_assert(sizeof(MouseVector3) == 12 && sizeof(MouseRect) == 16 && sizeof(MouseRay) == 24, "plain floats");

// The image that holds the class; the native list looks for it there.
static const char* const kSendMouseEventsImage = "OrvixEngine.CoreModule.dll";

// The pick distance of a ray whose direction has the z component dz: +infinity when dz is
// approximately 0, else |(far - near) / dz|.
float MousePickDistance(float nearClip, float farClip, float dz);
