// The per-type transform tracking of renderers and its once-a-frame pass.
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

namespace
{
// Lets each renderer type register one update callback and sends it the transforms that changed.
// Registration gives a type a system in the transform change dispatch, or lets it share one with
// the same callbacks; StartTracking then marks the renderer's transform as interested in that
// system. Changed bits gather in the hierarchies until UpdateAll has the dispatch hand them to the
// callbacks. This pointer is set by Create and cleared by Destroy, and both frame steps and
// RegisterRendererNodeCallbacks do nothing while it is null.
RendererUpdateManager* s_UpdateManager = nullptr;

// Change kinds 0-3: position, rotation, scale and the renderer's own marks.
constexpr uint32_t kRendererTransformKinds =
    kTransformChangePositionBit | kTransformChangeRotationBit | kTransformChangeScaleBit | kTransformChangeRendererBit;

// Carries one type's callback and context through the dispatch's untyped user data. It lives on
// UpdateAll's stack, so the dispatch must have finished with it when ProcessChangedTransforms
// returns.
struct UpdatePass
{
    RendererTransformUpdate* update;
    RendererUpdateContext* context;
};

void RunUpdatePass(void* userData, uint32_t jobIndex, const TransformElement* records, const uint64_t* masks,
                   uint32_t count)
{
    (void)jobIndex;
    const UpdatePass& pass = *static_cast<const UpdatePass*>(userData);
    pass.update(pass.context, records, masks, count);
}

// The renderer's transform with its hierarchy built; null without a game object or transform.
Transform* TrackedTransformOf(const Renderer& renderer)
{
    // The renderer is const, yet this call may build its transform's hierarchy. Callers that only
    // want to look use GetTransformPtr instead.
    Transform* transform = renderer.GetTransformPtr();
    if (transform != nullptr)
        transform->EnsureHierarchy();
    return transform;
}

// Sets changed bits only for systems this element is interested in: a mask of 0b0110 on an element
// interested in 0b0100 sets just 0b0100. The hierarchy must already exist, as it is dereferenced
// without a test.
void OrIntoChanged(Transform& transform, uint64_t interestMask, TransformChangeDispatch& dispatch)
{
    TransformHierarchy& hierarchy = *transform.GetHierarchy();
    const uint32_t index = transform.GetElementIndex();
    const uint64_t bits = interestMask & hierarchy.m_InterestedSystems[index];
    hierarchy.m_ChangedSystems[index] |= bits;
    // The combined mask gathers the bits of the hierarchy's elements, so it has to grow along with
    // the element's own mask.
    hierarchy.m_CombinedChanged |= bits;
    dispatch.QueueHierarchy(hierarchy);
}

void RunFrameHooksStep(RendererRegistry& registry)
{
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->RunFrameHooks(registry);
}

void UpdateRenderersStep(RendererRegistry& registry)
{
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->UpdateAll(registry);
}

void CreateManager(void*)
{
    RendererUpdateManager::Create();
}

void DestroyManager(void*)
{
    RendererUpdateManager::Destroy();
}

RegisterRuntimeInitializeAndCleanup s_RendererUpdateManagerStatics(&CreateManager, &DestroyManager, 0);
} // namespace

RendererUpdateManager::RendererUpdateManager() : m_InterestMask(0), m_ProcessedFrameCounter(0), m_FrameCounter(0)
{
    for (Entry& entry : m_Entries)
        entry = Entry{nullptr, -1, nullptr, nullptr, nullptr, nullptr, 0};
}

void RendererUpdateManager::Create()
{
    // A second Create keeps the existing manager and its registrations.
    if (s_UpdateManager != nullptr)
        return;
    s_UpdateManager = EngineNew<RendererUpdateManager>(kMemRenderer);
    RendererFrameRefreshSteps& steps = GetRendererFrameRefreshSteps();
    steps.runRendererFrameHooks = &RunFrameHooksStep;
    steps.updateRenderers = &UpdateRenderersStep;
}

void RendererUpdateManager::Destroy()
{
    if (s_UpdateManager == nullptr)
        return;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        // Only owners unregister. A sharer holds a copy of the same system number, and going
        // through it too would unregister that system twice.
        for (Entry& entry : s_UpdateManager->m_Entries)
            if (entry.owner != 0 && entry.system >= 0)
                dispatch->UnregisterSystem(&entry.system);
    }
    RendererFrameRefreshSteps& steps = GetRendererFrameRefreshSteps();
    // Cleared only if it is still this file's function, so a step that someone else installed
    // survives.
    if (steps.runRendererFrameHooks == &RunFrameHooksStep)
        steps.runRendererFrameHooks = nullptr;
    if (steps.updateRenderers == &UpdateRenderersStep)
        steps.updateRenderers = nullptr;
    EngineDelete(s_UpdateManager, kMemRenderer);
    s_UpdateManager = nullptr;
}

RendererUpdateManager* RendererUpdateManager::Get()
{
    return s_UpdateManager;
}

// Ends in one of three ways: the type keeps its entry, shares another type's system, or registers
// a new one. If type 3 owns system 5 and type 4 brings the same callbacks, type 4 gets system 5
// with owner 0, and a single pass over system 5 serves both.
void RendererUpdateManager::RegisterCallbacks(uint32_t rendererType, RendererTransformUpdate* update,
                                              RendererCreateUpdateContext* create,
                                              RendererCreateUpdateContextForOne* createForOne,
                                              RendererDestroyUpdateContext* destroy)
{
    if (rendererType >= kEntryCount)
    {
        ErrorString("Renderer type out of range for transform tracking");
        return;
    }
    Entry& target = m_Entries[rendererType];
    // A type that registers the same callbacks again keeps what it has: matching its own entry would
    // make it a sharer of itself, and with no owner left its renderers would never update again.
    if (target.system >= 0 && target.update == update && target.create == create && target.destroy == destroy)
    {
        target.createForOne = createForOne;
        return;
    }
    for (uint32_t i = 0; i < kEntryCount; ++i)
    {
        const Entry& other = m_Entries[i];
        // Matching owners only means a sharer always copies its system from the entry that
        // registered it.
        if (i == rendererType || other.owner == 0 || other.system < 0)
            continue;
        // createForOne is left out of the comparison: it is used only by UpdateRendererNow, which
        // reads it from the renderer's own entry, so sharers may differ in it.
        if (other.update == update && other.create == create && other.destroy == destroy)
        {
            // The frame hook is set separately through SetFrameHook, so it is carried over here.
            target = Entry{target.frameHook, other.system, create, createForOne, destroy, update, 0};
            return;
        }
    }
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
    {
        ErrorString("Renderer transform tracking needs the transform change dispatch");
        return;
    }
    target = Entry{
        target.frameHook, dispatch->RegisterSystem(kRendererTransformKinds), create, createForOne, destroy, update, 1};
    // Fetched again after each new system, because MarkRendererDirty and StartTracking can only
    // set bits that are in this mask.
    m_InterestMask = dispatch->GetInterestMask(kTransformChangeRendererBit);
}

void RendererUpdateManager::SetFrameHook(uint32_t rendererType, RendererFrameHook* hook)
{
    if (rendererType < kEntryCount)
        m_Entries[rendererType].frameHook = hook;
}

void RendererUpdateManager::RunFrameHooks(RendererRegistry& registry)
{
    // Hooks run for sharing and untracked types too; neither owner nor system is looked at.
    for (const Entry& entry : m_Entries)
        if (entry.frameHook != nullptr)
            entry.frameHook(registry, m_FrameCounter);
}

// Works in three rounds: create every context, run every pass, destroy every context. The catch-up
// of previous matrices follows, even when there is no dispatch.
void RendererUpdateManager::UpdateAll(RendererRegistry& registry)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch != nullptr)
    {
        RendererUpdateContext* contexts[kEntryCount] = {};
        for (uint32_t i = 0; i < kEntryCount; ++i)
        {
            const Entry& entry = m_Entries[i];
            // Sharers are skipped because the owner's pass already covers their renderers; a
            // second pass would be over the same system.
            if (entry.owner == 0 || entry.system < 0 || entry.create == nullptr)
                continue;
            contexts[i] = entry.create(registry, kMemTempAlloc);
            // Replaces the -1 that CreateRendererUpdateContext leaves in the counter.
            if (contexts[i] != nullptr)
                contexts[i]->frameCounter = m_FrameCounter;
        }
        for (uint32_t i = 0; i < kEntryCount; ++i)
        {
            if (contexts[i] == nullptr)
                continue;
            UpdatePass pass{m_Entries[i].update, contexts[i]};
            // The 64-bit one matters: system 40 needs bit 40, which a 32-bit shift cannot reach.
            dispatch->ProcessChangedTransforms(1ull << m_Entries[i].system, &RunUpdatePass, &pass);
        }
        for (uint32_t i = 0; i < kEntryCount; ++i)
            if (contexts[i] != nullptr && m_Entries[i].destroy != nullptr)
                m_Entries[i].destroy(contexts[i], kMemTempAlloc);
    }
    // Runs once per advance of the counter. With 4 processed and the counter at 5, renderers last
    // updated in frame 4 are caught up and 5 is recorded; later calls skip this until the counter
    // moves again. It comes after the passes so that a renderer whose update recorded the new
    // frame no longer matches.
    if (m_ProcessedFrameCounter < m_FrameCounter)
    {
        CatchUpPreviousMatrices(registry, m_ProcessedFrameCounter);
        m_ProcessedFrameCounter = m_FrameCounter;
    }
}

void RendererUpdateManager::CatchUpPreviousMatrices(RendererRegistry& registry, int32_t frame)
{
    SceneNode* nodes = registry.GetNodes();
    for (size_t i = 0; i < registry.GetNodeCount(); ++i)
    {
        // The type range is tested before the cast below, which is unchecked and valid only for
        // component renderers.
        ISceneRenderer* sceneRenderer = nodes[i].m_Renderer;
        // Every registry renderer of a component type is a BaseRenderer.
        if (sceneRenderer == nullptr || sceneRenderer->GetRendererType() == 0 ||
            sceneRenderer->GetRendererType() > kLastComponentRendererType)
            continue;
        BaseRenderer* renderer = static_cast<BaseRenderer*>(sceneRenderer);
        if (renderer->GetLastTransformUpdateFrame() == frame)
            renderer->StorePreviousWorldMatrix();
    }
}

// True only when the type is tracked, the transform is interested in its system and its changed
// bit is clear. False therefore also covers renderers about which nothing can be said.
bool RendererUpdateManager::IsRendererUpToDate(const Renderer& renderer) const
{
    const Entry& entry = m_Entries[renderer.GetRendererType() % kEntryCount];
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    Transform* transform = renderer.GetTransformPtr();
    if (entry.system < 0 || dispatch == nullptr || transform == nullptr || transform->GetHierarchy() == nullptr)
        return false;
    const TransformHierarchy& hierarchy = *transform->GetHierarchy();
    const uint32_t index = transform->GetElementIndex();
    // Without interest the changed bit is never set by OrIntoChanged, so a clear bit would prove
    // nothing.
    if (!dispatch->IsSystemInterested(hierarchy, index, entry.system))
        return false;
    return ((hierarchy.m_ChangedSystems[index] >> entry.system) & 1u) == 0;
}

// Runs the type's ordinary update callback on the calling thread for a run of one transform.
// Nothing here clears the changed bit, so the renderer can still be part of the next UpdateAll.
void RendererUpdateManager::UpdateRendererNow(Renderer& renderer)
{
    if (IsRendererUpToDate(renderer))
        return;
    const Entry& entry = m_Entries[renderer.GetRendererType() % kEntryCount];
    RendererRegistry* registry = GetRendererRegistry();
    Transform* transform = TrackedTransformOf(renderer);
    if (entry.system < 0 || entry.createForOne == nullptr || entry.update == nullptr || registry == nullptr ||
        transform == nullptr)
        return;
    RendererUpdateContext* context = entry.createForOne(*registry, renderer, kMemTempAlloc);
    if (context == nullptr)
        return;
    context->frameCounter = m_FrameCounter;
    // Out of the scene the bounds write at handle -1 lands in the first record.
    AABB scratch[2];
    // Handle -1 from scratch + 1 is scratch[0]; from the registry's array it would fall before the
    // first bounds.
    if (!renderer.IsInScene())
        context->bounds = scratch + 1;
    const TransformElement element{transform->GetHierarchy(), int32_t(transform->GetElementIndex())};
    const uint64_t mask = 1ull << entry.system;
    entry.update(context, &element, &mask, 1);
    if (entry.destroy != nullptr)
        entry.destroy(context, kMemTempAlloc);
}

// Needs no entry lookup: the mask is narrowed to the systems the transform is interested in, so a
// renderer that never started tracking gets no bit.
void RendererUpdateManager::MarkRendererDirty(Renderer& renderer)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    Transform* transform = TrackedTransformOf(renderer);
    if (dispatch != nullptr && transform != nullptr)
        OrIntoChanged(*transform, m_InterestMask, *dispatch);
}

void RendererUpdateManager::StartTracking(Renderer& renderer)
{
    const Entry& entry = m_Entries[renderer.GetRendererType() % kEntryCount];
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (entry.system < 0 || dispatch == nullptr)
        return;
    Transform* transform = TrackedTransformOf(renderer);
    if (transform == nullptr)
        return;
    // Interest must be set before marking, since OrIntoChanged drops bits of systems the element
    // is not interested in.
    dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(), entry.system, true);
    OrIntoChanged(*transform, m_InterestMask, *dispatch);
}

void RendererUpdateManager::StopTracking(Renderer& renderer)
{
    const Entry& entry = m_Entries[renderer.GetRendererType() % kEntryCount];
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (entry.system < 0 || dispatch == nullptr)
        return;
    // Does not build a hierarchy: without one there is no interest to clear.
    Transform* transform = renderer.GetTransformPtr();
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(), entry.system, false);
}

void RegisterRendererNodeCallbacks(uint32_t rendererType, RendererTransformUpdate* update,
                                   RendererCreateUpdateContext* create, RendererCreateUpdateContextForOne* createForOne,
                                   RendererDestroyUpdateContext* destroy)
{
    // Registrations made before Create are dropped silently, so the manager has to exist first.
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->RegisterCallbacks(rendererType, update, create, createForOne, destroy);
}

RendererUpdateContext* CreateRendererUpdateContext(RendererRegistry& registry, MemoryLabel label)
{
    RendererUpdateContext* context = EngineNew<RendererUpdateContext>(label);
    // Borrowed from the registry; the context does not own the array.
    context->bounds = registry.GetBounds();
    context->frameCounter = -1;
    return context;
}

RendererUpdateContext* CreateRendererUpdateContextForOne(RendererRegistry& registry, Renderer& renderer,
                                                         MemoryLabel label)
{
    (void)renderer;
    return CreateRendererUpdateContext(registry, label);
}

// Frees the context alone, never its bounds, which belong to the registry or to
// UpdateRendererNow's stack. The label must be the one it was created with.
void DestroyRendererUpdateContext(RendererUpdateContext* context, MemoryLabel label)
{
    EngineDelete(context, label);
}
