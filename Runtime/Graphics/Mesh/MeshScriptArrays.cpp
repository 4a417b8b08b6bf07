// The mesh side of the scripts' channel and triangle arrays.
#include "Runtime/Graphics/Mesh/MeshScriptArrays.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Mesh/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
bool IsVectorDimension(int dimension)
{
    return dimension >= 2 && dimension <= 4;
}

// Needs a dimension that IsVectorDimension accepts, and relies on the three vector kinds being
// consecutive in the enum: dimension 3 gives 2 + (3 - 2) = 3, kMeshScriptVector3.
MeshScriptElement VectorElement(int dimension)
{
    return MeshScriptElement(kMeshScriptVector2 + (dimension - 2));
}

// The array's memory holds `count` elements of the size the call writes, or the call is refused.
bool CheckArray(const MeshScriptArrayView& array, int32_t count, MeshScriptElement element, const char* what)
{
    // The negative test comes first so the cast sees only values from 0 up. A count equal to the
    // length passes.
    if (count < 0 || uint32_t(count) > array.length)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Mesh.%s: count %d is outside the array's %u elements", what, count,
                      array.length);
        ErrorString(message);
        return false;
    }
    // A view left at its defaults has element size 0, so sizes are compared only when there is
    // memory. Its length of 0 has already limited the count to 0.
    if (array.elements != nullptr && array.elementSize != GetMeshScriptElementSize(element))
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Mesh.%s: elements of %d bytes where %d are needed", what,
                      array.elementSize, GetMeshScriptElementSize(element));
        ErrorString(message);
        return false;
    }
    return true;
}
} // namespace

// CheckArray compares these sizes with the managed element size. They must match the types the raw
// memory is cast to in this file, such as 12 bytes for a Vector3f.
int32_t GetMeshScriptElementSize(MeshScriptElement element)
{
    switch (element)
    {
    case kMeshScriptColor:
        return 16;
    case kMeshScriptColor32:
        return 4;
    case kMeshScriptVector2:
        return 8;
    case kMeshScriptVector3:
        return 12;
    case kMeshScriptVector4:
        return 16;
    case kMeshScriptInt32:
        return 4;
    }
    return 0;
}

void* GetMeshChannelArray(Mesh& mesh, int channel, int channelType, int dimension, MeshScriptArrayFactory& arrays)
{
    const uint32_t count = mesh.GetVertexCount();
    // Colours are handled before the dimension is tested, so the dimension argument has no effect
    // on them.
    if (channel == kShaderChannelColor)
    {
        void* array = arrays.Create(channelType != 0 ? kMeshScriptColor32 : kMeshScriptColor, count);
        if (array == nullptr)
            return nullptr;
        // This choice must follow the same test as the Create call above, because the getter
        // writes elements of that size straight into the new array.
        if (channelType != 0)
            mesh.GetColors32(static_cast<ColorRGBA32*>(arrays.GetElements(array)));
        else
            mesh.GetColors(static_cast<ColorRGBA*>(arrays.GetElements(array)));
        return array;
    }
    if (channel < 0 || channel >= kShaderChannelCount || !IsVectorDimension(dimension))
        return nullptr;
    void* array = arrays.Create(VectorElement(dimension), count);
    // A mesh with no vertices still asks for an array, of length 0; null comes back only when the
    // factory returns null or the arguments are refused.
    if (array != nullptr)
        mesh.GetChannelAsFloats(channel, static_cast<float*>(arrays.GetElements(array)), dimension);
    return array;
}

void SetMeshChannelArray(Mesh& mesh, int channel, int channelType, int dimension, const MeshScriptArrayView& array,
                         int32_t count)
{
    // The first switch only picks the element kind, and the second one writes. With CheckArray
    // between them, a refused array leaves the mesh untouched.
    MeshScriptElement element;
    switch (channel)
    {
    case kShaderChannelVertex:
    case kShaderChannelNormal:
        // Positions and normals take three floats and tangents four, whatever dimension the caller
        // passes.
        element = kMeshScriptVector3;
        break;
    case kShaderChannelColor:
        element = channelType != 0 ? kMeshScriptColor32 : kMeshScriptColor;
        break;
    case kShaderChannelTangent:
        element = kMeshScriptVector4;
        break;
    case kShaderChannelTexCoord0:
    case kShaderChannelTexCoord1:
    case kShaderChannelTexCoord2:
    case kShaderChannelTexCoord3:
        if (!IsVectorDimension(dimension))
            return;
        element = VectorElement(dimension);
        // Setting the count to 0 lets a null array pass CheckArray and remove the channel, even if
        // the caller passed a count of 5.
        if (array.elements == nullptr)
            count = 0;
        break;
    default:
        return;
    }
    if (!CheckArray(array, count, element, "SetArrayForChannel"))
        return;
    const size_t n = size_t(count);
    switch (channel)
    {
    case kShaderChannelVertex:
        mesh.SetVertices(static_cast<const Vector3f*>(array.elements), n);
        break;
    case kShaderChannelNormal:
        mesh.SetNormals(static_cast<const Vector3f*>(array.elements), n);
        break;
    case kShaderChannelTangent:
        mesh.SetTangents(static_cast<const Vector4f*>(array.elements), n);
        break;
    case kShaderChannelColor:
        if (channelType != 0)
            mesh.SetColors32(static_cast<const ColorRGBA32*>(array.elements), n);
        else
            mesh.SetColors(static_cast<const ColorRGBA*>(array.elements), n);
        break;
    // Only the four texture coordinate channels get here, since the first switch returned for
    // unknown ones. The subtraction turns the channel into a UV set number starting at 0.
    default:
        mesh.SetUVs(channel - kShaderChannelTexCoord0, static_cast<const float*>(array.elements), dimension, n);
        break;
    }
}

void* ToScriptIntArray(const std::vector<int32_t>& values, MeshScriptArrayFactory& arrays)
{
    void* array = arrays.Create(kMeshScriptInt32, uint32_t(values.size()));
    // The data pointer of an empty vector may be null, which memcpy does not accept even for 0
    // bytes, so an empty list yields the new array as it is.
    if (array != nullptr && !values.empty())
        std::memcpy(arrays.GetElements(array), values.data(), values.size() * sizeof(int32_t));
    return array;
}

void* GetMeshTrianglesArray(Mesh& mesh, int subMesh, MeshScriptArrayFactory& arrays)
{
    std::vector<int32_t> triangles;
    if (subMesh == -1)
        mesh.GetAllTriangles(triangles);
    else
        mesh.GetTriangles(subMesh, triangles);
    return ToScriptIntArray(triangles, arrays);
}

void* GetMeshIndicesArray(Mesh& mesh, int subMesh, MeshScriptArrayFactory& arrays)
{
    std::vector<int32_t> indices;
    // The value -1 has no special meaning here, unlike in GetMeshTrianglesArray; it is passed on
    // as it is.
    mesh.GetIndices(subMesh, indices);
    return ToScriptIntArray(indices, arrays);
}

bool SetMeshTrianglesArray(Mesh& mesh, int subMesh, const MeshScriptArrayView& array, int32_t count,
                           bool calculateBounds)
{
    // Checked before the sub-mesh count changes, so a refused array does not cost the mesh its
    // sub-meshes.
    if (!CheckArray(array, count, kMeshScriptInt32, "SetTriangles"))
        return false;
    if (subMesh == -1)
    {
        mesh.SetSubMeshCount(1);
        subMesh = 0;
    }
    mesh.SetTriangles(subMesh, static_cast<const int32_t*>(array.elements), size_t(count), calculateBounds);
    return true;
}

void PrintErrorCantAccessMeshChannel(const Mesh& mesh, int channel)
{
    char message[512];
    // snprintf cuts the text to the buffer and still terminates it, so a very long mesh name only
    // shortens the message.
    std::snprintf(message, sizeof(message),
                  "Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled in import "
                  "settings)",
                  Mesh::GetChannelName(channel), mesh.GetName());
    ErrorString(message);
}
