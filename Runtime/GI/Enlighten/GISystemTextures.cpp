// Building the GI system textures.
#include "Runtime/GI/Enlighten/GISystemTextures.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

// Maps a GI texture kind to its name, format and sampling settings, and builds a zeroed texture
// from that row. BuildSystemTexture takes the row first, creates and initialises the object, then
// names, fills and uploads it. An unknown kind still yields a texture, while a failed creation or
// initialisation yields null.
GISystemTextureKind GetGISystemTextureKind(int32_t type)
{
    switch (type)
    {
    case 0: return {" Charting", kTexFormatRGBA32, 0, 1, true, true};
    case 1: return {" Albedo", kTexFormatRGBA32, 0, 1, true, true};
    case 2: return {" Emissive fp16", kTexFormatRGBAHalf, 0, 0, true, true};
    case 3:
        // RGB9e5 stores HDR values directly, so its row has lightmap format 0; the RGBA32 fallback
        // has to encode them as RGBM and says so with 2.
        if (GetTextureDeviceCaps().IsTextureFormatSupported(kTexFormatRGB9E5))
            return {" Irradiance RGB9e5", kTexFormatRGB9E5, 0, 0, false, true};
        return {" Irradiance RGBM", kTexFormatRGBA32, 2, 0, false, true};
    case 4: return {" Directionality RGBM", kTexFormatRGBA32, 2, 0, false, true};
    case 5: return {" Baked", kTexFormatRGBA32, 2, 1, false, true};
    case 6: return {" Baked Dir", kTexFormatRGBA32, 0, 1, false, true};
    case 7: return {" Input Workspace", kTexFormatRGBA32, 0, 1, true, true};
    case 9: return {" Baked Albedo", kTexFormatARGB32, 0, 1, true, true};
    case 10: return {" Baked Emissive fp16", kTexFormatRGBAHalf, 0, 0, true, true};
    case 11: return {" Baked Charting", kTexFormatRGBA32, 0, 1, true, true};
    case 12: return {" Baked Texel Validity", kTexFormatRGBA32, 0, 1, true, true};
    // Kind 8 and values outside the table land here, with known false so that the caller can log
    // them.
    default: return {"", kTexFormatRGBA32, 0, 1, false, false};
    }
}

Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type)
{
    GISystemTextureKind kind = GetGISystemTextureKind(type);
    if (!kind.known)
        ErrorString("Explicitly handle all the GI texture types in BuildSystemTexture.");
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
        Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(61);
    if (!texture->InitTexture(width, height, kind.textureFormat, 0, 1, 1, 0))
    {
        // The object already exists at this point, so it has to be destroyed before null is
        // returned.
        DestroyObjectImmediate(texture, false);
        return nullptr;
    }
    core::string name = FormatString("Orvix GI (%dx%d)", width, height);
    // The suffix brings its own leading space: 64 by 32 of kind 1 becomes "Orvix GI (64x32)
    // Albedo".
    name += kind.nameSuffix;
    texture->SetName(name.c_str());
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetStoredColorSpaceNoApply(kind.colorSpace);
    int imageWidth = 0, imageHeight = 0;
    size_t bytes = 0;
    // The pixels are cleared before the upload below, so the device copy starts from zeros too.
    if (uint8_t* pixels = texture->GetWritableImageView(0, 0, imageWidth, imageHeight, bytes))
        memset(pixels, 0, bytes);
    texture->UpdateImageData();
    if (kind.pointFilter)
        texture->SetFilterMode(kTexFilterNearest);
    return texture;
}
