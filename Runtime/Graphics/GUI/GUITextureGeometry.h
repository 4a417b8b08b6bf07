#pragma once
// The vertices of GUI textures: a plain quad or a three-by-three grid of cells cut by the borders,
// built on the CPU and drawn from the device's dynamic vertex buffer.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class Material;
class Texture;

// Position, colour and the first texture coordinates (channel mask 13), in that order.
struct GUITextureVertex
{
    Vector3f position;
    PackedColorRGBA color;
    Vector2f uv;
};
static_assert(sizeof(GUITextureVertex) == 24, "the GUI texture vertex is drawn with a 24-byte stride");

const uint32_t kGUITextureChannels = (1u << 0) | (1u << 2) | (1u << 3);

// A grid of up to 16 vertices and 54 indices; a quad uses the first 4 and 6.
struct GUITextureMesh
{
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    int vertexCount = 0;
    int indexCount = 0;
};

// Four column edges (left to right) and four row edges (bottom to top) with their uvs: the 16
// vertices row by row, and two triangles per cell, cells row by row.
void BuildGUITextureGrid(const float xs[4], const float ys[4], const float us[4], const float vs[4],
                         PackedColorRGBA color, GUITextureMesh& mesh);

// The GUI texture element's grid over the rectangle (pixels): outer edges snapped to whole pixels,
// inner edges at the borders (not clamped: borders past half the size give inverted cells); uvs
// from the borders over the texture's image size.
void BuildBorderedGUITexture(const Rectf& rect, int left, int right, int top, int bottom, int imageWidth,
                             int imageHeight, PackedColorRGBA color, GUITextureMesh& mesh);

// Writes the vertices and 16-bit triangle indices into the device's dynamic vertex buffer and draws
// them with every pass (pass < 0) or just that pass of the material; false when nothing was drawn.
bool DrawGUIGeometry(const GUITextureVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                     Material& material, int pass);
inline bool DrawGUITextureMesh(const GUITextureMesh& mesh, Material& material, int pass)
{
    return DrawGUIGeometry(mesh.vertices, mesh.vertexCount, mesh.indices, mesh.indexCount, material, pass);
}

// The "_MainTex" scale that maps the image onto the part of a larger GPU copy it covers: (1, 1)
// unless a two-dimensional image that is not a power of two was padded to one on the GPU.
Vector2f GetGUITextureScale(const Texture& texture);
