// The mesh object: a new mesh's state, copy-on-write sharing with holders on
// other threads, skinning caches, loading (format fix, dropped CPU data, IDs),
// layout changes, transformed copies, the physics and bounds hooks, skinning
// records, the messages users receive and a filter's private copy.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/IndexPool.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshInstantiation.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/SkinMeshRecord.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"

namespace
{
// Exercises the mesh object through its life: creation, changes, loading, drawing, sharing and
// destruction. The geometry is a reference-counted block; the mesh owns one reference and holders
// such as a skinning record or render node own others, so a change while others hold it makes a
// copy. Loading goes through AwakeAfterLoad, which assigns the ID, fixes formats, uploads, and
// then drops bytes that are not kept. The later tests add a message table and a probe object that
// records what the users of a mesh are told.
class MeshTest : public MeshObjectTest
{
};

// Eight holders drop their references at the same moment (all threads started first).
template <class ReleaseFunction> void ReleaseFromEightThreadsAtOnce(ReleaseFunction release)
{
    // Works as a start gate: a thread counts itself in and spins until the count reaches 8. The
    // yield lets threads that have not started yet get processor time.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back(
            [&]
            {
                ready.fetch_add(1);
                while (ready.load() < 8)
                    std::this_thread::yield();
                // Runs once on each of the eight threads, so the caller must own eight references
                // beforehand.
                release();
            });
    // The threads use the local counter and the callable by reference, so they must finish before
    // this function returns.
    for (std::thread& t : threads)
        t.join();
}

TEST_F(MeshTest, NewMeshHasOneEmptySubMeshZeroBoundsAndBothDirtyBits)
{
    Mesh* mesh = NewMesh();
    EXPECT_EQ(0u, mesh->GetVertexCount());
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    EXPECT_EQ(0, subMesh.topology);
    EXPECT_EQ(0u, subMesh.indexCount);
    EXPECT_EQ(0u, subMesh.firstByte);
    EXPECT_EQ(AABB::zero, mesh->GetLocalAABB());
    EXPECT_TRUE(mesh->IsReadable());
    EXPECT_EQ(Mesh::kVertexDataChanged | Mesh::kIndexDataChanged, mesh->GetStateFlags());
    // 0 means no ID yet; one is taken from the pool only when the mesh awakes.
    EXPECT_EQ(0u, mesh->GetMeshID());
    EXPECT_TRUE(mesh->SkipReferenceTracking());
    Destroy(mesh);
}

TEST_F(MeshTest, MeshIDsComeFromThePoolAtAwakeAndGoBackAtDestruction)
{
    Mesh* a = NewMesh();
    Mesh* b = NewMesh();
    a->AwakeAfterLoad(0);
    b->AwakeAfterLoad(0);
    const uint32_t idA = a->GetMeshID();
    EXPECT_NE(0u, idA);
    EXPECT_NE(0u, b->GetMeshID());
    EXPECT_NE(idA, b->GetMeshID());
    a->AwakeAfterLoad(0);
    EXPECT_EQ(idA, a->GetMeshID()) << "a second awake keeps the ID";
    Destroy(a);
    // Destruction gives the ID back, after which the pool no longer counts it as valid. The value
    // was saved earlier because the mesh can no longer be asked.
    EXPECT_FALSE(GetMeshIDPool().IsValid(idA));
    Destroy(b);
}

TEST_F(MeshTest, HoldersKeepReadingTheOldBlockWhileAScriptChangeCopiesIt)
{
    Mesh* mesh = NewQuadMesh();
    // A skinning record and a render node hold the geometry.
    SkinMeshRecord* record = SkinMeshRecord::Create(1, 0, false);
    ASSERT_NE(nullptr, record);
    // AcquireSharedData adds a reference that now belongs to the record; releasing the record
    // later drops it.
    record->geometry = mesh->AcquireSharedData();
    SharedGeometry* skin = record->geometry;
    SharedGeometry* node = mesh->AcquireSharedData();
    ASSERT_EQ(skin, node);
    // One reference each for the mesh, the record and the render node.
    EXPECT_EQ(3, skin->GetRefCount());

    const Vector3f moved[4] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    mesh->SetVertices(moved, 4);
    EXPECT_NE(skin, &mesh->GetSharedData()) << "the change made the mesh its own copy";
    // The mesh moved to its own copy and gave up its reference to the old block, 3 - 1 = 2.
    EXPECT_EQ(2, skin->GetRefCount());
    EXPECT_EQ(0.0f, GetChannelIterator<Vector3f>(skin->m_VertexData, kShaderChannelVertex)[0].x);
    EXPECT_EQ(5.0f, mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex)[0].x);
    EXPECT_EQ(skin->m_IndexBuffer.size(), mesh->GetIndexBuffer().size()) << "indices were copied too";

    // The holders drop the old block from other threads; it goes exactly once (ASan catches a second free).
    std::atomic<bool> go{false};
    // Releasing the record also drops the geometry reference it carries. This thread and the next
    // therefore hold the last two references, and whichever comes second frees the block.
    std::thread first([&] { while (!go.load()) std::this_thread::yield(); SkinMeshRecord::Release(record); });
    std::thread second([&] { while (!go.load()) std::this_thread::yield(); node->Release(); });
    // Both threads wait for this flag, which brings the two releases close together.
    go.store(true);
    first.join();
    second.join();
    Destroy(mesh);
}

TEST_F(MeshTest, ConcurrentReleasesFreeTheBlockOnce)
{
    // Eight holders release at once, for many blocks. Where the engine's allocators serve the
    // geometry label, its allocator counts the blocks: after each round it holds as many as
    // before, so the block went exactly once (a second free would count it twice, a release that
    // never freed would keep it). On the system heap (the sanitizer build) that allocator sees
    // nothing, and AddressSanitizer's report of a double free or a read after free is the signal.
    const BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemGeometry);
    ASSERT_NE(allocator, nullptr);
    for (int round = 0; round < 8; ++round)
    {
        const int32_t before = allocator->GetAllocationCount();
        SharedGeometry* geometry = SharedGeometry::Create(kMemGeometry);
        // Decides whether this allocator serves the label: if creating a block did not raise its
        // count, the comparison at the end of the round would prove nothing and is skipped.
        const bool counted = allocator->GetAllocationCount() > before;
        // Create returns one reference and seven more make eight, one for each releasing thread.
        for (int i = 0; i < 7; ++i)
            geometry->AddRef();
        ReleaseFromEightThreadsAtOnce([geometry] { geometry->Release(); });
        if (counted)
        {
            EXPECT_EQ(allocator->GetAllocationCount(), before) << "round " << round;
        }
    }
}

TEST_F(MeshTest, UnsharedChangeCopiesNothing)
{
    Mesh* mesh = NewQuadMesh();
    const SharedGeometry* before = &mesh->GetSharedData();
    const Vector3f moved[4] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    mesh->SetVertices(moved, 4);
    // With the mesh as the only owner the block is written in place, so its address stays the
    // same.
    EXPECT_EQ(before, &mesh->GetSharedData());
    Destroy(mesh);
}

TEST_F(MeshTest, BoneWeightCachesRenormaliseTwoBonesAndTakeTheFirstBone)
{
    Mesh* mesh = NewQuadMesh();
    BoneWeights4 weights[4];
    // The two-bone form keeps the first two weights and scales them to a sum of 1: 0.6 / 0.8 =
    // 0.75 and 0.2 / 0.8 = 0.25. The third weight is lost.
    weights[0].weight[0] = 0.6f;
    weights[0].weight[1] = 0.2f;
    weights[0].weight[2] = 0.2f;
    weights[0].boneIndex[0] = 3;
    weights[0].boneIndex[1] = 1;
    // Both first weights 0: renormalising would divide 0 by 0.
    weights[1].weight[2] = 1.0f;
    weights[1].boneIndex[0] = 2;
    mesh->SetBoneWeights(weights, 4);

    const BoneWeights2* two = static_cast<const BoneWeights2*>(mesh->GetBoneWeights(2));
    ASSERT_NE(nullptr, two);
    EXPECT_FLOAT_EQ(0.75f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.25f, two[0].weight[1]);
    EXPECT_EQ(3, two[0].boneIndex[0]);
    EXPECT_EQ(1, two[0].boneIndex[1]);
    // When the first two weights add up to 0, the first bone gets the full weight, so the vertex
    // still follows a bone and no NaN appears.
    EXPECT_EQ(1.0f, two[1].weight[0]);
    EXPECT_EQ(0.0f, two[1].weight[1]);
    EXPECT_EQ(two, mesh->GetBoneWeights(2)) << "built once";

    // The one-bone form is a plain list of bone indices, one per vertex and without weights.
    const int32_t* one = static_cast<const int32_t*>(mesh->GetBoneWeights(1));
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(3, one[0]);
    EXPECT_EQ(2, one[1]);
    EXPECT_NE(nullptr, mesh->GetBoneWeights(4));
    // Only 1, 2 and 4 bones per vertex have a stored form; a request for 3 returns null.
    EXPECT_EQ(nullptr, mesh->GetBoneWeights(3));

    // Loading clears the derived lists, so the pointers taken from them above must not be used
    // after this call.
    mesh->AwakeAfterLoad(0);
    EXPECT_TRUE(mesh->GetSharedData().m_TwoBoneWeights.empty()) << "loading empties the caches";
    Destroy(mesh);

    Mesh* unskinned = NewQuadMesh();
    EXPECT_EQ(nullptr, unskinned->GetBoneWeights(4));
    Destroy(unskinned);
}

TEST_F(MeshTest, BoneWeightsPickTheSkinnedStreamLayout)
{
    Mesh* mesh = NewQuadMesh();
    uint32_t masks[kMaxVertexStreams];
    mesh->GetStreamLayout(masks);
    // Without bone weights, the eight low channel bits share stream 0.
    EXPECT_EQ(0xFFu, masks[0]);
    BoneWeights4 weights[4];
    mesh->SetBoneWeights(weights, 4);
    mesh->GetStreamLayout(masks);
    // With bone weights the channels split in two: 0x83 keeps bits 0, 1 and 7 in stream 0, and
    // 0x7C puts bits 2 to 6 in stream 1. Together they give 0xFF again with no bit in both.
    EXPECT_EQ(0x83u, masks[0]);
    EXPECT_EQ(0x7Cu, masks[1]);
    // Growing the mesh grows the weights with zero entries.
    const Vector3f positions[5] = {};
    mesh->SetVertices(positions, 5);
    // The weights must stay as long as the vertex list, or skinning would read past their end for
    // vertex 4.
    EXPECT_EQ(5u, mesh->GetSharedData().m_BoneWeights.size());
    EXPECT_EQ(0.0f, mesh->GetSharedData().m_BoneWeights[4].weight[0]);
    Destroy(mesh);
}

TEST_F(MeshTest, NonReadableMeshDropsItsBytesAfterLoadingButKeepsCountsAndSubMeshes)
{
    struct Case
    {
        bool keepVertices, keepIndices;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "keep vertices " << c.keepVertices << " indices " << c.keepIndices);
        Mesh* mesh = NewQuadMesh();
        // These settings must come before AwakeAfterLoad, since the bytes are dropped there.
        mesh->SetIsReadable(false);
        mesh->SetKeepVertices(c.keepVertices);
        mesh->SetKeepIndices(c.keepIndices);
        mesh->AwakeAfterLoad(0);
        EXPECT_EQ(4u, mesh->GetVertexCount());
        EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelVertex));
        ASSERT_EQ(1u, mesh->GetSubMeshCount());
        EXPECT_EQ(6u, mesh->GetSubMesh(0).indexCount);
        // Only the bytes go: the count and the channel layout checked above still describe the
        // data now held by the device.
        EXPECT_EQ(c.keepVertices, mesh->GetVertexData().GetDataPtr() != nullptr);
        EXPECT_EQ(c.keepIndices, !mesh->GetIndexBuffer().empty());
        // The device got the data before it went.
        EXPECT_NE(nullptr, mesh->GetMeshBuffersRecord().vertexStreams[0].buffer);
        EXPECT_NE(nullptr, mesh->GetMeshBuffersRecord().indexBuffer);
        // The sub-mesh still reports 6 indices after its bytes are gone, so a reader must check
        // for the missing buffer instead of trusting that count.
        std::vector<int32_t> indices;
        mesh->GetIndices(0, indices);
        EXPECT_EQ(c.keepIndices ? 6u : 0u, indices.size()) << "dropped indices read as none";
        Destroy(mesh);
    }
}

TEST_F(MeshTest, LoadingConvertsChannelFormatsTheDeviceCannotRead)
{
    Mesh* mesh = NewQuadMesh();
    // Three cases for the check below: four halves, two halves and colour bytes.
    mesh->SetChannelFormat(kShaderChannelNormal, kVertexFormatFloat16, 4);
    mesh->SetChannelFormat(kShaderChannelTexCoord0, kVertexFormatFloat16, 2);
    mesh->SetChannelFormat(kShaderChannelColor, kVertexFormatColor8, 4);
    // Half floats are read only with four components; colour bytes as they are.
    GetMeshDrawCaps().vertexFormatDimensions[kVertexFormatFloat16] = 1u << 4;
    // Bit n of a format's mask means that n components can be read. With only bit 4 set, the
    // normal's four halves stay, while the two halves of the UV set have no bit and become two
    // floats.
    mesh->AwakeAfterLoad(0);
    // This reference is read again after the second load below, so it relies on that load keeping
    // the mesh's vertex data object in place.
    const VertexData& vertices = mesh->GetVertexData();
    EXPECT_EQ(kVertexFormatFloat16, vertices.GetChannel(kShaderChannelNormal).format) << "4 halves are readable";
    EXPECT_EQ(kVertexFormatFloat32, vertices.GetChannel(kShaderChannelTexCoord0).format);
    EXPECT_EQ(2, vertices.GetChannel(kShaderChannelTexCoord0).dimension);
    EXPECT_EQ(kVertexFormatColor8, vertices.GetChannel(kShaderChannelColor).format);

    // With no readable dimension left, the normal that passed the first load must now be converted
    // as well.
    GetMeshDrawCaps().vertexFormatDimensions[kVertexFormatFloat16] = 0;
    mesh->AwakeAfterLoad(0);
    // The normal becomes three floats whatever its stored dimension.
    EXPECT_EQ(kVertexFormatFloat32, vertices.GetChannel(kShaderChannelNormal).format);
    EXPECT_EQ(3, vertices.GetChannel(kShaderChannelNormal).dimension);
    Destroy(mesh);
}

TEST_F(MeshTest, CopyTransformedMovesPositionsAndRenormalisesDirections)
{
    Mesh* source = NewQuadMesh();
    const Vector3f normals[4] = {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}};
    source->SetNormals(normals, 4);
    const Vector4f tangents[4] = {{1, 1, 0, -1}, {1, 1, 0, -1}, {1, 1, 0, -1}, {1, 1, 0, -1}};
    source->SetTangents(tangents, 4);
    Matrix4x4f transform;
    // Translate multiplies on the right, so a point is moved first and scaled afterwards. The
    // corner (1, 1, 0) goes to (2, 1, 0) and then to (4, 1, 0).
    transform.SetScale(Vector3f(2, 1, 1));
    transform.Translate(Vector3f(1, 0, 0));

    Mesh* copy = NewMesh("copy");
    copy->CopyTransformed(*source, transform);
    std::vector<Vector3f> positions(4);
    // GetVertices fills memory provided by the caller, which must already have room for all four
    // vertices.
    copy->GetVertices(positions.data());
    EXPECT_EQ(Vector3f(2, 0, 0), positions[0]) << "scale after translate: (0 + 1) * 2";
    EXPECT_EQ(Vector3f(4, 1, 0), positions[2]);
    // Normals by the inverse transpose: (1, 0, 1) scaled by (1/2, 1, 1), then normalised.
    std::vector<Vector3f> n(4);
    copy->GetNormals(n.data());
    // The scaled normal is (0.5, 0, 1) with length sqrt(1.25), about 1.118, so the result is about
    // (0.447, 0, 0.894).
    const float len = std::sqrt(0.25f + 1.0f);
    EXPECT_NEAR(0.5f / len, n[0].x, 1e-6f);
    EXPECT_NEAR(1.0f / len, n[0].z, 1e-6f);
    // Tangents by the 3x3 part: (2, 1, 0) normalised, w kept.
    std::vector<Vector4f> t(4);
    copy->GetTangents(t.data());
    EXPECT_NEAR(2.0f / std::sqrt(5.0f), t[0].x, 1e-6f);
    // The w component holds a sign and not a direction, so neither the transform nor the
    // normalising may touch it.
    EXPECT_EQ(-1.0f, t[0].w);
    // The copied positions run from 2 to 4 in x while the bounds still say 0 to 1; a caller that
    // needs correct bounds must update them.
    EXPECT_EQ(source->GetLocalAABB(), copy->GetLocalAABB()) << "the caller transforms the bounds";
    std::vector<int32_t> triangles;
    copy->GetTriangles(0, triangles);
    EXPECT_EQ(6u, triangles.size());
    EXPECT_EQ(Mesh::kVertexDataChanged | Mesh::kIndexDataChanged, copy->GetStateFlags() & 3);
    Destroy(copy);
    Destroy(source);
}

TEST_F(MeshTest, SwapIndexBytesReversesEachIndex)
{
    Mesh* mesh = NewQuadMesh();
    mesh->SwapIndexBytes();
    // Indices are 16 bits wide: 0x0001 becomes 0x0100, and 0x0002 becomes 0x0200.
    EXPECT_EQ(0x0100, mesh->GetSubMeshIndexPointer(0)[1]);
    EXPECT_EQ(0x0200, mesh->GetSubMeshIndexPointer(0)[2]);
    Destroy(mesh);
}

// The hook lambdas below capture nothing, so they report through these variables.
int g_BakeCalls = 0;
int32_t g_BakeFlags = 0;
int g_ReleaseCalls = 0;

TEST_F(MeshTest, CollisionMeshesGoThroughThePhysicsHooksWhenInstalled)
{
    Mesh* mesh = NewQuadMesh();
    EXPECT_TRUE(mesh->IsCollisionMeshDirty()) << "positions and indices were set";
    mesh->SetMeshUsageFlags(2);
    mesh->PrepareOnLoadThread(); // no physics: nothing happens
    // The counters outlive a single test run, so they are reset before the hooks are installed.
    g_BakeCalls = g_ReleaseCalls = 0;
    MeshPhysicsHooks hooks;
    hooks.bakeCollisionMeshes = [](Mesh&, int32_t flags)
    {
        ++g_BakeCalls;
        g_BakeFlags = flags;
    };
    hooks.releaseCollisionMeshes = [](Mesh&) { ++g_ReleaseCalls; };
    // The hooks stay installed until the fixture resets them in TearDown, so the Destroy at the
    // end of this test still reaches the release hook.
    SetMeshPhysicsHooks(hooks);
    mesh->PrepareOnLoadThread();
    EXPECT_EQ(1, g_BakeCalls);
    // The usage flags set on the mesh arrive at the bake hook unchanged.
    EXPECT_EQ(2, g_BakeFlags);
    // Flags of 0 mean no collision mesh is wanted, and the hook is not called even though it is
    // installed.
    mesh->SetMeshUsageFlags(0);
    mesh->PrepareOnLoadThread();
    EXPECT_EQ(1, g_BakeCalls) << "no collision mesh asked for";

    // Building the quad already set the flag, so it must be cleared before the effect of a UV
    // change can be seen.
    mesh->ClearCollisionMeshDirty();
    const Vector2f uvs[4] = {};
    mesh->SetUVs(0, &uvs[0].x, 2, 4);
    EXPECT_FALSE(mesh->IsCollisionMeshDirty()) << "texture coordinates do not change collision";
    const int32_t triangles[3] = {0, 1, 2};
    mesh->SetTriangles(0, triangles, 3);
    EXPECT_TRUE(mesh->IsCollisionMeshDirty());
    Destroy(mesh);
    // Destroying the mesh calls the release hook exactly once.
    EXPECT_EQ(1, g_ReleaseCalls);
}

class CountingListener : public MeshBoundsListener
{
public:
    void OnMeshBoundsChanged(Mesh& mesh) override
    {
        ++calls;
        // Keeps the bounds as they are during the call, which shows that the mesh updates them
        // before it tells its listeners.
        last = mesh.GetLocalAABB();
    }
    int calls = 0;
    AABB last;
};

TEST_F(MeshTest, BoundsListenersHearRecalculationsUntilRemovedOrTheMeshGoes)
{
    Mesh* mesh = NewQuadMesh();
    CountingListener listener;
    mesh->AddBoundsListener(listener);
    mesh->RecalculateBoundsAndNotify();
    EXPECT_EQ(1, listener.calls);
    // Bounds are stored as centre and half size: x and y run from 0 to 1, so both are 0.5, and the
    // flat z gives 0.
    EXPECT_EQ(AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)), listener.last);
    // Removal needs no mesh, because the listener's own link is enough to take it out of the list.
    Mesh::RemoveBoundsListener(listener);
    mesh->RecalculateBoundsAndNotify();
    EXPECT_EQ(1, listener.calls);
    mesh->AddBoundsListener(listener);
    Destroy(mesh); // unlinks the listener, which outlives the mesh
    EXPECT_EQ(1, listener.calls);
}

TEST_F(MeshTest, DestroyingReleasesDeviceBuffersWhileHoldersKeepTheGeometry)
{
    Mesh* mesh = NewQuadMesh();
    MeshDrawBuffers draw;
    ASSERT_TRUE(mesh->GetMeshBuffers(draw, 1));
    // One buffer for the vertex stream and one for the indices.
    EXPECT_EQ(2u, Device().GetLiveBufferCount());
    SharedGeometry* node = mesh->AcquireSharedData();
    Destroy(mesh);
    // The device buffers go with the mesh even though the geometry is still held; the reference
    // protects only the CPU data.
    EXPECT_EQ(0u, Device().GetLiveBufferCount());
    // The render node still reads the geometry after the mesh went.
    EXPECT_EQ(4u, node->m_VertexData.GetVertexCount());
    // This is the last reference, so the block is freed here.
    node->Release();
}
} // namespace

namespace
{
// An object that uses a mesh (as a renderer or filter would) and records what it hears.
class MeshUserProbe : public EditorExtension
{
    DECLARE_OBJECT_CLASS(MeshUserProbe)
public:
    MeshUserProbe(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), link(this) {}
    const char* GetName() const override { return "Filter"; }
    ObjectUserLink link;
    std::vector<std::string> heard;
    // Kept only to compare the address; the mesh it names is being destroyed when it is stored.
    Object* deletedMesh = nullptr;

protected:
    // The protected destructor rules out stack instances and a plain delete, so probes are made by
    // Object::Produce and removed through DestroyObjectImmediate.
    ~MeshUserProbe() override = default;
};
ObjectTypeInfo MeshUserProbe::s_TypeRecord;

void MeshProbeHeardModify(Object* receiver, int32_t, MessageData&)
{
    // The cast holds because the callback is registered only for the probe's type.
    static_cast<MeshUserProbe*>(receiver)->heard.push_back("OnDidModifyMesh");
}
void MeshProbeHeardBounds(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshUserProbe*>(receiver)->heard.push_back("OnDidModifyMeshBounds");
}
void MeshProbeHeardDelete(Object* receiver, int32_t, MessageData& data)
{
    MeshUserProbe* probe = static_cast<MeshUserProbe*>(receiver);
    probe->heard.push_back("OnDidModifyMeshDelete");
    // The delete message carries the mesh as an Object pointer, so it must be read back as exactly
    // that type.
    probe->deletedMesh = data.GetData<Object*>();
}

class MeshMessageTest : public MeshObjectTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first: it registers the classes, the probe among them, and assigns
        // their type indices, which the dispatch table is then built from.
        MeshObjectTest::SetUp();
        m_Messages = new MessageDescriptorListTestScope();
        for (MessageDescriptor* message : {&kDidModifyMeshMessage, &kDidModifyMeshBoundsMessage, &kDidDeleteMeshMessage})
            GetMessageDescriptorList().push_back(message);
        // IDs are given out after all three messages are in the list and before callbacks are
        // registered under them.
        AssignMessageIDs();
        MessageDispatchTable& table = GetMessageDispatchTable();
        table.Initialize(GetObjectTypeRegistry(), Object::GetClassTypeRecord());
        const ObjectTypeInfo* probe = MeshUserProbe::GetClassTypeRecord();
        table.RegisterMessageCallback(probe, kDidModifyMeshMessage, &MeshProbeHeardModify, nullptr);
        table.RegisterMessageCallback(probe, kDidModifyMeshBoundsMessage, &MeshProbeHeardBounds, nullptr);
        // Only the delete message carries data, so it alone names a type record for it; the other
        // two pass null.
        table.RegisterMessageCallback(probe, kDidDeleteMeshMessage, &MeshProbeHeardDelete, Mesh::GetClassTypeRecord());
        // Must come after the last registration, since the bits summarise which types handle which
        // messages.
        table.BuildSupportBits();
    }
    void TearDown() override
    {
        // The reverse of the setup: the table goes first, then the message list it refers to, then
        // the registry and the device.
        GetMessageDispatchTable().Cleanup();
        delete m_Messages;
        m_Messages = nullptr;
        MeshObjectTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        // The base setup calls this between registering the mesh class and assigning the type
        // indices, so the probe's type gets an index too.
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            MeshUserProbe::s_TypeRecord, EditorExtension::GetClassTypeRecord(), "MeshUserProbe", "", 9120,
            sizeof(MeshUserProbe), &ProduceObjectOfClass<MeshUserProbe>, false));
    }
    static MeshUserProbe* NewProbe()
    {
        return static_cast<MeshUserProbe*>(Object::Produce(MeshUserProbe::GetClassTypeRecord(),
                                                           MeshUserProbe::GetClassTypeRecord(), 0, kMemBaseObject,
                                                           kCreateObjectDefault));
    }
    MessageDescriptorListTestScope* m_Messages = nullptr;
};
} // namespace

TEST_F(MeshMessageTest, UsersHearChangesBoundsAndTheMeshGoing)
{
    Mesh* mesh = NewQuadMesh();
    MeshUserProbe* probe = NewProbe();
    // From here the mesh sends its messages to the probe through this link.
    mesh->GetUsers().AddUser(probe->link);
    // The changes are plain function pointers whose lambdas cannot capture, so the data they use
    // has to be static.
    static const Vector3f s_Moved[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static const Vector3f s_Five[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}};
    static const Vector3f s_Normals[5] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    static const int32_t s_Triangle[3] = {0, 1, 4};
    const struct
    {
        const char* what;
        void (*change)(Mesh&);
        std::vector<std::string> heard;
    } cases[] = {
        // The same vertex count leaves the bounds alone.
        {"same count of vertices", [](Mesh& m) { m.SetVertices(s_Moved, 4); }, {"OnDidModifyMesh"}},
        {"a new count of vertices", [](Mesh& m) { m.SetVertices(s_Five, 5); },
         {"OnDidModifyMesh", "OnDidModifyMeshBounds"}},
        {"normals", [](Mesh& m) { m.SetNormals(s_Normals, 5); }, {"OnDidModifyMesh"}},
        // The sub-mesh's bounds change with its indices, then the indices are reported.
        {"triangles", [](Mesh& m) { m.SetTriangles(0, s_Triangle, 3); }, {"OnDidModifyMeshBounds", "OnDidModifyMesh"}},
        {"recalculated bounds", [](Mesh& m) { m.RecalculateBoundsAndNotify(); }, {"OnDidModifyMeshBounds"}},
    };
    // The cases run in order on one mesh and build on each other: the five normals and the
    // triangle that uses vertex 4 fit only after the second case has grown the mesh to five
    // vertices.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        probe->heard.clear();
        c.change(*mesh);
        // Compares the order as well as the content: new vertices report the mesh before its
        // bounds, while triangles report the bounds first.
        EXPECT_EQ(c.heard, probe->heard);
    }

    probe->heard.clear();
    Destroy(mesh);
    // Destruction sends the delete message alone, with no change or bounds message before it.
    EXPECT_EQ(std::vector<std::string>{"OnDidModifyMeshDelete"}, probe->heard);
    EXPECT_EQ(static_cast<Object*>(mesh), probe->deletedMesh);
    EXPECT_FALSE(probe->link.IsRegistered()); // the mesh unlinked its users
    DestroyObjectImmediate(probe, false);
}

TEST(SkinMeshRecordTest, OneBlockHoldsTheRecordItsMatricesAndItsWeights)
{
    const struct
    {
        int32_t bones, weights;
        bool forceOneMatrix;
        // Expected number of matrices: the bone count, but at least one when there are weights or
        // when one is forced.
        int32_t matrixSlots;
    } cases[] = {
        {3, 2, false, 3},
        {0, 2, false, 1}, // weights without bones still get one matrix
        {0, 0, true, 1},
        {0, 0, false, 0},
        {2, 0, false, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, " << c.weights << " weights");
        SkinMeshRecord* record = SkinMeshRecord::Create(c.bones, c.weights, c.forceOneMatrix);
        ASSERT_NE(nullptr, record);
        // The record must start on a 64-byte boundary.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record) % 64);
        EXPECT_EQ(c.bones, record->boneCount);
        EXPECT_EQ(c.weights, record->blendShapeWeightCount);
        EXPECT_EQ(1, record->refCount.load());
        EXPECT_EQ(nullptr, record->geometry);
        EXPECT_FALSE(record->fence.IsSet());
        // Marks the end of the part checked so far. It moves from the record to the end of the
        // matrices, so the comparisons below show that the parts follow one another without
        // overlapping.
        const uint8_t* end = reinterpret_cast<const uint8_t*>(record + 1);
        EXPECT_EQ(c.matrixSlots > 0, record->boneMatrices != nullptr);
        if (record->boneMatrices)
        {
            EXPECT_GE(reinterpret_cast<const uint8_t*>(record->boneMatrices), end);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record->boneMatrices) % 16);
            end = reinterpret_cast<const uint8_t*>(record->boneMatrices + c.matrixSlots);
            const float* m = reinterpret_cast<const float*>(record->boneMatrices);
            // A matrix has 16 floats, so three slots mean 48 zeros to check.
            for (int i = 0; i < 16 * c.matrixSlots; ++i)
                EXPECT_EQ(0.0f, m[i]);
            record->boneMatrices[c.matrixSlots - 1].SetIdentity(); // the last slot is writable
        }
        EXPECT_EQ(c.weights > 0, record->blendShapeWeights != nullptr);
        if (record->blendShapeWeights)
        {
            EXPECT_GE(reinterpret_cast<const uint8_t*>(record->blendShapeWeights), end);
            // The last matrix was set to identity just before, so an overlap with the weights
            // would show up here as a value other than 0.
            for (int i = 0; i < c.weights; ++i)
                EXPECT_EQ(0.0f, record->blendShapeWeights[i]);
            record->blendShapeWeights[c.weights - 1] = 1.0f;
        }
        // One release returns the record, matrices and weights together, because they share a
        // block. It also has to cope with a record that has no geometry.
        SkinMeshRecord::Release(record);
    }
    // A negative count gives null instead of a wrongly sized block, and Release accepts null, so
    // callers need no check of their own.
    EXPECT_EQ(nullptr, SkinMeshRecord::Create(-1, 0, false));
    SkinMeshRecord::Release(nullptr);
}

TEST(SkinMeshRecordTest, TheLastReleaseOnAnyThreadDropsTheGeometryOnce)
{
    // Eight holders (the draw and its skinning jobs) release at once, for many records;
    // under ASan a double free or a read after free fails the run.
    for (int round = 0; round < 8; ++round)
    {
        SharedGeometry* geometry = SharedGeometry::Create(kMemGeometry);
        geometry->AddRef(); // the record's reference
        SkinMeshRecord* record = SkinMeshRecord::Create(4, 0, false);
        ASSERT_NE(nullptr, record);
        // The record takes over the reference added above, while the test keeps the one from
        // Create.
        record->geometry = geometry;
        // One reference from Create and seven added here match the eight releasing threads.
        for (int i = 0; i < 7; ++i)
            record->AddRef();
        ReleaseFromEightThreadsAtOnce([record] { SkinMeshRecord::Release(record); });
        // Of the two geometry references only the test's own may remain. A second drop would have
        // freed the geometry already.
        EXPECT_EQ(1, geometry->GetRefCount()) << "the record's reference went with it";
        geometry->Release();
    }
}

// The probe stands in for a mesh filter: an object with an instance ID and a name.
TEST_F(MeshMessageTest, AFilterGetsItsOwnCopyOnceAndTakesMeshesWithoutBytes)
{
    MeshUserProbe* filter = NewProbe();
    Mesh* shared = NewQuadMesh();
    Mesh* own = GetInstantiatedMesh(shared, *filter);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(shared, own);
    EXPECT_STREQ("quad Instance", own->GetName());
    // The owner ID marks the copy as belonging to this filter; the shared mesh keeps 0, which
    // means no owner.
    EXPECT_EQ(filter->GetInstanceID(), own->GetOwnerInstanceID());
    EXPECT_EQ(0, shared->GetOwnerInstanceID());
    ASSERT_EQ(4u, own->GetVertexCount());
    EXPECT_EQ(shared->GetIndexBuffer().size(), own->GetIndexBuffer().size());
    EXPECT_EQ(Vector3f(1, 1, 0), own->GetChannelIterator<Vector3f>(kShaderChannelVertex)[2]);
    // A change to the copy leaves the shared mesh alone; asking again gives the same copy.
    const Vector3f moved[4] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    own->SetVertices(moved, 4);
    EXPECT_EQ(0.0f, shared->GetChannelIterator<Vector3f>(kShaderChannelVertex)[0].x);
    // The copy already carries this filter's ID, so it is returned as it is. Without that check
    // every request would make another copy.
    EXPECT_EQ(own, GetInstantiatedMesh(own, *filter));

    // No mesh: a new empty one named after the filter.
    Mesh* fresh = GetInstantiatedMesh(nullptr, *filter);
    ASSERT_NE(nullptr, fresh);
    EXPECT_STREQ("Filter", fresh->GetName());
    EXPECT_EQ(filter->GetInstanceID(), fresh->GetOwnerInstanceID());
    EXPECT_EQ(0u, fresh->GetVertexCount());

    // A mesh whose vertex bytes went after upload has nothing to copy: the filter takes it.
    Mesh* dropped = NewQuadMesh();
    dropped->SetIsReadable(false);
    // Loading a mesh that is not readable uploads it and then drops its vertex bytes.
    dropped->AwakeAfterLoad(0);
    ASSERT_EQ(nullptr, dropped->GetVertexData().GetDataPtr());
    // The filter gets the same object back, now renamed and marked with its ID, so from here on
    // the mesh has an owner and is no longer free for sharing.
    EXPECT_EQ(dropped, GetInstantiatedMesh(dropped, *filter));
    EXPECT_STREQ("Filter", dropped->GetName());
    EXPECT_EQ(filter->GetInstanceID(), dropped->GetOwnerInstanceID());
    // No play mode query is installed in this test, and that counts as playing.
    EXPECT_TRUE(log.Messages().empty()); // the player is playing: no edit-mode error

    // The four pointers are distinct meshes, so nothing is destroyed twice; the requests that
    // returned an existing mesh added no entry here.
    for (Mesh* mesh : {shared, own, fresh, dropped})
        Destroy(mesh);
    DestroyObjectImmediate(filter, false);
}

// The engine's play mode comes from the player runtime through the query it installs: a copy made
// outside play is still made, and the leak is logged; a query answering "playing" logs nothing.
TEST_F(MeshMessageTest, ACopyOutsidePlayIsLoggedAsALeak)
{
    struct Case
    {
        // A plain function pointer, so the queries in the table cannot capture anything.
        bool (*isPlaying)();
        bool logged;
    } cases[] = {{[] { return false; }, true}, {[] { return true; }, false}};
    MeshUserProbe* filter = NewProbe();
    Mesh* shared = NewQuadMesh();
    for (const Case& c : cases)
    {
        log.Clear();
        SetMeshPlayModeQuery(c.isPlaying);
        Mesh* own = GetInstantiatedMesh(shared, *filter);
        // Removed before the first assertion, because a failing ASSERT_NE leaves the test at once
        // and would leave the query installed for later tests.
        SetMeshPlayModeQuery(nullptr);
        ASSERT_NE(nullptr, own);
        EXPECT_NE(shared, own);
        // The copy is made either way; the query decides only whether the message is logged.
        EXPECT_EQ(c.logged, log.Contains("Instantiating mesh due to calling MeshFilter.mesh during edit mode"));
        // The copy goes at the end of the round, while the shared mesh stays without an owner, so
        // the next round has to make a copy again.
        Destroy(own);
    }
    Destroy(shared);
    DestroyObjectImmediate(filter, false);
}
