// Keeps renderers' transform info current: each renderer type registers an update callback that runs
// once a frame, as transform-change jobs, over the renderers whose transforms changed; types with
// the same callbacks share one transform-change system.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

class Renderer;
class RendererRegistry;

// What an update callback writes into: the registry's bounds (one per node, by scene handle) and the
// frame the motion-vector history is kept against.
struct RendererUpdateContext
{
    AABB* bounds;
    int32_t frameCounter;
};

typedef void RendererFrameHook(RendererRegistry& registry, int32_t frameCounter);
typedef RendererUpdateContext* RendererCreateUpdateContext(RendererRegistry& registry, MemoryLabel label);
typedef RendererUpdateContext* RendererCreateUpdateContextForOne(RendererRegistry& registry, Renderer& renderer,
                                                                 MemoryLabel label);
typedef void RendererDestroyUpdateContext(RendererUpdateContext* context, MemoryLabel label);
// Runs on job workers: computes the world matrix of each transform's renderer and stores it with the
// bounds and transform type (see Renderer::StoreTransformInfo).
typedef void RendererTransformUpdate(RendererUpdateContext* context, const TransformElement* transforms,
                                     const uint64_t* systemMasks, uint32_t count);

class RendererUpdateManager
{
public:
    enum
    {
        kEntryCount = 12,
    };
    struct Entry
    {
        RendererFrameHook* frameHook;
        // -1: the type is not tracked.
        int32_t system;
        RendererCreateUpdateContext* create;
        RendererCreateUpdateContextForOne* createForOne;
        RendererDestroyUpdateContext* destroy;
        RendererTransformUpdate* update;
        // 1 when this entry registered its system, 0 when it shares another entry's.
        uint8_t owner;
    };

    // Every entry untracked, counters 0.
    RendererUpdateManager();

    // The runtime-initialise and clean-up pair; tests call them around their fixtures.
    static void Create();
    static void Destroy();
    // Null outside that window.
    static RendererUpdateManager* Get();

    // A type outside the table is reported and ignored.
    void RegisterCallbacks(uint32_t rendererType, RendererTransformUpdate* update, RendererCreateUpdateContext* create,
                           RendererCreateUpdateContextForOne* createForOne, RendererDestroyUpdateContext* destroy);
    void SetFrameHook(uint32_t rendererType, RendererFrameHook* hook);
    const Entry& GetEntry(uint32_t rendererType) const { return m_Entries[rendererType % kEntryCount]; }

    void RunFrameHooks(RendererRegistry& registry);
    // Every tracked type's changed renderers through its callback; then, after a motion-vector frame,
    // renderers that did not move since stop producing motion.
    void UpdateAll(RendererRegistry& registry);
    void UpdateRendererNow(Renderer& renderer);
    bool IsRendererUpToDate(const Renderer& renderer) const;
    void MarkRendererDirty(Renderer& renderer);
    // Scene entry and exit of a renderer: its transform joins or leaves its type's system; on entry
    // it is marked changed so that the next pass updates it even if it never moves.
    void StartTracking(Renderer& renderer);
    void StopTracking(Renderer& renderer);

    int32_t GetFrameCounter() const { return m_FrameCounter; }
    int32_t GetProcessedFrameCounter() const { return m_ProcessedFrameCounter; }
    // Once for every frame in which a camera renders motion vectors.
    void AdvanceFrameCounter() { ++m_FrameCounter; }
    uint64_t GetInterestMask() const { return m_InterestMask; }

private:
    void CatchUpPreviousMatrices(RendererRegistry& registry, int32_t frame);

    Entry m_Entries[kEntryCount];
    uint64_t m_InterestMask;
    int32_t m_ProcessedFrameCounter;
    int32_t m_FrameCounter;
};

// What the renderer subclasses call from their class initialisation.
void RegisterRendererNodeCallbacks(uint32_t rendererType, RendererTransformUpdate* update,
                                   RendererCreateUpdateContext* create, RendererCreateUpdateContextForOne* createForOne,
                                   RendererDestroyUpdateContext* destroy);

// The context most types use: the registry's bounds array, nothing else.
RendererUpdateContext* CreateRendererUpdateContext(RendererRegistry& registry, MemoryLabel label);
RendererUpdateContext* CreateRendererUpdateContextForOne(RendererRegistry& registry, Renderer& renderer,
                                                         MemoryLabel label);
void DestroyRendererUpdateContext(RendererUpdateContext* context, MemoryLabel label);
