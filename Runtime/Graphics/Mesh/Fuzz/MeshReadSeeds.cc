// Writes the mesh fuzzer's seed corpus with the mesh writer: raw and compressed
// meshes with sub-meshes of each topology, skin, blend shapes and every channel,
// each for the binary and the safe reader. Usage: MeshReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Mesh/Fuzz/MeshFuzzSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
// Builds one small mesh and writes it to the given folder, once for each compression level and
// reader, plus one in-memory copy. MakeMesh fills the mesh, main serialises it with
// WriteMeshBytes, and WriteSeed puts the mode byte in front, because the fuzzer takes its first
// input byte as the mode. A file that cannot be opened is skipped without a message.
void WriteSeed(const std::string& path, uint8_t mode, const dynamic_array<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(&mode, 1, 1, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The caller must hand the mesh back to the same scope's Destroy.
Mesh* MakeMesh(MeshFuzzScope& scope)
{
    Mesh* mesh = scope.NewMesh();
    mesh->SetName("seed");
    const Vector3f positions[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 1}, {2, 1, 1}};
    mesh->SetVertices(positions, 6);
    // Includes z values above, below and equal to 0, so both stored sign values occur when the
    // mesh is compressed.
    const Vector3f normals[6] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0, 0, 1}, {0.6f, 0, 0.8f}, {0, 0, -1}, {1, 0, 0}};
    mesh->SetNormals(normals, 6);
    const Vector4f tangents[6] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, -1}};
    mesh->SetTangents(tangents, 6);
    const float uvs[12] = {0, 0, 1, 0, 1, 1, 0, 1, 2, 0, 2, 1};
    mesh->SetUVs(0, uvs, 2, 6);
    const ColorRGBA32 colors[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {}, {9, 9, 9, 9}, {1, 2, 3, 4}};
    mesh->SetColors32(colors, 6);
    mesh->SetSubMeshCount(3);
    const int32_t list[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(list, 6, 0, 0);
    const int32_t strip[5] = {1, 4, 2, 5, 5};
    // Read as a strip, the repeated 5 makes the last triangle (2, 5, 5) degenerate.
    mesh->SetIndices(strip, 5, 1, 1);
    const int32_t quads[4] = {1, 4, 5, 2};
    mesh->SetIndices(quads, 4, 2, 2);
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetTranslate(Vector3f(1, 2, 3));
    mesh->SetBindPoses(poses, 2);
    BoneWeights4 skin[6];
    for (int v = 0; v < 6; ++v)
    {
        // Compression turns these into 23 and 8 of 31 steps, so each vertex ends after two stored
        // weights.
        skin[v].weight[0] = 0.75f;
        skin[v].weight[1] = 0.25f;
        skin[v].boneIndex[1] = 1;
    }
    mesh->SetBoneWeights(skin, 6);
    BlendShapeData shapes;
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 0, 1);
    delta.index = 3;
    shapes.vertices.push_back(delta);
    MeshBlendShape shape;
    // One delta, one shape, one channel of one frame and one full weight: the counts must agree
    // across the arrays.
    shape.vertexCount = 1;
    shapes.shapes.push_back(shape);
    MeshBlendShapeChannel channel;
    channel.name = "smile";
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    mesh->SetBlendShapeData(shapes);
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    MeshFuzzScope scope;
    Mesh* mesh = MakeMesh(scope);
    for (int level = 0; level <= 3; ++level)
    {
        mesh->SetMeshCompression(uint8_t(level));
        const dynamic_array<uint8_t> bytes = WriteMeshBytes(*mesh, 0);
        // Both files hold the same mesh bytes; only the leading mode byte differs.
        for (uint8_t mode : {0, 1})
            WriteSeed(folder + "/level" + std::to_string(level) + "-mode" + std::to_string(mode), mode, bytes);
    }
    mesh->SetMeshCompression(2);
    // Mode 4 makes the fuzzer read with flag 0x4000, the flag these bytes are written with.
    WriteSeed(folder + "/copy", 4, WriteMeshBytes(*mesh, 0x4000));
    scope.Destroy(mesh);
    return 0;
}
