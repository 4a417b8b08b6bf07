// Texture uploads and deletion of the GLES device: the record under the
// texture ID gets its GL texture, storage and every level of the data.
#include <cstdint>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadsGLES.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
// Bytes of all layers of an array upload, given one layer's; an impossible
// total bounds the reads at one layer rather than wrapping around.
size_t ArrayUploadBytesGLES(size_t layerSize, int layers)
{
    if (layers <= 0 || layerSize > SIZE_MAX / size_t(layers))
        return layerSize;
    return layerSize * size_t(layers);
}
} // namespace

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t size, int width,
                                    int height, int format, int mipCount, uint32_t, int)
{
    const GLenum target = GetGLTextureTarget(dimension);
    if (texture == 0 || target == 0)
        return;
    TextureGLES* record = TextureRecordForID(m_GL, target, texture);
    EnsureTextureBarrierGLES(kBarrierTextureUpdate, record);
    UploadTextureImage(m_GL, m_DeviceState, *record, format, data, size, size, width, height, 1, mipCount);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t size, int mip, int x, int y,
                                           int width, int height, int format)
{
    if (texture == 0)
        return;
    TextureGLES* record = TextureRecordForID(m_GL, GL_TEXTURE_2D, texture);
    EnsureTextureBarrierGLES(kBarrierTextureUpdate, record);
    UploadTextureSubImage2D(m_GL, m_DeviceState, record->name, format, data, size, mip, x, y, width, height);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, size_t size, int faceDataSize,
                                      int edgeSize, int format, int mipCount, uint32_t)
{
    if (texture == 0)
        return;
    TextureGLES* record = TextureRecordForID(m_GL, GL_TEXTURE_CUBE_MAP, texture);
    EnsureTextureBarrierGLES(kBarrierTextureUpdate, record);
    UploadTextureImage(m_GL, m_DeviceState, *record, format, data, size, size_t(faceDataSize), edgeSize, edgeSize, 6,
                       mipCount);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, size_t size, int width, int height,
                                    int depth, int format, int mipCount, uint32_t)
{
    if (texture == 0)
        return;
    TextureGLES* record = TextureRecordForID(m_GL, GL_TEXTURE_3D, texture);
    EnsureTextureBarrierGLES(kBarrierTextureUpdate, record);
    UploadTextureImage(m_GL, m_DeviceState, *record, format, data, size, size, width, height, depth, mipCount);
}

void GfxDeviceGLES::UploadTexture2DArray(TextureID texture, const uint8_t* data, size_t size, int width, int height,
                                         int elements, int format, int mipCount, uint32_t)
{
    if (texture == 0 || elements <= 0)
        return;
    TextureGLES* record = TextureRecordForID(m_GL, GL_TEXTURE_2D_ARRAY, texture);
    EnsureTextureBarrierGLES(kBarrierTextureUpdate, record);
    // The size is one element's: the data holds the elements one after another.
    UploadTextureImage(m_GL, m_DeviceState, *record, format, data, ArrayUploadBytesGLES(size, elements), size, width, height,
                       elements, mipCount);
}

void GfxDeviceGLES::UploadTextureCubeArray(TextureID texture, const uint8_t* data, size_t size, int edgeSize,
                                           int elements, int format, int mipCount, uint32_t)
{
    const GLenum target = GetGLTextureTarget(kTexDimCubeArray);
    if (texture == 0 || elements <= 0 || target == 0)
        return;
    TextureGLES* record = TextureRecordForID(m_GL, target, texture);
    EnsureTextureBarrierGLES(kBarrierTextureUpdate, record);
    const int layers = elements * 6;
    // The size is one face's: the data holds the faces of every cubemap one after another.
    UploadTextureImage(m_GL, m_DeviceState, *record, format, data, ArrayUploadBytesGLES(size, layers), size, edgeSize,
                       edgeSize, layers, mipCount);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureIdMap& map = GetBackendTextureMap();
    TextureGLES* record = static_cast<TextureGLES*>(map.Get(texture));
    if (record == nullptr)
        return;
    m_DeviceState.ForgetTextureName(record->name);
    map.Remove(texture);
    m_GL.DeleteTexture(record->name);
    m_GL.DeleteTexture(record->srgbView);
    delete record;
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, const GfxTextureParams& params)
{
    const GLenum target = params.dimension >= 2 && params.dimension <= 6 ? GetGLTextureTarget(params.dimension) : 0;
    if (texture == 0 || target == 0)
        return;
    TextureGLES* record = TextureRecordForID(m_GL, target, texture);
    m_DeviceState.BindTexture(record->name, record->target, 0, -1);
    // The shadow sampling mode reads as the compare mode (0 compare, 1 raw
    // depth) and the colour space as the sRGB decode index.
    const GLSamplerDesc sampler = {params.filter,     params.wrapU,   params.wrapV,
                                   params.wrapW,      params.anisotropy, params.mipBias,
                                   params.hasMips,    params.shadowSamplingMode};
    m_GL.TextureSampler(record->target, sampler, params.colorSpace);
}
