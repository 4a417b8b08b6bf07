#pragma once
// OrvixEngine.Experimental.Rendering: the managed side of a render pipeline written in scripts. The
// engine calls RenderPipelineManager.DoRenderLoop_Internal with the graphics settings' pipeline
// asset, the cameras and its render loop; the manager keeps one pipeline made by the current asset
// (made again once it reports itself disposed) and a new asset first destroys the old one's
// pipelines.
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"

namespace OrvixEngine::Experimental::Rendering
{
// The engine's render loop handle, passed by value.
struct RenderLoopContext
{
    void* m_Ptr;

    static KestromClass* ManagedClass();
    void Construct(void* loop) { m_Ptr = loop; }
};
static_assert(sizeof(RenderLoopContext) == sizeof(void*), "one native handle");

// The two interfaces: calls go to the implementing class's methods.
struct IPipeline : KestromObject
{
    static KestromClass* ManagedClass();

    bool IsDisposed();
    void Render(RenderLoopContext context, ManagedArray<Camera*>* cameras);
};

struct IPipelineAsset : KestromObject
{
    static KestromClass* ManagedClass();

    void DestroyCreatedPipelines();
    IPipeline* CreatePipeline();
};

struct RenderPipelineManager : KestromObject
{
    static KestromClass* ManagedClass();

    static IPipeline* GetCurrentPipeline();
    static void DoRenderLoop_Internal(IPipelineAsset* asset, ManagedArray<Camera*>* cameras, void* loop);
    static void CleanupRenderPipeline();

private:
    static void SetCurrentPipeline(IPipeline* pipeline);
    static void EnsurePipeline(IPipelineAsset* asset);
};
} // namespace OrvixEngine::Experimental::Rendering
