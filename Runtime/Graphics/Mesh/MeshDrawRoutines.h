#pragma once
// Small draws the renderers share: one sub-mesh (or all) of a mesh with the current pass, a mesh
// through the dynamic vertex buffer, a mesh under a temporary world matrix, the procedural draws
// without vertex buffers, and the draws of line geometry kept in the dynamic vertex buffer.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class Mesh;
class ShaderPropertySheet;
class StaticVertexFormat;
struct MeshDrawBuffers;

// The sub-mesh's range from the buffers; an index past the last sub-mesh draws the last one.
// False, drawing nothing, for an empty range.
bool DrawMeshBuffers(const MeshDrawBuffers& buffers, Mesh& mesh, int instanceCount, int subMesh);
// The mesh's buffers for the channels (uploading first when it changed), then DrawMeshBuffers.
bool DrawMesh(uint32_t channels, Mesh& mesh, int subMesh);
// Devices that need it get the mesh copied into the dynamic vertex buffer with the static format's
// layout; that copy is made only when the mesh keeps exactly that layout in one stream (anything
// else would be read with the wrong stride), other meshes draw from their own buffers.
void DrawMeshWithDynamicVBO(uint32_t channels, Mesh& mesh, const StaticVertexFormat& format);
// Under the given world matrix; -1 draws every sub-mesh in order. The device's world matrix is
// restored afterwards.
void DrawMeshNow(uint32_t channels, Mesh& mesh, int subMesh, const Matrix4x4f& matrix, int transformType);
inline void DrawMeshNow(uint32_t channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    DrawMeshNow(channels, mesh, subMesh, matrix, 1);
}

// Draws without geometry; several instances need instancing support (logged otherwise).
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
// Draw arguments from a compute buffer; needs instancing and compute support and a buffer.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset);

// A line renderer's geometry for one frame: its part of a dynamic-buffer chunk.
struct LineDrawGeometry
{
    DynamicVBOChunkHandle chunk;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // Position, normal, colour, UV and tangent (52 bytes); otherwise position, colour, UV (24 bytes).
    bool hasNormalsAndTangents = false;
};

// The two line layouts' channel masks.
enum : uint32_t
{
    kLineChannels = 13,
    kLineChannelsWithNormalsAndTangents = 143,
};
uint32_t GetLineVertexStride(bool hasNormalsAndTangents);

// One line node: identity world matrix, its property sheet when it has one, its part of the chunk.
void DrawLineGeometry(const LineDrawGeometry* geometry, const ShaderPropertySheet* properties, uint32_t channels);
// A run of line nodes in one draw over the first node's chunk, each node's sheet applied as it is
// visited. The draw records sit on the stack for up to 99 nodes; the return value says whether
// they had to come from temporary memory.
bool DrawLineGeometryBatch(const LineDrawGeometry* const* geometries, const ShaderPropertySheet* const* properties,
                           int count, uint32_t channels);
