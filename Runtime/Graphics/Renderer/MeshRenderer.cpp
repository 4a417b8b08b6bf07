// The mesh renderer component: its two mesh references and user links, its bounds, its transform
// refresh, its stored form and its class set-up.
#include "Runtime/Graphics/Renderer/MeshRenderer.h"

#include <algorithm>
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
    const ObjectTypeInfo* type = MeshRenderer::GetClassTypeRecord();
    // In batches: a short loop finds every renderer of the batch (a chain of dependent reads:
    // transform, game object, component list) and fetches its record, so that the processor
    // overlaps the chains of many renderers; then the matrices are composed and stored.
    constexpr uint32_t kBatch = 256;
    MeshRenderer* batch[kBatch];
    Transform* sources[kBatch];
    for (uint32_t first = 0; first < count; first += kBatch)
    {
        const uint32_t n = count - first < kBatch ? count - first : kBatch;
        for (uint32_t j = 0; j < n; ++j)
        {
            const TransformElement& element = transforms[first + j];
            Transform* transform = element.hierarchy->m_Transforms[element.index];
            GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            MeshRenderer* renderer = gameObject != nullptr
                                         ? static_cast<MeshRenderer*>(gameObject->FindComponentOfExactType(type))
                                         : nullptr;
            sources[j] = transform;
            batch[j] = renderer;
            if (renderer != nullptr)
            {
                const char* record = reinterpret_cast<const char*>(&renderer->m_Data);
                for (size_t line = 0; line < sizeof(BaseRendererData); line += 64)
                    __builtin_prefetch(record + line, 1);
            }
        }
        for (uint32_t j = 0; j < n; ++j)
        {
            MeshRenderer* renderer = batch[j];
            if (renderer == nullptr || !renderer->IsInScene())
                continue;
            Transform* source = renderer->m_Data.m_StaticBatchSubMeshCount != 0
                                    ? renderer->GetStaticBatchRootOrTransform()
                                    : sources[j];
            if (source == nullptr)
                continue;
            Matrix4x4f world;
            source->GetLocalToWorldMatrix(world);
            renderer->StoreTransformInfo(*context, world, renderer->m_Data.m_LocalBounds,
                                         int32_t(source->GetCombinedTransformType()));
        }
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
