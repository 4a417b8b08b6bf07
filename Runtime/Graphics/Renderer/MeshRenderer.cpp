// The mesh renderer component: its two mesh references and user links, its bounds, its transform
// refresh, its stored form and its class set-up.
#include "Runtime/Graphics/Renderer/MeshRenderer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
    // transform, game object, component list, renderer), each most often a miss. The loop works on
    // one link of the chain for each of six transforms at once, each further ahead than the next:
    // it fetches a link that the previous step made known, so that the misses of those transforms
    // overlap while the matrix of the current one is composed. Each step reads the earlier links
    // again, which are then in the nearest cache.
    constexpr uint32_t kStep = 3;
    const auto transformAt = [transforms](uint32_t k) {
        return transforms[k].hierarchy->m_Transforms[transforms[k].index];
    };
    const auto gameObjectAt = [&transformAt](uint32_t k) -> const GameObject* {
        const Transform* transform = transformAt(k);
        return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    };
    const auto rendererAt = [&gameObjectAt, typeIndex](uint32_t k) -> MeshRenderer* {
        const GameObject* gameObject = gameObjectAt(k);
        return gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->FindComponentOfExactTypeIndex(typeIndex))
                                     : nullptr;
    };
    // The renderers found, kStep ahead of the one refreshed, with their records fetched.
    constexpr uint32_t kRing = 8;
    static_assert(kRing > kStep);
    MeshRenderer* found[kRing];
    const auto findAhead = [&found, &rendererAt](uint32_t k) {
        MeshRenderer* renderer = rendererAt(k);
        found[k % kRing] = renderer;
        if (renderer != nullptr)
        {
            // Only the lines the refresh reads or writes: the frame stamp with the record's
            // placement part, and the scene handle.
            const uintptr_t first = reinterpret_cast<uintptr_t>(&renderer->m_LastTransformUpdateFrame);
            const uintptr_t last = reinterpret_cast<uintptr_t>(&renderer->m_Data.m_StaticBatchSubMeshCount);
            for (uintptr_t line = first & ~uintptr_t(63); line <= last; line += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
            __builtin_prefetch(&renderer->m_SceneHandle, 1);
        }
    };
    for (uint32_t k = 0; k < kStep && k < count; ++k)
        findAhead(k);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i + 6 * kStep < count)
        {
            // The array references read span more than one line of the hierarchy.
            const TransformHierarchy* hierarchy = transforms[i + 6 * kStep].hierarchy;
            __builtin_prefetch(&hierarchy->m_LocalTRS);
            __builtin_prefetch(&hierarchy->m_TransformTypes);
        }
        if (i + 5 * kStep < count)
        {
            const TransformHierarchy& hierarchy = *transforms[i + 5 * kStep].hierarchy;
            const int32_t index = transforms[i + 5 * kStep].index;
            __builtin_prefetch(&hierarchy.m_Transforms[index]);
            // An element's record may straddle two lines.
            __builtin_prefetch(&hierarchy.m_LocalTRS[index]);
            __builtin_prefetch(reinterpret_cast<const char*>(&hierarchy.m_LocalTRS[index + 1]) - 1);
            __builtin_prefetch(&hierarchy.m_ParentIndices[index]);
            __builtin_prefetch(&hierarchy.m_TransformTypes[index]);
        }
        if (i + 4 * kStep < count)
        {
            // Its game-object and hierarchy references lie within its first two lines.
            if (const char* transform = reinterpret_cast<const char*>(transformAt(i + 4 * kStep)))
            {
                __builtin_prefetch(transform);
                __builtin_prefetch(transform + 64);
            }
        }
        if (i + 3 * kStep < count)
            if (const GameObject* gameObject = gameObjectAt(i + 3 * kStep))
            {
                // The list's data reference and its size, which may lie on two lines.
                const GameObject::ComponentList* list = &gameObject->GetComponentList();
                __builtin_prefetch(list);
                __builtin_prefetch(reinterpret_cast<const char*>(list + 1) - 1);
            }
        if (i + 2 * kStep < count)
            if (const GameObject* gameObject = gameObjectAt(i + 2 * kStep))
            {
                // The list may straddle two lines: its first and its last entry.
                const GameObject::ComponentList& list = gameObject->GetComponentList();
                if (!list.empty())
                {
                    __builtin_prefetch(list.data());
                    __builtin_prefetch(list.data() + list.size() - 1);
                }
            }
        if (i + kStep < count)
            findAhead(i + kStep);
        MeshRenderer* renderer = found[i % kRing];
        if (renderer == nullptr || !renderer->IsInScene())
            continue;
        Transform* source = renderer->m_Data.m_StaticBatchSubMeshCount != 0 ? renderer->GetStaticBatchRootOrTransform()
                                                                            : transformAt(i);
        if (source == nullptr)
            continue;
        Matrix4x4f world;
        source->GetLocalToWorldMatrix(world);
        renderer->StoreTransformInfo(*context, world, renderer->m_Data.m_LocalBounds,
                                     int32_t(source->GetCombinedTransformType()));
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
