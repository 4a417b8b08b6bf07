// Texture uploads, deletion and binding of the Metal device. Uploads name graphics
// formats; the sizes the device core passes are not needed (the upload walks the
// format's own image sizes), and only mip 0 can be replaced in part.
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalTextureUpload.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// Uploads take graphics formats: the texture format of the data, and sRGB (1) or linear (0).
int UploadTextureFormat(int graphicsFormat)
{
    return GetTextureFormatOfGraphicsFormat(GraphicsFormat(graphicsFormat));
}
int UploadColorSpace(int graphicsFormat)
{
    return IsSRGBGraphicsFormat(GraphicsFormat(graphicsFormat)) ? 1 : 0;
}
} // namespace

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t, int width,
                                     int height, int format, int mipCount, uint32_t, int)
{
    // Metal textures need at least one texel each way, so an empty one is skipped before its id is
    // recorded.
    if (width == 0 || height == 0)
        return;
    // The id is recorded whatever comes of the upload; DeleteTexture takes it out again.
    m_Textures.insert(texture);
    // A dimension of 0 means a plain 2D texture, any other value is passed on. The 0 after the
    // data stands where cubes and arrays give the byte size of one face or element.
    UploadMetalTexture(m_Device, texture, dimension == 0 ? kMetalTexture2D : dimension, UploadTextureFormat(format),
                       data, 0, width, height, 1, mipCount, UploadColorSpace(format));
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t, int mip, int x, int y,
                                            int width, int height, int format)
{
    // Other mips are dropped silently and keep their old contents; the caller gets no sign of it.
    if (mip != 0)
        return;
    UploadMetalTextureSubData2D(texture, x, y, width, height, UploadTextureFormat(format), UploadColorSpace(format),
                                data);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, size_t, int faceDataSize, int edgeSize,
                                       int format, int mipCount, uint32_t)
{
    m_Textures.insert(texture);
    // The edge serves as both width and height, and the face size is passed on because the data
    // holds several images.
    UploadMetalTexture(m_Device, texture, kMetalTextureCube, UploadTextureFormat(format), data, size_t(faceDataSize),
                       edgeSize, edgeSize, 1, mipCount, UploadColorSpace(format));
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, size_t, int width, int height, int depth,
                                     int format, int mipCount, uint32_t)
{
    // Volumes are always linear.
    m_Textures.insert(texture);
    // The final 0 takes the place of UploadColorSpace, so even an sRGB graphics format is uploaded
    // as linear. Depth goes where the array uploads put their element count.
    UploadMetalTexture(m_Device, texture, kMetalTexture3D, UploadTextureFormat(format), data, 0, width, height, depth,
                       mipCount, 0);
}

void GfxDeviceMetal::UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t size, int width, int height,
                                          int elements, int format, int mipCount, uint32_t)
{
    // The size is that of one element, as the texture classes and the upload manager pass it.
    m_Textures.insert(texture);
    UploadMetalTexture(m_Device, texture, kMetalTexture2DArray, UploadTextureFormat(format), data, size, width, height,
                       elements, mipCount, UploadColorSpace(format));
}

void GfxDeviceMetal::UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t size, int edgeSize,
                                            int elements, int format, int mipCount, uint32_t)
{
    // The size is that of one face of one cubemap.
    m_Textures.insert(texture);
    // The element count is passed on as given, not multiplied by the six faces.
    UploadMetalTexture(m_Device, texture, kMetalTextureCubeArray, UploadTextureFormat(format), data, size, edgeSize,
                       edgeSize, elements, mipCount, UploadColorSpace(format));
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    // Bindings are dropped before the record, so the binding table never remembers a texture whose
    // record is already gone.
    m_TextureBinding.Forget(texture);
    UnregisterMetalTexture(texture);
    m_Textures.erase(texture);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int)
{
    if (texture == TextureID() || nativeTexture == 0)
        return;
    MTLTexture* native = reinterpret_cast<MTLTexture*>(nativeTexture);
    // The id may already be bound with an earlier texture, so its old bindings go before the new
    // one is registered.
    m_TextureBinding.Forget(texture);
    // The reference has an empty owner, so the device does not keep the native texture alive;
    // whoever registered it must do so until it is unregistered. The id is recorded only if
    // registration succeeds.
    if (RegisterMetalTexture(texture, MTLRef<MTLTexture>(MTLRef<MTLTexture>(), native)))
        m_Textures.insert(texture);
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    // The ordinary deletion suffices: the record never owned the native texture, so dropping it
    // does not release that texture.
    DeleteTexture(texture);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    // The result is a borrowed pointer, valid only while the texture lives, and null for an
    // unknown id.
    TextureMetal* record = FindMetalTexture(texture);
    return record ? record->texture.get() : nullptr;
}

void GfxDeviceMetal::SetTextures(ShaderType stage, int count, const GfxTextureBinding* bindings)
{
    // Compute textures do not come this way; BindComputeTexture handles them.
    if ((stage != kShaderFragment && stage != kShaderVertex) || !bindings)
        return;
    const int metalStage = stage == kShaderVertex ? kMetalStageVertex : kMetalStageFragment;
    // An encoder that has not had its first draw yet gets every binding then.
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    // m_SamplerEncoder is the encoder ApplyTextures last filled. Only that one needs changes sent
    // at once; otherwise they are remembered until ApplyTextures sends the whole set.
    const bool sendNow = encoder && encoder == m_SamplerEncoder;
    for (int i = 0; i < count; ++i)
    {
        // One int packs two slots, the texture unit in the low 16 bits and the sampler slot in the
        // high 16: 0x00030005 is unit 5 with sampler 3.
        const int unit = bindings[i].unit & 0xFFFF;
        // The unsigned cast keeps the shift from copying the sign bit, so a high half of 0xFFFF
        // gives 65535 and not -1.
        const int samplerSlot = int(uint32_t(bindings[i].unit) >> 16);
        if (sendNow)
        {
            MetalRenderEncoderTextureTarget target(*encoder);
            m_TextureBinding.Bind(metalStage, unit, samplerSlot, bindings[i].texture, target);
        }
        else
            m_TextureBinding.Remember(metalStage, unit, samplerSlot, bindings[i].texture);
    }
}

void GfxDeviceMetal::SetMetalTextureSampler(TextureID texture, const MetalSamplerKey& key)
{
    // The key lives in the texture's record, so settings given before the texture is uploaded or
    // registered are lost.
    if (TextureMetal* record = FindMetalTexture(texture))
        record->samplerKey = key;
}

// A texture's sampler settings become its record's sampler key (the mip bias is not used).
void GfxDeviceMetal::SetTextureParams(TextureID texture, const GfxTextureParams& params)
{
    SetMetalTextureSampler(texture, MetalSamplerKey::Make(params.filter, params.wrapU, params.wrapV, params.wrapW,
                                                          params.anisotropy, params.hasMips));
}

void GfxDeviceMetal::ApplyTextures(MTLRenderCommandEncoder& encoder)
{
    // The full set goes out once per encoder. Later calls return here, because SetTextures has
    // sent any change since then directly.
    if (&encoder == m_SamplerEncoder)
        return;
    m_SamplerEncoder = &encoder;
    MetalRenderEncoderTextureTarget target(encoder);
    m_TextureBinding.BindAll(target);
}

bool GfxDeviceMetal::BindComputeTexture(int textureSlot, int samplerSlot, TextureID texture)
{
    MTLComputeCommandEncoder* encoder = m_Context.GetComputeEncoder();
    // Nothing is remembered for later without a compute encoder, so the caller must bind again
    // once one is open.
    if (!encoder)
        return false;
    MetalComputeEncoderTextureTarget target(*encoder);
    return m_TextureBinding.Bind(kMetalStageCompute, textureSlot, samplerSlot, texture, target);
}
