// Text meshes on the device: the mesh's channels copied into GUI vertices, its indices checked
// against the vertex count, drawn with every pass.
#include "Modules/TextRendering/TextMeshDrawing.h"

#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/GUI/GUITextureGeometry.h"
#include "Runtime/Graphics/Mesh/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
// Scratch kept between draws: text is drawn on the main thread only, label after label.
struct TextDrawScratch
{
    dynamic_array<Vector3f> positions;
    dynamic_array<ColorRGBA32> colors;
    dynamic_array<Vector2f> uvs;
    dynamic_array<GUITextureVertex> vertices;
    dynamic_array<uint16_t> indices;
    std::vector<int32_t> subMeshIndices;
};
TextDrawScratch& Scratch()
{
    static TextDrawScratch scratch;
    return scratch;
}
} // namespace

void DrawTextMeshGeometry(const Mesh& mesh, Material& material)
{
    const uint32_t count = mesh.GetVertexCount();
    if (count == 0)
        return;
    TextDrawScratch& s = Scratch();
    s.positions.resize(count);
    s.colors.resize(count);
    s.uvs.resize(count);
    s.vertices.resize(count);
    if (s.positions.size() != count || s.colors.size() != count || s.uvs.size() != count || s.vertices.size() != count)
        return; // out of memory: nothing drawn
    mesh.GetVertices(s.positions.data());
    mesh.GetColors32(s.colors.data());
    mesh.GetUVs(0, &s.uvs.data()->x, 2);
    for (uint32_t i = 0; i < count; ++i)
    {
        const ColorRGBA32& c = s.colors[i];
        s.vertices[i] = GUITextureVertex{s.positions[i], PackedColorRGBA(c.r, c.g, c.b, c.a), s.uvs[i]};
    }
    s.indices.clear();
    for (size_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        mesh.GetIndices(int(subMesh), s.subMeshIndices);
        for (int32_t index : s.subMeshIndices)
            if (index >= 0 && uint32_t(index) < count)
                s.indices.push_back(uint16_t(index));
    }
    DrawGUIGeometry(s.vertices.data(), int(count), s.indices.data(), int(s.indices.size()), material, -1);
}
