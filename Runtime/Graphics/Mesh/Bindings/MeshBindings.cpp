// Each call finds the native mesh behind its wrapper (a null or dead one raises the managed
// null-reference exception) and hands the array's element memory to the mesh side of the arrays.
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshScriptArrays.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"

namespace
{
Mesh& Self(ScriptingObjectPtr self)
{
    // The cast gives null for a missing native object and also for one that is not a mesh, so both
    // end in the same exception. The raise must not return, since the mesh is dereferenced right
    // after it.
    Mesh* mesh = dynamic_object_cast<Mesh>(GetCachedPtrFromScriptingObject(self));
    if (mesh == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    return *mesh;
}

ScriptingClassPtr ElementClass(MeshScriptElement element)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // Handled first because int has no entry in the name table below.
    if (element == kMeshScriptInt32)
        return common.int32;
    // Indexed directly by the enum's value, so names and enum must keep the same order: value 2
    // has to be the element for "Vector2". A new element type needs its name in the matching
    // place.
    static const char* const kNames[] = {"Color", "Color32", "Vector2", "Vector3", "Vector4"};
    // Without the core module's image there is nowhere to look the class up, and the result is
    // null.
    return common.engineCoreModuleImage != nullptr
               ? GetScriptingClassFromImage(common.engineCoreModuleImage, "OrvixEngine", kNames[element])
               : nullptr;
}

// Lets the mesh code make and fill managed arrays without knowing the scripting API. The void
// pointers it passes around are the managed arrays themselves, which is why the calls below can
// cast the returned pointer straight back.
class ManagedArrays : public MeshScriptArrayFactory
{
public:
    void* Create(MeshScriptElement element, uint32_t length) override
    {
        return CreateScriptingArray(ElementClass(element), GetMeshScriptElementSize(element), length);
    }
    void* GetElements(void* array) override
    {
        return GetScriptingArrayElementPtr(static_cast<ScriptingArrayPtr>(array), 0, 0);
    }
};

MeshScriptArrayView ViewOf(ScriptingArrayPtr array)
{
    MeshScriptArrayView view;
    // A null array becomes the default view instead of an error here; what that means for a
    // channel or for indices is left to the mesh side.
    if (array == nullptr)
        return view;
    // The view borrows the array's memory and owns nothing. It is made for a single call and
    // should not be stored.
    view.elements = GetScriptingArrayElementPtr(array, 0, 0);
    view.length = GetScriptingArrayLength(array);
    // Read from the array's own class, not assumed from the requested format, so the view
    // describes what was really passed in.
    view.elementSize =
        GetScriptingArrayClassElementSize(GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(array)));
    return view;
}
} // namespace

ScriptingArrayPtr Mesh_CUSTOM_GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel,
                                                           int32_t channelType, int32_t dimension)
{
    // The factory lives on the stack for this one call. The mesh side picks element type and
    // length and calls back into it to create the array that is returned.
    ManagedArrays arrays;
    return static_cast<ScriptingArrayPtr>(GetMeshChannelArray(Self(self), channel, channelType, dimension, arrays));
}

void Mesh_CUSTOM_SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t channelType,
                                        int32_t dimension, ScriptingArrayPtr values, int32_t count)
{
    // The count travels separately from the view's length because the array may be the storage of
    // a list: three items in storage for four give length 4 and count 3.
    SetMeshChannelArray(Self(self), channel, channelType, dimension, ViewOf(values), count);
}

ScriptingArrayPtr Mesh_CUSTOM_GetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh)
{
    ManagedArrays arrays;
    return static_cast<ScriptingArrayPtr>(GetMeshTrianglesArray(Self(self), subMesh, arrays));
}

ScriptingArrayPtr Mesh_CUSTOM_GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh)
{
    ManagedArrays arrays;
    return static_cast<ScriptingArrayPtr>(GetMeshIndicesArray(Self(self), subMesh, arrays));
}

bool Mesh_CUSTOM_SetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingArrayPtr triangles, int32_t count,
                                  bool calculateBounds)
{
    return SetMeshTrianglesArray(Self(self), subMesh, ViewOf(triangles), count, calculateBounds);
}

void Mesh_CUSTOM_PrintErrorCantAccessChannel(ScriptingObjectPtr self, int32_t channel)
{
    PrintErrorCantAccessMeshChannel(Self(self), channel);
}

namespace
{
// Woken as an object made at run time, not loaded.
const int32_t kScriptCreatedAwakeMode = 0;

// The newer calls: a null or dead receiver raises ArgumentNullException "_orvix_self".
Mesh& NewerSelf(ScriptingObjectPtr self)
{
    return GetNativeSelfOrRaiseArgumentNull<Mesh>(self);
}

void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr self)
{
    // The wrapper has no native mesh yet, so it is not looked up as in the other calls. If no
    // object could be made, the wrapper stays unbound.
    Mesh* mesh = NewObjectOfClass<Mesh>(kScriptCreatedAwakeMode);
    if (mesh != nullptr)
        BindScriptingWrapperToObject(self, mesh);
}

bool Mesh_Get_Custom_PropCanAccess(ScriptingObjectPtr self)
{
    return NewerSelf(self).IsReadable();
}

int32_t Mesh_Get_Custom_PropSubMeshCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(NewerSelf(self).GetSubMeshCount());
}

bool Mesh_CUSTOM_HasChannel(ScriptingObjectPtr self, int32_t channel)
{
    Mesh& mesh = NewerSelf(self);
    // The range is tested before the channel is used on the vertex data, so -1 or a number past
    // the tangent channel answers false instead of raising.
    return channel >= 0 && channel <= kShaderChannelTangent && mesh.GetVertexData().HasChannel(channel);
}

// The list's own items array, uncopied; its count is the caller's to pass.
ScriptingArrayPtr Mesh_CUSTOM_ExtractArrayFromList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        return nullptr;
    // The storage is found by its field name, so an object of another class that has no such field
    // is turned away with an exception. The raise must not return here either, because the field's
    // offset is read next.
    ScriptingFieldPtr items = GetScriptingFieldByName(GetScriptingObjectClass(list), "_items");
    if (items == nullptr)
        RaiseArgumentException("The object passed is not a list");
    // The offset counts from the start of the object; the array reference is stored at that
    // address.
    return *reinterpret_cast<ScriptingArrayPtr*>(reinterpret_cast<char*>(list) + GetScriptingFieldOffset(items));
}

void Mesh_CUSTOM_ClearImpl(ScriptingObjectPtr self, bool keepVertexLayout)
{
    NewerSelf(self).Clear(keepVertexLayout);
}

void Mesh_CUSTOM_RecalculateBoundsImpl(ScriptingObjectPtr self)
{
    NewerSelf(self).RecalculateBoundsAndNotify();
}

// What the channel-by-channel calls do for a whole mesh (clear, each channel, the first sub-mesh's
// triangles, bounds), in one call: UI geometry is rewritten this way for every changed element.
void Mesh_CUSTOM_SetVertexStreamsImpl(ScriptingObjectPtr self, ScriptingArrayPtr positions, ScriptingArrayPtr normals,
                                      ScriptingArrayPtr colors, ScriptingArrayPtr uv0, ScriptingArrayPtr uv1,
                                      ScriptingArrayPtr uv2, ScriptingArrayPtr uv3, ScriptingArrayPtr tangents,
                                      int32_t vertexCount, ScriptingArrayPtr indices, int32_t indexCount)
{
    // The format numbers given to SetMeshChannelArray. Float streams state their number of
    // components, 3 for positions and 2 for a uv set, while byte colours go in as one value per
    // vertex.
    const int32_t kFloatFormat = 0, kByteColorFormat = 2;
    Mesh& mesh = NewerSelf(self);
    mesh.Clear(true);
    // Tested once for the whole call, after the clear: an inaccessible mesh gives a single error,
    // not one for each of the eight streams, and none of them is written.
    if (!mesh.IsReadable())
    {
        PrintErrorCantAccessMeshChannel(mesh, kShaderChannelVertex);
        return;
    }
    // One row per channel with positions in front. A stream the caller leaves null still has its
    // row and is passed on as an empty view.
    const struct
    {
        int channel;
        int format;
        int dimension;
        ScriptingArrayPtr values;
    } streams[] = {
        {kShaderChannelVertex, kFloatFormat, 3, positions}, {kShaderChannelNormal, kFloatFormat, 3, normals},
        {kShaderChannelColor, kByteColorFormat, 1, colors}, {kShaderChannelTexCoord0, kFloatFormat, 2, uv0},
        {kShaderChannelTexCoord1, kFloatFormat, 2, uv1},    {kShaderChannelTexCoord2, kFloatFormat, 2, uv2},
        {kShaderChannelTexCoord3, kFloatFormat, 2, uv3},    {kShaderChannelTangent, kFloatFormat, 4, tangents},
    };
    for (const auto& stream : streams)
        SetMeshChannelArray(mesh, stream.channel, stream.format, stream.dimension, ViewOf(stream.values), vertexCount);
    // Triangles follow the vertex streams because they index into those vertices. Without a
    // sub-mesh to hold them they are skipped.
    if (mesh.GetSubMeshCount() > 0)
        SetMeshTrianglesArray(mesh, 0, ViewOf(indices), indexCount, true);
    // Runs last so that the bounds come from the new positions, even when no triangles were set.
    mesh.RecalculateBoundsAndNotify();
}

void Mesh_CUSTOM_RecalculateNormalsImpl(ScriptingObjectPtr self)
{
    NewerSelf(self).RecalculateNormals();
}
} // namespace

void RegisterMeshInternalCalls()
{
    // Each name must match the managed method exactly. The cast drops the function's type, so the
    // compiler cannot notice when a signature here no longer fits the managed declaration; change
    // both together.
    const InternalCallEntry calls[] = {
        {"OrvixEngine.Mesh::GetAllocArrayFromChannelImpl",
         reinterpret_cast<const void*>(&Mesh_CUSTOM_GetAllocArrayFromChannelImpl)},
        {"OrvixEngine.Mesh::SetArrayForChannelImpl",
         reinterpret_cast<const void*>(&Mesh_CUSTOM_SetArrayForChannelImpl)},
        {"OrvixEngine.Mesh::GetTrianglesImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_GetTrianglesImpl)},
        {"OrvixEngine.Mesh::GetIndicesImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_GetIndicesImpl)},
        {"OrvixEngine.Mesh::SetTrianglesImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_SetTrianglesImpl)},
        {"OrvixEngine.Mesh::PrintErrorCantAccessChannel",
         reinterpret_cast<const void*>(&Mesh_CUSTOM_PrintErrorCantAccessChannel)},
        {"OrvixEngine.Mesh::Internal_Create", reinterpret_cast<const void*>(&Mesh_CUSTOM_Internal_Create)},
        {"OrvixEngine.Mesh::get_canAccess", reinterpret_cast<const void*>(&Mesh_Get_Custom_PropCanAccess)},
        {"OrvixEngine.Mesh::get_subMeshCount", reinterpret_cast<const void*>(&Mesh_Get_Custom_PropSubMeshCount)},
        {"OrvixEngine.Mesh::HasChannel", reinterpret_cast<const void*>(&Mesh_CUSTOM_HasChannel)},
        {"OrvixEngine.Mesh::ExtractArrayFromList", reinterpret_cast<const void*>(&Mesh_CUSTOM_ExtractArrayFromList)},
        {"OrvixEngine.Mesh::ClearImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_ClearImpl)},
        {"OrvixEngine.Mesh::SetVertexStreamsImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_SetVertexStreamsImpl)},
        {"OrvixEngine.Mesh::RecalculateBoundsImpl", reinterpret_cast<const void*>(&Mesh_CUSTOM_RecalculateBoundsImpl)},
        {"OrvixEngine.Mesh::RecalculateNormalsImpl",
         reinterpret_cast<const void*>(&Mesh_CUSTOM_RecalculateNormalsImpl)},
    };
    RegisterInternalCallTable(calls);
}

void RegisterMeshBindings()
{
    // Only puts the table's function on the scripting runtime's list; the names themselves are
    // registered when that list is run. The check keeps a repeated call from adding the function
    // twice.
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterMeshInternalCalls))
        registrations.Register(&RegisterMeshInternalCalls);
}

void RegisterMeshBindingsModule(ModuleRegistrar& registrar)
{
    // The start of the chain: the module's step runs RegisterMeshBindings, which in turn queues
    // RegisterMeshInternalCalls.
    registrar.AddRegistrationStep(&RegisterMeshBindings);
}
