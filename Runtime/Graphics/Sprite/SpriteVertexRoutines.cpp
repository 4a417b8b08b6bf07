// Sprite texture coordinates and the four sprite vertex layouts.
#include "Runtime/Graphics/Sprite/SpriteVertexRoutines.h"

#include "Runtime/Graphics/Texture/Texture.h"

void GenerateSpriteUVs(StrideIterator<Vector2f> uvs, StrideIterator<Vector3f> positions, size_t count,
                       const Texture& texture, const SpriteUVPlacement& placement, float scale, int flipMode)
{
    const int width = texture.GetGPUWidth();
    const int height = texture.GetGPUHeight();
    // A texture without a size would give infinite coordinates.
    if (flipMode < 0 || flipMode > 3 || width <= 0 || height <= 0)
        return;
    const Vector4f& t = placement.uvTransform;
    const Rectf& rect = placement.textureRect;
    // Left edge plus right edge, so that mirrorU - u reflects u about the middle of the rectangle:
    // with x = 10 and width = 20 the sum is 40, and pixel 12 becomes 28.
    const float mirrorU = rect.x + rect.x + rect.width;
    const float mirrorV = rect.y + rect.y + rect.height;
    for (size_t i = 0; i < count; ++i, ++uvs, ++positions)
    {
        float u = positions->x * t.x + t.y;
        float v = positions->y * t.z + t.w;
        // Flips work on pixel coordinates, so they must come before the division by the texture
        // size below. Mode 3 has both bits set and takes both branches.
        if (flipMode & 1)
            u = mirrorU - u;
        if (flipMode & 2)
            v = mirrorV - v;
        *uvs = Vector2f(u / float(width) * scale, v / float(height) * scale);
    }
}

namespace
{
struct SpriteLayouts
{
    ChannelLayout layouts[4] = {};
    SpriteLayouts()
    {
        const uint32_t base =
            (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
        for (int i = 0; i < 4; ++i)
        {
            // Bit 0 of the slot number stands for the normal and bit 1 for the tangent;
            // GetSpriteVertexLayout packs its index the same way, and the two must stay in step.
            const uint32_t mask =
                base | ((i & 1) ? 1u << kShaderChannelNormal : 0u) | ((i & 2) ? 1u << kShaderChannelTangent : 0u);
            BuildSingleStreamChannels(mask, GetDefaultChannelFormats(), layouts[i].channels);
        }
    }
};
} // namespace

const ChannelLayout& GetSpriteVertexLayout(uint32_t channelMask)
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const SpriteLayouts s_Layouts;
    // A mask with a tangent but no normal gives 0 | (1 << 1) = 2.
    const int index = ((channelMask >> kShaderChannelNormal) & 1) | (((channelMask >> kShaderChannelTangent) & 1) << 1);
    return s_Layouts.layouts[index];
}
