#pragma once
// Whole-block writes of a mesh's geometry for the readers that rebuild it from
// stored data (compressed records, the serialized form): no checks, no messages.
// Callers have validated the data and report the change themselves.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/formats/VertexFormat.h"

class Mesh;
struct BoneWeights4;

class MeshGeometryAccess
{
public:
    static void SetIndexBytes(Mesh& mesh, const uint16_t* indices, size_t count);
    // Vertices of exactly these channels and formats; their contents are the caller's to write.
    static void ReplaceVertexLayout(Mesh& mesh, uint32_t vertexCount, uint32_t channels,
                                    const VertexChannelFormat formats[kShaderChannelCount],
                                    const uint32_t streamMasks[kMaxVertexStreams]);
    static void SetBoneWeightsRaw(Mesh& mesh, const BoneWeights4* weights, size_t count);
};
