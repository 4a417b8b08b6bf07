// The mesh object: life cycle, copy-on-write sharing, layout changes, change
// reporting, bounds and skinning caches.
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Utilities/IndexPool.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Keeps a mesh's geometry, device buffers and observers in step while the geometry block may be
// shared with other holders. Writers make the block private first, mostly through
// GetWritableSharedData, so references taken before that may still point at the old block. Layout
// changes funnel into ResizeVertices, which sets the vertex-changed bit; SetChannelsDirty sets the
// bits for changed contents and messages the users. AwakeAfterLoad uploads when a bit is set.
// GetBoneWeights derives skinning caches on demand, and ClearSkinCaches drops them when new
// weights arrive.
ObjectTypeInfo Mesh::s_TypeRecord;

MessageDescriptor kDidModifyMeshMessage("OnDidModifyMesh", 0);
MessageDescriptor kDidModifyMeshBoundsMessage("OnDidModifyMeshBounds", 0);
MessageDescriptor kDidDeleteMeshMessage("OnDidModifyMeshDelete", 0, Mesh::GetClassTypeRecord());

namespace
{
// Stream 0 takes channels 0, 1 and 7 (positions, normals, tangents) and stream 1 takes channels 2
// to 6. Together the masks cover 0xFF without overlap, so each channel has exactly one stream.
const uint32_t kSkinnedStreamMasks[kMaxVertexStreams] = {0x83, 0x7C, 0, 0};
}

IndexPool& GetMeshIDPool()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static IndexPool pool(kMemGeometry);
    return pool;
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SharedData(SharedGeometry::Create(label)), m_MeshBuffers(MeshBuffers::Create(label)),
      m_LocalAABB(AABB::zero), m_Users(this)
{
    // The list is circular with this node as its head; an empty list is a head that links to
    // itself.
    m_BoundsListeners.MakeEmptyHead();
}

Mesh::~Mesh()
{
    m_BoundsListeners.DetachAll();
    // CleanupBeforeDestroy leaves both pointers null, so the references are released here only if
    // it did not run.
    if (m_MeshBuffers)
        m_MeshBuffers->Release();
    if (m_SharedData)
        m_SharedData->Release();
}

// The order matters: users hear of the deletion and the collision hook runs while geometry and
// buffers still exist, and only then are the references dropped. Both pointers are null
// afterwards, so most other methods must not be called any more.
void Mesh::CleanupBeforeDestroy()
{
    MessageData argument;
    argument.SetData<Object*>(this, Mesh::GetClassTypeRecord());
    m_Users.SendMessage(kDidDeleteMeshMessage, argument);
    m_Users.Clear();
    m_BoundsListeners.DetachAll();
    if (GetMeshPhysicsHooks().releaseCollisionMeshes)
        GetMeshPhysicsHooks().releaseCollisionMeshes(*this);
    ReleaseGPUResources();
    m_MeshBuffers->Release();
    m_MeshBuffers = nullptr;
    m_SharedData->Release();
    m_SharedData = nullptr;
    // ID 0 means none was allocated, as for a mesh that never went through AwakeAfterLoad.
    if (m_MeshID != 0)
        GetMeshIDPool().Release(m_MeshID);
    m_MeshID = 0;
    NamedObject::CleanupBeforeDestroy();
}

// Formats are fixed first because a conversion sets the vertex-changed bit that the upload test
// reads. CPU data is dropped last, since the upload needs it. A repeated call keeps the mesh ID.
void Mesh::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    ClearSkinCaches();
    FixChannelFormatsForDevice();
    if (m_StateFlags & (kVertexDataChanged | kIndexDataChanged))
        UpdateGPUBuffers();
    DropCPUDataAfterUpload();
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDPool().Allocate();
}

void Mesh::PrepareOnLoadThread()
{
    // Baking needs one of the two bits in 6 to be set and a hook to be installed; otherwise
    // nothing happens here.
    if ((m_MeshUsageFlags & 6) != 0 && GetMeshPhysicsHooks().bakeCollisionMeshes)
        GetMeshPhysicsHooks().bakeCollisionMeshes(*this, m_MeshUsageFlags);
}

// Converts channels whose stored format the device cannot read to 32-bit floats, keeping each
// channel in its stream. Absent channels, float channels and unknown format numbers are left
// alone.
void Mesh::FixChannelFormatsForDevice()
{
    const VertexData& vertices = GetVertexData();
    uint32_t reformat = 0;
    VertexChannelFormat formats[kShaderChannelCount];
    vertices.GetChannelFormats(formats);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const VertexChannel& channel = vertices.GetChannel(c);
        if (!vertices.HasChannel(c) || channel.format == kVertexFormatFloat32 || channel.format >= kVertexFormatCount)
            continue;
        // Each format has a mask in which bit n stands for n components, so a three-component
        // channel tests bit 3, value 8.
        if (GetMeshDrawCaps().vertexFormatDimensions[channel.format] & (1u << channel.dimension))
            continue;
        reformat |= 1u << c;
        // Normals always come out with three components, even if stored with another number; other
        // channels keep theirs.
        formats[c] = {kVertexFormatFloat32, uint8_t(c == kShaderChannelNormal ? 3 : channel.dimension)};
    }
    if (reformat == 0)
        return;
    uint32_t masks[kMaxVertexStreams];
    vertices.GetStreamMasks(masks);
    ResizeVertices(vertices.GetVertexCount(), vertices.GetChannelMask(), reformat, formats, masks);
}

void Mesh::DropCPUDataAfterUpload()
{
    // Skinned meshes keep their CPU data even when not readable.
    if (m_IsReadable || HasBoneWeights())
        return;
    // The block is made private before it is emptied, so other holders keep their vertices and
    // indices.
    SharedGeometry& geometry = GetWritableSharedData();
    if (!m_KeepVertices)
    {
        // The layout, count and sub-meshes stay: draws and queries still describe the mesh.
        VertexData layoutOnly;
        CopyVertexLayout(geometry.m_VertexData, layoutOnly);
        const uint32_t count = geometry.m_VertexData.GetVertexCount();
        uint32_t masks[kMaxVertexStreams];
        VertexChannelFormat formats[kShaderChannelCount];
        geometry.m_VertexData.GetStreamMasks(masks);
        geometry.m_VertexData.GetChannelFormats(formats);
        layoutOnly.UpdateStreams(count, geometry.m_VertexData.GetChannelMask(), 0xFF, masks, formats);
        geometry.m_VertexData.Swap(layoutOnly);
    }
    if (!m_KeepIndices)
        geometry.m_IndexBuffer.clear_dealloc();
}

// The caller owns the returned reference and must release it. While it is held, the next write to
// this mesh goes to a private copy and the holder's data stays as it was.
SharedGeometry* Mesh::AcquireSharedData()
{
    m_SharedData->AddRef();
    return m_SharedData;
}

void Mesh::UnshareSharedData()
{
    UnshareGeometryReference(m_SharedData);
}

SharedGeometry& Mesh::GetWritableSharedData()
{
    UnshareSharedData();
    return *m_SharedData;
}

MeshBuffers* Mesh::AcquireMeshBuffers()
{
    m_MeshBuffers->AddRef();
    return m_MeshBuffers;
}

void Mesh::UnshareMeshBuffers()
{
    if (m_MeshBuffers->GetRefCount() == 1)
        return;
    // The handles are cloned before this mesh gives up its reference, so the record is still held
    // while it is copied.
    MeshBuffers* copy = m_MeshBuffers->CloneHandles();
    m_MeshBuffers->Release();
    m_MeshBuffers = copy;
}

void Mesh::SetBlendShapeData(const BlendShapeData& shapes)
{
    m_Shapes = shapes;
    // No channel changed, so no upload is requested, but users still get the message. Existing
    // vertices stay in their streams; GetStreamLayout applies the skinned layout at the next
    // layout change.
    SetChannelsDirty(0, false);
}

void Mesh::GetStreamLayout(uint32_t streamMasks[kMaxVertexStreams]) const
{
    if (HasBoneWeights() || !m_Shapes.channels.empty())
    {
        std::memcpy(streamMasks, kSkinnedStreamMasks, sizeof(kSkinnedStreamMasks));
        return;
    }
    GetVertexData().GetStreamMasks(streamMasks);
    // Stream 0 takes every channel the other streams do not claim, so a channel about to be added
    // already has a place. If stream 1 holds 0x08 and the rest nothing, stream 0 becomes 0xF7.
    streamMasks[0] = 0xFF & ~(streamMasks[1] | streamMasks[2] | streamMasks[3]);
}

// The common path for changes of count, channels and formats. It sets the vertex-changed bit but
// sends no message. A non-zero reformat mask always does the work, even if the formats turn out
// equal.
void Mesh::ResizeVertices(uint32_t count, uint32_t wantedChannels, uint32_t reformatChannels,
                          const VertexChannelFormat formats[kShaderChannelCount],
                          const uint32_t streamMasks[kMaxVertexStreams])
{
    const VertexData& current = GetVertexData();
    if (count == current.GetVertexCount() && wantedChannels == current.GetChannelMask() && reformatChannels == 0)
        return;
    // This call may replace the shared block, so from here on the code reads through geometry and
    // no longer through current.
    SharedGeometry& geometry = GetWritableSharedData();
    const uint32_t present = geometry.m_VertexData.GetChannelMask();
    // With channels 0x03 present and 0x05 wanted, 0x04 is added and 0x02 removed.
    const uint32_t added = wantedChannels & ~present;
    const uint32_t removed = present & ~wantedChannels;
    // Channels re-laid out with new formats are added anew and converted from the old bytes.
    geometry.m_VertexData.Resize(count, added | (reformatChannels & wantedChannels), removed, streamMasks, formats);
    // Weights are kept at one entry per vertex; a mesh without weights stays without them.
    if (!geometry.m_BoneWeights.empty())
        geometry.m_BoneWeights.resize_initialized(count, BoneWeights4());
    m_StateFlags |= kVertexDataChanged;
}

void Mesh::ResizeVerticesDefault(uint32_t count, uint32_t channels)
{
    uint32_t masks[kMaxVertexStreams];
    GetStreamLayout(masks);
    VertexChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, GetDefaultChannelFormats(), sizeof(formats));
    // The reformat mask is 0, so no existing channel is converted; the default formats are there
    // for channels being added.
    ResizeVertices(count, channels, 0, formats, masks);
}

// Adds the channel if it is absent and converts it if it is present. The channel must be below
// kShaderChannelCount, as it indexes the format array and shifts the mask.
void Mesh::SetChannelFormat(int channel, uint8_t format, uint8_t dimension)
{
    VertexChannelFormat formats[kShaderChannelCount];
    GetVertexData().GetChannelFormats(formats);
    formats[channel] = {format, dimension};
    uint32_t masks[kMaxVertexStreams];
    GetStreamLayout(masks);
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << channel), 1u << channel, formats, masks);
}

// A channel that is already present keeps its current format, even if that is not the default one.
void Mesh::AddChannel(int channel)
{
    if (GetVertexData().HasChannel(channel))
        return;
    const VertexChannelFormat& format = GetDefaultChannelFormats()[channel];
    SetChannelFormat(channel, format.format, format.dimension);
}

void Mesh::RemoveChannel(int channel)
{
    if (!GetVertexData().HasChannel(channel))
        return;
    VertexChannelFormat formats[kShaderChannelCount];
    GetVertexData().GetChannelFormats(formats);
    uint32_t masks[kMaxVertexStreams];
    GetStreamLayout(masks);
    ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << channel), 0, formats, masks);
}

void Mesh::AddBoundsListener(MeshBoundsListener& listener)
{
    // Leaving the old list first means a listener is in one list at most: adding it twice does not
    // duplicate it, and adding it to another mesh moves it there.
    listener.m_Node.RemoveFromList();
    // Inserting before the head of a circular list appends at the end, so listeners are called in
    // the order they were added.
    listener.m_Node.InsertBefore(&m_BoundsListeners);
}

void Mesh::RemoveBoundsListener(MeshBoundsListener& listener)
{
    listener.m_Node.RemoveFromList();
}

void Mesh::SendMessageToUsers(const MessageDescriptor& message)
{
    MessageData argument;
    argument.SetData<Object*>(this, Mesh::GetClassTypeRecord());
    m_Users.SendMessage(message, argument);
}

// Reports changed contents. A mask of 0 with unchanged indices sets no upload bit but still
// messages the users, which is how bind poses and blend shapes are announced.
void Mesh::SetChannelsDirty(uint32_t changedChannels, bool indicesChanged)
{
    if (changedChannels != 0)
        m_StateFlags |= kVertexDataChanged;
    if (indicesChanged)
        m_StateFlags |= kIndexDataChanged;
    // Collision depends on positions and indices only, so a change of colours, for example, does
    // not mark it dirty.
    if (indicesChanged || (changedChannels & (1u << kShaderChannelVertex)))
        MarkCollisionMeshesDirty();
    m_AbnormalBoundsReported = false;
    SendMessageToUsers(kDidModifyMeshMessage);
}

void Mesh::NotifyBoundsChanged()
{
    SendMessageToUsers(kDidModifyMeshBoundsMessage);
    for (ListNode<MeshBoundsListener>* node = m_BoundsListeners.GetNext(); node != &m_BoundsListeners;)
    {
        // The next node is read before the call because the listener may remove itself from the
        // list in its callback.
        ListNode<MeshBoundsListener>* next = node->GetNext();
        node->GetOwner()->OnMeshBoundsChanged(*this);
        node = next;
    }
}

void Mesh::RecalculateBounds()
{
    StrideIterator<Vector3f> it = GetChannelIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector3f> end = GetChannelEndIterator<Vector3f>(kShaderChannelVertex);
    // Without positions or vertices there is no first point to start from, so the box becomes
    // zero.
    if (it.IsNull() || it == end)
        m_LocalAABB = AABB::zero;
    else
    {
        Vector3f lo = *it, hi = *it;
        for (; it != end; ++it)
        {
            lo = Min(lo, *it);
            hi = Max(hi, *it);
        }
        // Shapes may move vertices outside the rest pose.
        const uint32_t vertexCount = GetVertexCount();
        StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(kShaderChannelVertex);
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            if (shape.index >= vertexCount)
                continue;
            // Each shape offset is applied alone and in full to its rest position; offsets of
            // several shapes are not summed. A vertex at x = 1 with an offset of 2 extends the box
            // to x = 3.
            const Vector3f p = positions[shape.index] + shape.vertex;
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
        m_LocalAABB.SetMinMax(lo, hi);
    }
    m_AbnormalBoundsReported = false;
    for (size_t i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubMeshBounds(i);
}

// Covers the vertices the sub-mesh's indices refer to, at rest, without blend shapes. An index
// past the last sub-mesh is ignored, and a sub-mesh with nothing to measure gets a zero box.
void Mesh::RecalculateSubMeshBounds(size_t subMesh)
{
    if (subMesh >= GetSubMeshCount())
        return;
    SharedGeometry& geometry = GetWritableSharedData();
    SubMesh& record = geometry.m_SubMeshes[subMesh];
    const uint16_t* indices = geometry.GetSubMeshIndexPointer(subMesh);
    // Fetched after the block became private, so the positions come from the same block as the
    // record and indices.
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(kShaderChannelVertex);
    if (indices == nullptr || record.indexCount == 0 || positions.IsNull())
    {
        record.localAABB = AABB::zero;
        return;
    }
    // Only indices inside both the index buffer and the vertices count.
    const size_t available = (geometry.m_IndexBuffer.size() - record.firstByte) / 2;
    // An index buffer of 100 bytes with the sub-mesh starting at byte 40 leaves 30 indices, so a
    // record claiming 50 is cut to 30.
    const size_t count = record.indexCount < available ? record.indexCount : available;
    const uint32_t vertexCount = GetVertexCount();
    bool any = false;
    Vector3f lo, hi;
    for (size_t i = 0; i < count; ++i)
    {
        if (indices[i] >= vertexCount)
            continue;
        const Vector3f& p = positions[indices[i]];
        // The first usable vertex starts the box; starting from the origin would stretch boxes
        // that do not contain it.
        lo = any ? Min(lo, p) : p;
        hi = any ? Max(hi, p) : p;
        any = true;
    }
    if (any)
        record.localAABB.SetMinMax(lo, hi);
    else
        record.localAABB = AABB::zero;
}

void Mesh::RecalculateBoundsAndNotify()
{
    RecalculateBounds();
    NotifyBoundsChanged();
}

// Recomputes one sub-mesh's box and leaves the box of the whole mesh as it was, yet users and
// listeners are told all the same.
void Mesh::RecalculateSubMeshBoundsAndNotify(size_t subMesh)
{
    RecalculateSubMeshBounds(subMesh);
    NotifyBoundsChanged();
}

void Mesh::SetBoneWeights(const BoneWeights4* weights, size_t count)
{
    SharedGeometry& geometry = GetWritableSharedData();
    // Null or a count of 0 removes the weights, after which HasBoneWeights is false and the mesh
    // counts as unskinned.
    if (weights == nullptr || count == 0)
        geometry.m_BoneWeights.clear_dealloc();
    else
        geometry.m_BoneWeights.assign(weights, weights + count);
    // The caches were computed from the old weights, and GetBoneWeights would go on returning them
    // as long as they are not empty.
    ClearSkinCaches();
    SetChannelsDirty(GetAvailableChannels(), false);
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, size_t count)
{
    SharedGeometry& geometry = GetWritableSharedData();
    geometry.m_BindPoses.assign(poses, poses + count);
    SetChannelsDirty(0, false);
}

void Mesh::ClearSkinCaches()
{
    // The caches belong to the data version they were built from; a shared
    // block keeps its caches for its other holders.
    if (m_SharedData->m_TwoBoneWeights.empty() && m_SharedData->m_OneBoneIndices.empty())
        return;
    SharedGeometry& geometry = GetWritableSharedData();
    geometry.m_TwoBoneWeights.clear_dealloc();
    geometry.m_OneBoneIndices.clear_dealloc();
}

// Not const because the two-bone and one-bone forms are built on first request, which may also
// make the block private. The pointer leads into the mesh's own arrays and lasts only until those
// change.
const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    if (!HasBoneWeights())
        return nullptr;
    const dynamic_array<BoneWeights4>& weights = m_SharedData->m_BoneWeights;
    switch (bonesPerVertex)
    {
    case 4:
        return weights.data();
    case 2:
        if (m_SharedData->m_TwoBoneWeights.empty())
        {
            SharedGeometry& geometry = GetWritableSharedData();
            geometry.m_TwoBoneWeights.resize_initialized(weights.size(), BoneWeights2());
            for (size_t v = 0; v < weights.size(); ++v)
            {
                const BoneWeights4& source = geometry.m_BoneWeights[v];
                BoneWeights2& out = geometry.m_TwoBoneWeights[v];
                // The first two entries are used as they stand, not the two largest, and are
                // rescaled to sum to 1: weights 0.6 and 0.2 become 0.75 and 0.25.
                const float sum = source.weight[0] + source.weight[1];
                // Two zero weights would divide 0 by 0: the vertex follows its first bone.
                out.weight[0] = sum > 0.0f ? source.weight[0] / sum : 1.0f;
                out.weight[1] = sum > 0.0f ? source.weight[1] / sum : 0.0f;
                out.boneIndex[0] = source.boneIndex[0];
                out.boneIndex[1] = source.boneIndex[1];
            }
        }
        return m_SharedData->m_TwoBoneWeights.data();
    case 1:
        if (m_SharedData->m_OneBoneIndices.empty())
        {
            SharedGeometry& geometry = GetWritableSharedData();
            geometry.m_OneBoneIndices.resize_initialized(weights.size(), 0);
            for (size_t v = 0; v < weights.size(); ++v)
                geometry.m_OneBoneIndices[v] = geometry.m_BoneWeights[v].boneIndex[0];
        }
        return m_SharedData->m_OneBoneIndices.data();
    default:
        return nullptr;
    }
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& transform)
{
    // Cloning before the release keeps the data alive even when source is this mesh. The clone is
    // private, so the loops below can write through its iterators.
    SharedGeometry* copy = source.m_SharedData->Clone();
    m_SharedData->Release();
    m_SharedData = copy;
    m_LocalAABB = source.m_LocalAABB;
    ClearSkinCaches();

    // Normals follow the inverse transpose, so they stay perpendicular under non-uniform scale.
    Matrix4x4f normalMatrix = transform;
    // A matrix without an inverse, such as one with a zero scale, falls back to the transform
    // itself for the normals.
    if (transform.Invert(normalMatrix))
        normalMatrix.Transpose();
    else
        normalMatrix = transform;
    for (StrideIterator<Vector3f> it = GetChannelIterator<Vector3f>(kShaderChannelVertex),
                                  end = GetChannelEndIterator<Vector3f>(kShaderChannelVertex);
         it != end; ++it)
        *it = transform.MultiplyPoint3(*it);
    // With scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, while the
    // surface direction (1, -1, 0) becomes (2, -1, 0). Their dot product is still 0.
    for (StrideIterator<Vector3f> it = GetChannelIterator<Vector3f>(kShaderChannelNormal),
                                  end = GetChannelEndIterator<Vector3f>(kShaderChannelNormal);
         it != end; ++it)
        *it = NormalizeSafe(normalMatrix.MultiplyVector3(*it));
    for (StrideIterator<Vector4f> it = GetChannelIterator<Vector4f>(kShaderChannelTangent),
                                  end = GetChannelEndIterator<Vector4f>(kShaderChannelTangent);
         it != end; ++it)
    {
        // Tangents lie in the surface, so they use the transform itself and not the normal matrix;
        // w is carried over unchanged.
        const Vector3f t = NormalizeSafe(transform.MultiplyVector3(Vector3f(it->x, it->y, it->z)));
        *it = Vector4f(t, it->w);
    }
    // The whole block was replaced, indices included, so both buffers need a new upload.
    m_StateFlags |= kVertexDataChanged | kIndexDataChanged;
    SendMessageToUsers(kDidModifyMeshMessage);
}

// Reverses the byte order of each 16-bit index, so 0x1234 becomes 0x3412 and a second call
// restores it. It sets no dirty bit and sends no message.
void Mesh::SwapIndexBytes()
{
    SharedGeometry& geometry = GetWritableSharedData();
    uint8_t* bytes = geometry.m_IndexBuffer.data();
    // Comparing i + 1 with the size handles an empty buffer and leaves an odd last byte untouched.
    for (size_t i = 0; i + 1 < geometry.m_IndexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

void RegisterMeshClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(Mesh::s_TypeRecord,
                                                                    NamedObject::GetClassTypeRecord(), "Mesh", "",
                                                                    Mesh::kClassID, sizeof(Mesh),
                                                                    &ProduceObjectOfClass<Mesh>, false));
}

// A static object hands over the registration function during static initialisation, so no other
// code here has to call it.
static ClassRegistrar s_MeshRegistrar(&RegisterMeshClass);
