// Writes the sprite fuzzer's seed corpus with the sprite writer: a sprite with
// tags, outlines and a quad mesh for both readers and as an in-memory copy, its
// render data alone, version 1 render data, and an atlas packing the sprite.
// Usage: SpriteReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Fuzz/SpriteFuzzSupport.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"

namespace
{
// The mode byte goes in front of the payload, so a seed is one byte longer than the bytes passed
// in. The payload is copied, which lets the caller write the same array again under another mode.
void WriteSeed(const std::string& folder, const std::string& name, uint8_t mode, const dynamic_array<uint8_t>& bytes)
{
    dynamic_array<uint8_t> seed(kMemTempAlloc);
    seed.push_back(mode);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    WriteFuzzSeed(folder, name, seed);
}

// Each call builds a sprite with the same contents from the scope's allocator. The caller owns it
// and gives it back through the scope's Destroy.
Sprite* MakeSprite(SpriteFuzzScope& scope)
{
    Sprite* sprite = scope.NewSprite();
    sprite->SetName("seed");
    sprite->SetRect(Rectf(0, 0, 64, 32));
    sprite->SetOffset(Vector2f(-4, 2));
    sprite->SetBorder(Vector4f(4, 4, 8, 8));
    sprite->SetPivot(Vector2f(0.5f, 0.5f));
    sprite->SetRenderDataKey(SpriteRenderDataKey(GUID(1, 2, 3, 4), 99));
    sprite->SetAtlasTags({"ui", "characters"});
    sprite->SetPhysicsShape({{Vector2f(-32, -16), Vector2f(32, -16), Vector2f(0, 16)}});
    SpriteRenderData& data = sprite->GetRenderData();
    data.ResizeVertices(4);
    data.ResizeIndices(6);
    // The geometry is fetched after both resizes, so the iterator and index pointer below refer to
    // buffers of the final size.
    SharedGeometry* geometry = data.AcquireUniqueGeometry();
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry->m_VertexData, kShaderChannelVertex);
    // The corners are the 64 by 32 rectangle at 100 pixels per unit around its middle: 64 / 100 /
    // 2 = 0.32 and 32 / 100 / 2 = 0.16.
    const Vector3f corners[4] = {{-0.32f, -0.16f, 0}, {0.32f, -0.16f, 0}, {0.32f, 0.16f, 0}, {-0.32f, 0.16f, 0}};
    for (int i = 0; i < 4; ++i)
        positions[i] = corners[i];
    uint16_t* indices = reinterpret_cast<uint16_t*>(geometry->m_IndexBuffer.data());
    // Two triangles share the diagonal from corner 0 to corner 2.
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[i] = quad[i];
    geometry->m_SubMeshes[0].indexCount = 6;
    geometry->m_SubMeshes[0].vertexCount = 4;
    // Balances AcquireUniqueGeometry; the positions and indices must not be touched through these
    // pointers afterwards.
    geometry->Release();
    data.textureRect = Rectf(0, 0, 64, 32);
    // The numbers agree with the corners and the rectangle: -0.32 * 100 + 32 = 0 and 0.32 * 100 +
    // 32 = 64.
    data.uvTransform = Vector4f(100, 32, 100, 16);
    // The value is 7. Bits 0 and 1 are both set, so Sprite::IsTextureRectValid returns true for
    // this sprite.
    data.settingsRaw = 3 | (1u << 2);
    return sprite;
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
    SpriteFuzzScope scope;
    Sprite* sprite = MakeSprite(scope);
    const dynamic_array<uint8_t> bytes = WriteSpriteBytes(*sprite, 0);
    // One payload serves two seeds that differ only in the leading mode byte.
    WriteSeed(folder, "sprite-binary", SpriteFuzzMode(false, kFuzzSprite), bytes);
    WriteSeed(folder, "sprite-tree", SpriteFuzzMode(true, kFuzzSprite), bytes);
    // This seed needs its own payload, because the writer gets other flags; the extra mode bit
    // goes with them.
    WriteSeed(folder, "sprite-copy", SpriteFuzzMode(false, kFuzzSprite) | 4, WriteSpriteBytes(*sprite, 0x4000));
    const dynamic_array<uint8_t> renderData = WriteRenderDataBytes(sprite->GetRenderData());
    WriteSeed(folder, "render-data-binary", SpriteFuzzMode(false, kFuzzRenderData), renderData);
    WriteSeed(folder, "render-data-tree", SpriteFuzzMode(true, kFuzzRenderData), renderData);
    WriteSeed(folder, "render-data-v1", SpriteFuzzMode(true, kFuzzOldRenderData), WriteOldRenderDataBytes());
    // The sprite packed into an atlas beside a second one.
    SpriteAtlas* atlas = scope.NewAtlas();
    atlas->SetName("seed-atlas");
    atlas->SetTag("ui");
    SpriteAtlasData placement;
    placement.textureRect = Rectf(64, 0, 64, 32);
    // Moved 64 pixels right with the rectangle: -0.32 * 100 + 96 = 64.
    placement.uvTransform = Vector4f(100, 96, 100, 16);
    // Bit 0 without bit 1, the combination for which IsTextureRectValid returns false, unlike the
    // sprite's own 7.
    placement.settingsRaw = 1;
    atlas->AddPackedSprite(*sprite, placement);
    Sprite* other = MakeSprite(scope);
    // The key is changed before packing, since it is the only thing that tells the second sprite
    // from the first.
    other->SetRenderDataKey(SpriteRenderDataKey(GUID(5, 6, 7, 8), -3));
    atlas->AddPackedSprite(*other, placement);
    const dynamic_array<uint8_t> atlasBytes = WriteAtlasBytes(*atlas);
    WriteSeed(folder, "atlas-binary", SpriteFuzzMode(false, kFuzzAtlas), atlasBytes);
    WriteSeed(folder, "atlas-tree", SpriteFuzzMode(true, kFuzzAtlas), atlasBytes);
    // A tinted, flipped nine-patch renderer of the sprite.
    SpriteRenderer* renderer = scope.NewSpriteRenderer();
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    renderer->SetFlipX(true);
    renderer->SetDrawMode(kSpriteRendererDrawNinePatch);
    renderer->SetMaskInteraction(1);
    const dynamic_array<uint8_t> rendererBytes = WriteSpriteRendererBytes(*renderer);
    WriteSeed(folder, "renderer-binary", SpriteFuzzMode(false, kFuzzSpriteRenderer), rendererBytes);
    WriteSeed(folder, "renderer-tree", SpriteFuzzMode(true, kFuzzSpriteRenderer), rendererBytes);
    // Objects that refer to others go first: the renderer and the atlas before the sprites they
    // use.
    scope.Destroy(renderer);
    scope.Destroy(atlas);
    scope.Destroy(other);
    scope.Destroy(sprite);
    return 0;
}
