// Command buffers on a recording null device: the record layout a recorder writes, what the draw,
// target, temporary and global records do, the state put back after a walk that ends early, the
// checks that stop a malformed stream, and the masks that pick buffers at camera and light events.
// Expected values come from the stream layout and the command descriptions the buffers follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/LogMessageOnce.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/CameraCommandBuffers.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderCommandStreamWriter.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Lights/RenderingCommandBufferList.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"

extern MessageDescriptor kDidAddComponentMessage;

namespace
{
// Prints the bytes in memory order, a space between groups of four, so the 32-bit value 5 reads as
// 05000000 on a little-endian machine.
std::string Hex(const dynamic_array<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (i != 0 && i % 4 == 0)
            text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}

// Compares the 16 floats as raw bytes: there is no tolerance, and 0 differs from -0.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), 64) == 0;
}

// Each record written alone against the bytes the layout gives for it.
TEST(RenderCommandStreamLayout, RecordsLieWhereTheLayoutPutsThem)
{
    // The writers are plain function pointers, so the lambdas in the table can't capture anything;
    // whatever a record needs is written as a literal.
    struct Case
    {
        const char* name;
        void (*write)(RenderCommandStreamWriter& writer);
        const char* bytes;
    };
    // Each record opens with its kind as a four-byte word, and values are stored low byte first:
    // 1.0f is 0x3F800000 and shows as 0000803f. In DrawRenderer the sub-mesh 5 and the pass 0xFFFF
    // share one word, shown as 0500ffff.
    const Case cases[] = {
        {"DrawRenderer: sub-mesh low half, pass high half",
         [](RenderCommandStreamWriter& w) { w.DrawRenderer(1, 5, 0xFFFF, 2); }, "00000000 01000000 0500ffff 02000000"},
        {"SetGlobalFloat", [](RenderCommandStreamWriter& w) { w.SetGlobalFloat(7, 1.0f); },
         "16000000 07000000 0000803f"},
        {"SetGlobalVector", [](RenderCommandStreamWriter& w) { w.SetGlobalVector(3, 1.0f, 2.0f, 0.5f, -1.0f); },
         "17000000 03000000 0000803f 00000040 0000003f 000080bf"},
        {"SetKeyword: enable byte then padding", [](RenderCommandStreamWriter& w) { w.SetKeyword(25, true); },
         "1e000000 19000000 01000000"},
        {"ReleaseTempRT", [](RenderCommandStreamWriter& w) { w.ReleaseTempRT(-2); }, "15000000 feffffff"},
        {"SetRenderTarget", [](RenderCommandStreamWriter& w) { w.SetRenderTarget(0, 0, -1, 1, 4, 2); },
         "0b000000 00000000 00000000 ffffffff 01000000 04000000 02000000"},
        {"SetDepthBias", [](RenderCommandStreamWriter& w) { w.SetDepthBias(2.0f, -1.0f); },
         "20000000 00000040 000080bf"},
        {"SetGlobalFloatArray: count then values",
         [](RenderCommandStreamWriter& w) {
             w.SetGlobalFloatArray(9, {1.0f, 2.0f});
         },
         "1b000000 09000000 02000000 0000803f 00000040"},
        {"PluginEvent: address payload at the next 8-byte boundary",
         [](RenderCommandStreamWriter& w) { w.PluginEvent(0x1122334455667788ull, 3); },
         "22000000 00000000 88776655 44332211 03000000 00000000"},
        {"GetTempRT: name, eleven descriptor words, filter, stereo byte, padding",
         [](RenderCommandStreamWriter& w) { w.GetTempRT(4, 16, 8, 0, 1); },
         "14000000 04000000 10000000 08000000 01000000 01000000 00000000 02000000 02000000 02000000 00000000 "
         "00000000 00000000 01000000 00000000"},
    };
    for (const Case& test : cases)
    {
        // A fresh stream for each case, because padding depends on the offset at which a record
        // starts; here that is 0.
        dynamic_array<uint8_t> stream(kMemTempAlloc);
        RenderCommandStreamWriter writer(stream);
        test.write(writer);
        EXPECT_EQ(Hex(stream), test.bytes) << test.name;
    }

    // A record after one whose payload ends off a 4-byte boundary starts at the next one.
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    RenderCommandStreamWriter writer(stream);
    // Four bytes of kind, four of index and one flag byte make 9. No padding is added yet: Begin
    // pads when the next record starts.
    writer.Begin(kRenderCommandSetKeyword).Int(1).Byte(1);
    EXPECT_EQ(stream.size(), 9u);
    // From 9 the kind moves up to 12 and ends at 16, which is already a multiple of 8, so the
    // payload needs no further padding.
    writer.Begin(kRenderCommandPluginTextureUpdate);
    EXPECT_EQ(stream.size(), 16u) << "kind at 12, payload at the 8-byte boundary after it";
}

// Fixture for running command buffers. A test fills the buffer's tables (materials, draw entries,
// textures, property blocks), writes records that refer to them by index through Writer(), runs
// them with Execute() and reads the outcome from the recording device, the global pass context and
// the captured log. Clearing the stream leaves the tables in place, so one test can run several
// streams over the same entries.
class RenderingCommandBufferTest : public CameraTest
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        ResetMeshDrawCaps();
        // The recording device is set ahead of CameraTest::SetUp and unset after
        // CameraTest::TearDown, so it is in place for as long as the base fixture's world exists.
        SetBackendGfxDevice(&m_Device);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        CameraTest::SetUp();
        GetObjectTypeRegistry()->CallPostInitializeCallbacks();
        StartDrawing(m_Device);
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(64, 64);
        m_Context = GetGlobalPassContext();
        // One sub-shader with two passes: pass 0xFFFF gives two draws for a sub-mesh, 0 or 1 gives
        // one, and 2 is the first index out of range.
        m_Shader = MakeDrawableTestShader("Test/TwoPasses", {{{}, {"ALWAYS", "ALWAYS"}}});
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Buffer = RenderingCommandBuffer::Create(kMemTempAlloc);
        // The log messages that the tests look for end with or contain this name.
        m_Buffer->SetName("Test buffer");
    }
    void TearDown() override
    {
        // The order matters: the buffer's temporaries go back to the pool while m_Textures still
        // stands, and the queue's nodes are cleaned up before the renderers, meshes and material
        // they were made from are destroyed.
        m_Buffer->ReleaseFrameResources();
        m_Buffer->Release();
        m_Queue.Cleanup();
        for (Object* object : m_Objects)
            Destroy(object);
        Destroy(m_Material);
        Destroy(m_Shader);
        m_Textures.reset();
        StopDrawing();
        CameraTest::TearDown();
        SetBackendGfxDevice(nullptr);
        ResetMeshDrawCaps();
        ResetGraphicsCaps();
    }
    // Adds the classes that Produce and AddComponent create here, along with the texture classes.
    // A base class is registered before the class derived from it: texture before render texture,
    // renderer before mesh renderer.
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterRenderTextureClass();
        RegisterMeshClass();
        RegisterRendererClass();
        RegisterMeshRendererClass();
        RegisterMeshFilterClass();
    }
    void AddExtraMessages() override
    {
        for (MessageDescriptor* message :
             {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage, &kWillRenderObjectMessage,
              &kDidModifyMeshMessage, &kDidModifyMeshBoundsMessage, &kDidDeleteMeshMessage, &kMeshFilterChangedMessage,
              &kDidAddComponentMessage, &kDidRemoveComponentMessage})
            GetMessageDescriptorList().push_back(message);
        // Comes after the loop so that the IDs are assigned over the complete list, with the
        // messages just added in it.
        AssignMessageIDs();
    }

    // Makes an object of exactly type T, which is what makes the cast valid, and gives it its
    // default values. The caller has to see to its end: meshes and game objects go into m_Objects,
    // while a transform is handed to its game object.
    template <class T> T* Produce()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        return object;
    }
    // A mesh of two triangles, one sub-mesh each.
    Mesh* NewTwoSubMeshMesh()
    {
        Mesh* mesh = Produce<Mesh>();
        m_Objects.push_back(mesh);
        // The triangles share no vertices. Sub-mesh 0 uses indices 0 to 2 and sub-mesh 1 uses 3 to
        // 5, so the second starts after three two-byte indices, at byte 6; FirstByteOfDraw tells
        // the two apart by that.
        const Vector3f positions[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
        mesh->SetVertices(positions, 6);
        // Comes before the SetTriangles calls, since the second one names sub-mesh 1.
        mesh->SetSubMeshCount(2);
        const int32_t first[3] = {0, 1, 2};
        const int32_t second[3] = {3, 4, 5};
        mesh->SetTriangles(0, first, 3);
        mesh->SetTriangles(1, second, 3);
        return mesh;
    }
    // Builds a game object with transform, mesh filter and mesh renderer, and sets the filter's
    // mesh before the renderer is added. The game object goes into m_Objects for TearDown; the
    // renderer returned is a component of it and must not be destroyed on its own.
    MeshRenderer* NewPiece(Mesh* mesh)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetName("Piece");
        Transform* transform = Produce<Transform>();
        gameObject->AddComponentInternal(transform);
        gameObject->Activate();
        AddComponent(*gameObject, MeshFilter::GetClassTypeRecord(), nullptr);
        static_cast<MeshFilter*>(gameObject->FindComponentOfType(MeshFilter::GetClassTypeRecord()))
            ->SetMeshPointer(mesh);
        m_Objects.push_back(gameObject);
        return static_cast<MeshRenderer*>(AddComponent(*gameObject, MeshRenderer::GetClassTypeRecord(), nullptr));
    }
    // Adds the material to the buffer's table and returns its index there. Tests call it once and
    // keep the index: the malformed-stream test relies on a table of exactly one material.
    int32_t MaterialIndex() { return m_Buffer->AddMaterial(m_Material->GetInstanceID()); }
    // Appends to the buffer's own stream, so a test that wants a new sequence has to clear the
    // stream first.
    RenderCommandStreamWriter Writer() { return RenderCommandStreamWriter(m_Buffer->GetStream()); }
    // With flags 0 the state changed by the records is put back after the walk;
    // kRenderCommandExecuteNoRestore leaves it for the test to look at. The null list makes the
    // temporaries go into the buffer's own.
    void Execute(uint32_t flags = 0)
    {
        RenderingCommandBuffer::Execute(*m_Buffer, *m_Context, m_Queue, flags, nullptr);
    }
    // The first index a recorded draw starts at (one range per draw here).
    uint32_t FirstByteOfDraw(size_t draw) const { return m_Device.draws[draw].ranges[0].firstIndexByte; }
    // Counts the messages that contain the text, not its occurrences: each comparison adds 0 or 1.
    size_t CountMessages(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& message : m_Log.Messages())
            count += message.find(text) != std::string::npos;
        return count;
    }
    // Returns -1 for a property that was never set, which lets tests tell an unset global from one
    // set to 0. A test must therefore not use -1 as a real value.
    float GlobalFloat(const char* name) const
    {
        const ShaderPropertySheet& sheet = m_Context->GetProperties();
        const int index = sheet.FindPropertyIndex(GetPropertyNameID(name), kShaderPropFloat);
        return index < 0 ? -1.0f : sheet.GetFloat(index);
    }

    DrawRecordingDevice m_Device;
    GfxLogCapture m_Log;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    PassContext* m_Context = nullptr;
    RenderNodeQueue m_Queue{kMemTempAlloc};
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    RenderingCommandBuffer* m_Buffer = nullptr;
    // TearDown destroys these in the order they were added, so a mesh goes before the piece that
    // shows it.
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(RenderingCommandBufferTest, AnEmptyStreamChangesNothing)
{
    // A draw entry names a renderer in its first value or a mesh in its second, with 0 in the
    // other, followed by a material index. With no record in the stream that refers to it, it must
    // stay without a node.
    m_Buffer->AddDrawEntry({0, NewTwoSubMeshMesh()->GetInstanceID(), MaterialIndex(), 0});
    // Switched on this late so that calls from the set-up don't show up in the trace.
    m_Device.SetTraceEnabled(true);
    Execute();
    EXPECT_TRUE(m_Device.GetTrace().empty()) << "no state saved or restored";
    EXPECT_EQ(m_Queue.GetNodeCount(), 0) << "no entry made a node";
    EXPECT_EQ(m_Buffer->GetEntryNode(0), -1);
}

// Sub-mesh and pass selection of DrawRenderer on a renderer of a two-sub-mesh mesh: the draws'
// first index bytes name the sub-mesh (0 for the first triangle, 6 for the second).
TEST_F(RenderingCommandBufferTest, DrawRendererPicksSubMeshAndPasses)
{
    struct Case
    {
        int16_t subMesh;
        uint16_t pass;
        std::vector<uint32_t> firstBytes;
    };
    // The mesh and shader give two sub-meshes and two passes. Sub-mesh 0 with 0xFFFF therefore
    // draws twice from byte 0, while sub-mesh 5 falls back to sub-mesh 1 and draws once from byte
    // 6.
    const Case cases[] = {
        {0, 0xFFFF, {0, 0}}, // every pass
        {1, 0, {6}},
        {5, 1, {6}}, // past the last sub-mesh: the last one
        {0, 2, {}},  // pass equal to the pass count: nothing
    };
    MeshRenderer* renderer = NewPiece(NewTwoSubMeshMesh());
    const int32_t material = MaterialIndex();
    m_Buffer->AddDrawEntry({renderer->GetInstanceID(), 0, material, 0});
    for (const Case& test : cases)
    {
        // Removes the record of the case before; the draw entry and the material stay in their
        // tables and keep their indices.
        m_Buffer->GetStream().clear();
        Writer().DrawRenderer(material, test.subMesh, test.pass, 0);
        m_Device.draws.clear();
        Execute();
        std::vector<uint32_t> firstBytes;
        for (size_t i = 0; i < m_Device.draws.size(); ++i)
            firstBytes.push_back(FirstByteOfDraw(i));
        EXPECT_EQ(firstBytes, test.firstBytes) << "sub-mesh " << test.subMesh << " pass " << test.pass;
        // Holds for the case with pass 2 as well: the node is made even though nothing is drawn
        // from it.
        EXPECT_NE(m_Buffer->GetEntryNode(0), -1);
        // Both steps belong together: the entry remembers the index of its node, and that index
        // means nothing once the queue is emptied. The next case then makes its node anew.
        m_Buffer->ReleaseFrameResources();
        m_Queue.Cleanup();
    }
}

namespace
{
// What one visibility callback of a renderer type was given.
struct VisibilityCall
{
    std::vector<ISceneRenderer*> renderers;
    int32_t cameraID;
    Matrix4x4f worldToCamera;
};
// Static because the callback is a plain function without a user pointer. The test has to clear it
// before it counts calls.
std::vector<VisibilityCall> s_VisibilityCalls;

// Copies the renderer array and the matrix, so the record doesn't depend on how long the caller
// keeps them. The value taken from coreValues[1] is the one the test compares with the camera's
// instance ID.
void RecordVisibility(ISceneRenderer* const* renderers, int32_t count, const CameraCullingParameters& parameters,
                      const Matrix4x4f& worldToCamera)
{
    s_VisibilityCalls.push_back(
        {std::vector<ISceneRenderer*>(renderers, renderers + count), parameters.coreValues[1], worldToCamera});
}
} // namespace

// Before a drawn renderer's node is made, the visibility callbacks of its type run for it alone with
// the render manager's current camera: that camera's culling parameters (its instance ID among
// them) and its view matrix as its transform stands then; without a current camera, an identity
// view.
TEST_F(RenderingCommandBufferTest, DrawRendererRunsItsTypesVisibilityCallbacksForTheCurrentCamera)
{
    ASSERT_NE(GetRenderManager(), nullptr);
    MeshRenderer* renderer = NewPiece(NewTwoSubMeshMesh());
    const int32_t material = MaterialIndex();
    m_Buffer->AddDrawEntry({renderer->GetInstanceID(), 0, material, 0});
    Writer().DrawRenderer(material, 0, 0, 0);
    // Callbacks are kept by renderer type in a global registry. The test has to unregister its own
    // at the end, or it would go on running for renderers of that type in later tests.
    auto& visibility = GetGlobalCallbackRegistry().rendererVisibility[renderer->GetRendererType()];
    visibility.Register(&RecordVisibility);
    s_VisibilityCalls.clear();

    // The first run has no current camera and must still call back, with an identity view.
    GetRenderManager()->SetCurrentCamera(0, nullptr);
    Execute();
    ASSERT_EQ(s_VisibilityCalls.size(), 1u);
    EXPECT_EQ(s_VisibilityCalls[0].renderers, std::vector<ISceneRenderer*>{renderer});
    EXPECT_TRUE(SameMatrix(s_VisibilityCalls[0].worldToCamera, Matrix4x4f::identity));
    // Drops the entry's node, so that the second Execute makes one again and the callbacks run a
    // second time.
    m_Buffer->ReleaseFrameResources();
    m_Queue.Cleanup();

    Camera* camera = NewCameraOnGameObject(Vector3f(1, 2, -10));
    // Moved after its view was last computed: the view is read as the transform stands now.
    (void)camera->GetWorldToCameraMatrix();
    // Moves the camera from x = 1 to x = 3. A view cached by the call above would still carry -1
    // in its x translation, not the -3 expected below.
    TransformOf(*camera)->SetPosition(Vector3f(3, 2, -10));
    GetRenderManager()->SetCurrentCamera(camera->GetInstanceID(), nullptr);
    Execute();
    ASSERT_EQ(s_VisibilityCalls.size(), 2u);
    EXPECT_EQ(s_VisibilityCalls[1].renderers, std::vector<ISceneRenderer*>{renderer});
    EXPECT_EQ(s_VisibilityCalls[1].cameraID, camera->GetInstanceID());
    // Built by hand: the translation undoes the camera position (3, 2, -10), then row 2 is negated
    // for the z flip and becomes (0, 0, -1, -10). The camera's own position maps to (0, 0, 0),
    // with z = -(-10) - 10.
    Matrix4x4f expected;
    expected.SetTranslate(Vector3f(-3, -2, 10));
    // The camera looks down its forward axis; the view flips z.
    expected.Get(2, 3) = -10.0f;
    // The zeros are written out, not gained by negating the row, because SameMatrix would take -0
    // for a difference.
    for (int row = 0; row < 3; ++row)
        expected.Get(2, row) = row == 2 ? -1.0f : 0.0f;
    EXPECT_TRUE(SameMatrix(s_VisibilityCalls[1].worldToCamera, expected));
    EXPECT_TRUE(SameMatrix(s_VisibilityCalls[1].worldToCamera, camera->GetWorldToCameraMatrix()));
    EXPECT_NE(m_Buffer->GetEntryNode(0), -1) << "the node is still made";

    // The current camera and the callback are both global state, so the test puts them back
    // itself.
    GetRenderManager()->SetCurrentCamera(0, nullptr);
    visibility.Unregister(&RecordVisibility);
    m_Buffer->ReleaseFrameResources();
    m_Queue.Cleanup();
}

TEST_F(RenderingCommandBufferTest, AnInvalidPassIsReportedOnce)
{
    MeshRenderer* renderer = NewPiece(NewTwoSubMeshMesh());
    const int32_t material = MaterialIndex();
    m_Buffer->AddDrawEntry({renderer->GetInstanceID(), 0, material, 0});
    // Pass 2 equals the pass count. Two such records run twice give four chances to report, and
    // one message is expected.
    Writer().DrawRenderer(material, 0, 2, 0).DrawRenderer(material, 0, 2, 0);
    Execute();
    Execute();
    EXPECT_EQ(CountMessages("RenderingCommandBuffer: invalid pass index 2 in DrawRenderer"), 1u);
    EXPECT_TRUE(m_Device.draws.empty());
}

// DrawMesh draws a mesh entry with the record's matrix and property block; a renderer entry has no
// mesh record of the buffer's own, a missing mesh no node.
TEST_F(RenderingCommandBufferTest, DrawMeshUsesTheRecordsMatrixAndBlock)
{
    const int32_t material = MaterialIndex();
    ShaderPropertySheet* block = EngineNew<ShaderPropertySheet>(kMemTempAlloc, kMemTempAlloc);
    // The buffer takes a reference of its own, so the test can release its block at once and the
    // record can still use it.
    const int32_t blockIndex = m_Buffer->AddPropertyBlock(*block);
    block->Release();
    m_Buffer->AddDrawEntry({0, NewTwoSubMeshMesh()->GetInstanceID(), material, 0});
    // Neither renderer nor mesh: the entry for the second record, which must be passed over
    // without a draw or a node.
    m_Buffer->AddDrawEntry({0, 0, material, 0});
    const Matrix4x4f world = Translation(1.0f, 2.0f, 3.0f);
    // The first record asks for sub-mesh 1, pass 0 and the block, hence one draw from byte 6 and
    // one applied sheet. The second uses -1 where it has no block.
    Writer().DrawMesh(world, material, 1, 0, blockIndex, 0).DrawMesh(world, material, 0, -1, -1, 1);
    Execute();
    ASSERT_EQ(m_Device.draws.size(), 1u);
    EXPECT_TRUE(SameMatrix(m_Device.draws[0].world, world));
    EXPECT_EQ(FirstByteOfDraw(0), 6u);
    EXPECT_EQ(m_Device.appliedSheets.size(), 1u);
    EXPECT_EQ(m_Buffer->GetEntryNode(1), -1);
}

TEST_F(RenderingCommandBufferTest, ReleasingTheFirstOfThreeTemporariesMovesTheLastIntoItsSlot)
{
    const int32_t a = GetPropertyNameID("_TempA"), b = GetPropertyNameID("_TempB"), c = GetPropertyNameID("_TempC");
    Writer().GetTempRT(a, 16, 16).GetTempRT(b, 16, 16).GetTempRT(c, 16, 16);
    Execute();
    ASSERT_EQ(m_Buffer->GetOwnTempRTs().size(), 3u);
    // Kept so that the test can show below that the pair moved with its own texture and not just
    // its name.
    RenderTexture* third = m_Buffer->GetOwnTempRTs()[2].texture;
    EXPECT_NE(m_Context->GetProperties().GetTexture(c), nullptr) << "each is set as the global of its name";

    // Without this the second run would get the three temporaries again before it releases one.
    m_Buffer->GetStream().clear();
    Writer().ReleaseTempRT(a);
    // A copy handed to Execute as the caller's list: the release then works on this copy and
    // leaves the buffer's own list alone.
    RenderCommandTempRTList pairs(kMemTempAlloc);
    pairs.assign(m_Buffer->GetOwnTempRTs().begin(), m_Buffer->GetOwnTempRTs().end());
    RenderingCommandBuffer::Execute(*m_Buffer, *m_Context, m_Queue, 0, &pairs);
    // Starting from a, b, c, the last pair takes the freed first slot and the list shrinks, which
    // gives c, b. Order isn't kept, so positions must not be remembered across a release.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].nameID, c);
    EXPECT_EQ(pairs[0].texture, third);
    EXPECT_EQ(pairs[1].nameID, b);
    // The caller's list held them; the buffer's own still names all three and gives them back.
    m_Buffer->ReleaseFrameResources();
    EXPECT_TRUE(m_Buffer->GetOwnTempRTs().empty());
    // The list is empty by now, so the lookup returns null and logs that the buffer isn't set up
    // for execution.
    EXPECT_EQ(m_Buffer->FindTempRTPair(a), nullptr);
    EXPECT_TRUE(m_Log.Contains("FindTempRTPair _TempA called while command buffer is not setup for execution"));
}

// A walk that ends at an unknown kind runs what came before and still puts matrices, targets and
// depth bias back.
TEST_F(RenderingCommandBufferTest, AnUnknownKindEndsTheWalkAndTheStateIsRestored)
{
    // Neither matrix is the identity, which is what the record after the unknown one would set; a
    // walk that went too far or restored nothing would show.
    const Matrix4x4f view = Translation(0, 0, -5), projection = Translation(0, 1, 0);
    m_Device.SetViewMatrix(view);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetUserDepthBias(0.0f, 0.0f);
    RenderTextureDesc desc;
    desc.width = desc.height = 32;
    RenderTexture* target = GetTemporaryRenderTexturePool().GetTemporary(desc);
    ASSERT_NE(target, nullptr);
    const int32_t targetIndex = m_Buffer->AddRenderTexture(target->GetInstanceID());

    struct Case
    {
        bool firstRecord;
        const char* message;
    };
    // The message also names the kind before the unknown one. That is 11 when SetRenderTarget came
    // first, and 40 when the unknown record opens the stream and there is none before it.
    const Case cases[] = {
        {true, "Unknown RenderingCommandBuffer command: 41 (previous command: 11) in Test buffer"},
        {false, "Unknown RenderingCommandBuffer command: 41 (previous command: 40) in Test buffer"},
    };
    for (const Case& test : cases)
    {
        m_Buffer->GetStream().clear();
        RenderCommandStreamWriter writer = Writer();
        if (test.firstRecord)
            writer.SetRenderTarget(targetIndex, 0, -1);
        // The length of an unknown kind can't be known, so the walk has no way to find the next
        // record and must stop. The matrices and the bias of 3 written after it serve to show
        // whether it did.
        writer.Begin(41).Int(0);
        writer.SetViewProjectionMatrices(Matrix4x4f::identity, Matrix4x4f::identity, true, true).SetDepthBias(3, 3);
        RenderTexture* activeDuringWalk = nullptr;
        if (test.firstRecord)
        {
            // The first record runs: seen through a buffer that stops right after it.
            RenderingCommandBuffer::Execute(*m_Buffer, *m_Context, m_Queue, kRenderCommandExecuteNoRestore, nullptr);
            // Read after a run without restore, because a normal run puts the back buffer in place
            // again before the test could look.
            activeDuringWalk = GetRenderTextureFromSurface(0);
            // Returns to the back buffer by hand, so that the normal run below starts from it and
            // has it to restore.
            RenderTexture::ActivateAsTarget(nullptr);
        }
        m_Log.Clear();
        // The message is logged once for each text, and in the first case the run above has
        // already used it up. Without this the count below would be 0.
        ClearLogMessageOnceSet();
        Execute();
        EXPECT_EQ(CountMessages(test.message), 1u) << test.message;
        if (test.firstRecord)
        {
            EXPECT_EQ(activeDuringWalk, target);
        }
        EXPECT_EQ(GetRenderTextureFromSurface(0), nullptr) << "the back buffer again";
        EXPECT_TRUE(SameMatrix(m_Device.GetViewMatrix(), view));
        EXPECT_TRUE(SameMatrix(m_Device.GetProjectionMatrix(), projection));
        // Starts at -1 so that the 0 read below is known to come from the device.
        float bias = -1, slope = -1;
        m_Device.GetUserDepthBias(bias, slope);
        EXPECT_EQ(bias, 0.0f) << "records after the unknown one never ran";
    }
    GetTemporaryRenderTexturePool().Release(target);
}

TEST_F(RenderingCommandBufferTest, WithoutRestoreTheBuffersStateStays)
{
    const Matrix4x4f view = Translation(0, 0, -5);
    m_Device.SetViewMatrix(Matrix4x4f::identity);
    // The second matrix is the one that becomes the view. The device starts with the identity, so
    // finding Translation(0, 0, -5) afterwards shows that it was applied and left in place.
    Writer().SetViewProjectionMatrices(Matrix4x4f::identity, view, false, true).SetDepthBias(2.0f, 1.0f);
    Execute(kRenderCommandExecuteNoRestore);
    EXPECT_TRUE(SameMatrix(m_Device.GetViewMatrix(), view));
    float bias = 0, slope = 0;
    m_Device.GetUserDepthBias(bias, slope);
    EXPECT_EQ(bias, 2.0f);
    EXPECT_EQ(slope, 1.0f);

    Execute();
    m_Device.GetUserDepthBias(bias, slope);
    EXPECT_EQ(bias, 2.0f) << "restored to what it was before this execution";
}

TEST_F(RenderingCommandBufferTest, GlobalsKeywordsAndBuiltinValues)
{
    // A name with a built-in tag or-ed into it doesn't go to the property sheet: the rest of the
    // bits index the device's built-in values, here vector 3 and matrix 2, and the results are
    // read from GfxDeviceState.
    const int32_t builtinVector = kPropertyNameBuiltinVector | 3;
    const int32_t builtinMatrix = int32_t(uint32_t(kPropertyNameBuiltinMatrix) | 2u);
    const Matrix4x4f matrix = Translation(4, 5, 6);
    Writer()
        .SetGlobalFloat(GetPropertyNameID("_Strength"), 0.25f)
        .SetGlobalVector(builtinVector, 1, 2, 3, 4)
        .SetGlobalMatrix(builtinMatrix, matrix)
        .SetKeyword(200, true)
        .SetKeyword(3, false)
        .SetGlobalFloatArray(GetPropertyNameID("_Weights"), {1.0f, 2.0f, 3.0f});
    // Enabled beforehand, so that the record which disables keyword 3 has something to change.
    m_Context->keywords.Enable(3);
    // Set to zero so that a nonzero value after the run can only come from the run.
    m_Device.GetBuiltinState().builtinsDirty = 0;
    // Without the restore, which sets the matrices again and so the built-in ones derived from them.
    Execute(kRenderCommandExecuteNoRestore);
    EXPECT_EQ(GlobalFloat("_Strength"), 0.25f);
    const GfxDeviceState& state = m_Device.GetBuiltinState();
    EXPECT_EQ(state.vectors[3].x, 1.0f);
    EXPECT_EQ(state.vectors[3].w, 4.0f);
    EXPECT_TRUE(SameMatrix(state.matrices[2], matrix));
    EXPECT_NE(state.builtinsDirty, 0u);
    EXPECT_TRUE(m_Context->keywords.IsEnabled(200));
    EXPECT_FALSE(m_Context->keywords.IsEnabled(3));
    // The three weights are stored as one float property, with the number of elements in its
    // descriptor.
    const int weights = m_Context->GetProperties().FindPropertyIndex(GetPropertyNameID("_Weights"), kShaderPropFloat);
    ASSERT_GE(weights, 0);
    EXPECT_EQ(ShaderPropertySheet::DescriptorCount(m_Context->GetProperties().GetDescriptor(weights)), 3u);
}

// Malformed streams: each bad record (after one that changes the view) ends the walk with an error
// naming its kind and offset, the record after it never runs and the view is put back.
TEST_F(RenderingCommandBufferTest, MalformedRecordsEndTheWalkWithTheirKindAndOffset)
{
    const int32_t material = MaterialIndex();
    // Together with the material above and the texture below, this fills the tables with one entry
    // each, while property blocks and render textures stay empty. The totals in the expected
    // messages, such as "material 1 of 1" and "property block 7 of 0", come from here, so another
    // entry would change them.
    m_Buffer->AddDrawEntry({0, NewTwoSubMeshMesh()->GetInstanceID(), material, 0});
    m_Buffer->AddTexture(0);
    // Each case writes one bad record and gives the message expected for it. In "kind cut short"
    // two bytes are too few to hold a kind, so the message names the kind before, 31, and the
    // offset where the next record should start.
    struct Case
    {
        const char* name;
        void (*write)(RenderCommandStreamWriter& writer);
        const char* message;
    };
    // The first record (SetViewProjectionMatrices) spans offsets 0..135; the bad one starts at 136.
    const Case cases[] = {
        {"record cut short", [](RenderCommandStreamWriter& w) { w.Begin(kRenderCommandDrawMesh).Zeros(10); },
         "command 1 at offset 136 runs past the end of the stream"},
        {"kind cut short", [](RenderCommandStreamWriter& w) { w.Zeros(2); },
         "command 31 at offset 136 is followed by a record that runs past the end of the stream"},
        {"material index", [](RenderCommandStreamWriter& w) { w.DrawRenderer(1, 0, 0, 0); },
         "command 0 at offset 136 names material 1 of 1"},
        {"draw entry index", [](RenderCommandStreamWriter& w) { w.DrawRenderer(0, 0, 0, 9); },
         "command 0 at offset 136 names draw entry 9 of 1"},
        {"property block index", [](RenderCommandStreamWriter& w) { w.DrawMesh(Matrix4x4f::identity, 0, 0, 0, 7, 0); },
         "command 1 at offset 136 names property block 7 of 0"},
        {"texture index", [](RenderCommandStreamWriter& w) { w.SetGlobalTexture(5, 5, -1, -1); },
         "command 25 at offset 136 names texture 5 of 1"},
        {"render texture index", [](RenderCommandStreamWriter& w) { w.SetRenderTarget(3, 0, -1); },
         "command 11 at offset 136 names render texture 3 of 0"},
        {"more than eight colours",
         [](RenderCommandStreamWriter& w) { w.Begin(kRenderCommandSetRenderTargetMulti).Int(9).Zeros(120); },
         "command 12 at offset 136 asks for 9 colour targets (at most 8)"},
        {"array count beyond the bytes",
         [](RenderCommandStreamWriter& w) { w.Begin(kRenderCommandSetGlobalFloatArray).Int(5).Int(1000).Float(1.0f); },
         "command 27 at offset 136 has a count of 1000 beyond the 16 bytes left"},
        {"negative array count",
         [](RenderCommandStreamWriter& w) { w.Begin(kRenderCommandSetGlobalVectorArray).Int(5).Int(-1); },
         "command 28 at offset 136 has a count of -1 beyond the 12 bytes left"},
        {"keyword index", [](RenderCommandStreamWriter& w) { w.SetKeyword(256, true); },
         "command 30 at offset 136 has keyword 256 outside 0..255"},
        {"built-in vector",
         [](RenderCommandStreamWriter& w)
         { w.SetGlobalVector(int32_t(kPropertyNameBuiltinVector) | int32_t(kBuiltinVectorCount), 0, 0, 0, 0); },
         "command 23 at offset 136 names built-in vector 114 of 114"},
        {"built-in matrix",
         [](RenderCommandStreamWriter& w)
         { w.SetGlobalMatrix(int32_t(uint32_t(kPropertyNameBuiltinMatrix) | 22u), Matrix4x4f::identity); },
         "command 24 at offset 136 names built-in matrix 22 of 22"},
    };
    const Matrix4x4f view = Translation(0, 0, -5);
    for (const Case& test : cases)
    {
        m_Device.SetViewMatrix(view);
        m_Buffer->GetStream().clear();
        RenderCommandStreamWriter writer = Writer();
        // Sets the view to the identity, so the check at the end of the loop shows that it was
        // restored. The kind takes 4 bytes and the matrices 2 x 64, and the flags with their
        // padding fill up to 136.
        writer.SetViewProjectionMatrices(Matrix4x4f::identity, Matrix4x4f::identity, false, true);
        test.write(writer);
        // The records cut short end at 138 and 150 bytes and have to stay last in the stream, so
        // nothing is added to them. The others get 12 more bytes, which the messages count: the
        // float array has its one float and this record left, 4 + 12 = 16, and the vector array
        // just the 12.
        if (m_Buffer->GetStream().size() % 4 == 0)
            writer.SetGlobalFloat(GetPropertyNameID("_After"), 1.0f);
        m_Log.Clear();
        Execute();
        EXPECT_TRUE(m_Log.Contains(std::string("RenderingCommandBuffer: ") + test.message + " in Test buffer"))
            << test.name << ": " << (m_Log.Messages().empty() ? "" : m_Log.Messages().back());
        // The pass context isn't reset between the cases, so once this record ran in one of them,
        // the check would fail in the later ones too.
        EXPECT_EQ(GlobalFloat("_After"), -1.0f) << test.name;
        EXPECT_TRUE(SameMatrix(m_Device.GetViewMatrix(), view)) << test.name;
        m_Buffer->ReleaseFrameResources();
        m_Queue.Cleanup();
    }
}

// Records that would carry addresses are passed over without following them: the address here
// points nowhere, and the record after it still runs.
TEST_F(RenderingCommandBufferTest, AddressRecordsAreNeverFollowed)
{
    // The payload of an address record still has a known length, so the walk can step over it to
    // the next record. The plugin event is reported; the marker is passed over silently.
    Writer()
        .PluginEvent(0xDEADBEEFDEADBEEFull, 1)
        .Begin(kRenderCommandBeginMarker)
        .Address(0xDEADBEEFull)
        .SetGlobalFloat(GetPropertyNameID("_After"), 1.0f);
    Execute();
    EXPECT_TRUE(m_Log.Contains("RenderingCommandBuffer: command 34 at offset 0 carries an address and is not run"));
    EXPECT_EQ(CountMessages("carries an address"), 1u) << "markers have no effect to refuse";
    EXPECT_EQ(GlobalFloat("_After"), 1.0f);
}

// Buffers at events: a light buffer with mask 64 runs before the shadow pass of a directional
// light's cascade 0 only; a camera buffer with mask 0 never runs; the camera step runs the rest.
TEST_F(RenderingCommandBufferTest, EventMasksPickTheBuffersThatRun)
{
    Writer().SetGlobalFloat(GetPropertyNameID("_Ran"), 1.0f);
    RenderingCommandBufferList light(6, kMemTempAlloc);
    light.Add(kLightEventBeforeShadowMapPass, *m_Buffer, 64);
    std::vector<int> ranFor;
    for (int cascade = 0; cascade < 4; ++cascade)
    {
        // Back to 0 before each cascade, or the 1 left by cascade 0 would count for the others.
        m_Context->GetProperties().SetFloat(GetPropertyNameID("_Ran"), 0, 0.0f);
        // A buffer runs when its mask and the mask of the event have a bit in common. For light
        // type 1, cascade 0 gives 64, the mask the buffer was added with.
        RenderingCommandBuffer::ExecuteForEvent(light, kLightEventBeforeShadowMapPass,
                                                LightShadowPassEventMask(1, cascade), *m_Context, m_Queue);
        if (GlobalFloat("_Ran") == 1.0f)
            ranFor.push_back(cascade);
    }
    EXPECT_EQ(ranFor, std::vector<int>{0});
    // The bits don't overlap between light types: type 2 has bits 0 to 5 (63), type 1 bits 6 to 9
    // (64 + 128 + 256 + 512 = 960) and type 0 bit 10 (1024). Pass 5 of type 2 is therefore 1 << 5
    // = 32.
    EXPECT_EQ(LightShadowMapEventMask(2), 63);
    EXPECT_EQ(LightShadowMapEventMask(1), 960);
    EXPECT_EQ(LightShadowMapEventMask(0), 1024);
    EXPECT_EQ(LightShadowPassEventMask(2, 5), 32);

    Camera* camera = NewCameraOnGameObject();
    RenderingCommandBufferList* lists = GetCameraCommandBuffers(camera->GetInstanceID(), true);
    RenderingCommandBuffer* never = RenderingCommandBuffer::Create(kMemTempAlloc);
    RenderCommandStreamWriter(never->GetStream()).SetGlobalFloat(GetPropertyNameID("_Never"), 1.0f);
    // Mask 0 has no bit in common with any event mask, so this buffer stays idle although it is in
    // the list for the event.
    lists->Add(kCameraEventAfterEverything, *never, 0);
    // The list holds its own reference, so the buffer lives on until the camera's lists go.
    never->Release();
    lists->Add(kCameraEventAfterEverything, *m_Buffer);
    m_Context->GetProperties().SetFloat(GetPropertyNameID("_Ran"), 0, 0.0f);
    ASSERT_NE(GetSceneRenderLoopSteps().fireCameraEvent, nullptr);
    GetSceneRenderLoopSteps().fireCameraEvent(*camera, kCameraEventAfterEverything, m_Queue);
    EXPECT_EQ(GlobalFloat("_Ran"), 1.0f);
    EXPECT_EQ(GlobalFloat("_Never"), -1.0f);
    // Read before the camera is destroyed, since the lookup after it needs the ID.
    const int32_t cameraID = camera->GetInstanceID();
    Destroy(camera);
    EXPECT_EQ(GetCameraCommandBuffers(cameraID, false), nullptr) << "a destroyed camera's lists go with it";
    EXPECT_EQ(m_Buffer->GetRefCount(), 2) << "the light list's reference and the test's";
}

TEST_F(RenderingCommandBufferTest, ACopySharesPropertyBlocksAndKeepsTheRecords)
{
    ShaderPropertySheet* block = EngineNew<ShaderPropertySheet>(kMemTempAlloc, kMemTempAlloc);
    m_Buffer->AddPropertyBlock(*block);
    // Any number will do: the table stores it, and the buffer isn't executed in this test.
    m_Buffer->AddMaterial(5);
    Writer().SetGlobalFloat(1, 1.0f);
    RenderingCommandBuffer* copy = RenderingCommandBuffer::CreateCopy(*m_Buffer, kMemTempAlloc);
    // One reference each for the test, the buffer and the copy: the block is shared and not
    // duplicated, so a change to it would be seen through both buffers.
    EXPECT_EQ(block->GetRefCount(), 3);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(Hex(copy->GetStream()), Hex(m_Buffer->GetStream()));
    EXPECT_EQ(copy->GetMaterialCount(), 1u);
    EXPECT_EQ(copy->GetName(), "Test buffer");
    copy->Release();
    EXPECT_EQ(block->GetRefCount(), 2);
    // Empties the tables along with the stream, which gives up the buffer's reference on the
    // block; the test's is the last one.
    m_Buffer->Clear();
    EXPECT_EQ(block->GetRefCount(), 1);
    EXPECT_TRUE(m_Buffer->GetStream().empty());
    block->Release();
}

TEST_F(RenderingCommandBufferTest, AMultiTargetWithOneMissingColourSetsNoTargets)
{
    RenderTextureDesc desc;
    desc.width = desc.height = 32;
    RenderTexture* target = GetTemporaryRenderTexturePool().GetTemporary(desc);
    ASSERT_NE(target, nullptr);
    const int32_t index = m_Buffer->AddRenderTexture(target->GetInstanceID());
    const int32_t missing = GetPropertyNameID("_Missing");
    // The missing case comes first, so the valid texture in slot 0 can't be left over from a run
    // that succeeded.
    for (bool bothFound : {false, true})
    {
        m_Buffer->GetStream().clear();
        RenderCommandStreamWriter writer = Writer();
        // Two colours are asked for, yet the record has room for eight in each of its groups:
        // table indices first, temporary names further on. Slot 1 is either the same texture again
        // or, with index -1, the temporary _Missing.
        writer.Begin(kRenderCommandSetRenderTargetMulti).Int(2).Ints({index, bothFound ? index : -1, 0, 0, 0, 0, 0, 0});
        writer.Zeros(32).Ints({-1, bothFound ? -1 : missing, -1, -1, -1, -1, -1, -1}).Ints({index, 0, -1, 0, -1, 0});
        Execute(kRenderCommandExecuteNoRestore);
        // Slot 0 is valid both times, but one missing colour is enough to leave the back buffer
        // active.
        EXPECT_EQ(GetRenderTextureFromSurface(0), bothFound ? target : nullptr) << bothFound;
        RenderTexture::ActivateAsTarget(nullptr);
    }
    EXPECT_TRUE(m_Log.Contains("CommandBuffer: temporary render texture _Missing not found while executing Test buffer "
                               "(SetRenderTarget color buffer)"));
    GetTemporaryRenderTexturePool().Release(target);
}

// Only a shadow map (format 3) changes its sampling; the last one changed gets sampling mode 0 and
// its filter back after the walk.
TEST_F(RenderingCommandBufferTest, ShadowSamplingModeIsPutBackAfterTheWalk)
{
    RenderTextureDesc desc;
    desc.width = desc.height = 32;
    desc.colorFormat = 3;
    RenderTexture* shadowMap = GetTemporaryRenderTexturePool().GetTemporary(desc);
    // The same description is used again with another format, so the two textures differ in
    // nothing else.
    desc.colorFormat = 0;
    RenderTexture* colour = GetTemporaryRenderTexturePool().GetTemporary(desc);
    ASSERT_NE(shadowMap, nullptr);
    ASSERT_NE(colour, nullptr);
    // Both start from values that the command would change: filter 1 on the shadow map, which mode
    // 1 turns into 0, and sampling mode 2 on the colour texture.
    shadowMap->SetFilterMode(1);
    colour->SetShadowSamplingMode(2);
    const int32_t shadowIndex = m_Buffer->AddRenderTexture(shadowMap->GetInstanceID());
    const int32_t colourIndex = m_Buffer->AddRenderTexture(colour->GetInstanceID());
    // Each record names its target by table index, built-in type and temporary name, followed by
    // the new mode, 1. The colour texture comes second, so the restore also has to remember the
    // shadow map past a target that wasn't changed.
    Writer()
        .Begin(kRenderCommandSetShadowSamplingMode)
        .Ints({shadowIndex, 0, -1, 1})
        .Begin(kRenderCommandSetShadowSamplingMode)
        .Ints({colourIndex, 0, -1, 1});
    Execute(kRenderCommandExecuteNoRestore);
    EXPECT_EQ(shadowMap->GetShadowSamplingMode(), 1);
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 0) << "mode 1 samples with point filtering";
    EXPECT_EQ(colour->GetShadowSamplingMode(), 2) << "not a shadow map";

    // The run before left the filter at 0. Setting it to 1 gives the next run a value to remember,
    // so the check can tell a restored filter from an untouched one.
    shadowMap->SetFilterMode(1);
    Execute();
    // The mode goes to 0 although it was 1 before this run: unlike the filter, it isn't put back
    // to its earlier value.
    EXPECT_EQ(shadowMap->GetShadowSamplingMode(), 0);
    EXPECT_EQ(shadowMap->GetSettings().m_FilterMode, 1) << "the filter it had before the command";
    GetTemporaryRenderTexturePool().Release(shadowMap);
    GetTemporaryRenderTexturePool().Release(colour);
}

// With a current camera the built-in target types are its textures (type 5: the current stack's
// temporary slot); a type with nothing behind it is reported and changes no target.
TEST_F(RenderingCommandBufferTest, BuiltinTargetsAreTheCurrentCamerasTextures)
{
    InstallCameraStackHooks();
    Camera* camera = NewCameraOnGameObject();
    // Makes the camera and its stack current until the end of the test; GetCurrentCameraStack
    // below relies on it.
    CameraTargetScope scope(*camera);
    RenderTexture* slot = GetCurrentCameraStack()->GetTemporaryBuiltin(5, 32, 32, 0, 0, 0, 1, 0);
    ASSERT_NE(slot, nullptr);
    // Slot 5 was filled above and slot 6 was not, so the second run has to report the type and
    // leave the back buffer active.
    for (int32_t type : {5, 6})
    {
        m_Buffer->GetStream().clear();
        // Table index -1 and name -1 leave the built-in type as the one thing that names the
        // target.
        Writer().SetRenderTarget(-1, type, -1);
        Execute(kRenderCommandExecuteNoRestore);
        EXPECT_EQ(GetRenderTextureFromSurface(0), type == 5 ? slot : nullptr) << type;
        RenderTexture::ActivateAsTarget(nullptr);
    }
    EXPECT_TRUE(m_Log.Contains(
        "CommandBuffer: built-in render texture type 6 not found while executing Test buffer (SetRenderTarget)"));
}

// The temporaries a camera's buffers got during its render go back to the pool with the camera's
// frame resources.
TEST_F(RenderingCommandBufferTest, ACamerasFrameResourcesTakeItsBuffersTemporaries)
{
    Writer().GetTempRT(GetPropertyNameID("_CameraTemp"), 16, 16);
    Camera* camera = NewCameraOnGameObject();
    GetCameraCommandBuffers(camera->GetInstanceID(), true)->Add(kCameraEventAfterEverything, *m_Buffer);
    GetSceneRenderLoopSteps().fireCameraEvent(*camera, kCameraEventAfterEverything, m_Queue);
    ASSERT_EQ(m_Buffer->GetOwnTempRTs().size(), 1u);
    // The ID is read now because the next call empties the list, and the texture may no longer be
    // reached through it.
    const int32_t temporary = m_Buffer->GetOwnTempRTs()[0].texture->GetInstanceID();
    // The camera finds the buffer through its own command buffer lists; the test doesn't call
    // ReleaseFrameResources on the buffer itself.
    camera->ReleaseFrameResources(nullptr);
    EXPECT_TRUE(m_Buffer->GetOwnTempRTs().empty());
    EXPECT_FALSE(GetTemporaryRenderTexturePool().IsInUse(temporary));
    Destroy(camera);
}
