// Texture uploads and deletion of the Metal device. The sizes and sub-rectangle
// mips the device core passes are not needed: the upload walks the format's own
// image sizes, and only mip 0 can be replaced in part.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalTextureUpload.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "StandIns/Metal/MTLDevice.h"

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t, int width,
                                     int height, int format, int mipCount, uint32_t, int usageMode)
{
    if (width == 0 || height == 0)
        return;
    m_Textures.insert(texture);
    // The usage mode carries the colour space: 1 is sRGB.
    UploadMetalTexture(m_Device, texture, dimension == 0 ? kMetalTexture2D : dimension, format, data, 0, width,
                       height, 1, mipCount, usageMode);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t, int mip, int x, int y,
                                            int width, int height, int format)
{
    if (mip != 0)
        return;
    UploadMetalTextureSubData2D(texture, x, y, width, height, format, 0, data);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, size_t, int faceDataSize, int edgeSize,
                                       int format, int mipCount, uint32_t)
{
    m_Textures.insert(texture);
    UploadMetalTexture(m_Device, texture, kMetalTextureCube, format, data, size_t(faceDataSize), edgeSize, edgeSize,
                       1, mipCount, 0);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, size_t, int width, int height, int depth,
                                     int format, int mipCount, uint32_t)
{
    m_Textures.insert(texture);
    UploadMetalTexture(m_Device, texture, kMetalTexture3D, format, data, 0, width, height, depth, mipCount, 0);
}

void GfxDeviceMetal::UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t size, int width, int height,
                                          int elements, int format, int mipCount, uint32_t)
{
    m_Textures.insert(texture);
    const size_t elementBytes = elements > 0 ? size / size_t(elements) : 0;
    UploadMetalTexture(m_Device, texture, kMetalTexture2DArray, format, data, elementBytes, width, height, elements,
                       mipCount, 0);
}

void GfxDeviceMetal::UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t size, int edgeSize,
                                            int elements, int format, int mipCount, uint32_t)
{
    m_Textures.insert(texture);
    const size_t faceBytes = elements > 0 ? size / size_t(6 * elements) : 0;
    UploadMetalTexture(m_Device, texture, kMetalTextureCubeArray, format, data, faceBytes, edgeSize, edgeSize,
                       elements, mipCount, 0);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    // Bound textures are plain pointers: none may outlive its record.
    if (TextureMetal* record = FindMetalTexture(texture))
        for (MTLTexture*& bound : m_FragmentTextures)
            if (bound == record->texture.get() || bound == record->secondary.get())
                bound = nullptr;
    UnregisterMetalTexture(texture);
    m_Textures.erase(texture);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    TextureMetal* record = FindMetalTexture(texture);
    return record ? record->texture.get() : nullptr;
}

MTLTexture& GfxDeviceMetal::GetDefaultTexture()
{
    if (!m_DefaultTexture)
    {
        MTLTextureDescriptor d;
        d.width = d.height = 4;
        d.pixelFormat = MTLPixelFormatRGBA8Unorm;
        m_DefaultTexture = m_Device.newTextureWithDescriptor(d); // starts zeroed: transparent black
    }
    return *m_DefaultTexture;
}

void GfxDeviceMetal::SetTextures(ShaderType stage, int count, const GfxTextureBinding* bindings)
{
    if (stage != kShaderFragment || !bindings)
        return;
    for (int i = 0; i < count; ++i)
    {
        const int unit = bindings[i].unit & 0xFFFF;
        if (unit >= kMTLMaxBufferBindings)
            continue;
        TextureMetal* record = FindMetalTexture(bindings[i].texture);
        MTLTexture* texture = record ? (record->secondary ? record->secondary.get() : record->texture.get()) : nullptr;
        m_FragmentTextures[unit] = texture ? texture : &GetDefaultTexture();
        const int samplerSlot = int(uint32_t(bindings[i].unit) >> 16);
        if (samplerSlot < kMTLMaxSamplerBindings)
            m_FragmentSamplerKeys[samplerSlot] = record ? record->samplerKey : MetalSamplerKey();
    }
}

void GfxDeviceMetal::SetMetalTextureSampler(TextureID texture, const MetalSamplerKey& key)
{
    if (TextureMetal* record = FindMetalTexture(texture))
        record->samplerKey = key;
}

void GfxDeviceMetal::ApplyTextures(MTLRenderCommandEncoder& encoder)
{
    for (int unit = 0; unit < kMTLMaxBufferBindings; ++unit)
        if (m_FragmentTextures[unit])
            encoder.setFragmentTexture(std::shared_ptr<MTLTexture>(std::shared_ptr<MTLTexture>(), m_FragmentTextures[unit]),
                                       size_t(unit));
    const bool freshEncoder = &encoder != m_SamplerEncoder;
    m_SamplerEncoder = &encoder;
    for (int slot = 0; slot < kMTLMaxSamplerBindings; ++slot)
        if (freshEncoder || !(m_SentSamplerKeys[slot] == m_FragmentSamplerKeys[slot]))
        {
            encoder.setFragmentSamplerState(m_Samplers.Get(m_Device, m_FragmentSamplerKeys[slot]), size_t(slot));
            m_SentSamplerKeys[slot] = m_FragmentSamplerKeys[slot];
        }
}
