// Per-texel fills over a texture's private CPU image.
#include "Runtime/Graphics/Texture/TextureTexelFill.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

// Walks the first image of a texture and hands each texel to a callback that may write it. The two
// public functions share this walk and differ only in the step. Storage and step are checked
// first, then the data is made private so that writes do not reach others sharing it, and the size
// is checked before the first callback.
static bool ForEachTexel(Texture2D& texture, TexelFunction function, void* context, bool evenStep)
{
    SharedTextureData* data = texture.GetTextureData();
    if (data == nullptr || !data->HasStorage())
    {
        ErrorString("ForEachTexel: the texture holds no image data.");
        return false;
    }
    const int texelBytes = GetBytesPerPixel(data->m_Format);
    // Clearing the low bit turns 3 into 2 and 1 into 0. A step of 0 is refused below, as each call
    // would get the same texel.
    const int step = evenStep ? (texelBytes & ~1) : texelBytes;
    if (step <= 0)
    {
        ErrorString("ForEachTexel: the texture's format has no whole-byte texels.");
        return false;
    }
    texture.UnshareTextureData();
    // Unsharing may put another data object in place, so the pointer taken earlier must not be
    // used for the writes.
    data = texture.GetTextureData();
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    // Never past the first image, whatever the stored sizes say.
    if (int64_t(width) * height * step > data->m_ImageSize)
    {
        ErrorString("ForEachTexel: the image is smaller than the texture's size.");
        return false;
    }
    uint8_t* texel = data->GetImage(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += step)
            function(texture, texel, x, y, width, height, context);
    return true;
}

bool ForEachTexel32(Texture2D& texture, TexelFunction function, void* context)
{
    return ForEachTexel(texture, function, context, false);
}

bool ForEachTexel16(Texture2D& texture, TexelFunction function, void* context)
{
    return ForEachTexel(texture, function, context, true);
}
