// OrvixEngine.Texture, Texture2D and RenderTexture: sizes and sampler settings, textures made and
// written by scripts (only while their pixels are readable), and the temporary render-texture pool.
#include <cstring>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Stored colour spaces: 0 linear, 1 sRGB (decoded when sampled in linear rendering).
const int32_t kStoredLinear = 0;
const int32_t kStoredSRGB = 1;
// Woken as an object made at run time, not loaded.
const int32_t kScriptCreatedAwakeMode = 0;

// Turns an engine object into what a script receives: its wrapper, made on first use, or a null
// reference when there is no object.
ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// Gate for the calls that touch pixels: GetPixelBilinear, SetPixels and Apply. It raises if there
// is no engine object, then if the pixels are not readable. Raising leaves the function, so a
// caller that gets a reference back may use it at once.
Texture2D& ReadableTexture(ScriptingObjectPtr self)
{
    Texture2D& texture = GetNativeOrRaise<Texture2D>(self);
    if (!texture.IsReadable())
        RaiseOrvixException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

int32_t Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    // Asks the texture for its data size, whereas the RenderTexture versions below read the size
    // from the descriptor.
    return GetNativeOrRaise<Texture>(texture).GetDataWidth();
}

int32_t Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return GetNativeOrRaise<Texture>(texture).GetDataHeight();
}

// Re-applies the sampler only when the level changes.
void Texture_Set_Custom_PropAnisoLevel(ScriptingObjectPtr self, int32_t value)
{
    GetNativeOrRaise<Texture>(self).SetAnisoLevel(value);
}

// Only the U axis is reported; a texture whose V or W mode differs still answers with its U mode.
int32_t Texture_Get_Custom_PropWrapMode(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self).GetSettings().m_WrapU;
}

// The result goes back through the pointer, not as a return value: x is written from the width and
// y from the height, so a 4x4 texture gives 0.25 for both.
void Texture_CUSTOM_INTERNAL_get_texelSize(ScriptingObjectPtr self, Vector2f* out)
{
    GetNativeOrRaise<Texture>(self).GetTexelSize(out->x, out->y);
}

// Builds the engine texture for a managed object that already exists. The order is produce,
// defaults, pixel storage, colour space, binding, waking; the managed object is tied to the
// texture only after the storage step has succeeded.
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr managed, int32_t width, int32_t height, int32_t format,
                                      bool mipmaps, bool linear, void* nativeTexture)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(
        Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        RaiseOrvixException("Failed to create texture because of invalid parameters.");
    // Defaults go in before InitTexture, so that they cannot overwrite what it sets up.
    texture->SetDefaultValues();
    const uint32_t flags = mipmaps ? uint32_t(kTextureCreateMipChain) : 0u;
    if (!texture->InitTexture(width, height, format, flags, 1, -1, reinterpret_cast<intptr_t>(nativeTexture)))
    {
        // The texture must be destroyed before raising, because raising does not come back and no
        // managed object refers to it yet. A width of -1 or a format of 9999 ends here.
        DestroyObjectImmediate(texture, true);
        RaiseOrvixException("Failed to create texture because of invalid parameters.");
    }
    // Set before waking, so the texture wakes with its final colour space; a script that does not
    // ask for linear gets 1, sRGB.
    texture->SetStoredColorSpace(linear ? kStoredLinear : kStoredSRGB);
    // Binding comes after the last step that can fail, so a refused creation never leaves the
    // managed object pointing at a destroyed texture.
    BindScriptingWrapperToObject(managed, texture);
    texture->AwakeAfterLoad(kScriptCreatedAwakeMode);
}

ScriptingObjectPtr Texture2D_Get_Custom_PropWhiteTexture()
{
    return WrapperOrNull(GetBuiltinWhiteTexture());
}

// The readability check runs before the assignment, so when it raises, the caller's colour is left
// unwritten.
void Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBA* out)
{
    *out = ReadableTexture(self).GetPixelBilinear(0, u, v);
}

// The block is checked against the texture and the array's length by the texture itself.
void Texture2D_CUSTOM_SetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t width, int32_t height,
                                ScriptingArrayPtr colors, int32_t mipLevel)
{
    // Readability is checked before the array, so an unreadable texture given a null array reports
    // the readability error, not the null argument.
    Texture2D& texture = ReadableTexture(self);
    if (colors == nullptr)
        RaiseArgumentNullException("colors");
    const int32_t count = static_cast<int32_t>(GetScriptingArrayLength(colors));
    // The pointer leads straight into the managed array's storage, stepping by sizeof(ColorRGBA).
    // The managed Color must therefore keep the same layout of four floats, or the channels would
    // be read from the wrong places.
    const auto* pixels = static_cast<const ColorRGBA*>(GetScriptingArrayElementPtr(colors, 0, sizeof(ColorRGBA)));
    texture.SetPixels(x, y, width, height, count, pixels, mipLevel, 0);
}

// With makeNoLongerReadable the script gives up pixel access. Once the texture is unreadable,
// another Apply raises in ReadableTexture before any work is done.
void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ReadableTexture(self).Apply(updateMipmaps, makeNoLongerReadable);
}

// The descriptor is passed by address and read in place. If the pool returns no texture, the
// script receives null and no error is raised.
ScriptingObjectPtr RenderTexture_CUSTOM_INTERNAL_CALL_GetTemporary_Internal(const RenderTextureDesc* desc)
{
    return WrapperOrNull(GetTemporaryRenderTexturePool().GetTemporaryFromDescriptor(*desc));
}

// A reference with no engine object behind it is ignored, so releasing null does nothing, unlike
// the size getters, which raise.
void RenderTexture_CUSTOM_ReleaseTemporary(ScriptingObjectPtr temp)
{
    if (RenderTexture* texture = GetNativeOrNull<RenderTexture>(temp))
        GetTemporaryRenderTexturePool().Release(texture);
}

// Reads the width the texture was described with, not the data size that the Texture call returns.
int32_t RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return GetNativeOrRaise<RenderTexture>(texture).GetDesc().width;
}

int32_t RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return GetNativeOrRaise<RenderTexture>(texture).GetDesc().height;
}

// Null makes the back buffer the target.
void RenderTexture_Set_Custom_PropActive(ScriptingObjectPtr texture)
{
    RenderTexture::ActivateAsTarget(GetNativeOrNull<RenderTexture>(texture));
}
} // namespace

// The text is the only link between a managed method and its function here, so renaming or
// changing the parameters of either side means changing the other. A function left out of this
// list cannot be called from scripts.
std::vector<InternalCallEntry> GetTextureInternalCalls()
{
    return {
        InternalCallOf("OrvixEngine.Texture::Internal_GetWidth", &Texture_CUSTOM_Internal_GetWidth),
        InternalCallOf("OrvixEngine.Texture::Internal_GetHeight", &Texture_CUSTOM_Internal_GetHeight),
        InternalCallOf("OrvixEngine.Texture::set_anisoLevel", &Texture_Set_Custom_PropAnisoLevel),
        InternalCallOf("OrvixEngine.Texture::get_wrapMode", &Texture_Get_Custom_PropWrapMode),
        InternalCallOf("OrvixEngine.Texture::INTERNAL_get_texelSize", &Texture_CUSTOM_INTERNAL_get_texelSize),
        InternalCallOf("OrvixEngine.Texture2D::Internal_Create", &Texture2D_CUSTOM_Internal_Create),
        InternalCallOf("OrvixEngine.Texture2D::get_whiteTexture", &Texture2D_Get_Custom_PropWhiteTexture),
        InternalCallOf("OrvixEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear",
                     &Texture2D_CUSTOM_INTERNAL_CALL_GetPixelBilinear),
        InternalCallOf("OrvixEngine.Texture2D::SetPixels", &Texture2D_CUSTOM_SetPixels),
        InternalCallOf("OrvixEngine.Texture2D::Apply", &Texture2D_CUSTOM_Apply),
        InternalCallOf("OrvixEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal",
                     &RenderTexture_CUSTOM_INTERNAL_CALL_GetTemporary_Internal),
        InternalCallOf("OrvixEngine.RenderTexture::ReleaseTemporary", &RenderTexture_CUSTOM_ReleaseTemporary),
        InternalCallOf("OrvixEngine.RenderTexture::Internal_GetWidth", &RenderTexture_CUSTOM_Internal_GetWidth),
        InternalCallOf("OrvixEngine.RenderTexture::Internal_GetHeight", &RenderTexture_CUSTOM_Internal_GetHeight),
        InternalCallOf("OrvixEngine.RenderTexture::set_active", &RenderTexture_Set_Custom_PropActive),
    };
}
