// The per-camera lighting frame: light culling, per-object light lists, the current frame, and the
// scene ambient every camera draws with.
#include "Runtime/Graphics/Lighting/Forward/ForwardLightingCamera.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLighting.h"
#include "Runtime/Graphics/Lighting/Forward/ObjectLightLists.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"

namespace
{
// One camera's frame with everything it points at.
struct CameraLightingState
{
    // Points at the lights and lists beside it, so the state must not move while the frame is
    // current. It is allocated on the heap for that, and Frames() holds pointers that can be
    // shifted freely when the array grows.
    ForwardLightingFrame frame;
    ActiveLights lights;
    ObjectLightLists lists;
    // The frame that was current when this one was set; null for an outermost camera if none was
    // set before.
    const ForwardLightingFrame* previous = nullptr;
};

// Frames of the cameras being rendered, innermost last (main thread only).
dynamic_array<CameraLightingState*>& Frames()
{
    static dynamic_array<CameraLightingState*> s_Frames(kMemRenderer);
    return s_Frames;
}

void BeginHook(Camera&, CullResults& results)
{
    BeginCameraLightingFrame(results);
}

// Every camera draws with the active scene's ambient, whether or not it needs lights.
void AmbientHook(Camera&, CullResults&)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
}

void EndHook(Camera&, CullResults& results)
{
    EndCameraLightingFrame(results);
}

void RegisterAtStart(void*)
{
    RegisterCameraLightingStep();
}

void UnregisterAtEnd(void*)
{
    UnregisterCameraLightingStep();
}

RegisterRuntimeInitializeAndCleanup s_CameraLightingStep(&RegisterAtStart, &UnregisterAtEnd, 1);
} // namespace

LightCullingCamera MakeLightCullingCamera(const CameraCullingParameters& parameters, bool stereo,
                                          float shadowDistance)
{
    LightCullingCamera camera;
    for (int i = 0; i < kCullingPlaneCount; ++i)
        camera.cullingPlanes[i] = parameters.cullingPlanes[i];
    camera.cullingPlaneCount = kCullingPlaneCount;
    camera.cullingMask = parameters.cullingMask;
    camera.sceneMask = parameters.sceneMask;
    camera.position = parameters.cameraToWorld.GetPosition();
    const Vector3f view = parameters.viewDirection;
    const float length = Magnitude(view);
    // A zero view direction cannot be normalised without dividing by zero, so it falls back to +Z.
    // A direction of (0, 0, 2) becomes (0, 0, 1).
    camera.viewDirection = length > 0.0f ? view / length : Vector3f(0.0f, 0.0f, 1.0f);
    camera.nearDistance = parameters.cameraNear;
    camera.farDistance = parameters.cameraFar;
    camera.clipPlaneDistance = parameters.cameraNear;
    // Keeps the value between 0 and the far distance: 150 with a far distance of 100 gives 100,
    // and a negative input gives 0.
    camera.shadowDistance = std::max(0.0f, std::min(shadowDistance, parameters.cameraFar));
    camera.eyeCount = stereo ? 2 : 1;
    // Without stereo both slots get the same matrix, so the second one is filled even when
    // eyeCount is 1.
    camera.eyeWorldToClip[0] = stereo ? parameters.stereoWorldToClip[0] : parameters.worldToClip;
    camera.eyeWorldToClip[1] = stereo ? parameters.stereoWorldToClip[1] : parameters.worldToClip;
    return camera;
}

// Builds in order of dependency: the node queue, the culled lights, then the per-node lists that
// need both. An early return pushes no state, which EndCameraLightingFrame detects by comparing
// the cull results.
void BeginCameraLightingFrame(CullResults& results)
{
    if (!results.m_IsValid || !results.m_NeedsLighting || results.m_ReplacementShader != nullptr)
        return;
    CullResultsSharedData* shared = results.BuildRenderNodeQueue();
    if (shared == nullptr)
        return;
    CameraLightingState* state = EngineNew<CameraLightingState>(kMemRenderer);
    const ForwardShadowQuality quality = GetForwardShadowQuality();
    // Shadows switched off are expressed as a shadow distance of 0.
    const LightCullingCamera camera = MakeLightCullingCamera(
        results.m_SceneCullingParameters, results.m_Stereo, quality.shadowsOn ? quality.shadowDistance : 0.0f);
    {
        LightCullingPass pass;
        pass.Schedule(camera, state->lights);
        // The lights are read by the list computation below, so culling has to be finished first.
        pass.Wait();
    }
    // Waited for before the frame is published, because the hooks read the lists without waiting
    // on any fence.
    WaitForJobFence(
        ComputePerObjectLightLists(results.m_RenderingPath, shared->m_NodeQueue, state->lights, state->lists));
    state->frame.results = &results;
    state->frame.queue = &shared->m_NodeQueue;
    state->frame.lights = &state->lights;
    state->frame.lists = &state->lists;
    // Published only after all four pointers are set, so no reader can meet a half-filled frame.
    state->previous = SetForwardLightingFrame(&state->frame);
    Frames().push_back(state);
}

void EndCameraLightingFrame(CullResults& results)
{
    dynamic_array<CameraLightingState*>& frames = Frames();
    // Only the innermost frame can be ended, and only by its own camera. If A begins and a nested
    // camera B gets no frame, ending B finds A's results on top and leaves them alone.
    if (frames.empty() || frames.back()->frame.results != &results)
        return;
    CameraLightingState* state = frames.back();
    frames.pop_back();
    // The previous frame goes back before the state is deleted; otherwise the current pointer
    // would refer to freed memory.
    SetForwardLightingFrame(state->previous);
    EngineDelete(state, kMemRenderer);
}

void RegisterCameraLightingStep()
{
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    // Tested first so that repeated calls add nothing. With BeginHook registered twice, one camera
    // would push two frames while a single EndHook popped only one.
    if (!hooks.beforeRenderLoops.IsRegistered(&BeginHook))
        hooks.beforeRenderLoops.Register(&BeginHook);
    if (!hooks.beforeRenderLoops.IsRegistered(&AmbientHook))
        hooks.beforeRenderLoops.Register(&AmbientHook);
    if (!hooks.afterRenderLoops.IsRegistered(&EndHook))
        hooks.afterRenderLoops.Register(&EndHook);
}

void UnregisterCameraLightingStep()
{
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.beforeRenderLoops.Unregister(&BeginHook);
    hooks.beforeRenderLoops.Unregister(&AmbientHook);
    hooks.afterRenderLoops.Unregister(&EndHook);
}
