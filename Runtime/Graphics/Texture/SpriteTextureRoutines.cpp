// Sprite shapes from texture pixels and sprite meshes, and the mask-interaction
// stencil states, over the outline generator and tessellator of the math library.
#include "Runtime/Graphics/Texture/SpriteTextureRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/OutlineTessellator.h"
#include "Runtime/Core/Math/SpriteOutlineGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

// Turns a sprite rectangle into outline paths, a mesh and bounds, takes the boundary of an
// existing triangle list, and builds stencil states. GenerateSpriteOutline crops with
// ComputeSpriteCropRect, which rounds outward to whole pixels, then either shifts the caller's
// paths or traces the cropped pixels, and derives mesh and bounds from that one outline.
// ExtractMeshOutline is independent of it and keeps the edges that a single triangle uses. The
// functions share no state between calls.
bool ComputeSpriteCropRect(int width, int height, const Rectf& rect, int& x0, int& y0, int& x1, int& y1)
{
    x0 = int(std::floor(rect.x));
    y0 = int(std::floor(rect.y));
    x1 = int(std::ceil(rect.x + rect.width));
    y1 = int(std::ceil(rect.y + rect.height));
    // On a 64-pixel-wide texture a rectangle ending at 64.4 rounds up to 65, passes and is cut
    // back to 64 below; one ending at 65.5 rounds to 66 and is refused.
    if (x0 < 0 || y0 < 0 || x1 > width + 1 || y1 > height + 1)
        return true;
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    return false;
}

void GenerateSpriteOutline(int32_t textureInstanceID, const SpriteOutlineSettings& s, OutlinePathArray* paths,
                           SpriteOutlineMesh* mesh, Rectf* bounds, Vector4f* textureRect)
{
    Texture* found = ResolveTextureReference(textureInstanceID);
    if (found == nullptr || !found->Is<Texture2D>())
        return;
    Texture2D& texture = static_cast<Texture2D&>(*found);
    const int W = texture.GetDataWidth(), H = texture.GetDataHeight();
    int x0, y0, x1, y1;
    if (ComputeSpriteCropRect(W, H, s.rect, x0, y0, x1, y1))
        return;
    const int w = x1 - x0, h = y1 - y0;
    // A and C place the pivot in region pixels: the region's centre plus the pivot, less the
    // fraction lost when the corner was floored. For rect.x 10.25 and width 20 the region runs
    // from 10 to 31, so w is 21, w / 2 is 10 in integer division, and a zero pivot gives A = 9.75.
    const float A = float(w / 2) + s.pivot.x - (s.rect.x - float(x0));
    const float C = float(h / 2) + s.pivot.y - (s.rect.y - float(y0));
    if (textureRect)
        *textureRect = Vector4f(s.pixelsPerUnit, A + s.rect.x, s.pixelsPerUnit, C + s.rect.y);

    OutlinePathArray generated;
    const OutlinePathArray* outline = &generated;
    if (paths != nullptr && !paths->empty())
    {
        // The caller's shape, centred in region pixels.
        for (OutlinePath& path : *paths)
        {
            for (OutlinePoint& p : path.GetPoints())
            {
                // The shift moves the origin from the region's centre to its corner, the space the
                // generator's own paths are in. It changes the caller's points in place.
                p.x += float(w / 2);
                p.y += float(h / 2);
            }
            path.SetImageSize(w, h);
        }
        outline = paths;
    }
    else
    {
        dynamic_array<uint32_t> pixels(size_t(W) * size_t(H), kMemTempAlloc);
        if (!texture.GetPixels32(0, pixels.data(), W * H))
        {
            ErrorStringObject("Sprite outline generation failed - could not read texture pixel data. Did you forget to "
                              "make the texture readable?",
                              textureInstanceID);
            return;
        }
        dynamic_array<uint32_t> region(size_t(w) * size_t(h), kMemTempAlloc);
        // Source rows lie W pixels apart and region rows w apart, so each row is copied
        // separately. The factor 4 is the size of one uint32_t pixel.
        for (int y = 0; y < h; ++y)
            std::memcpy(&region[size_t(y) * w], &pixels[size_t(y0 + y) * W + size_t(x0)], size_t(w) * 4);
        SpriteOutlineGenerator generator;
        // Zero counts as one and the rest is held between 1 and 32, so -5 becomes 1 and 50 becomes
        // 32.
        const int extrude = std::clamp(s.extrude == 0 ? 1 : s.extrude, 1, 32);
        // Tolerance runs opposite to detail: 0.25 gives 0.75 and anything from 1 up gives 0. A
        // negative tolerance is passed on unchanged.
        const float detail = s.tolerance >= 0.0f ? 1.0f - std::min(s.tolerance, 1.0f) : s.tolerance;
        generator.Generate(reinterpret_cast<const uint8_t*>(region.data()), w, h, s.alphaThreshold, s.holeFlags,
                           extrude, s.mode, detail, 1.0f);
        generated = generator.GetPaths();
        if (paths != nullptr)
        {
            *paths = generated;
            // Only the caller's copy is moved to be relative to the pivot. The generated paths
            // stay in region pixels because the mesh and bounds below are computed from them.
            for (OutlinePath& path : *paths)
                for (OutlinePoint& p : path.GetPoints())
                {
                    p.x -= A;
                    p.y -= C;
                }
        }
    }
    if (mesh != nullptr)
    {
        dynamic_array<Vector2f> vertices;
        dynamic_array<uint16_t> indices;
        // When tessellation fails or yields no triangles, the mesh keeps whatever it held before.
        if (TessellateOutlinePaths(*outline, vertices, indices, 0) && !indices.empty())
        {
            mesh->positions.clear();
            for (const Vector2f& v : vertices)
                mesh->positions.push_back(
                    Vector3f((v.x - A) / s.pixelsPerUnit, (v.y - C) / s.pixelsPerUnit, 0.0f));
            mesh->indices.clear();
            // Copying the indices backwards flips the winding of every triangle: 0 1 2, 0 2 3
            // becomes 3 2 0, 2 1 0.
            for (size_t i = indices.size(); i > 0; --i)
                mesh->indices.push_back(indices[i - 1]);
        }
    }
    if (bounds != nullptr)
    {
        // Bounds are in region pixels; without a usable outline they cover the whole cropped
        // region.
        Rectf united;
        if (!outline->empty() && GetOutlinePathsBounds(*outline, united))
            *bounds = united;
        else
            *bounds = Rectf(0.0f, 0.0f, float(w), float(h));
    }
}

namespace
{
// The key ignores direction, so neighbouring triangles that walk an edge in opposite ways meet in
// one entry: (3, 7) and (7, 3) both give 0x00030007.
uint32_t EdgeKey(uint16_t a, uint16_t b)
{
    return uint32_t(std::max(a, b)) | uint32_t(std::min(a, b)) << 16;
}
} // namespace

// Counts how many triangles use each edge, keeps those used once and orders them end to end. For
// triangles 0 1 2 and 0 2 3 the edge 0-2 is counted twice and drops out, leaving 0-1, 1-2, 2-3,
// 3-0. Points are appended, so earlier contents of path remain.
void ExtractMeshOutline(const uint16_t* indices, int indexCount, const Vector3f* positions, int vertexCount,
                        size_t positionStride, dynamic_array<Vector2f>& path)
{
    struct Edge
    {
        uint16_t from, to;
        int uses;
    };
    // The edges stay in triangle order and the table only maps a key to an index, so the result
    // does not depend on hash order.
    dynamic_array<Edge> edges;
    std::unordered_map<uint32_t, size_t> table;
    for (int t = 0; t + 2 < indexCount; t += 3)
    {
        const uint16_t v[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount)
            continue; // would read past the positions
        for (int e = 0; e < 3; ++e)
        {
            const uint16_t a = v[e], b = v[(e + 1) % 3];
            auto inserted = table.emplace(EdgeKey(a, b), edges.size());
            if (inserted.second)
                edges.push_back({a, b, 1});
            else
                ++edges[inserted.first->second].uses;
        }
    }
    dynamic_array<Edge> boundary;
    for (const Edge& edge : edges)
        if (edge.uses == 1)
            boundary.push_back(edge);
    // Slot p receives an edge that starts where the previous one ended. If there is none, the edge
    // already there stays and starts another loop, so separate loops follow one another in the
    // same path.
    for (size_t p = 1; p < boundary.size(); ++p)
        for (size_t q = p; q < boundary.size(); ++q)
            if (boundary[q].from == boundary[p - 1].to)
            {
                std::swap(boundary[p], boundary[q]);
                break;
            }
    const uint8_t* base = reinterpret_cast<const uint8_t*>(positions);
    for (const Edge& edge : boundary)
    {
        // The stride is in bytes, which allows positions interleaved with other vertex data.
        const Vector3f& position = *reinterpret_cast<const Vector3f*>(base + positionStride * edge.from);
        path.push_back(Vector2f(position.x, position.y));
    }
}

const DeviceStencilState* CreateMaskInteractionStencilState(int maskInteraction)
{
    if (maskInteraction < 0 || maskInteraction > 2)
        return nullptr;
    GfxStencilState state;
    state.readMask = 0xFF;
    if (maskInteraction == 0)
    {
        state.stencilEnable = 0;
        state.writeMask = 0xFF;
        state.front[0] = state.back[0] = 8; // always
    }
    else
    {
        state.stencilEnable = 1;
        // Masked sprites only test the stencil; a zero write mask keeps them from changing the
        // values they are compared with.
        state.writeMask = 0;
        state.front[0] = state.back[0] = maskInteraction == 1 ? 4 : 5; // less-equal, greater
    }
    GfxDevice* device = GetGfxDevicePointer();
    return device ? device->CreateStencilState(state) : nullptr;
}
