// OrvixEngine.Mesh over engine meshes through its registered calls: list writes read only the
// list's count, unreadable meshes log with the channel's name and give empty arrays, the channel
// and texture-coordinate set rules, the submesh checks, and the newer calls' receiver error.
// Expected texts and values are the documented ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Bindings/Tests/MeshTestWorld.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace
{
using OrvixEngine::Color32;
using OrvixEngine::Vector2;
using OrvixEngine::Vector3;
typedef OrvixEngine::Mesh ManagedMesh;

// The shared tail of every refusal text in these tests. Each check puts the channel name and the
// mesh name in front of it, so a message naming the wrong channel or mesh does not match.
const char kNotAccessible[] = "(isReadable is false; Read/Write must be enabled in import settings)";

// Each test drives a managed mesh through its registered calls and checks the result twice where
// it can: through the managed getters and through the native mesh that m_CachedPointer leads to.
// The base class restores the scripting classes and drops the object registry after each test.
class MeshApiTest : public MeshTestWorld
{
protected:
    void SetUp() override
    {
        // Comes before anything else: it registers the mesh class and sets the core module image,
        // and both must be in place before ManagedMesh::New makes a mesh or a call makes an array.
        SetUpWithCoreModule(CoreModuleImage());
        RegisterCoreInternalCalls();
        RegisterMeshInternalCalls();
    }
    // A named quad (four vertices, two triangles) behind a managed mesh.
    static ManagedMesh* NewQuad(const char* name, bool readable = true)
    {
        // New also makes the native mesh, which is why Native can be used on the result straight
        // away.
        ManagedMesh* managed = ManagedMesh::New();
        ::Mesh& mesh = Native(managed);
        mesh.SetName(name);
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh.SetVertices(positions, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh.SetTriangles(0, triangles, 6);
        // Set last, so that an unreadable quad already holds its four vertices and six indices.
        // The tests of refused writes rely on that content to see whether anything changed.
        mesh.SetIsReadable(readable);
        return managed;
    }
    // The cast is unchecked, so the wrapper must still be bound to a live mesh. After a test
    // clears m_CachedPointer this helper can no longer be used on that wrapper.
    static ::Mesh& Native(ManagedMesh* managed) { return *static_cast<::Mesh*>(managed->m_CachedPointer); }
    // Builds a managed list whose backing array may be larger than its count. With capacity 4 and
    // three items, _items has four slots while only three count, which is the difference the list
    // tests look for. An empty item list gives a count of zero.
    template <class E> static ManagedValueList<E>* ListOf(int32_t capacity, std::initializer_list<E> items)
    {
        ManagedValueList<E>* list = ManagedValueList<E>::New(capacity);
        for (const E& item : items)
            list->Add(item);
        return list;
    }
};

TEST_F(MeshApiTest, ANewMeshIsEmptyReadableAndBoundToItsWrapper)
{
    ManagedMesh* mesh = ManagedMesh::New();
    ASSERT_NE(dynamic_object_cast<::Mesh>(mesh->m_CachedPointer), nullptr);
    EXPECT_TRUE(mesh->get_canAccess());
    EXPECT_EQ(mesh->get_vertices()->Length(), 0u);
    // A channel number below the range answers false here instead of raising, unlike
    // DefaultDimensionOfChannel, which raises for -1.
    EXPECT_FALSE(mesh->HasChannel(-1));
}

TEST_F(MeshApiTest, ListWritesReadTheCountNotTheCapacity)
{
    ManagedMesh* mesh = ManagedMesh::New();
    ManagedValueList<Vector3>* positions = ListOf<Vector3>(4, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    ASSERT_EQ(positions->_items->Length(), 4u);
    // Puts a recognisable value in the slot past the count. A write that went by the capacity
    // would give four vertices, the last at (9, 9, 9), in place of three.
    positions->_items->Elements()[3] = {9, 9, 9};
    mesh->SetVertices(positions);
    ASSERT_EQ(Native(mesh).GetVertexCount(), 3u);
    ManagedArray<Vector3>* read = mesh->get_vertices();
    ASSERT_EQ(read->Length(), 3u);
    EXPECT_EQ(read->Elements()[1].x, 2.0f);

    // Three indices in a list of capacity 8: reading by capacity would hand over eight, which is
    // not even a whole number of triangles.
    mesh->SetTrianglesFromList(ListOf<int32_t>(8, {0, 1, 2}), 0);
    EXPECT_EQ(mesh->GetIndices(0)->Length(), 3u);

    mesh->SetColors(ListOf<Color32>(4, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}}));
    ManagedArray<Color32>* colours = mesh->get_colors32();
    ASSERT_EQ(colours->Length(), 3u);
    EXPECT_EQ(colours->Elements()[2].a, 128);

    // Texture-coordinate set n lives in channel n + 3, so set 1 is channel 4 and is read back by
    // get_uv2, whose name counts from one.
    mesh->SetUVs(1, ListOf<Vector2>(4, {{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_TRUE(mesh->HasChannel(4)) << "set 1 is channel 4";
    EXPECT_EQ(mesh->get_uv2()->Length(), 3u);
    EXPECT_EQ(mesh->get_uv()->Length(), 0u) << "set 0 was never written";
}

TEST_F(MeshApiTest, VertexStreamsReplaceTheWholeMeshInOneCall)
{
    using OrvixEngine::Vector4;
    ManagedMesh* mesh = NewQuad("streams");
    // Fills set 3 with ones beforehand, so that the 0.5 read back later can only have come from
    // the stream call.
    mesh->SetUVs(3, ListOf<Vector2>(4, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}));
    const Vector2 zero{0, 0};
    // Every list has spare capacity and a count of three, except the index list, which holds three
    // indices in eight slots. The mesh had four vertices and six indices, so both counts must
    // shrink for the checks below to pass.
    mesh->SetVertexStreams(
        ListOf<Vector3>(4, {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}}), ListOf<Vector3>(4, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}),
        ListOf<Color32>(4, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}}),
        ListOf<Vector2>(4, {{0, 0}, {1, 0}, {0, 1}}), ListOf<Vector2>(4, {zero, zero, zero}),
        ListOf<Vector2>(4, {zero, zero, zero}), ListOf<Vector2>(4, {zero, zero, {0.5f, 0.5f}}),
        ListOf<Vector4>(4, {{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}}), ListOf<int32_t>(8, {0, 1, 2}));
    EXPECT_EQ(Native(mesh).GetVertexCount(), 3u);
    EXPECT_EQ(mesh->get_colors32()->Elements()[2].a, 128);
    EXPECT_EQ(mesh->get_uv4()->Elements()[2].x, 0.5f) << "set 3 rewritten, not kept from before";
    EXPECT_EQ(mesh->get_tangents()->Length(), 3u);
    ManagedArray<int32_t>* indices = mesh->GetIndices(0);
    ASSERT_EQ(indices->Length(), 3u);
    EXPECT_EQ(indices->Elements()[1], 1);
    // The new x values run from 0 to 4, giving a centre of 2. Bounds left from the old quad, 0 to
    // 1, would give 0.5.
    EXPECT_EQ(Native(mesh).GetLocalAABB().GetCenter().x, 2.0f) << "bounds of the new positions";

    // One position against empty lists for the other streams. The mismatch has to be found before
    // the mesh is touched, which the unchanged count of three vertices confirms.
    const RaisedException unequal = CatchRaised(
        [&]
        {
            mesh->SetVertexStreams(ListOf<Vector3>(1, {{0, 0, 0}}), ListOf<Vector3>(1, {}), ListOf<Color32>(1, {}),
                                   ListOf<Vector2>(1, {}), ListOf<Vector2>(1, {}), ListOf<Vector2>(1, {}),
                                   ListOf<Vector2>(1, {}), ListOf<Vector4>(1, {}), ListOf<int32_t>(1, {}));
        });
    EXPECT_EQ(unequal.className, "ArgumentException");
    EXPECT_EQ(Native(mesh).GetVertexCount(), 3u) << "a refused write leaves the mesh";

    ManagedMesh* locked = NewQuad("locked", false);
    log.Clear();
    // Matching lists this time, so only readability stands in the way. That case logs and does not
    // raise, and it leaves the mesh with no vertices, whereas unequal lists raise and leave it as
    // it was.
    locked->SetVertexStreams(ListOf<Vector3>(1, {{5, 5, 5}}), ListOf<Vector3>(1, {{0, 0, -1}}),
                             ListOf<Color32>(1, {{0, 0, 0, 0}}), ListOf<Vector2>(1, {zero}), ListOf<Vector2>(1, {zero}),
                             ListOf<Vector2>(1, {zero}), ListOf<Vector2>(1, {zero}),
                             ListOf<Vector4>(1, {{1, 0, 0, -1}}), ListOf<int32_t>(1, {}));
    EXPECT_TRUE(log.Contains(std::string("Not allowed to access vertices on mesh 'locked' ") + kNotAccessible));
    EXPECT_EQ(Native(locked).GetVertexCount(), 0u) << "cleared, as the channel-by-channel writes leave it";
}

TEST_F(MeshApiTest, AnUnreadableMeshLogsTheChannelItRefusesAndGivesEmptyArrays)
{
    ManagedMesh* mesh = NewQuad("locked", false);
    // The getters return arrays of different element types, so each is wrapped in a lambda without
    // captures that reduces it to a length. That lets one function pointer type serve the whole
    // table.
    const struct
    {
        const char* channel;
        uint64_t (*read)(ManagedMesh*);
    } reads[] = {
        {"vertices", [](ManagedMesh* m) { return m->get_vertices()->Length(); }},
        {"normals", [](ManagedMesh* m) { return m->get_normals()->Length(); }},
        {"colors", [](ManagedMesh* m) { return m->get_colors32()->Length(); }},
        {"uv", [](ManagedMesh* m) { return m->get_uv()->Length(); }},
        {"uv4", [](ManagedMesh* m) { return m->get_uv4()->Length(); }},
        {"tangents", [](ManagedMesh* m) { return m->get_tangents()->Length(); }},
    };
    for (const auto& read : reads)
    {
        // Cleared for each channel, so a message left by the previous row cannot satisfy the
        // check.
        log.Clear();
        EXPECT_EQ(read.read(mesh), 0u) << read.channel;
        EXPECT_TRUE(
            log.Contains(std::string("Not allowed to access ") + read.channel + " on mesh 'locked' " + kNotAccessible))
            << read.channel;
    }

    log.Clear();
    // A single refused SetVertices keeps the four old vertices, while a refused SetVertexStreams
    // empties the mesh.
    mesh->SetVertices(ListOf<Vector3>(4, {{5, 5, 5}}));
    EXPECT_TRUE(log.Contains(std::string("Not allowed to access vertices on mesh 'locked' ") + kNotAccessible));
    EXPECT_EQ(Native(mesh).GetVertexCount(), 4u) << "nothing written";
    log.Clear();
    EXPECT_EQ(mesh->get_triangles()->Length(), 0u);
    EXPECT_EQ(mesh->GetIndices(0)->Length(), 0u);
    // One message from get_triangles and one from GetIndices: each refused read logs once.
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST_F(MeshApiTest, ChannelDimensionsAndTextureCoordinateSetsFollowTheChannelTable)
{
    // Components per channel, indexed by channel number. Entries 3 to 6 are the four
    // texture-coordinate sets with two components each.
    const int32_t dimensions[] = {3, 3, 4, 2, 2, 2, 2, 4};
    for (int32_t channel = 0; channel < 8; ++channel)
        EXPECT_EQ(ManagedMesh::DefaultDimensionOfChannel(channel), dimensions[channel]) << channel;
    // The nearest values on either side of the valid range 0 to 7.
    for (int32_t channel : {-1, 8})
        EXPECT_EQ(CatchRaised([&] { ManagedMesh::DefaultDimensionOfChannel(channel); }).className, "ArgumentException")
            << channel;
    // Set 3 gives channel 6, the last texture-coordinate channel. Set 4 would land on channel 7,
    // which has four components, so it must raise and not return a number.
    EXPECT_EQ(ManagedMesh::ChannelOfUvSet(3), 6);
    EXPECT_EQ(CatchRaised([] { ManagedMesh::ChannelOfUvSet(4); }).className, "ArgumentException");

    // SetUVs checks the set before the channel lookup could raise: logged, nothing written.
    ManagedMesh* mesh = NewQuad("quad");
    log.Clear();
    mesh->SetUVs(4, ListOf<Vector2>(4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(log.Messages().size(), 1u);
    // The range runs on to channel 7 because that is where set 4 would land if the sum were used
    // unchecked.
    for (int32_t channel = 3; channel < 8; ++channel)
        EXPECT_FALSE(mesh->HasChannel(channel)) << channel;
}

TEST_F(MeshApiTest, SubmeshIndicesOutsideTheSubmeshesLogAndGiveEmptyArrays)
{
    ManagedMesh* mesh = NewQuad("quad");
    ASSERT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(mesh->GetIndices(0)->Length(), 6u);
    // With one submesh, 1 is the first index past the end. The -1 is refused here too, although
    // the whole-mesh setter further down accepts it.
    for (int32_t submesh : {1, -1})
    {
        log.Clear();
        EXPECT_EQ(mesh->GetIndices(submesh)->Length(), 0u) << submesh;
        EXPECT_EQ(log.Messages().size(), 1u) << submesh;
        mesh->SetTrianglesFromList(ListOf<int32_t>(3, {0, 1, 2}), submesh);
        EXPECT_EQ(Native(mesh).GetSubMesh(0).indexCount, 6u) << "nothing written for " << submesh;
    }
    // -1 in the whole-mesh setter makes one submesh of the triangles.
    auto* triangles =
        static_cast<ManagedArray<int32_t>*>(KestromAllocateArray(KestromArrayClass(KestromCorlib().int32Class, 1), 3));
    triangles->Elements()[0] = 0, triangles->Elements()[1] = 2, triangles->Elements()[2] = 3;
    // Replaces six indices with the three of the quad's second triangle, so a length of three
    // shows that the old triangles are gone.
    mesh->set_triangles(triangles);
    EXPECT_EQ(mesh->get_triangles()->Length(), 3u);
}

TEST_F(MeshApiTest, ADeadMeshRaisesArgumentNullForTheNewerCalls)
{
    ManagedMesh* mesh = NewQuad("doomed");
    // As the object model leaves a wrapper whose native object was destroyed.
    ::Object* native = mesh->m_CachedPointer;
    // The native pointer is saved first because the wrapper is the only way to it. Without that
    // copy the object could not be destroyed after the wrapper is cleared.
    mesh->m_CachedPointer = nullptr;
    DestroyObjectImmediate(native, true);
    // Stays empty if nothing is raised, so the final comparison also fails when the call returns
    // normally.
    std::string parameter;
    try
    {
        mesh->get_subMeshCount();
    }
    catch (const KestromException& thrown)
    {
        // The class is compared by identity, so a base or derived exception class would not pass.
        EXPECT_EQ(thrown.GetObject()->klass, KestromCorlib().argumentNullExceptionClass);
        // Reads the parameter name straight from the exception object at its known field offset,
        // which is why the exception is caught here by hand.
        parameter =
            ScriptingStringToUTF8(*reinterpret_cast<KestromString**>(reinterpret_cast<char*>(thrown.GetObject()) +
                                                                     kKestromArgumentExceptionParamNameOffset))
                .c_str();
    }
    EXPECT_EQ(parameter, "_orvix_self");
}
} // namespace
