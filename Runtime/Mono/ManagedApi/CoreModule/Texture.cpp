// The textures' calls into the engine, the mip-level block of SetPixels and the render-texture
// descriptor's defaults, depth mapping and validation.
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
// Binds textures and render textures to the engine through named internal calls and describes
// their classes to the runtime. Plain accessors pass their arguments straight on; the work done
// here is sizing a mip level in SetPixels and preparing descriptors. Every GetTemporary overload
// ends in AskPool: the long one first builds a descriptor with Make and adjusts it, while another
// takes one ready made. AskPool validates its own copy, marks it as created from script and hands
// its address to the engine. Each class record is built once and kept in a function-local static.
const InternalCall<int32_t(Texture*)> s_GetWidth("OrvixEngine.Texture::Internal_GetWidth");
const InternalCall<int32_t(Texture*)> s_GetHeight("OrvixEngine.Texture::Internal_GetHeight");
const InstanceInternalCall<void(Texture*, int32_t)> s_SetAnisoLevel("OrvixEngine.Texture::set_anisoLevel");
const InstanceInternalCall<int32_t(Texture*)> s_GetWrapMode("OrvixEngine.Texture::get_wrapMode");
const InstanceInternalCall<void(Texture*, Vector2*)> s_GetTexelSize("OrvixEngine.Texture::INTERNAL_get_texelSize");
// After the size come the format and the mipmap switch; New fixes the last two arguments as false
// and null.
const InternalCall<void(Texture2D*, int32_t, int32_t, int32_t, bool, bool, void*)>
    s_Texture2DCreate("OrvixEngine.Texture2D::Internal_Create");
const InternalCall<Texture2D*()> s_GetWhiteTexture("OrvixEngine.Texture2D::get_whiteTexture");
// The colour comes back through the trailing pointer, so the caller supplies the storage, as it
// does for the texel size above.
const InternalCall<void(Texture2D*, float, float, Color*)>
    s_GetPixelBilinear("OrvixEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear");
const InstanceInternalCall<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, ManagedArray<Color>*, int32_t)>
    s_SetPixels("OrvixEngine.Texture2D::SetPixels");
const InstanceInternalCall<void(Texture2D*, bool, bool)> s_Apply("OrvixEngine.Texture2D::Apply");
const InternalCall<RenderTexture*(RenderTextureDescriptor*)>
    s_GetTemporaryInternal("OrvixEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal");
const InternalCall<void(RenderTexture*)> s_ReleaseTemporary("OrvixEngine.RenderTexture::ReleaseTemporary");
const InternalCall<int32_t(RenderTexture*)> s_RenderTextureGetWidth("OrvixEngine.RenderTexture::Internal_GetWidth");
const InternalCall<int32_t(RenderTexture*)> s_RenderTextureGetHeight("OrvixEngine.RenderTexture::Internal_GetHeight");
const InternalCall<void(RenderTexture*)> s_SetActive("OrvixEngine.RenderTexture::set_active");

const int32_t kDefaultTextureFormat = 4;
const int32_t kDefaultColorFormat = 7;
const int32_t kDimension2D = 2;
const int32_t kNoShadowSampling = 2;
// Contains neither kSRGBFlag (0x04) nor kCreatedFromScriptFlag (0x20), so a descriptor fresh from
// Make has both clear until a setter adds them.
const int32_t kDefaultFlags = 0x82;
// The one readWrite value that clears the sRGB flag in GetTemporary; any other value sets it.
const int32_t kReadWriteLinear = 1;
// The depth in bits for each stored index.
const int32_t kDepthBits[] = {0, 16, 24};

// The checks run in a fixed order, so a descriptor with several bad fields is reported by the
// first of them: a width of 0 with 3 samples raises the width message.
void ValidateDescriptor(const RenderTextureDescriptor& desc)
{
    if (desc.m_Width <= 0)
        KestromThrowCorlib("ArgumentException", "RenderTextureDesc width must be greater than zero.");
    if (desc.m_Height <= 0)
        KestromThrowCorlib("ArgumentException", "RenderTextureDesc height must be greater than zero.");
    if (desc.m_VolumeDepth <= 0)
        KestromThrowCorlib("ArgumentException", "RenderTextureDesc volumeDepth must be greater than zero.");
    const int32_t samples = desc.m_MsaaSamples;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        KestromThrowCorlib("ArgumentException", "RenderTextureDesc msaaSamples must be 1, 2, 4, or 8.");
    // Reading through the getter turns the stored index into bits. An index outside the table
    // raises IndexOutOfRangeException from there, before the comparison below is reached.
    const int32_t depth = desc.get_depthBufferBits();
    if (depth != 0 && depth != 16 && depth != 24)
        KestromThrowCorlib("ArgumentException", "RenderTextureDesc depthBufferBits must be 0, 16, or 24.");
}

// Takes the descriptor by value, so the flag set below never shows up in the caller's descriptor.
RenderTexture* AskPool(RenderTextureDescriptor desc)
{
    ValidateDescriptor(desc);
    desc.set_createdFromScript(true);
    // The engine receives the address of a local copy, which is valid only for the length of this
    // call.
    return s_GetTemporaryInternal(&desc);
}
} // namespace

// Texture

int32_t Texture::get_width()
{
    return s_GetWidth(this);
}

int32_t Texture::get_height()
{
    return s_GetHeight(this);
}

void Texture::set_anisoLevel(int32_t value)
{
    s_SetAnisoLevel(this, value);
}

int32_t Texture::get_wrapMode()
{
    return s_GetWrapMode(this);
}

Vector2 Texture::get_texelSize()
{
    // Zeroed first so that the result is defined even if the call writes nothing.
    Vector2 size{0.0f, 0.0f};
    s_GetTexelSize(this, &size);
    return size;
}

// Texture2D

Texture2D* Texture2D::New(int32_t width, int32_t height)
{
    // The short form always asks for mipmaps; callers that want a single level need the
    // four-argument overload.
    return New(width, height, kDefaultTextureFormat, true);
}

Texture2D* Texture2D::New(int32_t width, int32_t height, int32_t format, bool mipmaps)
{
    // The managed object must exist before the create call, which takes it as its first argument
    // and attaches the requested size and format to it.
    auto* texture = static_cast<Texture2D*>(KestromAllocateObject(ManagedClass()));
    s_Texture2DCreate(texture, width, height, format, mipmaps, false, nullptr);
    return texture;
}

Texture2D* Texture2D::get_whiteTexture()
{
    return s_GetWhiteTexture();
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    s_GetPixelBilinear(this, u, v, &color);
    return color;
}

void Texture2D::SetPixels(ManagedArray<Color>* colors, int32_t miplevel)
{
    // Each level halves the size, and the clamp keeps a side from reaching zero on long, thin
    // textures. For a 256 by 64 texture at level 7, 256 >> 7 is 2 and 64 >> 7 is 0, raised to 1,
    // so the block is 2 by 1. The level must lie in 0 to 31, because C++ leaves other shift counts
    // undefined for a 32-bit integer.
    int32_t w = get_width() >> miplevel;
    if (w < 1)
        w = 1;
    int32_t h = get_height() >> miplevel;
    if (h < 1)
        h = 1;
    // The block starts at (0, 0) and covers the whole level. The length of the colour array is not
    // compared with w * h here.
    s_SetPixels(this, 0, 0, w, h, colors, miplevel);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    s_Apply(this, updateMipmaps, makeNoLongerReadable);
}

// RenderTextureDescriptor

RenderTextureDescriptor RenderTextureDescriptor::Make(int32_t width, int32_t height)
{
    return Make(width, height, kDefaultColorFormat, 0);
}

// Performs no checks: a zero or negative size is stored as given and is only rejected once the
// descriptor reaches ValidateDescriptor.
RenderTextureDescriptor RenderTextureDescriptor::Make(int32_t width, int32_t height, int32_t colorFormat,
                                                      int32_t depthBufferBits)
{
    RenderTextureDescriptor desc{};
    desc.m_Width = width;
    desc.m_Height = height;
    desc.m_MsaaSamples = 1;
    desc.m_VolumeDepth = 1;
    desc.m_ColorFormat = colorFormat;
    // Goes through the setter because the field holds a table index, not a number of bits; storing
    // 24 directly would make the getter raise.
    desc.set_depthBufferBits(depthBufferBits);
    desc.m_Dimension = kDimension2D;
    desc.m_ShadowSamplingMode = kNoShadowSampling;
    desc.m_VrUsage = 0;
    desc.m_Flags = kDefaultFlags;
    desc.m_Memoryless = 0;
    return desc;
}

void RenderTextureDescriptor::set_depthBufferBits(int32_t value)
{
    // The value is rounded up to a supported depth and capped at the largest, so it may not read
    // back as written: 1 becomes index 1 and reads as 16, while 32 becomes index 2 and reads as
    // 24.
    m_DepthBufferBits = value <= 0 ? 0 : value <= 16 ? 1 : 2;
}

int32_t RenderTextureDescriptor::get_depthBufferBits() const
{
    // The setter only stores 0, 1 or 2, but the field is public and can be written directly, so
    // the index is checked before the table is read.
    if (m_DepthBufferBits < 0 || m_DepthBufferBits >= int32_t(sizeof(kDepthBits) / sizeof(kDepthBits[0])))
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    return kDepthBits[m_DepthBufferBits];
}

// Changes only the bits in flag and keeps the rest. Starting from 0x82, setting 0x04 gives 0x86,
// and clearing it again gives 0x82.
void RenderTextureDescriptor::SetOrClearFlag(int32_t flag, bool value)
{
    if (value)
        m_Flags |= flag;
    else
        m_Flags &= ~flag;
}

// RenderTexture

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height)
{
    // Asks for no depth, one sample and a readWrite of 0. As 0 is not kReadWriteLinear, the sRGB
    // flag is set, unlike in a descriptor made by the two-argument Make and passed in directly.
    // The flags that reach the engine are 0x82 | 0x04 | 0x20 = 0xA6.
    return GetTemporary(width, height, 0, kDefaultColorFormat, 0, 1, 0, 0);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                           int32_t readWrite, int32_t antiAliasing, int32_t memorylessMode,
                                           int32_t vrUsage)
{
    RenderTextureDescriptor desc = RenderTextureDescriptor::Make(width, height, format, depthBuffer);
    // These overwrite defaults that Make has just set, so they must follow it. The sample count is
    // taken literally: an antiAliasing of 0 does not mean 1 and fails validation.
    desc.m_MsaaSamples = antiAliasing;
    desc.m_Memoryless = memorylessMode;
    desc.m_VrUsage = vrUsage;
    desc.set_sRGB(readWrite != kReadWriteLinear);
    return AskPool(desc);
}

RenderTexture* RenderTexture::GetTemporary(RenderTextureDescriptor desc)
{
    return AskPool(desc);
}

void RenderTexture::ReleaseTemporary(RenderTexture* temp)
{
    s_ReleaseTemporary(temp);
}

// Hides Texture::get_width rather than overriding it, since neither is virtual. The static type of
// the pointer therefore decides which engine call runs; get_height works the same way.
int32_t RenderTexture::get_width()
{
    return s_RenderTextureGetWidth(this);
}

int32_t RenderTexture::get_height()
{
    return s_RenderTextureGetHeight(this);
}

// Static: the render texture is the call's argument, not the object it is called on.
void RenderTexture::set_active(RenderTexture* value)
{
    s_SetActive(value);
}

// Records

KestromClass* Texture::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Texture>(CoreModuleImage(), "OrvixEngine", "Texture", ManagedClassOf<Object>())
            .Method<&Texture::get_width>("get_width")
            .Method<&Texture::get_height>("get_height")
            .Method<&Texture::set_anisoLevel>("set_anisoLevel")
            .Method<&Texture::get_wrapMode>("get_wrapMode")
            .Method<&Texture::get_texelSize>("get_texelSize")
            .Done();
    return s_Class;
}

KestromClass* Texture2D::ManagedClass()
{
    // SetPixels and Apply are overloaded, so their addresses need a cast to an exact signature.
    // The record gets the versions with all parameters; the shorter inline ones call those.
    typedef void (Texture2D::*SetPixelsAtLevel)(ManagedArray<Color>*, int32_t);
    typedef void (Texture2D::*ApplyWith)(bool, bool);
    static KestromClass* s_Class =
        ManagedClassDefinition<Texture2D>(CoreModuleImage(), "OrvixEngine", "Texture2D", ManagedClassOf<Texture>())
            .Method<&Texture2D::get_whiteTexture>("get_whiteTexture")
            .Method<&Texture2D::GetPixelBilinear>("GetPixelBilinear")
            .Method<static_cast<SetPixelsAtLevel>(&Texture2D::SetPixels)>("SetPixels")
            .Method<static_cast<ApplyWith>(&Texture2D::Apply)>("Apply")
            .Done();
    return s_Class;
}

KestromClass* RenderTextureDescriptor::ManagedClass()
{
    // A value type without a parent. Each field is tied to its managed name, several of them
    // compiler-style backing-field names, so a rename on either side has to be matched here. The
    // fields are listed in the order the struct declares them.
    static KestromClass* s_Class =
        ManagedClassDefinition<RenderTextureDescriptor>(CoreModuleImage(), "OrvixEngine", "RenderTextureDescriptor",
                                                        nullptr, kKestromClassValueType, 0x102109)
            .Field<&RenderTextureDescriptor::m_Width>("<width>k__BackingField", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_Height>("<height>k__BackingField", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_MsaaSamples>("<msaaSamples>k__BackingField", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_VolumeDepth>("<volumeDepth>k__BackingField", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_ColorFormat>("_colorFormat", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_DepthBufferBits>("_depthBufferBits", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_Dimension>("<dimension>k__BackingField", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_ShadowSamplingMode>("<shadowSamplingMode>k__BackingField",
                                                                   kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_VrUsage>("<vrUsage>k__BackingField", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_Flags>("_flags", kKestromFieldPrivate)
            .Field<&RenderTextureDescriptor::m_Memoryless>("<memoryless>k__BackingField", kKestromFieldPrivate)
            .Method<&RenderTextureDescriptor::get_depthBufferBits>("get_depthBufferBits")
            .Method<&RenderTextureDescriptor::set_depthBufferBits>("set_depthBufferBits")
            .Done();
    return s_Class;
}

KestromClass* RenderTexture::ManagedClass()
{
    // Selects the descriptor overload, the only GetTemporary entered in the record; the other two
    // remain C++ conveniences that lead to the same AskPool.
    typedef RenderTexture* (*FromDescriptor)(RenderTextureDescriptor);
    static KestromClass* s_Class =
        ManagedClassDefinition<RenderTexture>(CoreModuleImage(), "OrvixEngine", "RenderTexture",
                                              ManagedClassOf<Texture>())
            .Method<static_cast<FromDescriptor>(&RenderTexture::GetTemporary)>("GetTemporary")
            .Method<&RenderTexture::ReleaseTemporary>("ReleaseTemporary")
            .Method<&RenderTexture::get_width>("get_width")
            .Method<&RenderTexture::get_height>("get_height")
            .Method<&RenderTexture::set_active>("set_active")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_TextureRegistrar(
    []
    {
        // Texture comes before Texture2D and RenderTexture, which name it as their parent.
        Texture::ManagedClass();
        Texture2D::ManagedClass();
        RenderTextureDescriptor::ManagedClass();
        RenderTexture::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
