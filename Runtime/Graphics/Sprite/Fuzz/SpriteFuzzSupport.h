#pragma once
// What the sprite fuzzer and its seed writer share: an object registry with the
// sprite class, and the readers of each record over a byte range. The first
// input byte picks the reader and the record (SpriteFuzzMode).
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Sprite;
class SpriteAtlas;
class SpriteRenderer;
class SpriteRenderData;

// Bit 0: through the type tree; bit 1: the other byte order; bit 2: an in-memory
// copy; bits 3 to 5: the record.
enum SpriteFuzzRecord : uint8_t
{
    kFuzzSprite = 0,
    kFuzzRenderData = 1,
    // Render data of version 1 (vertex and index arrays), read through its old type tree.
    kFuzzOldRenderData = 2,
    // A sprite atlas; the sprite read beside it is bound to it.
    kFuzzAtlas = 3,
    // A sprite renderer, whose sprite reference may name the sprite read beside it.
    kFuzzSpriteRenderer = 4,
};
inline SpriteFuzzRecord SpriteFuzzRecordOf(uint8_t mode)
{
    return SpriteFuzzRecord((mode >> 3) & 7);
}
inline uint8_t SpriteFuzzMode(bool safe, SpriteFuzzRecord record)
{
    return uint8_t((safe ? 1 : 0) | (record << 3));
}

class SpriteFuzzScope
{
public:
    SpriteFuzzScope();
    ~SpriteFuzzScope();
    Sprite* NewSprite();
    void Destroy(Sprite* sprite);
    SpriteAtlas* NewAtlas();
    void Destroy(SpriteAtlas* atlas);
    SpriteRenderer* NewSpriteRenderer();
    void Destroy(SpriteRenderer* renderer);
};

// Reads the record the mode names from the bytes into the sprite (render data records
// go into its render data).
void ReadSpriteBytes(Sprite& sprite, const uint8_t* bytes, size_t size, uint8_t mode);
// Reads an atlas record (binary or through its type tree, as the mode says).
void ReadAtlasBytes(SpriteAtlas& atlas, const uint8_t* bytes, size_t size, uint8_t mode);
dynamic_array<uint8_t> WriteAtlasBytes(SpriteAtlas& atlas);
void ReadSpriteRendererBytes(SpriteRenderer& renderer, const uint8_t* bytes, size_t size, uint8_t mode);
dynamic_array<uint8_t> WriteSpriteRendererBytes(SpriteRenderer& renderer);
dynamic_array<uint8_t> WriteSpriteBytes(Sprite& sprite, uint32_t flags);
dynamic_array<uint8_t> WriteRenderDataBytes(SpriteRenderData& data);
// A version 1 render data of a quad: four vertices with coordinates, six indices.
dynamic_array<uint8_t> WriteOldRenderDataBytes();
