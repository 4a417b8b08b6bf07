#pragma once
// The mesh object: vertex data, 16-bit indices in sub-meshes, bounds and
// skinning data in a shared copy-on-write block, device buffers in a shared
// record, uploaded lazily when a change set a dirty bit.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshGeometryAccess.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"
#include "Runtime/Objects/Types/ClassIDs.h"

class IndexPool;
class Mesh;
class MeshBuffers;
struct ColorRGBA;

// Gets a call whenever the mesh's bounds were recomputed.
class MeshBoundsListener
{
public:
    MeshBoundsListener() : m_Node(this) {}
    virtual ~MeshBoundsListener() = default;
    virtual void OnMeshBoundsChanged(Mesh& mesh) = 0;

private:
    friend class Mesh;
    ListNode<MeshBoundsListener> m_Node;
};

// One sub-mesh's draw: topology, index bytes and the vertices it reads.
struct MeshDrawRange
{
    int32_t topology = 0;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh)
public:
    static const int32_t kClassID = kClassIDMesh;
    Mesh(MemoryLabel label, ObjectCreationMode mode);

    enum StateFlags : uint8_t
    {
        kVertexDataChanged = 1 << 0,
        kIndexDataChanged = 1 << 1,
        kBufferHint = 1 << 3,
    };
    enum SetIndicesFlags : uint32_t
    {
        kIndicesAre16Bit = 1 << 0,
        kSkipSubMeshBounds = 1 << 1,
    };
    static const uint32_t kMaxVertexCount = 65535;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void PrepareOnLoadThread() override;
    bool SkipReferenceTracking() const override { return true; }
    DECLARE_OBJECT_SERIALIZE()

    // Sharing: holders take counted references; writers make the block private first.
    SharedGeometry* AcquireSharedData();
    void UnshareSharedData();
    const SharedGeometry& GetSharedData() const { return *m_SharedData; }
    MeshBuffers* AcquireMeshBuffers();
    void UnshareMeshBuffers();
    const MeshBuffers& GetMeshBuffersRecord() const { return *m_MeshBuffers; }

    const VertexData& GetVertexData() const { return m_SharedData->m_VertexData; }
    uint32_t GetVertexCount() const { return GetVertexData().GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return GetVertexData().GetChannelMask(); }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& aabb) { m_LocalAABB = aabb; }
    const SubMesh& GetSubMesh(size_t index) const { return m_SharedData->m_SubMeshes[index]; }
    size_t GetSubMeshCount() const { return m_SharedData->m_SubMeshes.size(); }
    const dynamic_array<uint8_t>& GetIndexBuffer() const { return m_SharedData->m_IndexBuffer; }
    const uint16_t* GetSubMeshIndexPointer(size_t subMesh) const
    {
        return m_SharedData->GetSubMeshIndexPointer(subMesh);
    }
    uint8_t GetStateFlags() const { return m_StateFlags; }
    // For loops that fetch meshes ahead of reading them: where the geometry and buffer references,
    // and the state flags, are kept.
    const void* GetReferencesAddress() const { return &m_SharedData; }
    const void* GetStateFlagsAddress() const { return &m_StateFlags; }
    void SetBufferHint(bool on) { m_StateFlags = on ? (m_StateFlags | kBufferHint) : (m_StateFlags & ~kBufferHint); }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint32_t GetMeshID() const { return m_MeshID; }
    int32_t GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void SetOwnerInstanceID(int32_t id) { m_OwnerInstanceID = id; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    bool IsCollisionMeshDirty() const { return m_CollisionMeshDirty; }
    void ClearCollisionMeshDirty() { m_CollisionMeshDirty = false; }

    // Typed channel walks over the current vertex bytes; null when absent or stored otherwise.
    template <class T> StrideIterator<T> GetChannelIterator(int channel) const
    {
        return ::GetChannelIterator<T>(GetVertexData(), channel);
    }
    template <class T> StrideIterator<T> GetChannelEndIterator(int channel) const
    {
        return ::GetChannelEndIterator<T>(GetVertexData(), channel);
    }

    // Vertex layout changes; each makes the geometry private and sets the vertex-changed bit.
    void ResizeVertices(uint32_t count, uint32_t wantedChannels, uint32_t reformatChannels,
                        const VertexChannelFormat formats[kShaderChannelCount],
                        const uint32_t streamMasks[kMaxVertexStreams]);
    void ResizeVerticesDefault(uint32_t count, uint32_t channels);
    void AddChannel(int channel);
    void SetChannelFormat(int channel, uint8_t format, uint8_t dimension);
    void RemoveChannel(int channel);
    void GetStreamLayout(uint32_t streamMasks[kMaxVertexStreams]) const;

    // Users get messages; listeners a call when bounds change.
    ObjectUserList& GetUsers() { return m_Users; }
    void AddBoundsListener(MeshBoundsListener& listener);
    static void RemoveBoundsListener(MeshBoundsListener& listener);
    void SendMessageToUsers(const MessageDescriptor& message);
    void SetChannelsDirty(uint32_t changedChannels, bool indicesChanged);
    void RecalculateBounds();
    void RecalculateSubMeshBounds(size_t subMesh);
    void RecalculateBoundsAndNotify();
    void RecalculateSubMeshBoundsAndNotify(size_t subMesh);

    // Skinning data.
    bool HasBoneWeights() const { return !m_SharedData->m_BoneWeights.empty(); }
    void SetBoneWeights(const BoneWeights4* weights, size_t count);
    void SetBindPoses(const Matrix4x4f* poses, size_t count);
    void ClearSkinCaches();
    // 4: BoneWeights4 per vertex; 2: BoneWeights2 per vertex; 1: one int32 bone per vertex; else null.
    const void* GetBoneWeights(int bonesPerVertex);

    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    void SetBlendShapeData(const BlendShapeData& shapes);
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }

    void CopyTransformed(const Mesh& source, const Matrix4x4f& transform);
    void SwapIndexBytes();

    // Script-facing channel access (refused calls log and change nothing).
    void SetVertices(const Vector3f* positions, size_t count);
    void SetNormals(const Vector3f* normals, size_t count);
    void SetTangents(const Vector4f* tangents, size_t count);
    void SetUVs(int set, const float* values, int dimension, size_t count);
    void SetColors32(const ColorRGBA32* colors, size_t count);
    void SetColors(const ColorRGBA* colors, size_t count);
    void GetVertices(Vector3f* output) const;
    void GetNormals(Vector3f* output) const;
    void GetTangents(Vector4f* output) const;
    void GetUVs(int set, float* output, int dimension) const;
    void GetColors(ColorRGBA* output) const;
    void GetColors32(ColorRGBA32* output) const;
    // Any channel as `dimension` floats per vertex, converted from its stored format; nothing for a
    // channel outside 0-7 or a dimension outside 1-4.
    void GetChannelAsFloats(int channel, float* output, int dimension) const;
    // "vertices", "normals", "colors", "uv" ... "tangents"; "" outside 0-7.
    static const char* GetChannelName(int channel);

    // Indices.
    void GetTriangles(int subMesh, std::vector<int32_t>& output) const;
    void GetAllTriangles(std::vector<int32_t>& output) const;
    void GetIndices(int subMesh, std::vector<int32_t>& output) const;
    void SetTriangles(int subMesh, const int32_t* indices, size_t count, bool calculateBounds = true);
    bool SetIndices(const void* indices, size_t count, uint32_t subMesh, int32_t topology, uint32_t flags = 0);
    void SetSubMeshCount(size_t count, bool recalculateBounds = true);

    void Clear(bool keepVertexLayout);
    void RecalculateNormals();

    // Device side.
    void ReleaseGPUResources();
    void UpdateGPUBuffers();
    bool GetMeshBuffers(MeshDrawBuffers& buffers, uint32_t requestedChannels, const Mesh* additionalStreams = nullptr,
                        bool append = false);
    MeshDrawRange GetSubMeshDrawRange(size_t subMesh, bool tessellating) const;

protected:
    ~Mesh() override;

private:
    friend class MeshGeometryAccess;
    SharedGeometry& GetWritableSharedData();
    void NotifyBoundsChanged();
    void MarkCollisionMeshesDirty() { m_CollisionMeshDirty = true; }
    bool ValidateChannelCount(size_t count, const char* name) const;
    void PrepareChannel(int channel, uint8_t format, uint8_t dimension);
    // Null or 0 elements remove the channel; otherwise the count must match the vertices.
    void SetChannelData(int channel, const void* elements, size_t count, uint8_t format, uint8_t dimension);
    void FinishChannelWrite(int channel);
    void ConvertStripsAndQuads(dynamic_array<uint16_t>& scratch);
    void UploadVertexStreams();
    void FixChannelFormatsForDevice();
    void DropCPUDataAfterUpload();
    // After every read: geometry that would make a later access leave its arrays
    // is reported and the mesh emptied.
    void ValidateLoadedGeometry();
    void AlignLoadedChannels();
    void ResetToEmptyGeometry();
    template <class TransferFunction> void TransferGeometry(TransferFunction& transfer, bool rawData);
    template <class TransferFunction> void TransferOldVertexArrays(TransferFunction& transfer);

    SharedGeometry* m_SharedData;
    MeshBuffers* m_MeshBuffers;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes = dynamic_array<uint32_t>(kMemGeometry);
    ObjectUserList m_Users;
    ListNode<MeshBoundsListener> m_BoundsListeners;
    uint32_t m_MeshID = 0;
    int32_t m_MeshUsageFlags = 0;
    int32_t m_OwnerInstanceID = 0;
    uint32_t m_RootBoneNameHash = 0;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StateFlags = kVertexDataChanged | kIndexDataChanged;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    bool m_CollisionMeshDirty = false;
    // The abnormal-bounds error is reported once per change of the data.
    bool m_AbnormalBoundsReported = false;
};

void RegisterMeshClass();
// The "Mesh" / "MeshIDGenerator" pool mesh IDs come from.
IndexPool& GetMeshIDPool();
