// Built-in textures: each made once with its exact pixels, then bound to the
// default texture environments and the device's built-in texture properties.
#include "Runtime/Graphics/Texture/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureImageRoutines.h"
#include "Runtime/Graphics/Texture/TextureTexelFill.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// The two flag sets differ in a single bit: 125 - 61 = 64. Make2D callers choose one of them;
// cubes, volumes and arrays use the smaller.
const uint32_t kHideAll = 125;
const uint32_t kHideKeep = 61;
const int kDeviceBuiltinTextureRecords = 21;

// Shadow-filter noise: the published xorshift128 generator.
struct XorShift128
{
    // The start values are fixed, so the noise is the same on every run. They must not all be
    // zero, or Next would return 0 for ever.
    uint32_t x = 0, y = 1, z = 0x6C078966, w = 0x714ACB3F;
    // Moves the four words along by one and mixes the oldest into the newest. On the first call x
    // is 0, so t is 0 and the result is w ^ (w >> 19) = 0x714ACB3F ^ 0xE29 = 0x714AC516.
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

// Everything that initialisation changes on this side is kept here, so assigning a fresh
// BuiltinState resets the flag, the noise, the list and the defaults together.
struct BuiltinState
{
    bool done = false;
    XorShift128 random;
    // Only the name's address is stored, not its text, so names must outlive the list; string
    // literals do.
    std::vector<std::pair<const char*, Texture*>> textures;
    // Indexed by texture dimension; an entry of 0 means no default texture for that dimension.
    TextureID defaultIDs[7] = {};
    ShaderTextureProperty defaultTexEnvs[7];
};

BuiltinState s_Builtins;

// Position and texture coordinate 0: the blit's quad, drawn from the dynamic vertex buffer.
StaticVertexFormat s_BlitVertexFormat((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));

// Clamps first, because converting an out-of-range float to a byte is undefined, then rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Writes one alpha texel of one or two bytes: 0.5 becomes 128 or 32768. The value is not clamped
// here, so callers must pass 0 to 1. The copy avoids a 16-bit store through a byte pointer.
void StoreAlpha(uint8_t* pixel, int format, float value)
{
    if (format == kTexFormatAlpha16)
    {
        const uint16_t v = uint16_t(value * 65535.0f + 0.5f);
        std::memcpy(pixel, &v, 2);
    }
    else
        pixel[0] = uint8_t(value * 255.0f + 0.5f);
}

// Prefers 16-bit alpha where the device has it. The caller must pass the same result to both
// Make2D and StoreAlpha, or the bytes written would not fit the texel size.
int LookupFormat()
{
    return GetTextureDeviceCaps().hasAlpha16 ? kTexFormatAlpha16 : kTexFormatAlpha8;
}

template <class T> T* Produce()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Puts the texture in the list that Find searches and CleanupBuiltinTextures destroys; one that
// skips this step could neither be found by name nor cleaned up.
template <class T> T* Remember(const char* name, T* texture)
{
    texture->SetName(name);
    s_Builtins.textures.emplace_back(name, texture);
    return texture;
}

// Changing the settings alone does not reach the sampler, so they are applied afterwards. Lookup
// tables need clamping, since wrapping would blend their last column with their first.
void ClampWrap(Texture& texture)
{
    GLTextureSettings& s = texture.GetSettingsForWrite();
    s.m_WrapU = s.m_WrapV = s.m_WrapW = kTexWrapClamp;
    texture.ApplySamplerSettings();
}

// A capturing lambda cannot become a plain function pointer, so the lambda travels as the void
// pointer and this function, made for its type, casts it back.
template <class Fill> void CallFill(Texture2D&, uint8_t* texel, int x, int y, int width, int height, void* fill)
{
    (*static_cast<Fill*>(fill))(texel, x, y, width, height);
}

// fill(pixel, x, y, width, height) for every pixel of mip 0, rows from y = 0 up.
template <class Fill>
Texture2D* Make2D(const char* name, int width, int height, int format, uint32_t hide, int colorSpace, bool mips,
                  Fill fill)
{
    // The order matters: the storage must exist before it is filled, and the fill must finish
    // before the upload. The fill itself is a local of this call, so its address is good only
    // until the return.
    Texture2D* texture = Produce<Texture2D>();
    texture->SetHideFlags(hide);
    texture->InitTexture(width, height, format, mips ? kTextureCreateMipChain : 0u, 1, -1, 0);
    texture->SetStoredColorSpaceNoApply(colorSpace);
    Remember(name, texture);
    texture->SetAnisoLevel(0);
    ForEachTexel32(*texture, &CallFill<Fill>, &fill);
    // Only mip 0 has been filled by now, so a texture with a chain has its smaller levels built
    // from it before the upload.
    if (mips)
        texture->RebuildMipsAndUpload();
    else
        texture->UpdateImageData();
    return texture;
}

Texture2D* MakeColor(const char* name, int colorSpace, bool mips, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                     int size = 4)
{
    const uint8_t color[4] = {r, g, b, a};
    return Make2D(name, size, size, kTexFormatRGBA32, kHideAll, colorSpace, mips,
                  [&](uint8_t* p, int, int, int, int) { std::memcpy(p, color, 4); });
}

// Cubes and texture arrays are made as code makes objects: their ID and defaults come before they wake.
const int32_t kBuiltinAwakeMode = 4;

// Makes a cube of one texel per face with the same byte in every channel, alpha included: 0 gives
// transparent black, 128 mid grey.
Cubemap* MakeCube(const char* name, uint8_t value)
{
    Cubemap* cube = NewObjectOfClass<Cubemap>(kBuiltinAwakeMode);
    cube->SetHideFlags(kHideKeep);
    cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, 1, 0);
    cube->SetStoredColorSpaceNoApply(1);
    Remember(name, cube);
    SharedTextureData* data = cube->GetTextureData();
    // m_ImageSize covers a single face, hence the factor of six.
    std::memset(data->m_Data.data(), value, size_t(data->m_ImageSize) * 6);
    cube->UpdateImageData();
    ClampWrap(*cube);
    return cube;
}

// The optional defaults of one pixel per element, filled through image views.
template <class T> T* MakeDefaultElements(const char* name, T* texture, bool created)
{
    // The caller has already run InitTexture and passes its result. A failed texture is destroyed
    // before Remember has seen it, so the list holds no dead pointer, and the null returned
    // becomes an ID of 0.
    if (!created)
    {
        DestroyObjectImmediate(texture, false);
        return nullptr;
    }
    texture->SetHideFlags(kHideKeep);
    texture->SetStoredColorSpaceNoApply(1);
    Remember(name, texture);
    for (int element = 0; element < texture->GetImageCount(); ++element)
    {
        // The elements lie one after another, so element n starts n times the element size into
        // the data; a row is one RGBA32 texel, 4 bytes.
        ImageView view(1, 1, 4, kTexFormatRGBA32, texture->GetData() + texture->GetElementSize() * uint64_t(element));
        // All four bytes are 0x80, so the channel order of the colour word makes no difference.
        // Both flags are needed to fill colour and alpha.
        view.Fill(0x80808080u, kImageClearColor | kImageClearAlpha);
    }
    texture->UploadTexture();
    return texture;
}

// Byte j of the 4x4 tile: the published ordered-dither pattern.
const uint8_t kDitherPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

// Fills 16 layers of 16 bytes from both ends. Layer i lights the cells whose pattern value is
// below i, and layer 15 - i lights the rest of them. For i = 1, layer 1 has one lit cell and layer
// 14 has 15; for i = 7, layer 7 has seven and layer 8 nine.
void FillDitherLayers(uint8_t* bytes)
{
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            bytes[i * 16 + j] = kDitherPattern[j] < i ? 255 : 0;
            bytes[(15 - i) * 16 + j] = kDitherPattern[j] >= i ? 255 : 0;
        }
}

// Gives null before initialisation, after cleanup, and for a texture the device's capabilities
// ruled out, so callers must allow for it.
Texture* Find(const char* name)
{
    for (const auto& entry : s_Builtins.textures)
        if (std::strcmp(entry.first, name) == 0)
            return entry.second;
    return nullptr;
}

TextureID IDOf(const char* name)
{
    Texture* texture = Find(name);
    return texture ? texture->GetTextureID() : 0;
}

// Must run after the textures are made, since it looks them up by name and a missing one is
// recorded as 0.
void BindDeviceProperties()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    // The position in this table is the device's record number, so entries cannot be reordered.
    // Names repeat because several records share one texture.
    static const char* const kTextures[kDeviceBuiltinTextureRecords] = {
        "OrvixWhite",         "OrvixBlack",         "OrvixRed",          "OrvixGrey",           "OrvixGrey",
        "OrvixGrayscaleRamp", "OrvixGrayscaleRamp", "OrvixNormalMap",    "OrvixBlackCube",      "OrvixBlack",
        "OrvixBlack",         "OrvixBlack",         "OrvixWhite",        "OrvixBlack",          "OrvixBlack",
        "OrvixBlack",         "OrvixDitherMask3D",  "OrvixDitherMask2D", "OrvixRandomRotation", "OrvixNHxRoughness",
        "OrvixBlackCube"};
    GfxDeviceState& state = device->GetBuiltinState();
    // The device holds records for the first 21 of the 23 built-in names only.
    for (int k = 0; k < kDeviceBuiltinTextureRecords && k < kBuiltinTextureCount; ++k)
    {
        Texture* texture = Find(kTextures[k]);
        state.textures[k].texture = texture ? texture->GetTextureID() : 0;
        // Without 3D textures, for example, the OrvixDitherMask3D record gets ID 0 and dimension
        // 0.
        state.textures[k].word1 = texture ? texture->GetTextureDimension() : 0;
        state.textures[k].word3 = 0;
    }
}
} // namespace

void InitializeBuiltinTextures()
{
    if (s_Builtins.done)
        return;
    // Set before any texture is made, so a call arriving during the work returns at once and does
    // not make a second set.
    s_Builtins.done = true;
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();

    MakeColor("OrvixNormalMap", 0, false, 127, 127, 255, 255);
    MakeColor("OrvixWhite", 1, false, 255, 255, 255, 255);
    MakeColor("OrvixBlack", 1, false, 0, 0, 0, 0);
    Make2D("OrvixRandomRotation", 16, 16, kTexFormatRGBA32, kHideAll, 0, false,
           [](uint8_t* p, int, int, int, int)
           {
               // One number is drawn per texel, 256 in all, so the pattern depends on the order in
               // which texels are visited. The low 23 bits are scaled to a fraction of a full
               // turn.
               const uint32_t w = s_Builtins.random.Next();
               const float step = 1.192093e-7f; // one step above 2^-23, as the table was made
               const float angle = float(w & 0x7FFFFF) * step * 6.2831855f;
               const float s = std::sin(angle), c = std::cos(angle);
               // Stores the rotation matrix (c, -s, s, c) in the four channels, moved from the
               // range -1 to 1 into 0 to 1. An angle of 0 gives 255, 128, 128, 255.
               p[0] = p[3] = ToByte(c * 0.5f + 0.5f);
               p[1] = ToByte(0.5f - s * 0.5f);
               p[2] = ToByte(s * 0.5f + 0.5f);
           });
    MakeColor("OrvixRed", 1, true, 255, 0, 0, 0);
    MakeColor("OrvixGrey", 1, false, 127, 127, 127, 127);
    // The width of 256 makes the column number the byte value itself: column 128 holds 128 in all
    // four channels.
    ClampWrap(*Make2D("OrvixGrayscaleRamp", 256, 2, kTexFormatRGBA32, kHideAll, 0, false,
                      [](uint8_t* p, int x, int, int, int) { std::memset(p, x, 4); }));
    ClampWrap(*Make2D("OrvixHalo", 64, 64, kTexFormatAlpha8, kHideAll, 0, false,
                      [](uint8_t* p, int x, int y, int w, int h)
                      {
                          // Offset from the centre in half-widths, measured at the texel's middle,
                          // so both sides match: columns 31 and 32 give -1/64 and 1/64. The
                          // squared distance is capped at 1, which leaves the corners at 0.
                          const float dx = (float(x) - float(w / 2) + 0.5f) / float(w / 2);
                          const float dy = (float(y) - float(h / 2) + 0.5f) / float(h / 2);
                          p[0] = uint8_t((1.0f - std::min(1.0f, dx * dx + dy * dy)) * 255.0f + 0.5f);
                      }));
    const int lookupFormat = LookupFormat();
    ClampWrap(*Make2D("OrvixAttenuation", 1024, 1, lookupFormat, kHideAll, 0, false,
                      [lookupFormat](uint8_t* p, int x, int, int w, int) {
                          // The last texel is forced to 0, because 1023 / 1024 would still leave a
                          // trace of light and clamping would spread it over everything beyond the
                          // range. Column 512 holds 1 / 13.5, about 0.074.
                          StoreAlpha(p, lookupFormat, x < w - 1 ? BuiltinLightAttenuation(float(x) / float(w)) : 0.0f);
                      }));
    Cubemap* blackCube = MakeCube("OrvixBlackCube", 0);
    Texture2D* default2D = MakeColor("OrvixDefault2D", 1, false, 128, 128, 128, 128, 16);
    Texture3D* default3D = nullptr;
    // The volume, array and cube-array defaults depend on the device; where one is unsupported or
    // fails to initialise, its pointer stays null.
    if (caps.has3DTextures)
    {
        Texture3D* volume = Produce<Texture3D>();
        default3D =
            MakeDefaultElements("OrvixDefault3D", volume, volume->InitTexture(1, 1, 1, kTexFormatRGBA32, false));
    }
    Texture2DArray* default2DArray = nullptr;
    if (caps.has2DArrayTextures)
    {
        Texture2DArray* array = NewObjectOfClass<Texture2DArray>(kBuiltinAwakeMode);
        default2DArray =
            MakeDefaultElements("OrvixDefault2DArray", array, array->InitTexture(1, 1, 1, kTexFormatRGBA32, false));
    }
    CubemapArray* defaultCubeArray = nullptr;
    if (caps.hasCubeArrayTextures)
    {
        CubemapArray* cubes = NewObjectOfClass<CubemapArray>(kBuiltinAwakeMode);
        defaultCubeArray =
            MakeDefaultElements("OrvixDefaultCubeArray", cubes, cubes->InitTexture(1, 1, 1, kTexFormatRGBA32, false));
    }
    Cubemap* defaultCube = MakeCube("OrvixDefaultCube", 128);

    TextureID* ids = s_Builtins.defaultIDs;
    ids[2] = default2D->GetTextureID();
    // The three optional defaults fall back to 0, while the 2D and cube defaults are made on every
    // device.
    ids[3] = default3D ? default3D->GetTextureID() : 0;
    ids[4] = defaultCube->GetTextureID();
    ids[5] = default2DArray ? default2DArray->GetTextureID() : 0;
    ids[6] = defaultCubeArray ? defaultCubeArray->GetTextureID() : 0;
    for (int i = 0; i < 7; ++i)
        s_Builtins.defaultTexEnvs[i].SetTexture(ids[i], i, 0, "default TexEnvs");

    // Sixteen layers of 4x4 bytes, computed once and used for both the 2D and the 3D mask, so the
    // two hold the same pattern.
    std::vector<uint8_t> dither(256);
    FillDitherLayers(dither.data());
    // The layers are stacked downwards in 64 rows, four to a layer. Texel (1, 5) reads byte 21,
    // which is cell 5 of layer 1.
    Make2D("OrvixDitherMask2D", 4, 64, kTexFormatAlpha8, kHideKeep, 0, false,
           [&](uint8_t* p, int x, int y, int, int) { p[0] = dither[size_t(y) * 4 + size_t(x)]; });
    if (caps.has3DTextures)
    {
        Texture3D* mask = Produce<Texture3D>();
        if (mask->InitTexture(4, 4, 16, kTexFormatAlpha8, false))
        {
            mask->SetHideFlags(kHideKeep);
            Remember("OrvixDitherMask3D", mask);
            // The volume is 4 x 4 x 16 at one byte a texel, which is exactly the 256 bytes copied.
            std::memcpy(mask->GetData(), dither.data(), dither.size());
            mask->UploadTexture();
        }
        else
            DestroyObjectImmediate(mask, false);
    }
    // A column's base and a row's roughness and exponent are worked out once, not once a texel.
    const int kNHWidth = 256, kNHHeight = 64;
    float nhBase[kNHWidth], nhRoughness[kNHHeight], nhExponent[kNHHeight];
    for (int x = 0; x < kNHWidth; ++x)
        nhBase[x] = std::pow(float(x) / float(kNHWidth - 1), 0.25f);
    for (int y = 0; y < kNHHeight; ++y)
    {
        // Dividing by 63.5 keeps r below 1: the last row gives about 0.992.
        const float r = float(y) / (float(kNHHeight) - 0.5f);
        // The logarithm's argument stays between 0.03 and 0.998, so the result is never zero and
        // the division is defined. It is negative, but squaring it below removes the sign. The
        // exponent falls from about 3 million in row 0 to about 1.1 in row 63.
        const float l = 10.0f / std::log2((1.0f - r) * 0.968f + 0.03f);
        nhRoughness[y] = r;
        nhExponent[y] = l * l * 0.25f;
    }
    ClampWrap(*Make2D("OrvixNHxRoughness", kNHWidth, kNHHeight, lookupFormat, kHideAll, 0, false,
                      [&](uint8_t* p, int x, int y, int w, int)
                      {
                          const float base = nhBase[x];
                          const float r = nhRoughness[y];
                          const float n = nhExponent[y];
                          // A power lobe times its scale (n + 2) / 2π, divided by a constant to
                          // bring it into range. Smooth rows still exceed 1 near the last column,
                          // so the clamp is needed before StoreAlpha.
                          float v = std::clamp(std::pow(base, n) * ((n + 2.0f) / 6.2831855f) / 445.72195f, 0.0f, 1.0f);
                          // Gamma encoding gives the many small values more of the available
                          // steps; whoever samples the table has to undo it.
                          v = LinearToGammaSpace(v);
                          // Fades the last column in the smoothest rows, 0 to 3: row 0 becomes 0,
                          // row 1 keeps about 0.31 of its value and row 3 about 0.94.
                          if (x >= w - 1 && r <= 0.05f)
                              v *= r / 0.05f;
                          StoreAlpha(p, lookupFormat, v);
                      }));
    ids[1] = ids[2];
    (void)blackCube;
    BindDeviceProperties();
}

// Destroys each listed texture, then replaces the state, which drops the dead pointers and clears
// the done flag, so initialisation can run again.
void CleanupBuiltinTextures()
{
    for (auto& entry : s_Builtins.textures)
        DestroyObjectImmediate(entry.second, false);
    s_Builtins = BuiltinState();
}

// Null until initialisation has run. The cast relies on the name having been made by a 2D helper,
// and the same holds for the getters below with their own types.
Texture2D* GetBuiltinWhiteTexture()
{
    return static_cast<Texture2D*>(Find("OrvixWhite"));
}
Texture2D* GetBuiltinBlackTexture()
{
    return static_cast<Texture2D*>(Find("OrvixBlack"));
}
Texture2D* GetBuiltinAttenuationTexture()
{
    return static_cast<Texture2D*>(Find("OrvixAttenuation"));
}
Texture2D* GetBuiltinHaloTexture()
{
    return static_cast<Texture2D*>(Find("OrvixHalo"));
}
Cubemap* GetBuiltinBlackCubeTexture()
{
    return static_cast<Cubemap*>(Find("OrvixBlackCube"));
}
TextureID GetBuiltinBlackTextureID()
{
    return IDOf("OrvixBlack");
}
TextureID GetBuiltinBlackCubeTextureID()
{
    return IDOf("OrvixBlackCube");
}
TextureID GetBuiltinDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < 7 ? s_Builtins.defaultIDs[dimension] : 0;
}
// Clamps where the ID getter returns 0, because a reference must refer to something: -1 gives
// entry 0 and 9 gives entry 6.
const ShaderTextureProperty& GetBuiltinDefaultTexEnv(int dimension)
{
    return s_Builtins.defaultTexEnvs[std::clamp(dimension, 0, 6)];
}
Texture* FindBuiltinTexture(const char* name)
{
    return Find(name);
}

const StaticVertexFormat& GetBlitVertexFormat()
{
    return s_BlitVertexFormat;
}

float BuiltinLightAttenuation(float d)
{
    const float kFadeStart = 0.64000005f;
    if (d > 1.0f)
        return 0.0f;
    // Past the fade start the curve is multiplied by a factor falling from 1 to 0. At d = 0.82 the
    // curve is 1 / 21.5, about 0.047, and the factor is 0.5, giving about 0.023.
    const float a = 1.0f / (1.0f + 25.0f * d);
    return d < kFadeStart ? a : a * ((d - kFadeStart) / -0.35999995f + 1.0f);
}
