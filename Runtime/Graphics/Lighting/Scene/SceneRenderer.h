// What the renderer registry and the culling and extraction code need of a renderer; the renderer
// classes of the camera layer implement it (BaseRenderer derives from it).
#pragma once

#include <cstdint>

class RenderNodeQueue;

class ISceneRenderer
{
public:
    virtual ~ISceneRenderer() = default;

    // Called with the registry locked: a renderer may add or remove renderers meanwhile, which the
    // registry defers to its next flush.
    virtual void RendererBecameVisible() = 0;
    virtual void RendererBecameInvisible() = 0;

    // Adds the renderer to the registry (with its layer), keeps the new handle and returns it.
    virtual int32_t AddToRendererRegistry() = 0;
    // The handle changes when the registry moves the node; -1 means the renderer has no node.
    virtual int32_t GetSceneHandle() const = 0;
    virtual void SetSceneHandle(int32_t handle) = 0;

    virtual int32_t GetLayer() const = 0;
    // The renderer type selects the render-node preparation entry (only the low six bits count).
    virtual uint32_t GetRendererType() const = 0;
    // The 32-bit key the registry's key walks match against.
    virtual uint32_t GetSceneKey() const = 0;
    // What a key walk does with a matching renderer.
    virtual void OnSceneKeyMatch(void* argument) = 0;

    // Main thread, with the registry locked for scripts: a camera that sees the renderer is about to
    // render it (only for renderers whose node asks for it).
    virtual void WillRenderObject() {}

    // Main thread, during render-node extraction: appends the renderer's node to the queue (with
    // the LOD fade it is drawn with) and returns its index; -1 when it makes no node, which is what
    // a renderer that cannot flatten itself answers.
    virtual int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
    {
        (void)queue;
        (void)lodFade;
        return -1;
    }
};
