// Shared pieces of the texture fuzzers and their seed writer.
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Sets up and tears down the engine state that a texture needs, and makes and fills textures
// inside it. The scope's constructor stores the registry and the null device in the two pointers
// below, and its destructor deletes them and sets them to null, so one scope may exist at a time.
// It has to be there before NewTexture, which creates an object of a registered class.
// MakeFuzzTexture then gives such an object its size, format and patterned pixels.
ObjectRegistryTestScope* s_Registry = nullptr;
GfxDeviceNull* s_Device = nullptr;
} // namespace

// The order is part of the input format: the decoder target takes its first byte modulo the count
// as an index here, so byte 30 of 26 entries picks entry 4, kTexFormatETCRGB. An entry inserted in
// the middle changes what stored inputs decode.
const int kDecodedTextureFormats[] = {
    kTexFormatPVRTC2RGB,        kTexFormatPVRTC2RGBA,
    kTexFormatPVRTC4RGB,        kTexFormatPVRTC4RGBA,
    kTexFormatETCRGB,           kTexFormatEACR,
    kTexFormatEACRSigned,       kTexFormatEACRG,
    kTexFormatEACRGSigned,      kTexFormatETC2RGB,
    kTexFormatETC2RGBA1,        kTexFormatETC2RGBA8,
    kTexFormatASTCRGB4x4,       kTexFormatASTCRGB5x5,
    kTexFormatASTCRGB6x6,       kTexFormatASTCRGB8x8,
    kTexFormatASTCRGB10x10,     kTexFormatASTCRGB12x12,
    kTexFormatASTCRGBA4x4,      kTexFormatASTCRGBA5x5,
    kTexFormatASTCRGBA6x6,      kTexFormatASTCRGBA8x8,
    kTexFormatASTCRGBA10x10,    kTexFormatASTCRGBA12x12,
    kTexFormatETCRGBLinearOnly, kTexFormatETC2RGBA8LinearOnly,
};
const size_t kDecodedTextureFormatCount = sizeof(kDecodedTextureFormats) / sizeof(kDecodedTextureFormats[0]);

bool IsFuzzTextureQuickToUpload(const Texture& texture)
{
    const uint64_t kMaxPixels = 4u << 20;
    // Stored sizes may be negative, and a negative one cast to 64 bits would become huge, so it
    // counts as 0 pixels. The limit is 4194304, which one 2048 x 2048 image just meets; mips are
    // not counted.
    const uint64_t pixels = uint64_t(std::max(texture.GetDataWidth(), 0)) *
                            uint64_t(std::max(texture.GetDataHeight(), 0)) *
                            uint64_t(std::max(texture.GetImageCount(), 1));
    return pixels <= kMaxPixels;
}

void FillFuzzPattern(uint8_t* bytes, size_t size, unsigned seed)
{
    // A linear congruential generator, so one seed gives the same bytes on each run. The top byte
    // is taken because the low bits of such a state repeat after short periods. Seed 0 starts from
    // state 1 and yields 60 first.
    unsigned state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = uint8_t(state >> 24);
    }
}

bool MakeFuzzTexture(Texture* texture, unsigned kind, int format, bool mips)
{
    const int size = 8;
    // Kinds 0 and 1 share the Texture2D path, a cubemap being six images. Unlike in NewTexture,
    // kind is not reduced modulo 4 here, and it must match the class of the object because the
    // casts are unchecked.
    if (kind < 2)
    {
        Texture2D* flat = static_cast<Texture2D*>(texture);
        if (!flat->InitTexture(size, size, format, 0, kind == 1 ? 6 : 1, mips ? -1 : 1, 0))
            return false;
        for (int image = 0; image < (kind == 1 ? 6 : 1); ++image)
        {
            int width = 0, height = 0;
            size_t bytes = 0;
            if (uint8_t* view = flat->GetWritableImageView(image, 0, width, height, bytes))
                FillFuzzPattern(view, bytes, unsigned(format * 7 + image));
        }
        return true;
    }
    TextureElementArray* elements = static_cast<TextureElementArray*>(texture);
    const bool made = kind == 2 ? static_cast<Texture3D*>(texture)->InitTexture(size, size, 2, format, mips)
                                : static_cast<Texture2DArray*>(texture)->InitTexture(size, size, 3, format, mips);
    if (made && elements->GetData() != nullptr)
        FillFuzzPattern(elements->GetData(), size_t(elements->GetDataSize()), unsigned(format));
    return made;
}

TextureFuzzScope::TextureFuzzScope()
{
    s_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterCubemapClass();
    RegisterTexture3DClass();
    RegisterTexture2DArrayClass();
    RegisterRenderTextureClass();
    // Runs after the last registration, so that the classes above are all in the registry when
    // indices are given out.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    Texture::InitializeClass();
    s_Device = new GfxDeviceNull();
    SetBackendGfxDevice(s_Device);
    SetGfxDevice(s_Device);
}

TextureFuzzScope::~TextureFuzzScope()
{
    delete s_Registry;
    s_Registry = nullptr;
    // Both global device pointers are cleared before the device is deleted, so neither is left
    // pointing at freed memory.
    SetGfxDevice(nullptr);
    SetBackendGfxDevice(nullptr);
    Texture::CleanupClass();
    delete s_Device;
    s_Device = nullptr;
}

Texture* TextureFuzzScope::NewTexture(unsigned kind)
{
    const ObjectTypeInfo* types[kTextureFuzzKinds] = {Texture2D::GetClassTypeRecord(), Cubemap::GetClassTypeRecord(),
                                                      Texture3D::GetClassTypeRecord(),
                                                      Texture2DArray::GetClassTypeRecord()};
    return static_cast<Texture*>(ProduceFuzzObject(types[kind % kTextureFuzzKinds]));
}

void TextureFuzzScope::Destroy(Texture* texture)
{
    DestroyObjectImmediate(texture, true);
}
