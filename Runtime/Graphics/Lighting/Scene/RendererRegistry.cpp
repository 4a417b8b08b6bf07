// The renderer registry: immediate and deferred changes, visibility notices, and its lifetime.
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

#include <algorithm>

RendererRegistry::RendererRegistry()
    : m_PendingAdditions(kMemDynamicArray), m_PendingRemovals(kMemDynamicArray), m_Nodes(kMemDynamicArray),
      m_Bounds(kMemDynamicArray), m_States(kMemDynamicArray), m_StaticCount(0), m_LockCount(0), m_RebuildNeeded(false)
{
}

RendererRegistry::~RendererRegistry() = default;

int32_t RendererRegistry::AddRenderer(ISceneRenderer* renderer, int32_t layer)
{
    const int32_t handle = int32_t(m_Nodes.size());
    m_Nodes.push_back(SceneNode(renderer, layer));
    m_Bounds.push_back(AABB(Vector3f::zero, Vector3f::zero));
    m_States.push_back(0);
    return handle;
}

int32_t RendererRegistry::AddRendererDeferred(ISceneRenderer* renderer)
{
    if (!IsLocked())
        return AddRenderer(renderer, renderer->GetLayer());

    PendingAddition* entry = nullptr;
    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.m_Renderer == renderer)
        {
            entry = &pending;
            break;
        }
    }
    if (entry == nullptr)
    {
        m_PendingAdditions.push_back(PendingAddition{renderer, true});
        entry = &m_PendingAdditions.back();
    }
    entry->m_ReAdd = true;
    // A renderer whose old node still waits for removal is added after the removals, so that the
    // removal cannot move its new node.
    for (int32_t handle : m_PendingRemovals)
    {
        if (size_t(handle) < m_Nodes.size() && m_Nodes[handle].m_Renderer == renderer)
        {
            entry->m_ReAdd = false;
            break;
        }
    }
    return -1;
}

void RendererRegistry::CancelPending(ISceneRenderer* renderer)
{
    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.m_Renderer == renderer)
            pending.m_Renderer = nullptr;
    }
}

ISceneRenderer* RendererRegistry::RemoveRenderer(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_Nodes[handle];
    ISceneRenderer* renderer = node.m_Renderer;
    if (!IsLocked())
    {
        RemoveNow(handle);
        return renderer;
    }

    for (PendingAddition& pending : m_PendingAdditions)
    {
        if (pending.m_Renderer != nullptr && pending.m_Renderer->GetSceneHandle() == handle)
            pending.m_Renderer = nullptr;
    }
    node.m_Flags |= kSceneNodePendingRemoval;
    if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
        m_PendingRemovals.push_back(handle);
    return renderer;
}

void RendererRegistry::RemoveNow(int32_t handle)
{
    if (size_t(handle) < m_StaticCount)
    {
        // Static nodes keep their place: occlusion results address them by position.
        m_States[handle] = 0;
        m_Nodes[handle].m_Renderer = nullptr;
        return;
    }
    const size_t last = m_Nodes.size() - 1;
    // An immediate removal between an unlock and the flush must not leave the handles still waiting
    // pointing at other nodes: the removed one no longer waits, and the moved one waits at its new place.
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
    {
        if (m_PendingRemovals[i] == handle)
            m_PendingRemovals.erase(m_PendingRemovals.begin() + i);
        else if (size_t(m_PendingRemovals[i]) == last)
            m_PendingRemovals[i] = handle;
    }
    if (size_t(handle) != last)
        MoveNode(last, size_t(handle));
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_States.pop_back();
}

void RendererRegistry::MoveNode(size_t from, size_t to)
{
    m_Nodes[to] = m_Nodes[from];
    m_Bounds[to] = m_Bounds[from];
    m_States[to] = m_States[from];
    if (ISceneRenderer* moved = m_Nodes[to].m_Renderer)
        moved->SetSceneHandle(int32_t(to));
}

void RendererRegistry::Lock(bool on)
{
    m_LockCount += on ? 1 : -1;
}

void RendererRegistry::MarkVisible(const int32_t* staticIndices, int32_t staticCount, const int32_t* dynamicIndices,
                                   int32_t dynamicCount)
{
    const MarkedLists marked = m_MarkedLists;
    m_MarkedLists = MarkedLists();
    if (marked.m_FirstSeenCount == 0 && marked.m_StaticIndices == staticIndices &&
        marked.m_StaticCount == staticCount && marked.m_DynamicIndices == dynamicIndices &&
        marked.m_DynamicCount == dynamicCount)
        return;

    // Every camera of the frame marks; only the first sight of a node this frame is news. Only the
    // nodes marked here can be news: every other node that is visible was told so by an earlier call.
    // Nodes a job marked for this call are still news: a node is visible and not yet told only between
    // its first marking of the frame and its notice.
    dynamic_array<int32_t> firstSeen(kMemTempAlloc);
    const auto mark = [&](size_t index)
    {
        m_States[index] |= kSceneNodeVisible;
        if (m_States[index] == kSceneNodeVisible)
            firstSeen.push_back(int32_t(index));
    };
    const size_t nodeCount = m_Nodes.size();
    for (int32_t i = 0; i < staticCount; ++i)
    {
        if (size_t(staticIndices[i]) < m_StaticCount)
            mark(size_t(staticIndices[i]));
    }
    for (int32_t i = 0; i < dynamicCount; ++i)
    {
        const size_t index = m_StaticCount + size_t(dynamicIndices[i]);
        if (dynamicIndices[i] >= 0 && index < nodeCount)
            mark(index);
    }
    // The notices go out in node order. Culling lists each part's nodes in order and the static
    // nodes come first, so the sort is needed only for lists given in another order.
    if (!std::is_sorted(firstSeen.begin(), firstSeen.end()))
        std::sort(firstSeen.begin(), firstSeen.end());

    Lock(true);
    for (int32_t index : firstSeen)
    {
        // A node listed twice is told once.
        if (m_States[index] != kSceneNodeVisible)
            continue;
        m_States[index] |= kSceneNodeVisibleNotified;
        if (ISceneRenderer* renderer = m_Nodes[index].m_Renderer)
            renderer->RendererBecameVisible();
    }
    Lock(false);
}

int32_t RendererRegistry::MarkVisibleFromJob(const int32_t* indices, int32_t count, bool dynamicIndices)
{
    // The same bounds as MarkVisible's, the dynamic part's counted from its own start.
    const size_t first = dynamicIndices ? m_StaticCount : 0;
    const size_t limit = dynamicIndices ? m_Nodes.size() - m_StaticCount : m_StaticCount;
    uint8_t* states = m_States.data() + first;
    int32_t firstSeen = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const size_t index = size_t(uint32_t(indices[i]));
        if (index >= limit)
            continue;
        // Written only when it changes: a node seen by an earlier camera of the frame leaves its line
        // shared, wherever the job that marked it before ran.
        const uint8_t state = states[index];
        if ((state & kSceneNodeVisible) != 0)
            continue;
        states[index] = uint8_t(state | kSceneNodeVisible);
        firstSeen += state == 0 ? 1 : 0;
    }
    return firstSeen;
}

void RendererRegistry::ExpectMarkedLists(const int32_t* staticIndices, int32_t staticCount,
                                         const int32_t* dynamicIndices, int32_t dynamicCount, int32_t firstSeenCount)
{
    m_MarkedLists = MarkedLists{staticIndices, staticCount, dynamicIndices, dynamicCount, firstSeenCount};
}

void RendererRegistry::EndFrame()
{
    Lock(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_States[i] == kSceneNodeVisibleLastFrame)
        {
            if (ISceneRenderer* renderer = m_Nodes[i].m_Renderer)
                renderer->RendererBecameInvisible();
        }
        m_States[i] = uint8_t((m_States[i] & kSceneNodeVisible) << 1);
    }
    Lock(false);
    FlushPending();
}

void RendererRegistry::AddPendingRenderers(const dynamic_array<PendingAddition>& additions, bool reAdd)
{
    for (const PendingAddition& pending : additions)
    {
        if (pending.m_Renderer != nullptr && pending.m_ReAdd == reAdd)
            pending.m_Renderer->AddToRendererRegistry();
    }
}

void RendererRegistry::FlushPending()
{
    // Locked, every request would only be deferred again.
    if (IsLocked())
        return;

    // Taken out first: the renderers' add operations may ask for more changes, which now apply at once.
    dynamic_array<PendingAddition> additions(kMemDynamicArray);
    additions.swap(m_PendingAdditions);
    dynamic_array<int32_t> removals(kMemDynamicArray);
    removals.swap(m_PendingRemovals);

    AddPendingRenderers(additions, true);
    // Highest handle first: a removal moves the last node, which then is never one still waiting.
    std::sort(removals.begin(), removals.end());
    for (size_t i = removals.size(); i-- > 0;)
    {
        if (size_t(removals[i]) < m_Nodes.size())
            RemoveNow(removals[i]);
    }
    AddPendingRenderers(additions, false);
}

void RendererRegistry::PrepareForCulling()
{
    FlushPending();
    if (m_RebuildNeeded)
    {
        m_RebuildNeeded = false;
        RebuildStaticSplit();
    }
}

void RendererRegistry::RebuildStaticSplit()
{
    // Without occlusion data nothing is static: the rebuild drops the nodes that lost their
    // renderer and leaves every node dynamic.
    m_StaticCount = 0;
    for (size_t i = m_Nodes.size(); i-- > 0;)
    {
        m_Nodes[i].m_StaticIndex = -1;
        if (m_Nodes[i].m_Renderer == nullptr)
            RemoveNow(int32_t(i));
    }
}

void RendererRegistry::ClearIntermediateRenderers()
{
    m_IntermediateRenderers.Resize(0);
}

void RendererRegistry::ForEachNodeWithKey(uint32_t key, void* argument)
{
    // Locked so that a renderer changing the registry from the call cannot move nodes under the walk.
    Lock(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        ISceneRenderer* renderer = m_Nodes[i].m_Renderer;
        if (renderer != nullptr && renderer->GetSceneKey() == key)
            renderer->OnSceneKeyMatch(argument);
    }
    Lock(false);
}

static RendererRegistry* s_RendererRegistry = nullptr;

RendererRegistry* GetRendererRegistry()
{
    return s_RendererRegistry;
}

static void MarkVisibleOnRegistry(const int32_t* staticIndices, int32_t staticCount, const int32_t* dynamicIndices,
                                  int32_t dynamicCount)
{
    if (s_RendererRegistry != nullptr)
        s_RendererRegistry->MarkVisible(staticIndices, staticCount, dynamicIndices, dynamicCount);
}

void CreateRendererRegistry()
{
    if (s_RendererRegistry != nullptr)
        return;
    s_RendererRegistry = EngineNew<RendererRegistry>(kMemRenderer);
    GetGlobalCallbackRegistry().visibleLists.Register(&MarkVisibleOnRegistry);
}

void DestroyRendererRegistry()
{
    if (s_RendererRegistry == nullptr)
        return;
    GetGlobalCallbackRegistry().visibleLists.Unregister(&MarkVisibleOnRegistry);
    EngineDelete(s_RendererRegistry, kMemRenderer);
    s_RendererRegistry = nullptr;
}

namespace
{
void CreateRendererRegistryHook(void*)
{
    CreateRendererRegistry();
}
void DestroyRendererRegistryHook(void*)
{
    DestroyRendererRegistry();
}

RegisterRuntimeInitializeAndCleanup s_RendererRegistryHooks(&CreateRendererRegistryHook, &DestroyRendererRegistryHook,
                                                            0);
} // namespace
