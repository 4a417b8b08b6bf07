// The mesh's channel rules and submesh checks, and its calls into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromFormatting.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Checks arguments and access for a mesh's vertex channels and index lists, then hands the work to
// the engine through internal calls. The array and list setters for a single channel meet in
// SetChannelData, and the channel getters meet in GetChannelArrayTyped; both test get_canAccess
// before touching channel data. A refused read is logged and gives an empty array, while an
// unknown channel or unequal stream lengths raise a managed exception. No mesh state is kept here:
// access, submesh count and channel presence are asked of the engine on each call.
enum MeshChannel : int32_t
{
    kVertexChannel = 0,
    kNormalChannel = 1,
    kColorChannel = 2,
    // The four texture coordinate sets take the values 3 to 6, which is why the next named channel
    // is 7.
    kFirstUvChannel = 3,
    kTangentChannel = 7,
};
// Format numbers go to the engine unchanged, so they must agree with what it expects.
const int32_t kFloatFormat = 0;
// Used with Color32 and a dimension of 1: the whole colour counts as one component, unlike the
// float channels, whose dimension counts floats.
const int32_t kByteColorFormat = 2;

// The create call takes the mesh as an ordinary argument, hence InternalCall and not
// InstanceInternalCall. For these bindings the signature must match the engine function behind the
// name, since the compiler cannot compare the two.
const InternalCall<void(Mesh*)> s_InternalCreate("OrvixEngine.Mesh::Internal_Create");
const InstanceInternalCall<bool(Mesh*)> s_GetCanAccess("OrvixEngine.Mesh::get_canAccess");
const InstanceInternalCall<int32_t(Mesh*)> s_GetSubMeshCount("OrvixEngine.Mesh::get_subMeshCount");
const InstanceInternalCall<bool(Mesh*, int32_t)> s_HasChannel("OrvixEngine.Mesh::HasChannel");
const InstanceInternalCall<void(Mesh*, int32_t, int32_t, int32_t, KestromArray*, int32_t)>
    s_SetArrayForChannelImpl("OrvixEngine.Mesh::SetArrayForChannelImpl");
const InstanceInternalCall<KestromArray*(Mesh*, int32_t, int32_t, int32_t)>
    s_GetAllocArrayFromChannelImpl("OrvixEngine.Mesh::GetAllocArrayFromChannelImpl");
const InstanceInternalCall<void(Mesh*, int32_t)>
    s_PrintErrorCantAccessChannel("OrvixEngine.Mesh::PrintErrorCantAccessChannel");
// Callers send the list's own Count beside the extracted array instead of relying on the array's
// length.
const InternalCall<KestromArray*(KestromObject*)> s_ExtractArrayFromList("OrvixEngine.Mesh::ExtractArrayFromList");
const InstanceInternalCall<ManagedArray<int32_t>*(Mesh*, int32_t)>
    s_GetTrianglesImpl("OrvixEngine.Mesh::GetTrianglesImpl");
const InstanceInternalCall<ManagedArray<int32_t>*(Mesh*, int32_t)> s_GetIndicesImpl("OrvixEngine.Mesh::GetIndicesImpl");
const InstanceInternalCall<void(Mesh*, int32_t, KestromArray*, int32_t, bool)>
    s_SetTrianglesImpl("OrvixEngine.Mesh::SetTrianglesImpl");
const InstanceInternalCall<void(Mesh*, bool)> s_ClearImpl("OrvixEngine.Mesh::ClearImpl");
// Order: positions, normals, colours, four texture coordinate sets, tangents, vertex count,
// indices, index count. The streams share one pointer type, so a swapped pair would still compile.
const InstanceInternalCall<void(Mesh*, KestromArray*, KestromArray*, KestromArray*, KestromArray*, KestromArray*,
                                KestromArray*, KestromArray*, KestromArray*, int32_t, KestromArray*, int32_t)>
    s_SetVertexStreamsImpl("OrvixEngine.Mesh::SetVertexStreamsImpl");
const InstanceInternalCall<void(Mesh*)> s_RecalculateBoundsImpl("OrvixEngine.Mesh::RecalculateBoundsImpl");
const InstanceInternalCall<void(Mesh*)> s_RecalculateNormalsImpl("OrvixEngine.Mesh::RecalculateNormalsImpl");

KestromObject* MeshText(const std::string& text)
{
    return reinterpret_cast<KestromObject*>(KestromStringFromUTF8(text.c_str()));
}

// The std::string is built before the temporary UTF-8 text is destroyed, so the caller owns its
// copy.
std::string NameOf(Mesh* mesh)
{
    return ScriptingStringToUTF8(mesh->get_name()).c_str();
}

// Gives refused reads a non-null array of length zero, so a script can loop over the result
// without a null test.
template <class E> ManagedArray<E>* NewEmptyArray()
{
    return static_cast<ManagedArray<E>*>(KestromAllocateArray(KestromArrayClass(ManagedTypeOf<E>::Class(), 1), 0));
}
// "(E[])array": null stays null, an array of another element type raises InvalidCastException.
template <class E> ManagedArray<E>* ArrayOf(KestromArray* array)
{
    if (array == nullptr)
        return nullptr;
    // The test is against the one-dimensional array class of E. A Vector4 array requested as
    // Vector2 therefore throws here, before the static_cast could reinterpret its elements.
    KestromClass* expected = KestromArrayClass(ManagedTypeOf<E>::Class(), 1);
    if (!ManagedIsInstanceOf(&array->object, expected))
        ManagedThrowInvalidCast(&array->object, expected);
    return static_cast<ManagedArray<E>*>(array);
}
} // namespace

Mesh* Mesh::New()
{
    auto* mesh = static_cast<Mesh*>(KestromAllocateObject(ManagedClass()));
    // Allocation yields only the managed object. The engine's create call has to follow before the
    // mesh is handed out, because the other methods pass it straight to the engine.
    s_InternalCreate(mesh);
    return mesh;
}

bool Mesh::get_canAccess()
{
    return s_GetCanAccess(this);
}

int32_t Mesh::get_subMeshCount()
{
    return s_GetSubMeshCount(this);
}

bool Mesh::HasChannel(int32_t channel)
{
    return s_HasChannel(this, channel);
}

// The common gate for single-channel writes. Format, dimension and count must describe the values,
// as they are forwarded unchanged; on a mesh without access the engine reports the channel and
// nothing is written.
void Mesh::SetChannelData(int32_t channel, int32_t format, int32_t dimension, KestromArray* values, int32_t count)
{
    if (get_canAccess())
        s_SetArrayForChannelImpl(this, channel, format, dimension, values, count);
    else
        s_PrintErrorCantAccessChannel(this, channel);
}

// Components per element for float data. Channel 5, for example, fails the first test, lies in 3
// to 6 and gives 2. The 4 for colours does not apply to Color32, whose paths pass 1 themselves.
int32_t Mesh::DefaultDimensionOfChannel(int32_t channel)
{
    if (channel == kVertexChannel || channel == kNormalChannel)
        return 3;
    if (channel >= kFirstUvChannel && channel < kTangentChannel)
        return 2;
    if (channel == kColorChannel || channel == kTangentChannel)
        return 4;
    // Reached for values such as -1 or 8. The throw does not return, so no result is needed after
    // it.
    KestromThrowCorlib("ArgumentException", "DefaultDimensionOfChannel called for a channel the mesh does not have "
                                            "(parameter 'channel')");
}

int32_t Mesh::ChannelOfUvSet(int32_t set)
{
    // Without this limit set 4 would map to 3 + 4 = 7, the tangent channel, and texture
    // coordinates would land on the tangents.
    if (set < 0 || set > 3)
        KestromThrowCorlib("ArgumentException", "The texture coordinate set must be 0 to 3 (parameter 'uvIndex')");
    return kFirstUvChannel + set;
}

// Lets a null array travel to the engine as null with a count of 0.
int32_t Mesh::LengthOrZero(KestromArray* array)
{
    return array != nullptr ? int32_t(array->length) : 0;
}

// The dimension comes from the channel and not from E, so E must hold that many floats: Vector3
// for channels 0 and 1, Vector2 for 3 to 6, Vector4 for tangents.
template <class E> void Mesh::SetChannelArray(int32_t channel, ManagedArray<E>* values)
{
    SetChannelData(channel, kFloatFormat, DefaultDimensionOfChannel(channel), values, LengthOrZero(values));
}

template <class E> void Mesh::SetChannelList(int32_t channel, ManagedValueList<E>* values)
{
    SetChannelListTyped(channel, kFloatFormat, DefaultDimensionOfChannel(channel), values);
}

template <class E>
void Mesh::SetChannelListTyped(int32_t channel, int32_t format, int32_t dimension, ManagedValueList<E>* values)
{
    // Extraction runs even for a null list and before the access test in SetChannelData; only the
    // Count call is guarded, giving 0.
    SetChannelData(channel, format, dimension, s_ExtractArrayFromList(values),
                   values != nullptr ? values->get_Count() : 0);
}

template <class E> void Mesh::SetUvSetList(int32_t set, int32_t dimension, ManagedValueList<E>* values)
{
    // Repeats the range test of ChannelOfUvSet so that a bad set is logged and ignored here, where
    // that function would throw.
    if (set < 0 || set > 3)
    {
        Debug::LogErrorMessage(MeshText("The texture coordinate set must be 0 to 3; nothing is written."));
        return;
    }
    SetChannelListTyped(ChannelOfUvSet(set), kFloatFormat, dimension, values);
}

template <class E> ManagedArray<E>* Mesh::GetChannelArray(int32_t channel)
{
    return GetChannelArrayTyped<E>(channel, kFloatFormat, DefaultDimensionOfChannel(channel));
}

// Access is tested before presence, so an unreadable mesh is reported, while a readable one that
// merely lacks the channel quietly gives an empty array.
template <class E> ManagedArray<E>* Mesh::GetChannelArrayTyped(int32_t channel, int32_t format, int32_t dimension)
{
    if (!get_canAccess())
    {
        s_PrintErrorCantAccessChannel(this, channel);
        return NewEmptyArray<E>();
    }
    if (!HasChannel(channel))
        return NewEmptyArray<E>();
    // Format and dimension tell the engine what to allocate, and ArrayOf confirms that it matches
    // E. A null from the engine is passed on as null.
    return ArrayOf<E>(s_GetAllocArrayFromChannelImpl(this, channel, format, dimension));
}

ManagedArray<Vector3>* Mesh::get_vertices()
{
    return GetChannelArray<Vector3>(kVertexChannel);
}

void Mesh::set_vertices(ManagedArray<Vector3>* value)
{
    SetChannelArray(kVertexChannel, value);
}

ManagedArray<Vector3>* Mesh::get_normals()
{
    return GetChannelArray<Vector3>(kNormalChannel);
}

ManagedArray<Vector4>* Mesh::get_tangents()
{
    return GetChannelArray<Vector4>(kTangentChannel);
}

ManagedArray<Vector2>* Mesh::get_uv()
{
    return GetChannelArray<Vector2>(kFirstUvChannel);
}

void Mesh::set_uv(ManagedArray<Vector2>* value)
{
    SetChannelArray(kFirstUvChannel, value);
}

// The property number is one above the set number: uv2 is set 1, channel 4.
ManagedArray<Vector2>* Mesh::get_uv2()
{
    return GetChannelArray<Vector2>(kFirstUvChannel + 1);
}

ManagedArray<Vector2>* Mesh::get_uv3()
{
    return GetChannelArray<Vector2>(kFirstUvChannel + 2);
}

ManagedArray<Vector2>* Mesh::get_uv4()
{
    return GetChannelArray<Vector2>(kFirstUvChannel + 3);
}

// Bypasses GetChannelArray, whose float format and dimension of 4 would not describe Color32
// elements.
ManagedArray<Color32>* Mesh::get_colors32()
{
    return GetChannelArrayTyped<Color32>(kColorChannel, kByteColorFormat, 1);
}

void Mesh::SetVertices(ManagedValueList<Vector3>* inVertices)
{
    SetChannelList(kVertexChannel, inVertices);
}

void Mesh::SetNormals(ManagedValueList<Vector3>* inNormals)
{
    SetChannelList(kNormalChannel, inNormals);
}

void Mesh::SetTangents(ManagedValueList<Vector4>* inTangents)
{
    SetChannelList(kTangentChannel, inTangents);
}

// Must use the same format and dimension as get_colors32, so that colours are written and read in
// one layout.
void Mesh::SetColors(ManagedValueList<Color32>* inColors)
{
    SetChannelListTyped(kColorChannel, kByteColorFormat, 1, inColors);
}

// Here channel means a texture coordinate set from 0 to 3, not a MeshChannel value: passing 1
// writes channel 4.
void Mesh::SetUVs(int32_t channel, ManagedValueList<Vector2>* uvs)
{
    SetUvSetList(channel, 2, uvs);
}

void Mesh::LogIndicesNotAccessible()
{
    Debug::LogErrorMessage(
        MeshText("Not allowed to access triangles/indices on mesh '" + NameOf(this) + "' (isReadable is false)"));
}

// True only for a readable mesh and an index inside its submesh count. With two submeshes, 0 and 1
// pass, while -1 and 2 are logged and refused. The flag aboutTriangles changes only the wording of
// the message.
bool Mesh::CheckSubmesh(int32_t submesh, bool aboutTriangles)
{
    if (!get_canAccess())
    {
        LogIndicesNotAccessible();
        return false;
    }
    if (submesh >= 0 && submesh < get_subMeshCount())
        return true;
    Debug::LogErrorMessageInContext(MeshText(std::string("Failed getting ") +
                                             (aboutTriangles ? "triangles" : "indices") +
                                             ". Submesh index is out of bounds."),
                                    this);
    return false;
}

ManagedArray<int32_t>* Mesh::get_triangles()
{
    // -1 stands for no particular submesh. CheckSubmesh would reject it, so the whole-mesh
    // accessors test access directly.
    if (get_canAccess())
        return s_GetTrianglesImpl(this, -1);
    LogIndicesNotAccessible();
    return NewEmptyArray<int32_t>();
}

void Mesh::set_triangles(ManagedArray<int32_t>* value)
{
    // The closing true is the calculateBounds argument, so assigning triangles also asks for new
    // bounds. A null array is sent with a count of 0.
    if (get_canAccess())
        s_SetTrianglesImpl(this, -1, value, LengthOrZero(value), true);
    else
        LogIndicesNotAccessible();
}

// Goes to the engine without the access and submesh tests of the neighbouring setters, so those
// are the caller's to make.
void Mesh::SetTrianglesWithBounds(int32_t submesh, ManagedArray<int32_t>* triangles, int32_t count)
{
    s_SetTrianglesImpl(this, submesh, triangles, count, true);
}

// The short form asks for bounds to be calculated; use the other overload to leave them alone.
void Mesh::SetTrianglesFromList(ManagedValueList<int32_t>* triangles, int32_t submesh)
{
    SetTrianglesFromList(triangles, submesh, true);
}

void Mesh::SetTrianglesFromList(ManagedValueList<int32_t>* triangles, int32_t submesh, bool calculateBounds)
{
    // A null list that passes the submesh check still reaches the engine, with a count of 0.
    if (CheckSubmeshForTriangles(submesh))
        s_SetTrianglesImpl(this, submesh, s_ExtractArrayFromList(triangles),
                           triangles != nullptr ? triangles->get_Count() : 0, calculateBounds);
}

ManagedArray<int32_t>* Mesh::GetIndices(int32_t submesh)
{
    return CheckSubmeshForIndices(submesh) ? s_GetIndicesImpl(this, submesh) : NewEmptyArray<int32_t>();
}

// Sends the streams and indices in one engine call. The null and length checks come first, so a
// bad argument throws before anything on the mesh has changed.
void Mesh::SetVertexStreams(ManagedValueList<Vector3>* positions, ManagedValueList<Vector3>* normals,
                            ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0,
                            ManagedValueList<Vector2>* uv1, ManagedValueList<Vector2>* uv2,
                            ManagedValueList<Vector2>* uv3, ManagedValueList<Vector4>* tangents,
                            ManagedValueList<int32_t>* indices)
{
    if (positions == nullptr || normals == nullptr || colors == nullptr || uv0 == nullptr || uv1 == nullptr ||
        uv2 == nullptr || uv3 == nullptr || tangents == nullptr || indices == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Every vertex stream and the index list are needed.");
    // The index list is left out of the length comparison because its size is independent: a quad
    // has 4 vertices but 6 indices.
    const int32_t count = positions->get_Count();
    for (const int32_t other : {normals->get_Count(), colors->get_Count(), uv0->get_Count(), uv1->get_Count(),
                                uv2->get_Count(), uv3->get_Count(), tangents->get_Count()})
        if (other != count)
            KestromThrowCorlib("ArgumentException", "Every vertex stream must hold as many items as the positions.");
    // These are the lists' backing arrays, which may have spare slots at the end. A list of 5
    // items with room for 8 must be sent with 5, so the counts come from the lists and not from
    // the array lengths.
    s_SetVertexStreamsImpl(this, positions->_items, normals->_items, colors->_items, uv0->_items, uv1->_items,
                           uv2->_items, uv3->_items, tangents->_items, count, indices->_items, indices->get_Count());
}

void Mesh::Clear()
{
    s_ClearImpl(this, true);
}

void Mesh::RecalculateBounds()
{
    if (get_canAccess())
        s_RecalculateBoundsImpl(this);
    else
        Debug::LogErrorMessageInContext(
            MeshText("Not allowed to call RecalculateBounds() on mesh '" + NameOf(this) + "'"), this);
}

void Mesh::RecalculateNormals()
{
    if (get_canAccess())
        s_RecalculateNormalsImpl(this);
    else
        Debug::LogErrorMessageInContext(
            MeshText("Not allowed to call RecalculateNormals() on mesh '" + NameOf(this) + "'"), this);
}

KestromClass* Mesh::ManagedClass()
{
    // SetTrianglesFromList has two overloads, so its address alone is ambiguous; these pointer
    // types choose one for each registration below.
    typedef void (Mesh::*FromList)(ManagedValueList<int32_t>*, int32_t);
    typedef void (Mesh::*FromListWithBounds)(ManagedValueList<int32_t>*, int32_t, bool);
    // Built once, on the first call, and the same pointer is returned afterwards. The strings are
    // the names scripts bind to, so renaming a C++ method must leave its string as it is.
    static KestromClass* s_Class =
        ManagedClassDefinition<Mesh>(CoreModuleImage(), "OrvixEngine", "Mesh", ManagedClassOf<Object>())
            .Method<&Mesh::get_canAccess>("get_canAccess")
            .Method<&Mesh::get_subMeshCount>("get_subMeshCount")
            .Method<&Mesh::HasChannel>("HasChannel")
            .Method<&Mesh::SetChannelData>("SetChannelData")
            .Method<&Mesh::SetVertexStreams>("SetVertexStreams")
            .Method<&Mesh::DefaultDimensionOfChannel>("DefaultDimensionOfChannel")
            .Method<&Mesh::ChannelOfUvSet>("ChannelOfUvSet")
            .Method<&Mesh::get_vertices>("get_vertices")
            .Method<&Mesh::set_vertices>("set_vertices")
            .Method<&Mesh::get_normals>("get_normals")
            .Method<&Mesh::get_tangents>("get_tangents")
            .Method<&Mesh::get_uv>("get_uv")
            .Method<&Mesh::set_uv>("set_uv")
            .Method<&Mesh::get_uv2>("get_uv2")
            .Method<&Mesh::get_uv3>("get_uv3")
            .Method<&Mesh::get_uv4>("get_uv4")
            .Method<&Mesh::get_colors32>("get_colors32")
            .Method<&Mesh::SetVertices>("SetVertices")
            .Method<&Mesh::SetNormals>("SetNormals")
            .Method<&Mesh::SetTangents>("SetTangents")
            .Method<&Mesh::SetColors>("SetColors")
            .Method<&Mesh::SetUVs>("SetUVs")
            .Method<&Mesh::get_triangles>("get_triangles")
            .Method<&Mesh::set_triangles>("set_triangles")
            .Method<&Mesh::SetTrianglesWithBounds>("SetTrianglesWithBounds")
            .Method<static_cast<FromList>(&Mesh::SetTrianglesFromList)>("SetTrianglesFromList")
            .Method<static_cast<FromListWithBounds>(&Mesh::SetTrianglesFromList)>("SetTrianglesFromList")
            .Method<&Mesh::GetIndices>("GetIndices")
            .Method<&Mesh::Clear>("Clear")
            .Method<&Mesh::RecalculateBounds>("RecalculateBounds")
            .Method<&Mesh::RecalculateNormals>("RecalculateNormals")
            .Done();
    return s_Class;
}

namespace
{
// Gives the registrar a callback that defines the class, so the definition does not depend on
// native code calling New first.
const KestromImageRegistrar s_MeshRegistrar([] { Mesh::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
