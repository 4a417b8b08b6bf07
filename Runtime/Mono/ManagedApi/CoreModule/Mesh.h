#pragma once
// OrvixEngine.Mesh: a mesh built or read by scripts, channel by channel. The channel rules live
// here: numbers (0 positions, 1 normals, 2 colours, 3 to 6 texture-coordinate sets 0 to 3,
// 7 tangents), formats (0 floats, 2 8-bit colour), default dimensions, the readability check and
// the empty results. An unreadable mesh never raises: reads give new empty arrays, writes log.
// List forms hand the list's own backing array and count to the engine, uncopied.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

namespace OrvixEngine
{
struct Mesh : Object
{
    static KestromClass* ManagedClass();

    // new Mesh(): an empty native mesh bound to the new wrapper.
    static Mesh* New();

    bool get_canAccess();
    int32_t get_subMeshCount();
    bool HasChannel(int32_t channel);

    // Readable: the values to the engine; else the channel's not-accessible error, nothing written.
    void SetChannelData(int32_t channel, int32_t format, int32_t dimension, KestromArray* values, int32_t count);
    // Raise ArgumentException outside the channels / the four texture-coordinate sets.
    static int32_t DefaultDimensionOfChannel(int32_t channel);
    static int32_t ChannelOfUvSet(int32_t set);
    static int32_t LengthOrZero(KestromArray* array);

    ManagedArray<Vector3>* get_vertices();
    void set_vertices(ManagedArray<Vector3>* value);
    ManagedArray<Vector3>* get_normals();
    ManagedArray<Vector4>* get_tangents();
    ManagedArray<Vector2>* get_uv();
    void set_uv(ManagedArray<Vector2>* value);
    ManagedArray<Vector2>* get_uv2();
    ManagedArray<Vector2>* get_uv3();
    ManagedArray<Vector2>* get_uv4();
    ManagedArray<Color32>* get_colors32();

    void SetVertices(ManagedValueList<Vector3>* inVertices);
    void SetNormals(ManagedValueList<Vector3>* inNormals);
    void SetTangents(ManagedValueList<Vector4>* inTangents);
    void SetColors(ManagedValueList<Color32>* inColors);
    // A set outside 0..3 is logged and nothing is written.
    void SetUVs(int32_t channel, ManagedValueList<Vector2>* uvs);
    // The whole mesh in one engine call, as UI geometry is written each frame: cleared (its layout
    // kept), every vertex channel from its list, the first sub-mesh's triangles from the index list,
    // the bounds recalculated. Every vertex list holds as many items as the positions (else
    // ArgumentException); unreadable, it is logged and nothing is written.
    void SetVertexStreams(ManagedValueList<Vector3>* positions, ManagedValueList<Vector3>* normals,
                          ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0,
                          ManagedValueList<Vector2>* uv1, ManagedValueList<Vector2>* uv2,
                          ManagedValueList<Vector2>* uv3, ManagedValueList<Vector4>* tangents,
                          ManagedValueList<int32_t>* indices);

    // Submesh -1 is the whole mesh (one submesh from then on).
    ManagedArray<int32_t>* get_triangles();
    void set_triangles(ManagedArray<int32_t>* value);
    void SetTrianglesWithBounds(int32_t submesh, ManagedArray<int32_t>* triangles, int32_t count);
    void SetTrianglesFromList(ManagedValueList<int32_t>* triangles, int32_t submesh);
    void SetTrianglesFromList(ManagedValueList<int32_t>* triangles, int32_t submesh, bool calculateBounds);
    ManagedArray<int32_t>* GetIndices(int32_t submesh);
    bool CheckSubmeshForTriangles(int32_t submesh) { return CheckSubmesh(submesh, true); }
    bool CheckSubmeshForIndices(int32_t submesh) { return CheckSubmesh(submesh, false); }

    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();

private:
    template <class E> void SetChannelArray(int32_t channel, ManagedArray<E>* values);
    template <class E> void SetChannelList(int32_t channel, ManagedValueList<E>* values);
    template <class E>
    void SetChannelListTyped(int32_t channel, int32_t format, int32_t dimension, ManagedValueList<E>* values);
    template <class E> void SetUvSetList(int32_t set, int32_t dimension, ManagedValueList<E>* values);
    template <class E> ManagedArray<E>* GetChannelArray(int32_t channel);
    template <class E> ManagedArray<E>* GetChannelArrayTyped(int32_t channel, int32_t format, int32_t dimension);
    bool CheckSubmesh(int32_t submesh, bool aboutTriangles);
    void LogIndicesNotAccessible();
};
} // namespace OrvixEngine
