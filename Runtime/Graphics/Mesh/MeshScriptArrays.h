#pragma once
// The bridge between a mesh's channels and the managed arrays scripts read and write them as: which
// element kind a channel and dimension take, arrays made at their final size and filled in place,
// and the checks a managed array passes before its memory reaches the mesh. The scripting bindings
// supply the arrays; this side knows nothing of the managed runtime.
#include <cstdint>
#include <vector>

class Mesh;

enum MeshScriptElement : int32_t
{
    kMeshScriptColor = 0,   // four floats
    kMeshScriptColor32 = 1, // four bytes
    kMeshScriptVector2 = 2,
    kMeshScriptVector3 = 3,
    kMeshScriptVector4 = 4,
    kMeshScriptInt32 = 5,
};
int32_t GetMeshScriptElementSize(MeshScriptElement element);

// Managed arrays as the bridge needs them.
class MeshScriptArrayFactory
{
public:
    virtual ~MeshScriptArrayFactory() = default;
    // A new zeroed array of the element's class, or null.
    virtual void* Create(MeshScriptElement element, uint32_t length) = 0;
    virtual void* GetElements(void* array) = 0;
};

// The channel's vertices as a new array: colours as Color32 (channel type non-zero) or Color (0),
// other channels as Vector2/3/4 by the dimension, whatever their stored format; null for another
// dimension or a channel outside 0-7.
void* GetMeshChannelArray(Mesh& mesh, int channel, int channelType, int dimension, MeshScriptArrayFactory& arrays);

// A managed array's memory as the call hands it over: null elements for a null array.
struct MeshScriptArrayView
{
    const void* elements = nullptr;
    uint32_t length = 0;
    int32_t elementSize = 0;
};

// Writes the channel from the array's first `count` elements (null or 0 removes the channel, as the
// mesh's setters do). A count past the array's end or elements of another size than the channel
// and dimension take are refused with an error; an unsupported dimension or a channel above 7 do
// nothing.
void SetMeshChannelArray(Mesh& mesh, int channel, int channelType, int dimension, const MeshScriptArrayView& array,
                         int32_t count);

// Sub-mesh -1 collects every sub-mesh's triangles.
void* GetMeshTrianglesArray(Mesh& mesh, int subMesh, MeshScriptArrayFactory& arrays);
void* GetMeshIndicesArray(Mesh& mesh, int subMesh, MeshScriptArrayFactory& arrays);
// Sub-mesh -1 makes the mesh one sub-mesh first. False when the array is refused (as above).
bool SetMeshTrianglesArray(Mesh& mesh, int subMesh, const MeshScriptArrayView& array, int32_t count,
                           bool calculateBounds);
void* ToScriptIntArray(const std::vector<int32_t>& values, MeshScriptArrayFactory& arrays);

// What a script touching an unreadable mesh's data is told.
void PrintErrorCantAccessMeshChannel(const Mesh& mesh, int channel);
