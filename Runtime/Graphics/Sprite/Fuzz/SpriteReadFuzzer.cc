// Feeds arbitrary bytes to the sprite readers, then uses the sprite the way
// drawing and scripts do (every index of every sub-mesh and the vertices it
// names, bounds, texture-space values), so a check missed after reading shows
// up as a read out of range.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Fuzz/SpriteFuzzSupport.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"

namespace
{
// Sums what a draw of each sub-mesh reads, so nothing is optimised away.
float WalkSubMeshes(const SharedGeometry& geometry)
{
    float sum = 0.0f;
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry.m_VertexData, kShaderChannelVertex);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(geometry.m_IndexBuffer.data());
    for (const SubMesh& subMesh : geometry.m_SubMeshes)
    {
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        {
            const uint16_t index = indices[subMesh.firstByte / 2 + i];
            if (!positions.IsNull())
                sum += positions[index].x;
        }
        for (uint32_t v = 0; v < subMesh.vertexCount && !positions.IsNull(); ++v)
            sum += positions[subMesh.firstVertex + v].y;
    }
    return sum;
}
// An atlas is used as binding uses it: its record for a sprite copied over, and every
// entry walked by writing it back.
float UseAtlas(SpriteFuzzScope& scope, const uint8_t* data, size_t size, uint8_t mode)
{
    SpriteAtlas* atlas = scope.NewAtlas();
    ReadAtlasBytes(*atlas, data, size, mode);
    float sum = float(WriteAtlasBytes(*atlas).size() + atlas->GetTag().size());
    for (const core::string& name : atlas->GetPackedSpriteNames())
        sum += float(name.size());
    Sprite* sprite = scope.NewSprite();
    // The first stored key, where the stream is long enough to hold one at its usual place.
    sprite->SetRenderDataKey(SpriteRenderDataKey(GUID(1, 2, 3, 4), 99));
    if (const SpriteAtlasData* placement = atlas->GetRenderData(*sprite))
    {
        ApplySpriteAtlasData(*placement, sprite->GetRenderData());
        sum += sprite->GetRenderData().textureRect.width;
    }
    scope.Destroy(sprite);
    scope.Destroy(atlas);
    return sum;
}
// A renderer is used as drawing and the colliders use it after a load: its sprite resolved
// (the reference may name the sprite made beside it), bounds in every draw mode, the tiling record.
float UseSpriteRenderer(SpriteFuzzScope& scope, const uint8_t* data, size_t size, uint8_t mode)
{
    Sprite* sprite = scope.NewSprite();
    SpriteRenderer* renderer = scope.NewSpriteRenderer();
    ReadSpriteRendererBytes(*renderer, data, size, mode);
    renderer->UpdateSprite(true);
    float sum = renderer->GetSize().x + renderer->GetColor().a + float(renderer->GetDrawMode());
    for (int32_t drawMode = 0; drawMode < 3; ++drawMode)
        sum += renderer->ComputeLocalBounds(drawMode).GetExtent().y;
    const SpriteTilingProperty tiling = renderer->MakeTilingProperty();
    sum += tiling.border.x + tiling.newSize.y + float(renderer->GetSpriteMaskInteraction());
    scope.Destroy(renderer);
    scope.Destroy(sprite);
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static SpriteFuzzScope* scope = new SpriteFuzzScope();
    const SpriteFuzzRecord record = SpriteFuzzRecordOf(data[0]);
    if (record > kFuzzSpriteRenderer)
        return 0;
    if (record == kFuzzSpriteRenderer)
    {
        volatile float sink = UseSpriteRenderer(*scope, data + 1, size - 1, data[0]);
        (void)sink;
        return 0;
    }
    if (record == kFuzzAtlas)
    {
        volatile float sink = UseAtlas(*scope, data + 1, size - 1, data[0]);
        (void)sink;
        return 0;
    }
    Sprite* sprite = scope->NewSprite();
    ReadSpriteBytes(*sprite, data + 1, size - 1, data[0]);

    volatile float sink = WalkSubMeshes(sprite->GetRenderData().GetGeometry());
    const AABB bounds = sprite->GetBounds(Vector2f(1, 2), true, true);
    sink = sink + bounds.GetExtent().x + sprite->GetOuterUV().x + sprite->GetInnerUV().y + sprite->GetPadding().z;
    for (const auto& path : sprite->GetPhysicsShape())
        for (const Vector2f& point : path)
            sink = sink + point.x;
    (void)sink;
    scope->Destroy(sprite);
    return 0;
}
