// The GUI textures' vertex grids and their drawing through the dynamic vertex buffer.
#include "Runtime/Graphics/GUI/GUITextureGeometry.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// Builds indexed triangles for GUI rectangles on the CPU and draws them from the device's dynamic
// vertex buffer. BuildBorderedGUITexture finds four edges and four uvs for each axis, and
// BuildGUITextureGrid expands them into vertices and cells. DrawGUIGeometry copies the arrays into
// one chunk and draws that chunk for each chosen material pass. The grid's uvs address the image
// alone, so a padded GPU copy also needs the scale from GetGUITextureScale on the material.
StaticVertexFormat s_GUITextureFormat(kGUITextureChannels);

bool IsPowerOfTwo(int value)
{
    // A power of two has one bit set, so removing the lowest bit leaves 0: 64 & 63 is 0, but 100 &
    // 99 is 96. Zero would pass that test, hence the first check.
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

void BuildGUITextureGrid(const float xs[4], const float ys[4], const float us[4], const float vs[4],
                         PackedColorRGBA color, GUITextureMesh& mesh)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            mesh.vertices[4 * r + c] = GUITextureVertex{Vector3f(xs[c], ys[r], 0.0f), color, Vector2f(us[c], vs[r])};
    int n = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // The cell's lower-left vertex in rows of four. For r = 1, c = 2 it is 6, giving
            // triangles 6, 10, 7 and 7, 10, 11 with the same winding.
            const uint16_t i = uint16_t(4 * r + c);
            const uint16_t cell[6] = {
                i, uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 4), uint16_t(i + 5)};
            for (uint16_t index : cell)
                mesh.indices[n++] = index;
        }
    // Four by four vertices and nine cells of six indices fill the mesh's arrays exactly.
    mesh.vertexCount = 16;
    mesh.indexCount = 54;
}

void BuildBorderedGUITexture(const Rectf& rect, int left, int right, int top, int bottom, int imageWidth,
                             int imageHeight, PackedColorRGBA color, GUITextureMesh& mesh)
{
    // Both edges are rounded from their own positions rather than rounding the width, so
    // rectangles that share an edge still meet after snapping.
    const float x0 = std::floor(rect.x + 0.5f);
    const float x3 = std::floor(rect.x + rect.width + 0.5f);
    const float y0 = std::floor(rect.y + 0.5f);
    const float y3 = std::floor(rect.y + rect.height + 0.5f);
    const float xs[4] = {x0, x0 + float(left), x3 - float(right), x3};
    const float ys[4] = {y0, y0 + float(bottom), y3 - float(top), y3};
    // A zero image size would divide by zero: the borders then take no part of the texture.
    const float tw = imageWidth > 0 ? float(imageWidth) : 1.0f;
    const float th = imageHeight > 0 ? float(imageHeight) : 1.0f;
    // For an image 16 wide with borders 2 and 3 this gives 0, 0.125, 0.8125 and 1.
    const float us[4] = {0.0f, float(left) / tw, 1.0f - float(right) / tw, 1.0f};
    const float vs[4] = {0.0f, float(bottom) / th, 1.0f - float(top) / th, 1.0f};
    BuildGUITextureGrid(xs, ys, us, vs, color, mesh);
}

bool DrawGUIGeometry(const GUITextureVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                     Material& material, int pass)
{
    PassContext* context = GetGlobalPassContext();
    MeshVertexFormat* format = s_GUITextureFormat.GetVertexFormat();
    if (context == nullptr || format == nullptr || !IsGfxDevicePresent() || vertexCount <= 0 || indexCount <= 0)
        return false;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUITextureVertex), uint32_t(vertexCount), uint32_t(indexCount), kPrimitiveTriangles,
                      chunk))
        return false;
    std::memcpy(chunk.vertices, vertices, sizeof(GUITextureVertex) * size_t(vertexCount));
    std::memcpy(chunk.indices, indices, sizeof(uint16_t) * size_t(indexCount));
    // The chunk is released once it is filled and before any draw; every pass then reuses it.
    vbo.ReleaseChunk(chunk, uint32_t(vertexCount), uint32_t(indexCount));
    bool drew = false;
    const int passCount = material.GetPassCount();
    for (int i = 0; i < passCount; ++i)
    {
        // A pass number at or above the pass count matches nothing, and the result is false.
        if (pass >= 0 && i != pass)
            continue;
        // A pass that cannot be set is skipped, and the remaining ones are still tried.
        if (material.SetPass(i, *context) < 0)
            continue;
        vbo.DrawChunk(chunk, kGUITextureChannels, format->GetAvailableChannels(),
                      format->GetVertexDeclaration(kGUITextureChannels), nullptr, 0);
        drew = true;
    }
    return drew;
}

Vector2f GetGUITextureScale(const Texture& texture)
{
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    if (IsPowerOfTwo(width) && IsPowerOfTwo(height))
        return Vector2f(1.0f, 1.0f);
    // The GPU copy's size tells whether the device padded the image; a copy of the image's own size
    // (non-power-of-two support) maps one to one.
    const int mip = texture.HasMipMaps() ? GetGlobalTextureMipLimit() : 0;
    const int gpuWidth = texture.GetGPUWidth() >> mip;
    const int gpuHeight = texture.GetGPUHeight() >> mip;
    // Both sizes are shifted by the same mip, so the ratio compares equal levels: 100 in 128 at
    // mip 1 is 50 / 64. A GPU size shifted down to 0 gives 1 instead of a division by zero.
    const float sx = gpuWidth < 1 ? 1.0f : float(width >> mip) / float(gpuWidth);
    const float sy = gpuHeight < 1 ? 1.0f : float(height >> mip) / float(gpuHeight);
    return Vector2f(sx, sy);
}
