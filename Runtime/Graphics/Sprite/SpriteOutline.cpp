// The sprite's physics outline from its mesh or its texture.
#include "Runtime/Graphics/Sprite/SpriteOutline.h"

#include <algorithm>

#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/SpriteTextureRoutines.h"

// Fills the path list by one of two routes: a polygon sprite gives the boundary of its triangle
// mesh as a single path, while any other sprite has its texture traced and each traced point
// scaled from pixels to world units. Both routes replace whatever the caller's list held.
void GenerateSpritePhysicsOutline(Sprite& sprite, int alphaThreshold, int mode, Polygon2D::PathList& paths,
                                  int extrusion, float detail)
{
    SpriteRenderData& renderData = sprite.GetRenderData();
    if (sprite.IsPolygon())
    {
        // The mesh's positions are already in world units.
        SharedGeometry* geometry = renderData.AcquireGeometry();
        // One path is left even when the mesh has no positions, so a caller can meet a path
        // without points.
        paths.resize(1);
        paths[0].clear();
        ChannelPointer positions =
            GetChannelIterator(geometry->m_VertexData, kShaderChannelVertex, kVertexFormatFloat32, 3);
        if (positions.pointer != nullptr)
            ExtractMeshOutline(reinterpret_cast<const uint16_t*>(geometry->m_IndexBuffer.data()),
                               int(geometry->m_IndexBuffer.size() / 2),
                               reinterpret_cast<const Vector3f*>(positions.pointer),
                               int(geometry->m_VertexData.GetVertexCount()), positions.stride, paths[0]);
        // Balances AcquireGeometry; a reference kept here would make the next unshare copy the
        // block.
        geometry->Release();
        return;
    }

    SpriteOutlineSettings settings;
    settings.rect = sprite.GetRect();
    settings.pivot = sprite.GetOffset();
    // Clamped before narrowing, because a bare cast would wrap: 256 would become 0, the clamp
    // gives 255.
    settings.alphaThreshold = uint8_t(std::clamp(alphaThreshold, 0, 255));
    settings.mode = mode;
    settings.extrude = extrusion < 0 ? int(sprite.GetExtrude()) : extrusion;
    settings.holeFlags = 1;
    settings.pixelsPerUnit = sprite.GetPixelsToUnits();
    settings.tolerance = detail;
    OutlinePathArray traced;
    GenerateSpriteOutline(renderData.texture.GetInstanceID(), settings, &traced, nullptr, nullptr, nullptr);
    const float pixelsPerUnit = sprite.GetPixelsToUnits();
    paths.resize(traced.size());
    for (size_t i = 0; i < traced.size(); ++i)
    {
        paths[i].clear();
        // With 100 pixels per unit a traced x of 50 becomes 0.5.
        for (const OutlinePoint& point : traced[i].GetPoints())
            paths[i].push_back(Vector2f(point.x / pixelsPerUnit, point.y / pixelsPerUnit));
    }
}
