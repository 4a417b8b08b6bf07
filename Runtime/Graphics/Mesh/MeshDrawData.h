#pragma once
// What a mesh render node keeps of its mesh: counted references to the geometry and the device
// buffers (and to those of an additional-streams mesh), so that the node draws the mesh as it was
// when the node was made, on any thread, while scripts already change it.
#include <cstdint>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"

class MeshBuffers;
class SharedGeometry;
class VertexData;

// A plain record placed in a node queue's scratch memory; Create and Release pair up.
struct MeshDrawData
{
    SharedGeometry* geometry = nullptr;
    SharedGeometry* additionalGeometry = nullptr;
    MeshBuffers* buffers = nullptr;
    MeshBuffers* additionalBuffers = nullptr;
    // The renderer that made the record; 0 for command-buffer draws.
    int32_t ownerInstanceID = 0;

    static void Create(MeshDrawData& record, Mesh& mesh, Mesh* additionalStreams, int32_t ownerInstanceID);
    // Drops every reference; the record is empty afterwards.
    static void Release(MeshDrawData& record);

    // The draw record for the requested channels. False, with the record cleared, when the mesh has
    // no uploaded buffers or no vertices (nothing is uploaded here); otherwise whether there is an
    // index buffer or a stream. Streams that do not fit the record's four slots are left out with
    // an error.
    static bool GetMeshBuffers(const MeshDrawData& record, uint32_t requestedChannels, MeshDrawBuffers& buffers,
                               bool append);
    // The draw record and the range of one sub-mesh; an index past the last sub-mesh (or negative)
    // draws the last one. Quads draw through their converted triangle list unless a tessellation
    // stage is bound, strips through theirs only when one is.
    static bool GetSubMeshDrawRange(const MeshDrawData& record, uint32_t requestedChannels, int32_t subMesh,
                                    MeshDrawBuffers& buffers, MeshDrawRange& range, bool append);
};

// The device's form of a sub-mesh range, drawn once.
DrawBuffersRange MakeDrawBuffersRange(const MeshDrawRange& range);

// A vertex's bytes of one channel for CPU readers, with the channel's stream stride; (null, 1) for
// channel -1, vertex data without bytes, an absent channel or a vertex past the end.
const uint8_t* GetChannelPointerChecked(const VertexData& vertices, int channel, uint32_t vertex, uint32_t& stride);
