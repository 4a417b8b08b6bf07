// The particle renderer component: defaults, checks, the stored form with its older versions and the
// class set-up (render-node, transform-update and render-preparation callbacks, mask stencils).
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodes.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/StripTriangles.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Holds a particle renderer's settings and keeps the data derived from them current. Transfer
// reads the settings, converts older data and bounds the stream list and mask; AwakeAfterLoad then
// fills the mesh caches and the mask property from the result. The caches hold raw mesh pointers,
// so the renderer joins the meshes' user lists, and a mesh deletion message clears the pointers
// through ForgetMesh. UpdateVertexLayout reads the first cached mesh, so the caches must be
// current before it runs.
ObjectTypeInfo ParticleSystemRenderer::s_TypeRecord;

namespace
{
// The serialization system's meta flag on the custom-streams switch.
const TransferMetaFlags kCustomStreamsMetaFlag = TransferMetaFlags(0x800000);

// The stream ids that each bit of the old stream mask stood for.
struct MaskStreams
{
    // Only the first count entries of ids mean anything. The unused ones are 0, which is also the
    // id of the position stream, so they must not be read.
    uint8_t count;
    uint8_t ids[3];
};
// Entry n belongs to mask bit n, so the order of the entries is part of the stored format. The ids
// are ParticleSystemVertexStream values; bit 7, for instance, adds 14 and then 12, the Size3 and
// Size1 streams.
const MaskStreams kOldMaskStreams[14] = {
    {1, {0}},      {1, {1}},      {1, {2}},      {1, {3}},      {2, {4, 5}},   {3, {5, 8, 9}}, {2, {10, 11}},
    {2, {14, 12}}, {2, {16, 15}}, {2, {19, 31}}, {2, {21, 22}}, {1, {34}},     {1, {38}},      {2, {25, 27}},
};
// 27 is binary 11011: bits 0, 1, 3 and 4 give the list 0, 1, 3, 4, 5, which is position, normal,
// color, UV and UV2.
const int32_t kDefaultOldStreamMask = 27;

void StreamsFromOldMask(int32_t mask, uint8_t* list)
{
    // All 46 bytes start as the end marker and at most 45 ids are written, so the list is
    // terminated wherever the ids stop.
    std::memset(list, kParticleVertexStreamEnd, kParticleStreamListBytes);
    int n = 0;
    // Bits from 14 up have no entry and are ignored. The mask is shifted as unsigned, so a
    // negative value is read as plain bits.
    for (int bit = 0; bit < 14; ++bit)
        if ((uint32_t(mask) >> bit) & 1u)
            for (int k = 0; k < kOldMaskStreams[bit].count && n < kParticleStreamListMaxIds; ++k)
                list[n++] = kOldMaskStreams[bit].ids[k];
}
} // namespace

// ParticleRendererSettings has no default member values, so m_Settings must not be read before the
// ResetSettings call at the end.
ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeParticleSystem, label, mode), m_MaskInteraction(0),
      m_CachedMeshes{nullptr, nullptr, nullptr, nullptr},
      m_MeshUsers{ObjectUserLink(this), ObjectUserLink(this), ObjectUserLink(this), ObjectUserLink(this)},
      m_TriangleCaches{dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                       dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)},
      m_LargestMeshExtent(0.0f)
{
    // Particles cast and receive no shadows and take no probes unless the user asks.
    SetShadowCastingMode(0);
    m_Data.m_Flags &= ~uint32_t(kRendererReceiveShadows);
    SetLightProbeUsage(0);
    SetFlagBits(kRendererReflectionProbeMask, kRendererReflectionProbeShift, 0);
    ResetSettings();
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

// Clears the stored mesh references, but neither the cached pointers nor the mask value in the
// property block. UpdateCachedMeshes and UpdateMaskInteractionProperty bring those into line, as
// AwakeAfterLoad does.
void ParticleSystemRenderer::ResetSettings()
{
    m_Settings.Reset();
    m_MaskInteraction = 0;
    m_Layout = ParticleVertexLayout();
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_BoundsCentre = m_BoundsExtent = Vector3f::zero;
    m_LargestMeshExtent = 0.0f;
}

void ParticleSystemRenderer::SetDefaultValues()
{
    ResetSettings();
}

void ParticleSystemRenderer::ResetFromContext()
{
    Renderer::ResetFromContext();
    ResetSettings();
}

void ParticleSystemRenderer::AwakeAfterLoad(int32_t mode)
{
    Renderer::AwakeAfterLoad(mode);
    if (GetMaterials().size() <= 1)
        SetMaterialCount(2);
    UpdateCachedMeshes();
    // Transfer writes m_MaskInteraction directly, without SetMaskInteraction, so the shader value
    // has to be brought up to date here.
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    for (ObjectUserLink& user : m_MeshUsers)
        ObjectUserList::RemoveUser(user);
    Renderer::CleanupBeforeDestroy();
}

namespace
{
// Instance id 0 means no reference. An object of another type also gives null, so the caller needs
// a single test.
Mesh* ResolveMesh(const PPtr<Mesh>& reference)
{
    const int32_t id = reference.GetInstanceID();
    return id != 0 ? dynamic_object_cast<Mesh>(Object::IDToPointer(id)) : nullptr;
}

// Compares list addresses: true when one of the four links already sits in this mesh's user list,
// as happens when the same mesh fills two slots.
bool IsListedUser(Mesh& mesh, const ObjectUserLink* users)
{
    for (int i = 0; i < 4; ++i)
        if (users[i].GetList() == &mesh.GetUsers())
            return true;
    return false;
}
} // namespace

// Index i walks the four stored slots while k packs the usable meshes to the front. As k never
// passes i, clearing entry i cannot wipe a mesh packed earlier. Slots holding nothing, A, nothing,
// B give the cache A, B, null, null.
void ParticleSystemRenderer::UpdateCachedMeshes()
{
    int k = 0;
    m_LargestMeshExtent = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        m_CachedMeshes[i] = nullptr;
        Mesh* mesh = ResolveMesh(m_Mesh[i]);
        // A mesh with no sub-mesh or with several is treated like a missing one, because the code
        // below looks at sub-mesh 0 alone.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
        {
            ObjectUserList::RemoveUser(m_MeshUsers[i]);
            m_TriangleCaches[i].clear();
            continue;
        }
        m_CachedMeshes[k] = mesh;
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshIndexPointer(0);
        if (subMesh.topology == kPrimitiveTriangleStrip && indices != nullptr)
        {
            // The array must have its full size first, since StripToTriangles writes through a raw
            // pointer: three indices for each triangle counted.
            m_TriangleCaches[k].resize(3 * CountStripTriangles(indices, subMesh.indexCount));
            StripToTriangles(indices, subMesh.indexCount, m_TriangleCaches[k].data());
        }
        else
            m_TriangleCaches[k].clear();
        if (!IsListedUser(*mesh, m_MeshUsers))
        {
            ObjectUserList::RemoveUser(m_MeshUsers[i]);
            mesh->GetUsers().AddUser(m_MeshUsers[k]);
        }
        ++k;
        // The length of the extent vector is what counts, so a mesh with extent (1, 2, 2)
        // contributes 3.
        m_LargestMeshExtent = std::max(m_LargestMeshExtent, Magnitude(mesh->GetLocalAABB().GetExtent()));
    }
}

// The search goes on after a match because one mesh may fill several slots. Entries are cleared in
// place without repacking, and the stored references in m_Mesh stay as they are.
void ParticleSystemRenderer::ForgetMesh(Mesh* mesh)
{
    for (int i = 0; i < 4; ++i)
        if (m_CachedMeshes[i] == mesh)
        {
            m_CachedMeshes[i] = nullptr;
            ObjectUserList::RemoveUser(m_MeshUsers[i]);
        }
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    ParticleRendererSettings& s = m_Settings;
    s.minParticleSize = s.minParticleSize > 0.0f ? s.minParticleSize : 0.0f;
    // The negated test is also true for a NaN maximum, which then takes the minimum. The minimum
    // must be settled first: 0.5 with a maximum of 0.2 ends as 0.5 for both.
    if (!(s.maxParticleSize > s.minParticleSize))
        s.maxParticleSize = s.minParticleSize;
    // 1 first: a NaN direction becomes 1 rather than staying NaN in every normal.
    s.normalDirection = s.normalDirection < 0.0f ? 0.0f : std::min(1.0f, s.normalDirection);
}

void ParticleSystemRenderer::SetMaskInteraction(int32_t mask)
{
    // Values outside 0 to 2 become 0, the same rule Transfer applies to loaded data.
    m_MaskInteraction = mask >= 0 && mask <= 2 ? mask : 0;
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    // Shared by all instances and set up by the first call, so later calls skip the name lookup.
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("_MaskInteractionEnabled");
    ShaderPropertySheet& sheet = GetWritablePropertyBlock();
    sheet.ReserveProperties(1);
    // The shader learns only whether masking is on: visible inside and visible outside both give
    // 1.
    sheet.SetFloat(name.index, 0, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // The hash is taken after the value is set; otherwise it would describe the old contents.
    sheet.ComputeHash();
}

void ParticleSystemRenderer::SetParticleBounds(const Vector3f& centre, const Vector3f& extent)
{
    m_BoundsCentre = centre;
    m_BoundsExtent = extent;
    UpdateSceneMask();
}

ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // The lookup asks for the exact type, which is what makes the static_cast valid.
    return static_cast<ParticleSystem*>(gameObject->FindComponentOfExactType(ParticleSystem::GetClassTypeRecord()));
}

void ParticleSystemRenderer::UpdateVertexLayout()
{
    ParticleLayoutMeshInfo mesh;
    if (const Mesh* first = m_CachedMeshes[0])
    {
        const uint32_t channels = first->GetAvailableChannels();
        // A first mesh without vertices counts as not present, though its channel flags are still
        // passed on.
        mesh.present = first->GetVertexCount() != 0;
        mesh.hasNormals = (channels & (1u << kShaderChannelNormal)) != 0;
        mesh.hasTangents = (channels & (1u << kShaderChannelTangent)) != 0;
        // Runs upwards so that the last hit wins: channels 0 and 2 give 2, and a mesh without any
        // keeps -1.
        for (int c = 0; c < 4; ++c)
            if ((channels & (1u << (kShaderChannelTexCoord0 + c))) != 0)
                mesh.highestTexCoord = c;
    }
    UpdateParticleVertexLayout(m_Settings, mesh, m_Layout);
    // Copied on each call, rebuilt or not, so the settings the geometry job copies agree with the
    // layout.
    m_Settings.vertexStride = m_Layout.stride;
    m_Settings.streamRecordSize = m_Layout.packedBytes;
}

void ParticleSystemRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameVisible();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameInvisible();
}

int32_t ParticleSystemRenderer::FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
{
    return AddAsRenderNode(queue, lodFade);
}

int32_t ParticleSystemRenderer::AddAsRenderNode(RenderNodeQueue& queue, float lodFade)
{
    return AddParticleRendererAsRenderNode(*this, queue, lodFade);
}

// The same body serves reading and writing, so the order of the calls is the stored order.
// Conversions of older data come after the current fields because they depend on the loaded render
// mode.
template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.SetVersion(kStoredVersion);
    ParticleRendererSettings& s = m_Settings;
    // Kept to tell at the end whether the transfer changed the mode; writing does not, so the
    // layout marker is then left alone.
    const uint16_t modeBefore = s.renderMode;
    transfer.Transfer(s.renderMode, "m_RenderMode");
    transfer.Transfer(s.sortMode, "m_SortMode");
    transfer.Transfer(s.minParticleSize, "m_MinParticleSize");
    transfer.Transfer(s.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(s.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(s.velocityScale, "m_VelocityScale");
    transfer.Transfer(s.lengthScale, "m_LengthScale");
    transfer.Transfer(s.sortingFudge, "m_SortingFudge");
    transfer.Transfer(s.normalDirection, "m_NormalDirection");
    transfer.Transfer(s.renderAlignment, "m_RenderAlignment");
    transfer.Transfer(s.pivot, "m_Pivot", kSmallFixedVectorFlag);
    bool custom = s.useCustomVertexStreams != 0;
    transfer.Transfer(custom, "m_UseCustomVertexStreams", kCustomStreamsMetaFlag);
    transfer.Align();

    // The fixed list is stored as a vector of its ids, without the end marker.
    dynamic_array<uint8_t> streams(kMemTempAlloc);
    streams.assign(s.vertexStreams, s.vertexStreams + GetParticleStreamListLength(s.vertexStreams));
    transfer.Transfer(streams, "m_VertexStreams");
    transfer.Transfer(m_Mesh[0], "m_Mesh");
    transfer.Transfer(m_Mesh[1], "m_Mesh1");
    transfer.Transfer(m_Mesh[2], "m_Mesh2");
    transfer.Transfer(m_Mesh[3], "m_Mesh3");
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");

    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemap())
    {
        s.useCustomVertexStreams = custom ? 1 : 0;
        size_t count = streams.size();
        if (count > size_t(kParticleStreamListMaxIds))
        {
            ErrorStringObject(FormatString("ParticleSystemRenderer: %zu vertex streams stored, only the first %d are "
                                           "kept",
                                           count, int(kParticleStreamListMaxIds))
                                  .c_str(),
                              GetInstanceID());
            count = kParticleStreamListMaxIds;
        }
        // Old ids are wiped first so that a shorter list still ends properly: three loaded ids
        // leave bytes 3 to 45 as end markers.
        std::memset(s.vertexStreams, kParticleVertexStreamEnd, kParticleStreamListBytes);
        // An empty array may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count != 0)
            std::memcpy(s.vertexStreams, streams.data(), count);
        // The mask picks the draw tables: anything else draws unmasked.
        if (m_MaskInteraction < 0 || m_MaskInteraction > 2)
            m_MaskInteraction = 0;
    }
    if constexpr (TransferFunction::IsSafeRead())
    {
        // These conversions must stay limited to older data: a stretched pivot of 1 becomes 0.5
        // once, and would be halved again at each load without the version test.
        if (transfer.IsVersionAtMost(3))
        {
            if (s.renderMode == kParticleRenderMesh)
                s.renderAlignment = kParticleRenderSpaceLocal;
            if (s.renderMode == kParticleRenderStretchedBillboard)
                s.pivot = s.pivot * 0.5f;
        }
        if (transfer.IsVersionAtMost(2))
        {
            int32_t mask = kDefaultOldStreamMask;
            transfer.Transfer(mask, "m_VertexStreamMask");
            // Replaces the list read above, since data this old describes its streams by the mask.
            StreamsFromOldMask(mask, s.vertexStreams);
            // In version 1 a mask other than the default is itself the sign of custom streams.
            // With the default mask the switch keeps its loaded value.
            if (transfer.IsVersionAtMost(1) && mask != kDefaultOldStreamMask)
                s.useCustomVertexStreams = 1;
        }
    }
    if (s.renderMode != modeBefore)
        m_Layout.marker = s.useCustomVertexStreams != 0 ? 0 : 1;
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace
{
// The callback is registered for this class, which is what the cast of the receiver rests on.
void OnMeshDeletedMessage(Object* receiver, int32_t, MessageData& data)
{
    static_cast<ParticleSystemRenderer*>(receiver)->ForgetMesh(static_cast<Mesh*>(data.GetData<Object*>()));
}
} // namespace

void ParticleSystemRenderer::InitializeClass()
{
    GetMessageDispatchTable().RegisterMessageCallback(ParticleSystemRenderer::GetClassTypeRecord(),
                                                      kDidDeleteMeshMessage, &OnMeshDeletedMessage, nullptr);
    RegisterParticleRenderNodeCallbacks();
    RegisterParticleRenderPreparation();
}

void ParticleSystemRenderer::CleanupClass()
{
    UnregisterParticleRenderPreparation();
    UnregisterParticleRenderNodeCallbacks();
}

void RegisterParticleSystemRendererClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        ParticleSystemRenderer::s_TypeRecord, Renderer::GetClassTypeRecord(), "ParticleSystemRenderer", "",
        ParticleSystemRenderer::kClassID, sizeof(ParticleSystemRenderer),
        &ProduceObjectOfClass<ParticleSystemRenderer>, false, true);
    desc.initCallback = &ParticleSystemRenderer::InitializeClass;
    desc.cleanupCallback = &ParticleSystemRenderer::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_ParticleSystemRendererRegistrar(&RegisterParticleSystemRendererClass);
