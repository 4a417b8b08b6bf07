// Cameras' command-buffer lists by instance ID, and the event steps that run them.
#include "Runtime/Graphics/Camera/CameraCommandBuffers.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Lighting/Lights/RenderingCommandBufferList.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"

namespace
{
// Keeps command-buffer lists per camera, keyed by instance ID, and runs them as the scene loop
// reaches its camera events. At runtime start FireStep is put into the loop's step table; from
// then on a camera event goes through it to FireCameraCommandBuffers, which looks up the lists and
// executes them with the global pass context. The registry owns the lists, so a pointer from
// GetCameraCommandBuffers is good until that camera's lists are removed. Light events bypass the
// registry: their lists come from the shared light data, filtered by the masks built here.
struct CameraLists
{
    int32_t cameraInstanceID;
    RenderingCommandBufferList* lists;
};

// Few cameras ever carry buffers: a flat list searched in order.
dynamic_array<CameraLists>& Registry()
{
    static dynamic_array<CameraLists> s_Registry(kMemRenderer);
    return s_Registry;
}

// The result points into the array itself, so use it before anything is added or erased. The lists
// it refers to are allocated separately and do not move.
CameraLists* Find(int32_t cameraInstanceID)
{
    for (CameraLists& entry : Registry())
        if (entry.cameraInstanceID == cameraInstanceID)
            return &entry;
    return nullptr;
}

void FireStep(Camera& camera, int32_t event, RenderNodeQueue& queue)
{
    FireCameraCommandBuffers(camera, event, queue);
}

void InstallAtStart(void*)
{
    InstallCameraCommandBufferSteps();
}

void CleanupAtEnd(void*)
{
    RemoveAllCameraCommandBuffers();
}

RegisterRuntimeInitializeAndCleanup s_CommandBufferSteps(&InstallAtStart, &CleanupAtEnd, 1);

enum : int32_t
{
    kLightTypeSpot = 0,
    kLightTypeDirectional = 1,
    kLightTypePoint = 2,
};
} // namespace

RenderingCommandBufferList* GetCameraCommandBuffers(int32_t cameraInstanceID, bool create)
{
    if (CameraLists* entry = Find(cameraInstanceID))
        return entry->lists;
    if (!create)
        return nullptr;
    RenderingCommandBufferList* lists =
        EngineNew<RenderingCommandBufferList>(kMemRenderer, int(kCameraEventCount), kMemRenderer);
    // Find has just missed, so an ID never gets a second entry; the early return after a removal
    // relies on that.
    Registry().push_back(CameraLists{cameraInstanceID, lists});
    return lists;
}

void RemoveCameraCommandBuffers(int32_t cameraInstanceID)
{
    dynamic_array<CameraLists>& registry = Registry();
    for (size_t i = 0; i < registry.size(); ++i)
    {
        if (registry[i].cameraInstanceID != cameraInstanceID)
            continue;
        // The entry holds the owning pointer, so the lists are deleted before it is erased.
        EngineDelete(registry[i].lists, kMemRenderer);
        registry.erase(registry.begin() + i);
        return;
    }
}

void RemoveAllCameraCommandBuffers()
{
    dynamic_array<CameraLists>& registry = Registry();
    for (CameraLists& entry : registry)
        EngineDelete(entry.lists, kMemRenderer);
    registry.clear_dealloc();
}

void ReleaseCameraCommandBufferFrameResources(int32_t cameraInstanceID)
{
    RenderingCommandBufferList* lists = GetCameraCommandBuffers(cameraInstanceID, false);
    if (lists == nullptr)
        return;
    // Entries for which AsCommandBuffer gives null are skipped.
    for (int event = 0; event < lists->GetEventCount(); ++event)
        for (size_t i = 0; i < lists->GetCount(event); ++i)
            if (RenderingCommandBuffer* buffer = lists->Get(event, i)->AsCommandBuffer())
                buffer->ReleaseFrameResources();
}

void FireCameraCommandBuffers(Camera& camera, int32_t event, RenderNodeQueue& queue)
{
    RenderingCommandBufferList* lists = GetCameraCommandBuffers(camera.GetInstanceID(), false);
    PassContext* context = GetGlobalPassContext();
    if (lists == nullptr || context == nullptr)
        return;
    // The mask -1 has every bit set, so no camera buffer is filtered out by its own mask.
    RenderingCommandBuffer::ExecuteForEvent(*lists, event, -1, *context, queue);
}

void FireLightCommandBuffers(SharedLightData& light, int32_t event, int32_t mask, PassContext& context,
                             RenderNodeQueue& queue)
{
    RenderingCommandBuffer::ExecuteForEvent(light.GetCommandBuffers(), event, mask, context, queue);
}

// Each value is the union of the type's pass masks below: 63 is bits 0 to 5 for six cube faces,
// 960 is 64 + 128 + 256 + 512 for four cascades, and 1024 is the single spot bit. An unknown type
// gives 0, which shares a bit with nothing.
int32_t LightShadowMapEventMask(int lightType)
{
    switch (lightType)
    {
    case kLightTypePoint:
        return 63;
    case kLightTypeDirectional:
        return 960;
    case kLightTypeSpot:
        return 1024;
    default:
        return 0;
    }
}

// Face 2 of a point light gives 1 << 2 = 4, and cascade 3 of a directional light gives 64 << 3 =
// 512. An index out of range gives 0, while a spot light ignores the index.
int32_t LightShadowPassEventMask(int lightType, int faceOrCascade)
{
    switch (lightType)
    {
    case kLightTypePoint:
        return faceOrCascade >= 0 && faceOrCascade < 6 ? 1 << faceOrCascade : 0;
    case kLightTypeDirectional:
        return faceOrCascade >= 0 && faceOrCascade < 4 ? 64 << faceOrCascade : 0;
    case kLightTypeSpot:
        return 1024;
    default:
        return 0;
    }
}

void InstallCameraCommandBufferSteps()
{
    // The table is read, changed in one slot and written back, so steps installed by others
    // survive.
    SceneRenderLoopSteps steps = GetSceneRenderLoopSteps();
    steps.fireCameraEvent = &FireStep;
    SetSceneRenderLoopSteps(steps);
}
