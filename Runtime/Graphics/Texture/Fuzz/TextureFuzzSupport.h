#pragma once
// What the texture fuzzers and their seed writer share: an object registry with
// the texture classes (render textures too) and a null device installed, the four
// texture kinds a stored texture is read into, and the compressed formats the decoder target
// picks from.
#include <cstddef>
#include <cstdint>

class Texture;

class TextureFuzzScope
{
public:
    TextureFuzzScope();
    ~TextureFuzzScope();
    TextureFuzzScope(const TextureFuzzScope&) = delete;
    TextureFuzzScope& operator=(const TextureFuzzScope&) = delete;

    // kind is taken modulo kTextureFuzzKinds: Texture2D, Cubemap, Texture3D, Texture2DArray.
    Texture* NewTexture(unsigned kind);
    void Destroy(Texture* texture);
};

const unsigned kTextureFuzzKinds = 4;

// Whether uploading the texture stays quick: a stored texture may be a legitimate 1 GB
// one, which the null device copies; inputs that big spend their time in memory, not in
// checks, and would end the run as timeouts.
bool IsFuzzTextureQuickToUpload(const Texture& texture);

// Pseudo-random bytes for seed pixels and blocks.
void FillFuzzPattern(uint8_t* bytes, size_t size, unsigned seed);

// Makes an 8 x 8 texture of the kind (arrays and volumes 2 or 3 deep) in the format,
// patterned pixels; false when the kind refuses the format.
bool MakeFuzzTexture(Texture* texture, unsigned kind, int format, bool mips);

// The formats with a software decoder (ETC, EAC, ETC2, PVRTC and ASTC families).
extern const int kDecodedTextureFormats[];
extern const size_t kDecodedTextureFormatCount;
