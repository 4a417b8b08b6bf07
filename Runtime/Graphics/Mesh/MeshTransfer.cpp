// The serialized form of a mesh: one transfer template for every visitor, raw or
// compressed geometry, older layouts, other-byte-order data, and one check of
// the loaded geometry before anything indexes with it.
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/formats/VertexDataTransfer.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshPhysicsHooks.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
const TransferMetaFlags kMeshFieldFlag = 1;
const int kMeshVersion = 8;
// Compared with the stream's version in TransferGeometry. It must stay below kMeshVersion, or
// newly written data would be read as per-attribute arrays.
const int kLastPerAttributeVersion = 5;

// Old colours: one "rgba" word whose bytes are red, green, blue, alpha in stream order.
struct StoredColor32
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba");
    }
};

// Holds the two collision blobs for the length of one Transfer call. The physics hook gets
// pointers into these arrays, so they are valid only while the hook runs.
struct StoredCollisionBytes
{
    dynamic_array<uint8_t> convex = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<uint8_t> triangles = dynamic_array<uint8_t>(kMemTempAlloc);
};

// Compares by subtraction because first + count could wrap around. With size 6, first 4 and count
// 3, 4 <= 6 holds but 3 > 6 - 4, so the range is outside. An empty range starting exactly at the
// end is inside.
bool RangeInside(uint64_t first, uint64_t count, uint64_t size)
{
    return first <= size && count <= size - first;
}
} // namespace

template <class V> void BlendShapeVertex::Transfer(V& transfer)
{
    // The order of these calls is the order of the fields in the stream, so moving a line changes
    // the stored format. The same holds for the other transfer methods here.
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template <class V> void MeshBlendShape::Transfer(V& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // Pads after the two flags, so the next shape in the array starts on an aligned position.
    transfer.Align();
}

template <class V> void MeshBlendShapeChannel::Transfer(V& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class V> void BlendShapeData::Transfer(V& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Align();
    transfer.Transfer(shapes, "shapes");
    transfer.Align();
    transfer.Transfer(channels, "channels");
    transfer.Align();
    transfer.Transfer(fullWeights, "fullWeights");
    transfer.Align();
}

// The transfer templates are defined in this source file, so their instances must be made here for
// other source files to link against them.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(BlendShapeVertex)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(MeshBlendShape)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(MeshBlendShapeChannel)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(BlendShapeData)

template <> struct SerializeTraits<StoredColor32> : SerializeTraitsForValueType<StoredColor32, 4>
{
    static const char* GetTypeString(const StoredColor32* = nullptr) { return "ColorRGBA"; }
    template <class V> static void Transfer(StoredColor32& data, V& transfer) { data.Transfer(transfer); }
};

// Versions up to 5 kept one array per attribute instead of vertex data.
template <class TransferFunction> void Mesh::TransferOldVertexArrays(TransferFunction& transfer)
{
    // The arrays are first read whole into temporary memory, because the vertex layout is known
    // only once it is clear which of them hold anything. Then the vertex data is sized and filled
    // channel by channel.
    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<StoredColor32> colors(kMemTempAlloc);
    transfer.Transfer(positions, "m_Vertices", kMeshFieldFlag);
    transfer.Transfer(uv0, "m_UV", kMeshFieldFlag);
    transfer.Transfer(uv1, "m_UV1", kMeshFieldFlag);
    transfer.Transfer(tangents, "m_Tangents", kMeshFieldFlag);
    transfer.Transfer(normals, "m_Normals", kMeshFieldFlag);
    transfer.Transfer(colors, "m_Colors", kMeshFieldFlag);

    // The positions alone decide the vertex count, and those beyond kMaxVertexCount are dropped.
    const uint32_t n = uint32_t(positions.size() < kMaxVertexCount ? positions.size() : kMaxVertexCount);
    uint32_t channels = 0;
    // Each filled array sets one bit. Positions, normals and m_UV, for example, give a mask with
    // the vertex, normal and TexCoord0 bits and no others.
    channels |= n ? 1u << kShaderChannelVertex : 0;
    channels |= normals.empty() ? 0 : 1u << kShaderChannelNormal;
    channels |= colors.empty() ? 0 : 1u << kShaderChannelColor;
    channels |= uv0.empty() ? 0 : 1u << kShaderChannelTexCoord0;
    channels |= uv1.empty() ? 0 : 1u << kShaderChannelTexCoord1;
    channels |= tangents.empty() ? 0 : 1u << kShaderChannelTangent;
    if (n != GetVertexCount() || channels != GetAvailableChannels())
        ResizeVerticesDefault(n, channels);

    const VertexData& vertices = GetVertexData();
    auto copy = [&vertices, n](const auto& array, int channel)
    {
        using Element = std::remove_const_t<std::remove_reference_t<decltype(array[0])>>;
        // The leading :: picks the free function; without it the Mesh member of the same name
        // would be found first.
        StrideIterator<Element> out = ::GetChannelIterator<Element>(vertices, channel);
        // An array shorter than the vertex count fills only the first vertices, and the rest keep
        // what the resize gave them. A longer one is cut at n.
        const size_t count = array.size() < n ? array.size() : n;
        for (size_t i = 0; !out.IsNull() && i < count; ++i)
            out[i] = array[i];
    };
    copy(positions, kShaderChannelVertex);
    copy(normals, kShaderChannelNormal);
    copy(uv0, kShaderChannelTexCoord0);
    copy(uv1, kShaderChannelTexCoord1);
    copy(tangents, kShaderChannelTangent);
    // Colours do not go through the lambda because their stored type differs from ColorRGBA32, so
    // the four bytes are copied as they are.
    StrideIterator<ColorRGBA32> out = GetChannelIterator<ColorRGBA32>(kShaderChannelColor);
    for (size_t i = 0; !out.IsNull() && i < colors.size() && i < n; ++i)
        std::memcpy(static_cast<void*>(&out[i]), &colors[i].rgba, 4);
}

// Fields 10 to 12: the raw index bytes, skin and vertex data, or empty placeholders.
template <class TransferFunction> void Mesh::TransferGeometry(TransferFunction& transfer, bool rawData)
{
    SharedGeometry& geometry = *m_SharedData;
    if constexpr (TransferFunction::IsReading())
    {
        // The three fields are in the stream even when the geometry is compressed, so they must be
        // read to reach the fields after them. They go into locals, which leaves the current
        // geometry in place until Decompress replaces it.
        if (!rawData)
        {
            dynamic_array<uint8_t> indices(kMemTempAlloc);
            dynamic_array<BoneWeights4> skin(kMemTempAlloc);
            VertexData vertices;
            transfer.Transfer(indices, "m_IndexBuffer", kMeshFieldFlag);
            transfer.Transfer(skin, "m_Skin", kMeshFieldFlag);
            transfer.Transfer(vertices, "m_VertexData", kMeshFieldFlag);
            return;
        }
        transfer.Transfer(geometry.m_IndexBuffer, "m_IndexBuffer", kMeshFieldFlag);
        // The index buffer travels as plain bytes, so the visitor cannot swap whole indices
        // itself. The swap happens only if the field was really read; otherwise bytes already in
        // native order would be turned around.
        if (transfer.DidReadLastProperty() && transfer.ConvertEndianness())
            SwapIndexBytes();
        transfer.Transfer(geometry.m_BoneWeights, "m_Skin", kMeshFieldFlag);
        // The old layout has no m_VertexData field, so exactly one of the two forms is read, at
        // the same place in the field order.
        if (transfer.IsVersionAtMost(kLastPerAttributeVersion))
            TransferOldVertexArrays(transfer);
        else
        {
            transfer.Transfer(geometry.m_VertexData, "m_VertexData", kMeshFieldFlag);
            if (transfer.DidReadLastProperty() && transfer.ConvertEndianness())
                geometry.m_VertexData.SwapEndianess();
        }
    }
    else if (rawData)
    {
        transfer.Transfer(geometry.m_IndexBuffer, "m_IndexBuffer", kMeshFieldFlag);
        transfer.Transfer(geometry.m_BoneWeights, "m_Skin", kMeshFieldFlag);
        transfer.Transfer(geometry.m_VertexData, "m_VertexData", kMeshFieldFlag);
    }
    else
    {
        // Writes empty values under the same names, so the stream keeps the same fields in the
        // same order for raw and compressed meshes.
        dynamic_array<uint8_t> indices(kMemTempAlloc);
        dynamic_array<BoneWeights4> skin(kMemTempAlloc);
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer", kMeshFieldFlag);
        transfer.Transfer(skin, "m_Skin", kMeshFieldFlag);
        transfer.Transfer(vertices, "m_VertexData", kMeshFieldFlag);
    }
}

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    // Never read into, or describe from, a block that other holders share.
    UnshareSharedData();
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kMeshVersion);
    // A remap visit sees the vertex data field and nothing after it. A field added further down is
    // not reached by such a visit.
    if constexpr (TransferFunction::IsRemap())
    {
        transfer.Transfer(m_SharedData->m_VertexData, "m_VertexData", kMeshFieldFlag);
        return;
    }
    else
    {
        // Taken only after UnshareSharedData, which may replace the block. It must not be used
        // after ValidateLoadedGeometry, which releases the block when the data is damaged.
        SharedGeometry& geometry = *m_SharedData;
        // A level above the table's last row is stored as that row, so level and record agree.
        if (m_MeshCompression > 3)
            m_MeshCompression = 3;
        transfer.Transfer(geometry.m_SubMeshes, "m_SubMeshes", kMeshFieldFlag);
        transfer.Transfer(m_Shapes, "m_Shapes", kMeshFieldFlag);
        transfer.Transfer(geometry.m_BindPoses, "m_BindPose", kMeshFieldFlag);
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMeshFieldFlag);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMeshFieldFlag);
        // Has to come before the geometry, since the level read here decides which form the
        // geometry fields are expected in.
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMeshFieldFlag);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kMeshFieldFlag);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMeshFieldFlag);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMeshFieldFlag);
        transfer.Align();
        // The clamp above ran on the old value, before the stored one was read, so it is repeated:
        // a stored level of 7 becomes 3.
        if constexpr (TransferFunction::IsReading())
            if (m_MeshCompression > 3)
                m_MeshCompression = 3;

        // A copy of a live object travels raw at any level, so compression does not alter it.
        // Level 2 without that flag gives false, and level 0 gives true. The raw choice is not
        // stored as such, so reader and writer must agree on the flag.
        const bool rawData = m_MeshCompression == 0 || (transfer.GetFlags() & kTransferCopyLiveObject) != 0;
        TransferGeometry(transfer, rawData);
        transfer.Align();

        // Stays empty for raw data but is transferred anyway, so the field is present in both
        // forms.
        CompressedMesh compressed;
        if constexpr (TransferFunction::IsWriting())
            if (!rawData)
                compressed.Compress(*this, m_MeshCompression);
        // DidReadLastProperty, tested below, speaks of the latest Transfer call, so no other field
        // may be put between this line and that test.
        transfer.Transfer(compressed, "m_CompressedMesh", kMeshFieldFlag);
        // A refused record leaves the geometry as it was (the check after reading
        // still catches sub-meshes that no longer fit it).
        if constexpr (TransferFunction::IsReading())
            if (!rawData && transfer.DidReadLastProperty())
                compressed.Decompress(*this);

        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMeshFieldFlag);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMeshFieldFlag);
        // Collision meshes never travel in a written stream: physics bakes new ones.
        StoredCollisionBytes collision;
        transfer.Transfer(collision.convex, "m_BakedConvexCollisionMesh", kMeshFieldFlag);
        transfer.Transfer(collision.triangles, "m_BakedTriangleCollisionMesh", kMeshFieldFlag);

        if constexpr (TransferFunction::IsReading())
        {
            // Runs once all fields are in. Channels are realigned first, so the validation looks
            // at the final vertex layout, and the change flags are set whether the mesh was kept
            // or emptied.
            ClearSkinCaches();
            AlignLoadedChannels();
            ValidateLoadedGeometry();
            m_StateFlags |= kVertexDataChanged | kIndexDataChanged;
            m_AbnormalBoundsReported = false;
            const MeshPhysicsHooks& hooks = GetMeshPhysicsHooks();
            // The hook is null until physics installs it, and the stored bytes are then dropped
            // with the locals. One non-empty array is enough for the call, so the hook must accept
            // a size of 0 for the other.
            if (hooks.takeBakedCollisionData && (!collision.convex.empty() || !collision.triangles.empty()))
                hooks.takeBakedCollisionData(*this, collision.convex.data(), collision.convex.size(),
                                             collision.triangles.data(), collision.triangles.size());
        }
    }
}

void Mesh::ResetToEmptyGeometry()
{
    // Drops this mesh's hold on the block and starts a new one. Sub-meshes, indices, skin, bind
    // poses and vertices live in that block and go together; blend shapes and bounds belong to the
    // mesh and are cleared separately.
    m_SharedData->Release();
    m_SharedData = SharedGeometry::Create(GetMemoryLabel());
    m_Shapes.Clear();
    m_LocalAABB = AABB::zero;
}

// Channels are packed back to back, so a channel whose size is not a multiple of
// 4 bytes (odd half floats, fewer than four bytes) leaves the float channels after
// it, and every later vertex, off their 4-byte alignment. Such channels become
// 32-bit floats of the same dimension, as the device format fix does.
void Mesh::AlignLoadedChannels()
{
    const VertexData& vertices = GetVertexData();
    uint32_t reformat = 0;
    VertexChannelFormat formats[kShaderChannelCount];
    // Starts from the current formats, so the channels not marked below keep theirs through the
    // resize.
    vertices.GetChannelFormats(formats);
    // Three half floats take 6 bytes, and 6 % 4 = 2, so that channel becomes three 32-bit floats
    // of 12 bytes. Two half floats take 4 bytes and stay as they are.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (vertices.HasChannel(c) && GetChannelSize(vertices.GetChannel(c)) % 4 != 0)
        {
            reformat |= 1u << c;
            formats[c] = {kVertexFormatFloat32, vertices.GetChannel(c).dimension};
        }
    // When every channel already fits, the vertex data is not rebuilt.
    if (reformat == 0)
        return;
    uint32_t masks[kMaxVertexStreams];
    // The current stream masks are handed back to the resize, so each channel stays in the stream
    // it was loaded in.
    vertices.GetStreamMasks(masks);
    ResizeVertices(vertices.GetVertexCount(), vertices.GetChannelMask(), reformat, formats, masks);
}

void Mesh::ValidateLoadedGeometry()
{
    const SharedGeometry& geometry = *m_SharedData;
    const uint32_t vertexCount = GetVertexCount();
    const char* problem = vertexCount > kMaxVertexCount ? "more than 65535 vertices" : nullptr;
    // This check runs even when the vertex count has already failed, and its message then replaces
    // that one. The later checks run only while no problem is known, so the first one they find is
    // reported.
    if (const char* outside = FindSubMeshOutsideIndices(geometry))
        problem = outside;
    if (!problem)
        problem = FindSubMeshWithUnknownTopology(geometry);
    // Comes after the sub-mesh range check, because indices may be looked at only once the ranges
    // are known to lie inside the index buffer.
    if (!problem)
        problem = FindIndexPastVertices(geometry, vertexCount);
    // An empty skin is valid and means the mesh has none.
    if (!problem && !geometry.m_BoneWeights.empty() && geometry.m_BoneWeights.size() != vertexCount)
        problem = "the skin does not hold one entry per vertex";
    // Only slots with a non-zero weight are checked. With 20 bind poses, a slot of weight 0 and
    // bone index 99 is accepted, while the same index with weight 0.5 is damage. The negative test
    // comes before the cast, which would turn -1 into a huge number.
    for (size_t v = 0; !problem && v < geometry.m_BoneWeights.size(); ++v)
        for (int k = 0; k < 4; ++k)
            if (geometry.m_BoneWeights[v].weight[k] != 0.0f &&
                (geometry.m_BoneWeights[v].boneIndex[k] < 0 ||
                 size_t(geometry.m_BoneWeights[v].boneIndex[k]) >= geometry.m_BindPoses.size()))
                problem = "a bone index refers past the bind poses";
    for (const BlendShapeVertex& vertex : m_Shapes.vertices)
        if (!problem && vertex.index >= vertexCount)
            problem = "a blend-shape vertex refers past the vertices";
    // With 10 blend-shape vertices, a shape starting at 8 may hold 2 of them but not 3.
    for (const MeshBlendShape& shape : m_Shapes.shapes)
        if (!problem && !RangeInside(shape.firstVertex, shape.vertexCount, m_Shapes.vertices.size()))
            problem = "a blend shape lies outside the blend-shape vertices";
    // Frame index and count are signed, so negative values are refused before the casts to
    // unsigned.
    for (const MeshBlendShapeChannel& channel : m_Shapes.channels)
        if (!problem &&
            (channel.frameIndex < 0 || channel.frameCount < 0 ||
             !RangeInside(uint64_t(channel.frameIndex), uint64_t(channel.frameCount), m_Shapes.shapes.size())))
            problem = "a blend-shape channel's frames lie outside the shapes";
    // Weights and shapes are matched by position, so the two arrays must have the same length.
    if (!problem && m_Shapes.fullWeights.size() != m_Shapes.shapes.size())
        problem = "the blend shapes do not have one full weight each";
    if (!problem)
        return;
    // A mesh read from a file names the file, so the damaged data can be found.
    const core::string message = FormatString("Mesh '%s' data is damaged: %s. The mesh is left empty%s.", GetName(),
                                              problem, DescribeObjectFile(GetInstanceID()).c_str());
    ErrorStringObject(message.c_str(), GetInstanceID());
    // The whole geometry goes, not just the damaged part, so indices, skin and shapes cannot
    // disagree with the vertices afterwards.
    ResetToEmptyGeometry();
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)
