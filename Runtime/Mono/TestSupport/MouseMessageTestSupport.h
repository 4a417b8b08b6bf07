#pragma once
// Tests of the scripts' mouse messages, shared by the scripting layer's tests and the player's: a
// receiving script class that records every mouse message with its game object's name, and stand-in
// cameras that answer the camera and ray-cast internal calls the mouse-message class asks.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/SendMouseEvents.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace MouseMessageTest
{
// "<game object> <message>" for every message received, in order.
extern std::vector<std::string> s_Messages;

struct MouseTestClasses
{
    KestromClass* receiver;   // Game.MouseReceiver: a script with the seven mouse messages
    KestromClass* gameObject; // OrvixEngine.GameObject: wrappers of the game objects hit
    KestromClass* camera;     // OrvixEngine.Camera: wrappers of the stand-in cameras
};
// Defined on the first call, in the named image over the given engine base classes.
const MouseTestClasses& DefineMouseTestClasses(const char* image, KestromClass* engineObject,
                                               KestromClass* monoBehaviour);

// What one stand-in camera's calls answer, and what its ray casts were asked.
struct StandInCamera
{
    ScriptingObjectPtr wrapper = nullptr;
    MouseRect pixelRect = {0.0f, 0.0f, 640.0f, 480.0f};
    int32_t eventMask = -1;
    int32_t cullingMask = -1;
    int32_t clearFlags = 1;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // The ray starts at the screen point and runs along z by this much per unit.
    float directionZ = 1.0f;
    ScriptingObjectPtr targetTexture = nullptr;
    // The casts hit these while the ray starts inside the area.
    ScriptingObjectPtr hit3D = nullptr;
    ScriptingObjectPtr hit2D = nullptr;
    MouseRect hitArea = {-1e30f, -1e30f, 2e30f, 2e30f};
    int32_t casts = 0;
    float distance = 0.0f;
    int32_t mask = 0;
};
// In the order the camera list gives them. The list is native memory the collector does not scan:
// objects kept only here must be kept alive.
extern std::vector<StandInCamera> s_Cameras;

// Holds the object for the rest of the process (a wrapper outlives its destroyed native object).
ScriptingObjectPtr KeepAlive(ScriptingObjectPtr object);

// The camera calls (count, list, pixel rectangle, target texture, masks, clip planes, clear flags,
// screen-point ray) and both ray casts over s_Cameras.
void RegisterStandInCameraCalls();
} // namespace MouseMessageTest
