// The managed mesh API's array calls: found by their managed names, making arrays of the core
// module's element classes from the mesh behind the wrapper, and refusing arrays that do not fit.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Bindings/Tests/MeshTestWorld.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed objects' roots from the collector.
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer calls this function by name at startup, so the option is in force before
    // the first test runs.
    return "detect_stack_use_after_return=0";
}

namespace
{
// Defines a value type whose fields all share one type. The size follows from the fields: three
// singles give the 12 bytes the round-trip test expects for Vector3, and four bytes give 4 for
// Color32.
KestromClass* Struct(KestromImage* image, const char* name, KestromClass* field,
                     std::initializer_list<const char*> fields)
{
    KestromClass* klass = KestromDefineClass(image, "OrvixEngine", name, nullptr, kKestromClassValueType, 0x2001);
    // Field order matters, because the tests read array elements directly as native vectors: x
    // must come first, then y, then z.
    for (const char* fieldName : fields)
        KestromAddField(klass, fieldName, &field->type);
    return klass;
}

// The core module's element classes, as the managed runtime would load them.
KestromImage* CoreModule()
{
    // A function-local static, so the image and its classes are defined once and shared by all
    // tests of the process, however often SetUp asks for them.
    static KestromImage* const image = []
    {
        KestromImage* core = KestromDefineImage("MeshBindingsTests.CoreModule.dll");
        const KestromCorlibClasses& corlib = KestromCorlib();
        Struct(core, "Vector2", corlib.singleClass, {"x", "y"});
        Struct(core, "Vector3", corlib.singleClass, {"x", "y", "z"});
        Struct(core, "Vector4", corlib.singleClass, {"x", "y", "z", "w"});
        Struct(core, "Color", corlib.singleClass, {"r", "g", "b", "a"});
        Struct(core, "Color32", corlib.byteClass, {"r", "g", "b", "a"});
        return core;
    }();
    return image;
}

// Calls the binding functions directly on native meshes, with WrapperStandIn playing the managed
// object. SetUp does not register the internal calls; the tests that look calls up by name do so
// themselves.
class MeshBindingsTest : public MeshTestWorld
{
protected:
    void SetUp() override { SetUpWithCoreModule(CoreModule()); }
    // A quad of four vertices in the z = 0 plane, two triangles.
    static Mesh* NewQuadMesh()
    {
        // Producing the mesh by its type record depends on the class registration done in SetUp.
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        mesh->SetName("quad");
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        // Both triangles run counter-clockwise seen from +z, which the normals test depends on.
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(0, triangles, 6);
        return mesh;
    }
    // Each test destroys its mesh itself as its last step, after the final use of the wrapper that
    // points to it.
    static void Destroy(Mesh* mesh) { DestroyObjectImmediate(mesh, true); }
};

TEST_F(MeshBindingsTest, CallsAreRegisteredUnderTheirManagedNames)
{
    RegisterMeshInternalCalls();
    // Names are paired with function addresses, so a name registered to the wrong function fails
    // as surely as a missing one.
    const std::pair<const char*, const void*> calls[] = {
        {"OrvixEngine.Mesh::GetAllocArrayFromChannelImpl",
         reinterpret_cast<const void*>(&Mesh_CUSTOM_GetAllocArrayFromChannelImpl)},
        {"OrvixEngine.Mesh::SetArrayForChannelImpl",
         reinterpret_cast<const void*>(&Mesh_CUSTOM_SetArrayForChannelImpl)},
        {"OrvixEngine.Mesh::GetTrianglesImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_GetTrianglesImpl)},
        {"OrvixEngine.Mesh::GetIndicesImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_GetIndicesImpl)},
        {"OrvixEngine.Mesh::SetTrianglesImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_SetTrianglesImpl)},
        {"OrvixEngine.Mesh::PrintErrorCantAccessChannel",
         reinterpret_cast<const void*>(&Mesh_CUSTOM_PrintErrorCantAccessChannel)},
    };
    for (const auto& call : calls)
        EXPECT_EQ(RuntimeLookupInternalCall(call.first), call.second) << call.first;
}

TEST_F(MeshBindingsTest, ArraysOfTheElementClassesRoundTripThroughTheMesh)
{
    Mesh* mesh = NewQuadMesh();
    WrapperStandIn self(mesh);
    // Three components of channel type 0 take 12 bytes per element, the size of a Vector3f. The
    // element pointer below is computed with that same size.
    ScriptingArrayPtr positions = Mesh_CUSTOM_GetAllocArrayFromChannelImpl(self.Get(), kShaderChannelVertex, 0, 3);
    ASSERT_NE(nullptr, positions);
    EXPECT_EQ(4u, GetScriptingArrayLength(positions));
    EXPECT_EQ(12, GetScriptingArrayClassElementSize(
                      GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(positions))));
    // Element 2 is the quad's corner (1, 1, 0). Its x and y differ from z, so a wrong stride or
    // offset would show.
    EXPECT_EQ(Vector3f(1, 1, 0), *static_cast<Vector3f*>(GetScriptingArrayElementPtr(positions, 2, 12)));

    // The array written back as normals; a Vector2 array is refused for them.
    Mesh_CUSTOM_SetArrayForChannelImpl(self.Get(), kShaderChannelNormal, 0, 3, positions, 4);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    // Asking for two components of a three-component channel gives an array of 8-byte elements,
    // which serves as the unfitting input below.
    ScriptingArrayPtr flat = Mesh_CUSTOM_GetAllocArrayFromChannelImpl(self.Get(), kShaderChannelVertex, 0, 2);
    EXPECT_EQ(8,
              GetScriptingArrayClassElementSize(GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(flat))));
    log.Clear();
    // The count matches the four vertices, so the element size is the only thing wrong: four
    // components need 16 bytes and the array has 8. The refusal must also leave no tangent channel
    // behind.
    Mesh_CUSTOM_SetArrayForChannelImpl(self.Get(), kShaderChannelTangent, 0, 4, flat, 4);
    EXPECT_TRUE(log.Contains("elements of 8 bytes where 16 are needed"));
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTangent));

    // Colours with channel type 1 come back as 4-byte elements, one byte per component, though the
    // dimension passed is 0.
    ScriptingArrayPtr colours = Mesh_CUSTOM_GetAllocArrayFromChannelImpl(self.Get(), kShaderChannelColor, 1, 0);
    EXPECT_EQ(
        4, GetScriptingArrayClassElementSize(GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(colours))));

    // Submesh -1 asks for the triangles of the whole mesh, here two triangles or six indices.
    ScriptingArrayPtr triangles = Mesh_CUSTOM_GetTrianglesImpl(self.Get(), -1);
    ASSERT_EQ(6u, GetScriptingArrayLength(triangles));
    // The count of 3 uses only the first half of the six-element array, so the mesh is left with
    // one triangle.
    EXPECT_TRUE(Mesh_CUSTOM_SetTrianglesImpl(self.Get(), -1, triangles, 3, true));
    EXPECT_EQ(3u, mesh->GetSubMesh(0).indexCount);
    // Nine indices cannot come from an array of six. The call returns false, and the next read
    // still finds the three indices written before.
    EXPECT_FALSE(Mesh_CUSTOM_SetTrianglesImpl(self.Get(), 0, triangles, 9, true)) << "count past the array";
    EXPECT_EQ(3u, GetScriptingArrayLength(Mesh_CUSTOM_GetIndicesImpl(self.Get(), 0)));

    Mesh_CUSTOM_PrintErrorCantAccessChannel(self.Get(), kShaderChannelNormal);
    EXPECT_TRUE(log.Contains("Not allowed to access normals on mesh 'quad'"));
    Destroy(mesh);
}
// The managed mesh's RecalculateNormals reaches the engine through this name; a flat quad in the
// z = 0 plane wound counter-clockwise faces +z.
TEST_F(MeshBindingsTest, RecalculateNormalsIsRegisteredAndGivesTheFacesNormals)
{
    // The lookup by name finds nothing until this has run.
    RegisterMeshInternalCalls();
    const void* call = RuntimeLookupInternalCall("OrvixEngine.Mesh::RecalculateNormalsImpl");
    ASSERT_NE(call, nullptr);
    Mesh* mesh = NewQuadMesh();
    WrapperStandIn self(mesh);
    // Shows that the normals found afterwards come from the call and were not there already.
    ASSERT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    // The lookup returns an untyped pointer, so the signature written here must match the
    // registered function exactly; the compiler cannot check it.
    reinterpret_cast<void (*)(ScriptingObjectPtr)>(const_cast<void*>(call))(self.Get());
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    // Taken after the call, since the channel does not exist before it.
    const StrideIterator<Vector3f> normals = mesh->GetChannelIterator<Vector3f>(kShaderChannelNormal);
    // For the first triangle, (1, 0, 0) cross (1, 1, 0) is (0, 0, 1), and the second gives the
    // same direction. Vertices 0 and 2, shared by both, therefore get that normal too.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(normals[v], Vector3f(0, 0, 1)) << v;
    Destroy(mesh);
}
} // namespace
