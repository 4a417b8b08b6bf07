// Texture uploads of the GLES device over the wrapper's storage and image calls.
#include "Runtime/GfxDevice/opengles/TextureUploadsGLES.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/GraphicsFormatConversion.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
bool Samplable(int format)
{
    // The range test comes first so that the table is never indexed outside its bounds; format 0
    // counts as not samplable.
    return format > 0 && format < kGLGraphicsFormatCount &&
           (GetGraphicsCapsGLES().formatUsage[format] & kGraphicsFormatUsageSample) != 0;
}

size_t LevelSize(int width, int height, int depth, int format)
{
    return size_t(ComputeGraphicsFormatVolumeSize(width, height, depth, GraphicsFormat(format)));
}

// A mip's size halves and rounds down but never falls below 1: a size of 5 gives 5, 2, 1, 1 for
// mips 0 to 3.
int Shifted(int size, int mip) { return std::max(1, size >> mip); }
} // namespace

// Follows the fallback links one at a time and stops at the first format whose caps entry has the
// sample bit. Callers compare the result with their source format: a different one means the data
// must be converted before upload.
int SupportedSampleFormatGLES(int graphicsFormat)
{
    if (Samplable(graphicsFormat))
        return graphicsFormat;
    // The chain ends at format 0 or where it points back at itself; the bound
    // keeps a table with a loop from hanging the upload.
    int format = graphicsFormat;
    for (int step = 0; step < kGLGraphicsFormatCount; ++step)
    {
        const int next = int(GetGraphicsFormatDesc(GraphicsFormat(format)).fallbackFormat);
        if (next == 0 || next == format)
            break;
        if (Samplable(next))
            return next;
        format = next;
    }
    // With nothing samplable in the chain the callers see an unchanged format, so they convert
    // nothing and upload the data as it is.
    return graphicsFormat;
}

// The record is created and its GL texture named separately, so a record that is already in the
// map with name 0 gets a fresh name here. The target argument is used only at that moment; a
// record that has a name keeps the target it was made with.
TextureGLES* TextureRecordForID(GLWrapperGLES& gl, GLenum target, TextureID texture)
{
    TextureIdMap& map = GetBackendTextureMap();
    TextureGLES* record = static_cast<TextureGLES*>(map.Get(texture));
    if (record == nullptr)
    {
        record = new TextureGLES();
        map.Set(texture, record);
    }
    if (record->name == 0)
    {
        record->target = target;
        record->name = gl.GenTexture();
    }
    return record;
}

// Walks the data layer by layer and, inside a layer, from the largest mip down. Null data still
// passes every level on, with null pixels, and its size still counts in the total. When the
// formats differ, conversion must have room for the largest level.
size_t UploadTextureLevels(GLWrapperGLES& gl, GLuint name, GLenum target, int layerCount, int sourceFormat,
                           const uint8_t* data, size_t dataSize, size_t layerSize, int destinationFormat, int width,
                           int height, int mipCount, int depth, uint8_t* conversion)
{
    size_t total = 0;
    for (int layer = 0; layer < layerCount; ++layer)
    {
        // Each layer starts at its own multiple of layerSize, not where the previous one ended, so
        // uploading fewer mips than the data holds does not shift later layers: with a layerSize
        // of 100, layer 2 starts at 200 either way.
        const size_t layerStart = size_t(layer) * layerSize;
        size_t offset = layerStart;
        for (int mip = 0; mip < mipCount; ++mip)
        {
            const int w = Shifted(width, mip), h = Shifted(height, mip), d = Shifted(depth, mip);
            const size_t sourceSize = LevelSize(w, h, d, sourceFormat);
            const size_t destinationSize = LevelSize(w, h, d, destinationFormat);
            const uint8_t* source = data != nullptr ? data + offset : nullptr;
            // Comparing offset first keeps the unsigned subtraction from wrapping. The return
            // leaves both loops, so later layers are dropped too.
            if (data != nullptr && (offset > dataSize || sourceSize > dataSize - offset))
            {
                ErrorString("Texture upload: the data is smaller than its size and mip count need; the remaining "
                            "levels are not uploaded");
                return total;
            }
            const void* pixels = source;
            if (source != nullptr && destinationFormat != sourceFormat)
            {
                if (!ConvertImageGraphicsFormatDefaultRowBytes(GraphicsFormat(sourceFormat), source, sourceSize,
                                                               GraphicsFormat(destinationFormat), conversion, w, h, d))
                    ErrorString("Texture upload: the data could not be converted into a format the device samples");
                // One buffer serves all levels and is overwritten by the next conversion, so each
                // level is uploaded before the next is converted.
                pixels = conversion;
            }
            gl.UploadTexture(name, target, layer, destinationFormat, mip, w, h, d, int(destinationSize), pixels);
            // The offset moves in source bytes and the total in destination bytes: a 4 x 4 level
            // converted from 3-byte to 4-byte texels adds 48 to one and 64 to the other.
            offset += sourceSize;
            total += destinationSize;
        }
    }
    return total;
}

void UploadTextureImage(GLWrapperGLES& gl, DeviceStateGLES& state, TextureGLES& record, int sourceFormat,
                        const uint8_t* data, size_t dataSize, size_t layerSize, int width, int height, int depth,
                        int mipCount)
{
    const int dimension = gl.GetTranslation().GetTextureDimension(record.target);
    // The swizzle call below takes a target and no name, so the texture has to be bound first.
    state.BindTexture(record.name, record.target, 0, -1);
    const int format = SupportedSampleFormatGLES(sourceFormat);
    // The swizzle is set only when the data keeps its own format.
    if (format == sourceFormat && GetGraphicsCapsGLES().hasTextureSwizzle)
    {
        const uint32_t* swizzle = GetGraphicsFormatDesc(GraphicsFormat(format)).swizzle;
        gl.TextureSwizzle(record.target, int(swizzle[0]), int(swizzle[1]), int(swizzle[2]), int(swizzle[3]));
    }
    record.graphicsFormat = format;
    record.width = width;
    record.height = height;
    record.depth = depth;
    if (format != sourceFormat && IsCompressedGraphicsFormat(GraphicsFormat(sourceFormat)))
        WarnFormatDecompressed(GraphicsFormat(sourceFormat));

    const bool arrays = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    // Array textures always get their storage here, other textures only where the format allows
    // it. The count that comes back replaces the requested one, so the record and the upload loop
    // agree with the levels that exist.
    if (arrays || gl.GetTranslation().GetFormat(format).allowsStorage)
        mipCount = gl.TextureStorage(record.name, record.target, format, mipCount, width, height, depth);
    record.mipCount = mipCount;

    // A volume is one layer with its full depth, which shrinks with the mips. A cubemap is six
    // layers of depth 1, and an array of depth 5 is five layers of depth 1, so its layer count
    // does not shrink.
    int layers = 1;
    int layerDepth = depth;
    if (dimension == kTexDimCUBE)
    {
        record.depth = 6;
        layers = 6;
        layerDepth = 1;
    }
    else if (arrays)
    {
        layers = depth;
        layerDepth = 1;
    }
    std::vector<uint8_t> conversion;
    // Sized for mip 0 of one layer, the largest level, so every smaller one fits.
    if (format != sourceFormat)
        conversion.resize(LevelSize(width, height, layerDepth, format));
    UploadTextureLevels(gl, record.name, record.target, layers, sourceFormat, data, dataSize, layerSize, format, width,
                        height, mipCount, layerDepth, conversion.empty() ? nullptr : conversion.data());
}

void UploadTextureSubImage2D(GLWrapperGLES& gl, DeviceStateGLES& state, GLuint name, int sourceFormat,
                             const uint8_t* data, size_t dataSize, int mip, int x, int y, int width, int height)
{
    state.BindTexture(name, GL_TEXTURE_2D, 0, -1);
    const size_t sourceSize = LevelSize(width, height, 1, sourceFormat);
    // Null data is refused here, unlike in the full upload, where it passes through as levels
    // without pixels.
    if (data == nullptr || sourceSize > dataSize)
    {
        ErrorString("Texture upload: the data is smaller than the rectangle needs; nothing is uploaded");
        return;
    }
    const int format = SupportedSampleFormatGLES(sourceFormat);
    if (format == sourceFormat)
    {
        gl.UploadTextureSubImage(name, GL_TEXTURE_2D, format, mip, x, y, width, height, int(sourceSize), data);
        return;
    }
    // The converted rectangle has its own size, so that size goes to the upload instead of the
    // source's.
    std::vector<uint8_t> converted(LevelSize(width, height, 1, format));
    ConvertImageGraphicsFormatDefaultRowBytes(GraphicsFormat(sourceFormat), data, sourceSize, GraphicsFormat(format),
                                              converted.data(), width, height, 1);
    gl.UploadTextureSubImage(name, GL_TEXTURE_2D, format, mip, x, y, width, height, int(converted.size()),
                             converted.data());
}
