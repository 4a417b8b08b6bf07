#pragma once
// What a sprite draws with: the placement of its pixels in the texture, how
// positions map to texture coordinates, and its mesh in a shared,
// copy-on-write geometry block.
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/References/PPtr.h"

class SharedGeometry;
class Texture2D;

class SpriteRenderData
{
public:
    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // A counted reference the caller releases.
    SharedGeometry* AcquireGeometry();
    // The same, after making the geometry this render data's own.
    SharedGeometry* AcquireUniqueGeometry();
    // Copies the geometry when anyone else holds it.
    void UnshareGeometry();
    const SharedGeometry& GetGeometry() const { return *m_Geometry; }

    // n vertices with the present channels plus position and first texture coordinate.
    void ResizeVertices(uint32_t count);
    // n 16-bit indices (2n bytes).
    void ResizeIndices(uint32_t count);

    // Bits 2 to 5 of the packing settings: 0 as generated, 1 mirror u, 2 mirror v, 3 both.
    int GetPackingRotation() const { return int((settingsRaw >> 2) & 0xF); }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset = Vector2f(0.0f, 0.0f);
    Vector2f atlasRectOffset = Vector2f(-1.0f, -1.0f);
    // u = pos.x * x + y, v = pos.y * z + w, in texture pixels.
    Vector4f uvTransform = Vector4f(1.0f, 0.0f, 1.0f, 0.0f);
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
    bool uvsDirty = true;
    bool buffersDirty = true;

private:
    SharedGeometry* m_Geometry;
};
