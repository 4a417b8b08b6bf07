// What a camera render asks of the layers above the renderers: the frame time, the managed camera
// callbacks, the GUI layer and the renderers' per-frame refresh. The player installs them; unset ones do nothing.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/CallbackArray.h"

class Camera;
struct CullResults;

enum CameraManagedCallback
{
    kCameraManagedPreCull = 0,
    kCameraManagedPreRender = 1,
    kCameraManagedPostRender = 2,
};

struct CameraRenderHooks
{
    // The frame's delta time in seconds; unset (or 0) leaves the velocity as it is.
    float (*frameDeltaTime)() = nullptr;
    // The managed static camera callback of that kind, when the scripting runtime runs.
    void (*invokeManagedCallback)(Camera& camera, int32_t kind) = nullptr;
    // Draws the legacy GUI elements of the camera's GUI layer over its image; the GUI layer class
    // installs it while it exists.
    void (*renderGUILayer)(Camera& camera) = nullptr;
    // Run with each camera of the render manager's loop (camera type not 4) before it culls;
    // the canvas manager hands its camera and world canvases over here.
    CallbackArray<void(Camera& camera)> preCull;
    // Run around the camera's render loops, with the cull they draw: the first once the render node
    // queue is built, before the depth textures; the second once the loops are done, before the
    // results are cleaned up.
    CallbackArray<void(Camera& camera, CullResults& results)> beforeRenderLoops;
    CallbackArray<void(Camera& camera, CullResults& results)> afterRenderLoops;
};

CameraRenderHooks& GetCameraRenderHooks();
// Calls the installed managed callback of that kind; nothing when none is installed.
void InvokeCameraManagedCallback(Camera& camera, int32_t kind);
