#pragma once
// LayoutRebuildQueue: one pooled rebuild entry per layout root. Marking a rect transform walks up
// to the topmost enabled layout container above it and queues that root once with the canvas
// rebuild registry, whose layout stage runs four passes over the root's subtree: horizontal sizes
// (bottom-up), horizontal placement (top-down), vertical sizes, vertical placement.
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace OrvixEngine::UI
{
struct LayoutRebuildQueue : KestromObject
{
    RectTransform* m_Root;

    static KestromClass* ManagedClass();

    void Initialise(RectTransform* root) { m_Root = root; }
    void Clear() { m_Root = nullptr; }
    // Two entries are the same element only for the same root: an entry compared by the root's hash
    // code alone would let two roots of one hash lose a rebuild.
    bool Equals(KestromObject* other);

    void RebuildForStage(CanvasUpdateStage stage);
    Transform* ElementTransform() { return m_Root; }
    void OnLayoutRebuilt();
    void OnGraphicRebuilt() {}
    bool IsDestroyed() { return !Object::op_Implicit(m_Root); }
    KestromString* ToString();

    static void ReapplyDriven(RectTransform* driven) { MarkForRebuild(driven); }
    static void ForceRebuildImmediate(RectTransform* root);
    // Null, destroyed or without a game object: nothing.
    static void MarkForRebuild(RectTransform* rect);
    // Forgets the pool and the queued roots and leaves the driven-properties event.
    static void ResetStatics();

private:
    static void MarkRootForRebuild(RectTransform* root);
};
} // namespace OrvixEngine::UI
