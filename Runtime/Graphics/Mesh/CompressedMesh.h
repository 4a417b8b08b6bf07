#pragma once
// A mesh stored quantised: positions, texture coordinates, normals, tangents,
// colours, skin weights and indices as bit-packed vectors at one of three
// compression levels, and their decoding back into a mesh.
#include <cstdint>

#include "Runtime/Graphics/Mesh/PackedBitVector.h"

class Mesh;

class CompressedMesh
{
public:
    // Levels above 3 are packed as level 3 (the highest there is); 0 packs nothing.
    void Compress(Mesh& mesh, int level);
    // Refuses a damaged record with "Corrupt compressed mesh" and leaves the mesh as it was.
    bool Decompress(Mesh& mesh) const;
    // Every count, bit size and data length the decoder relies on.
    bool IsValid() const;

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;
};

// Bit sizes of a level: positions, normals and tangents, texture coordinates, colours.
struct MeshCompressionBits
{
    int positions, normals, uvs, colors;
};
MeshCompressionBits GetMeshCompressionBits(int level);
