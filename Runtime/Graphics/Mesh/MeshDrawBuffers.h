#pragma once
// What one mesh draw binds: an index buffer, up to four vertex streams and the
// vertex declaration that reads them.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"

class GfxDevice;
class MeshBuffers;

struct MeshDrawBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int streamCount = 0;
    VertexStreamSource streams[kMaxVertexStreams];
    VertexDeclaration* declaration = nullptr;
};

// Appends the device's default-value streams for channels the shader needs and
// the mesh lacks, in the order vertex declarations number them.
void AddDefaultStreams(GfxDevice& device, MeshDrawBuffers& buffers, uint32_t vertexCount, uint32_t requestedChannels,
                       uint32_t presentChannels);

// Appends the record's streams up to its first empty slot; the draw record's four slots are never
// written past (the rest are left out with an error). Returns how many were appended.
int AppendMeshStreams(MeshDrawBuffers& buffers, const MeshBuffers& source);
