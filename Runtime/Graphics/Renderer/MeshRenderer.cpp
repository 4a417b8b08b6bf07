// The mesh renderer component: its two mesh references and user links, its bounds, its transform
// refresh, its stored form and its class set-up.
#include "Runtime/Graphics/Renderer/MeshRenderer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo MeshRenderer::s_TypeRecord;

namespace
{
constexpr TransferMetaFlags kHiddenField = 0x1;

Mesh* ResolveMesh(const PPtr<Mesh>& reference)
{
    const int32_t id = reference.GetInstanceID();
    return id != 0 ? dynamic_object_cast<Mesh>(Object::IDToPointer(id)) : nullptr;
}

// Moves the link from the old mesh's user list to the new one's.
void Relink(ObjectUserLink& link, Mesh* mesh)
{
    ObjectUserList::RemoveUser(link);
    if (mesh != nullptr)
        mesh->GetUsers().AddUser(link);
}

void OnMeshChangedMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->UpdateLocalBounds();
}

void OnMeshDeletedMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}
} // namespace

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeMesh, label, mode), m_CachedMesh(nullptr), m_CachedAdditionalVertexStreams(nullptr),
      m_MeshUser(this), m_AdditionalVertexStreamsUser(this)
{
}

void MeshRenderer::CleanupBeforeDestroy()
{
    ObjectUserList::RemoveUser(m_MeshUser);
    ObjectUserList::RemoveUser(m_AdditionalVertexStreamsUser);
    m_CachedMesh = nullptr;
    m_CachedAdditionalVertexStreams = nullptr;
    Renderer::CleanupBeforeDestroy();
}

void MeshRenderer::AwakeAfterLoad(int32_t mode)
{
    Renderer::AwakeAfterLoad(mode);
    UpdateCachedMeshes();
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && m_Data.m_StaticBatchSubMeshCount != 0 ? m_CachedMesh->GetInstanceID() : 0;
}

void MeshRenderer::UpdateCachedMeshes()
{
    Mesh* mesh = ResolveMesh(m_Mesh);
    if (mesh != m_CachedMesh)
    {
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        Relink(m_MeshUser, mesh);
    }
    Mesh* additional = ResolveMesh(m_AdditionalVertexStreams);
    if (additional != m_CachedAdditionalVertexStreams)
    {
        m_CachedAdditionalVertexStreams = additional;
        Relink(m_AdditionalVertexStreamsUser, additional);
    }
    UpdateLocalBounds();
}

void MeshRenderer::SetMeshID(int32_t instanceID)
{
    m_Mesh = PPtr<Mesh>(instanceID);
    UpdateCachedMeshes();
}

void MeshRenderer::SetAdditionalVertexStreamsID(int32_t instanceID)
{
    m_AdditionalVertexStreams = PPtr<Mesh>(instanceID);
    UpdateCachedMeshes();
}

void MeshRenderer::UpdateLocalBounds()
{
    AABB bounds(Vector3f::zero, Vector3f::zero);
    if (m_CachedMesh != nullptr)
    {
        const size_t subMeshes = m_CachedMesh->GetSubMeshCount();
        const size_t first = m_Data.m_StaticBatchFirstSubMesh;
        // A stored range may reach past the mesh's sub-meshes: only those that exist count, and a
        // range with none left gives empty bounds.
        const size_t last = std::min<size_t>(first + m_Data.m_StaticBatchSubMeshCount, subMeshes);
        if (m_Data.m_StaticBatchSubMeshCount == 0)
            bounds = m_CachedMesh->GetLocalAABB();
        else if (first < last)
        {
            Vector3f lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::infinity());
            Vector3f hi = -lo;
            for (size_t s = first; s < last; ++s)
            {
                const AABB& part = m_CachedMesh->GetSubMesh(s).localAABB;
                lo = Min(lo, part.GetCenter() - part.GetExtent());
                hi = Max(hi, part.GetCenter() + part.GetExtent());
            }
            bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
        }
    }
    m_Data.m_LocalBounds = bounds;
    UpdateSceneMask();
}

void MeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_CachedAdditionalVertexStreams = nullptr;
    UpdateLocalBounds();
}

void MeshRenderer::UpdateTransforms(RendererUpdateContext* context, const TransformElement* transforms,
                                    const uint64_t* masks, uint32_t count)
{
    (void)masks;
    // Matched against the game objects' component lists, which carry each component's type index.
    const uint32_t typeIndex = MeshRenderer::GetClassTypeRecord()->runtimeTypeIndex;
    // Finding a transform's renderer is a chain of dependent reads (hierarchy, its transform slot,
    // transform, game object, component list, renderer), each most often a miss. The loop is a
    // pipeline: at each tick every stage takes one link of the chain for its own transform, each
    // stage kStep transforms behind the one before, and fetches the next link, so that the misses
    // of those transforms overlap while the matrix of the last one is composed. A stage takes the
    // link its predecessor found from a window of recent links rather than walking the chain again.
    constexpr size_t kStep = 3;
    constexpr size_t kDepth = 6 * kStep;
    struct Links
    {
        Transform* const* slot;
        Transform* transform;
        const GameObject* gameObject;
        MeshRenderer* renderer;
    };
    // The window slides along its array one entry a tick and moves back to its start when it
    // reaches its end, so that every stage finds its links at a fixed distance behind the newest.
    constexpr size_t kWindow = 64 + kDepth;
    Links window[kWindow];
    // At tick t the stage of depth d works on transform t - d, whose links are at[-d]: transforms
    // before the first and past the last wrap to counts of at least `count` and are skipped where
    // `checked` is set. Each stage reads what it needs before it stores into the window, as any
    // store might otherwise be taken to change what it reads.
    const auto tick = [&](size_t t, Links* at, auto checked)
    {
        const auto active = [count](size_t k) { return !decltype(checked)::value || k < count; };
        if (const size_t k = t; active(k))
        {
            // The array references read span more than one line of the hierarchy.
            const TransformHierarchy* hierarchy = transforms[k].hierarchy;
            __builtin_prefetch(&hierarchy->m_LocalTRS);
            __builtin_prefetch(&hierarchy->m_TransformTypes);
        }
        if (const size_t k = t - kStep; active(k))
        {
            const TransformHierarchy& hierarchy = *transforms[k].hierarchy;
            const int32_t index = transforms[k].index;
            Transform* const* slot = &hierarchy.m_Transforms[index];
            const TransformTRS* trs = &hierarchy.m_LocalTRS[index];
            const int32_t* parent = &hierarchy.m_ParentIndices[index];
            const int32_t* type = &hierarchy.m_TransformTypes[index];
            __builtin_prefetch(slot);
            // An element's record may straddle two lines.
            __builtin_prefetch(trs);
            __builtin_prefetch(reinterpret_cast<const char*>(trs + 1) - 1);
            __builtin_prefetch(parent);
            __builtin_prefetch(type);
            at[-ptrdiff_t(kStep)].slot = slot;
        }
        if (const size_t k = t - 2 * kStep; active(k))
        {
            Transform* transform = *at[-ptrdiff_t(2 * kStep)].slot;
            at[-ptrdiff_t(2 * kStep)].transform = transform;
            // Its game-object and hierarchy references lie within its first two lines.
            if (transform != nullptr)
            {
                __builtin_prefetch(transform);
                __builtin_prefetch(reinterpret_cast<const char*>(transform) + 64);
            }
        }
        if (const size_t k = t - 3 * kStep; active(k))
        {
            const Transform* transform = at[-ptrdiff_t(3 * kStep)].transform;
            const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            at[-ptrdiff_t(3 * kStep)].gameObject = gameObject;
            if (gameObject != nullptr)
            {
                // The list's data reference and its size, which may lie on two lines.
                const GameObject::ComponentList* list = &gameObject->GetComponentList();
                __builtin_prefetch(list);
                __builtin_prefetch(reinterpret_cast<const char*>(list + 1) - 1);
            }
        }
        if (const size_t k = t - 4 * kStep; active(k))
            if (const GameObject* gameObject = at[-ptrdiff_t(4 * kStep)].gameObject)
            {
                // The list may straddle two lines: its first and its last entry.
                const GameObject::ComponentList& list = gameObject->GetComponentList();
                if (!list.empty())
                {
                    __builtin_prefetch(list.data());
                    __builtin_prefetch(list.data() + list.size() - 1);
                }
            }
        if (const size_t k = t - 5 * kStep; active(k))
        {
            const GameObject* gameObject = at[-ptrdiff_t(5 * kStep)].gameObject;
            MeshRenderer* renderer =
                gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->FindComponentOfExactTypeIndex(typeIndex))
                                      : nullptr;
            at[-ptrdiff_t(5 * kStep)].renderer = renderer;
            if (renderer != nullptr)
            {
                // Only the lines the refresh reads or writes: the frame stamp with the record's
                // placement part (under three lines long, so that four fetches reach each line it
                // touches), and the scene handle.
                const char* first = reinterpret_cast<const char*>(&renderer->m_LastTransformUpdateFrame);
                const char* last = reinterpret_cast<const char*>(&renderer->m_Data.m_StaticBatchSubMeshCount);
                assert(last - first < 3 * 64);
                __builtin_prefetch(first, 1);
                __builtin_prefetch(first + 64, 1);
                __builtin_prefetch(first + 128, 1);
                __builtin_prefetch(last, 1);
                __builtin_prefetch(&renderer->m_SceneHandle, 1);
            }
        }
        if (const size_t k = t - kDepth; active(k))
        {
            const Links& links = at[-ptrdiff_t(kDepth)];
            MeshRenderer* renderer = links.renderer;
            if (renderer == nullptr || !renderer->IsInScene())
                return;
            // Found through its own transform, a renderer has one; a batch root may be gone.
            Transform* source = links.transform;
            if (renderer->m_Data.m_StaticBatchSubMeshCount != 0)
            {
                source = renderer->GetStaticBatchRootOrTransform();
                if (source == nullptr)
                    return;
            }
            Matrix4x4f world;
            const int32_t type = int32_t(source->GetLocalToWorldMatrixAndType(world));
            renderer->StoreTransformInfo(*context, world, renderer->m_Data.m_LocalBounds, type);
        }
    };
    // Every stage has its transform only between the pipeline's filling and its draining. Only the
    // last kDepth entries are read again when the window moves back.
    Links* const end = window + kWindow;
    Links* at = window + kDepth;
    size_t t = 0;
    static_assert(kWindow >= 2 * kDepth, "the filling ends before the window's end");
    for (; t < std::min<size_t>(count, kDepth); ++t, ++at)
        tick(t, at, std::true_type());
    while (t < count)
    {
        if (at == end)
            at = std::copy(end - kDepth, end, window);
        const size_t stop = t + std::min<size_t>(count - t, size_t(end - at));
        for (; t < stop; ++t, ++at)
            tick(t, at, std::false_type());
    }
    for (; t < size_t(count) + kDepth; ++t, ++at)
    {
        if (at == end)
            at = std::copy(end - kDepth, end, window);
        tick(t, at, std::true_type());
    }
}

template <class TransferFunction> void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kHiddenField);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

void MeshRenderer::InitializeClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterMessageCallback(MeshRenderer::GetClassTypeRecord(), kDidModifyMeshMessage, &OnMeshChangedMessage,
                                  nullptr);
    table.RegisterMessageCallback(MeshRenderer::GetClassTypeRecord(), kDidModifyMeshBoundsMessage,
                                  &OnMeshChangedMessage, nullptr);
    table.RegisterMessageCallback(MeshRenderer::GetClassTypeRecord(), kDidDeleteMeshMessage, &OnMeshDeletedMessage,
                                  nullptr);
    RegisterRenderNodeCallbacks(kRendererTypeMesh, &MeshRenderer::PrepareRenderNodesJob,
                                &MeshRenderer::PrepareRenderNodesMainThread);
    RegisterRendererNodeCallbacks(kRendererTypeMesh, &MeshRenderer::UpdateTransforms, &CreateRendererUpdateContext,
                                  &CreateRendererUpdateContextForOne, &DestroyRendererUpdateContext);
}

void MeshRenderer::PostInitializeClass() {}

void MeshRenderer::CleanupClass()
{
    RegisterRenderNodeCallbacks(kRendererTypeMesh, nullptr, nullptr);
}

void RegisterMeshRendererClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        MeshRenderer::s_TypeRecord, Renderer::GetClassTypeRecord(), "MeshRenderer", "", MeshRenderer::kClassID,
        sizeof(MeshRenderer), &ProduceObjectOfClass<MeshRenderer>, false, true);
    desc.initCallback = &MeshRenderer::InitializeClass;
    desc.cleanupCallback = &MeshRenderer::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_MeshRendererRegistrar(&RegisterMeshRendererClass);
