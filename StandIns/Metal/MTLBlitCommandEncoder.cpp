// The blit encoder: buffer and texture copies and mip generation, checked when
// encoded and carried out when the GPU timeline reaches them.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Utilities/FloatToHalf.h"
#include "StandIns/Metal/MTLCommandBuffer.h"
#include "StandIns/Metal/MTLDevice.h"
#include "StandIns/Metal/MTLRules.h"

MTLBlitCommandEncoder::MTLBlitCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer)
    : MTLCommandEncoder(std::move(commandBuffer), "blit")
{
}

// Reports and refuses a range that leaves the buffer. The size is compared with what remains after
// the offset, because offset + size could wrap around for huge values. With a length of 100 and an
// offset of 90, a size of 10 passes and 20 is refused. An empty range at the very end passes, and
// a null buffer is reported with length 0.
static bool CheckBufferRange(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t size, const char* what)
{
    if (!buffer || offset > buffer->length() || size > buffer->length() - offset)
    {
        MTLReportViolation("%s: %zu bytes at %zu outside a buffer of %zu", what, size, offset,
                           buffer ? buffer->length() : 0);
        return false;
    }
    return true;
}

void MTLBlitCommandEncoder::copyFromBuffer(const MTLRef<MTLBuffer>& source, size_t sourceOffset,
                                           const MTLRef<MTLBuffer>& destination, size_t destinationOffset, size_t size)
{
    // All checks run while encoding, and a failed one returns before any work is added, so the
    // work below can rely on valid ranges.
    if (!Open("copyFromBuffer:toBuffer") || !CheckBufferRange(source, sourceOffset, size, "copy source") ||
        !CheckBufferRange(destination, destinationOffset, size, "copy destination"))
        return;
    // The work captures the references by value, which keeps both buffers alive until it has run.
    // The bytes are read at that time, so changes made to the source after encoding are copied
    // too.
    m_CommandBuffer->AddWork([=] {
        // memmove, because source and destination may be the same buffer with overlapping ranges.
        std::memmove(static_cast<uint8_t*>(destination->contents()) + destinationOffset,
                     static_cast<uint8_t*>(source->contents()) + sourceOffset, size);
    });
}

// One helper for both directions: toTexture true copies from the buffer into the texture, false
// from the texture into the buffer. The buffer pointer already includes the caller's offset.
static void CopyBufferTexture(uint8_t* buffer, size_t bytesPerRow, size_t bytesPerImage, const MTLTexture& texture,
                              size_t slice, size_t level, MTLOrigin origin, MTLSize size, bool toTexture)
{
    texture.CopyRows(MTLRegion{origin, size}, level, slice, buffer, bytesPerRow, bytesPerImage, toTexture);
}

// Checks that the row and image strides are large enough and that the whole image lies inside the
// buffer. Sizes are counted in blocks, rounded up: a 10x10 region in 4x4 blocks of 8 bytes has 3
// blocks a row, so 24 bytes, and 3 rows.
static bool BufferCoversImage(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t bytesPerRow,
                              size_t bytesPerImage, const MTLTexture& texture, MTLSize size, const char* what)
{
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(texture.pixelFormat());
    const size_t rowBytes = (size.width + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
    const size_t rows = (size.height + info.blockHeight - 1) / info.blockHeight;
    // The image stride matters only when there is a second image to step to, so a depth of 1
    // accepts any value, including 0.
    if (bytesPerRow < rowBytes || (size.depth > 1 && bytesPerImage < bytesPerRow * rows))
    {
        MTLReportViolation("%s: rows of %zu bytes need at least %zu", what, bytesPerRow, rowBytes);
        return false;
    }
    // The last row needs only its own bytes and not a full stride, so a buffer that ends right
    // after the image is accepted. With 3 rows of 24 bytes, a stride of 32 and a depth of 1 this
    // gives 2 * 32 + 24 = 88, not 96.
    const size_t span = (size.depth - 1) * bytesPerImage + (rows - 1) * bytesPerRow + rowBytes;
    return CheckBufferRange(buffer, offset, span, what);
}

void MTLBlitCommandEncoder::copyFromBuffer(const MTLRef<MTLBuffer>& source, size_t sourceOffset,
                                           size_t sourceBytesPerRow, size_t sourceBytesPerImage, MTLSize sourceSize,
                                           const MTLRef<MTLTexture>& destination, size_t destinationSlice,
                                           size_t destinationLevel, MTLOrigin destinationOrigin)
{
    // The order matters: the null test and the region check come before BufferCoversImage, which
    // dereferences the texture.
    if (!Open("copyFromBuffer:toTexture") || !destination ||
        !destination->CheckRegion(MTLRegion{destinationOrigin, sourceSize}, destinationLevel, destinationSlice,
                                  "copy into texture") ||
        !BufferCoversImage(source, sourceOffset, sourceBytesPerRow, sourceBytesPerImage, *destination, sourceSize,
                           "copy from buffer"))
        return;
    m_CommandBuffer->AddWork([=] {
        CopyBufferTexture(static_cast<uint8_t*>(source->contents()) + sourceOffset, sourceBytesPerRow,
                          sourceBytesPerImage, *destination, destinationSlice, destinationLevel, destinationOrigin,
                          sourceSize, true);
    });
}

void MTLBlitCommandEncoder::copyFromTexture(const MTLRef<MTLTexture>& source, size_t sourceSlice, size_t sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize,
                                            const MTLRef<MTLBuffer>& destination, size_t destinationOffset,
                                            size_t destinationBytesPerRow, size_t destinationBytesPerImage)
{
    if (!Open("copyFromTexture:toBuffer") || !source ||
        !source->CheckRegion(MTLRegion{sourceOrigin, sourceSize}, sourceLevel, sourceSlice, "copy from texture") ||
        !BufferCoversImage(destination, destinationOffset, destinationBytesPerRow, destinationBytesPerImage, *source,
                           sourceSize, "copy into buffer"))
        return;
    if (source->sampleCount() > 1)
    {
        MTLReportViolation("copy from a multisampled texture");
        return;
    }
    m_CommandBuffer->AddWork([=] {
        CopyBufferTexture(static_cast<uint8_t*>(destination->contents()) + destinationOffset, destinationBytesPerRow,
                          destinationBytesPerImage, *source, sourceSlice, sourceLevel, sourceOrigin, sourceSize,
                          false);
    });
}

void MTLBlitCommandEncoder::copyFromTexture(const MTLRef<MTLTexture>& source, size_t sourceSlice, size_t sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize,
                                            const MTLRef<MTLTexture>& destination, size_t destinationSlice,
                                            size_t destinationLevel, MTLOrigin destinationOrigin)
{
    // The one size applies to both regions, so the copy never scales; each side is checked against
    // its own level and slice.
    if (!Open("copyFromTexture:toTexture") || !source || !destination ||
        !source->CheckRegion(MTLRegion{sourceOrigin, sourceSize}, sourceLevel, sourceSlice, "copy source") ||
        !destination->CheckRegion(MTLRegion{destinationOrigin, sourceSize}, destinationLevel, destinationSlice,
                                  "copy destination"))
        return;
    const MTLPixelFormatInfo a = MTLGetPixelFormatInfo(source->pixelFormat());
    const MTLPixelFormatInfo b = MTLGetPixelFormatInfo(destination->pixelFormat());
    // The formats may differ as long as their blocks have the same size in bytes and texels,
    // because the bytes are moved without conversion. RGBA8Unorm to BGRA8Unorm is allowed, for
    // example, and leaves each byte where it was.
    if (a.bytesPerBlock != b.bytesPerBlock || a.blockWidth != b.blockWidth || a.blockHeight != b.blockHeight ||
        source->sampleCount() != destination->sampleCount())
    {
        MTLReportViolation("texture copy between formats %u and %u or sample counts %zu and %zu",
                           unsigned(source->pixelFormat()), unsigned(destination->pixelFormat()),
                           source->sampleCount(), destination->sampleCount());
        return;
    }
    m_CommandBuffer->AddWork([=] {
        const size_t rowBytes = (sourceSize.width + a.blockWidth - 1) / a.blockWidth * a.bytesPerBlock;
        const size_t rows = (sourceSize.height + a.blockHeight - 1) / a.blockHeight;
        // Holds the whole region tightly packed, with no padding between rows or images. As the
        // source is read completely before the destination is written, overlapping regions of one
        // texture copy correctly.
        std::vector<uint8_t> staging(rowBytes * rows * sourceSize.depth);
        CopyBufferTexture(staging.data(), rowBytes, rowBytes * rows, *source, sourceSlice, sourceLevel, sourceOrigin,
                          sourceSize, false);
        CopyBufferTexture(staging.data(), rowBytes, rowBytes * rows, *destination, destinationSlice, destinationLevel,
                          destinationOrigin, sourceSize, true);
    });
}

namespace
{
// How a format's channels are averaged: 8-bit unsigned integers, halves or floats.
enum MTLMipChannel
{
    // Marks a format that the mip filter cannot average; generateMipmapsForTexture refuses it.
    kMTLMipChannelNone,
    kMTLMipChannelUnorm8,
    kMTLMipChannelHalf,
    kMTLMipChannelFloat,
};

MTLMipChannel MTLMipChannelOf(MTLPixelFormat f)
{
    switch (f)
    {
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatRG8Unorm:
    case MTLPixelFormatA8Unorm:
        return kMTLMipChannelUnorm8;
    case MTLPixelFormatR16Float:
    case MTLPixelFormatRG16Float:
    case MTLPixelFormatRGBA16Float:
        return kMTLMipChannelHalf;
    case MTLPixelFormatR32Float:
    case MTLPixelFormatRG32Float:
    case MTLPixelFormatRGBA32Float:
        return kMTLMipChannelFloat;
    // A format that is not named above is refused and not averaged by a guess at its layout.
    default:
        return kMTLMipChannelNone;
    }
}

// Reads one channel as a float. It handles the half and float kinds only; DownsampleLevel averages
// 8-bit channels itself and never calls it for them.
float MTLMipRead(const uint8_t* p, MTLMipChannel channel)
{
    if (channel == kMTLMipChannelHalf)
    {
        uint16_t h;
        // memcpy, because a byte pointer gives no promise of alignment and must not be read
        // through a pointer of another type.
        std::memcpy(&h, p, 2);
        return HalfToFloat(h);
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// The counterpart of MTLMipRead: a half is rounded back to 16 bits, and any other kind is stored
// as 4 bytes.
void MTLMipWrite(uint8_t* p, MTLMipChannel channel, float value)
{
    if (channel == kMTLMipChannelHalf)
    {
        const uint16_t h = FloatToHalf(value);
        std::memcpy(p, &h, 2);
    }
    else
        std::memcpy(p, &value, 4);
}

// A 2x2 box filter of the level above; odd edges repeat their last texel.
void DownsampleLevel(const MTLTexture& t, size_t slice, size_t level, MTLMipChannel channel)
{
    const size_t bpp = MTLGetPixelFormatInfo(t.pixelFormat()).bytesPerBlock;
    // The size of one channel in bytes, by which the inner loop steps through a texel. RGBA16Float
    // has 8 bytes a texel, so c takes the values 0, 2, 4 and 6.
    const size_t step = channel == kMTLMipChannelUnorm8 ? 1 : channel == kMTLMipChannelHalf ? 2 : 4;
    const size_t sw = t.LevelWidth(level - 1), sh = t.LevelHeight(level - 1);
    const size_t dw = t.LevelWidth(level), dh = t.LevelHeight(level);
    // The level above has to be complete already, so callers must work through the levels in
    // rising order and start at 1.
    const uint8_t* src = t.ImageBytes(level - 1, slice);
    uint8_t* dst = t.ImageBytes(level, slice);
    for (size_t y = 0; y < dh; ++y)
        for (size_t x = 0; x < dw; ++x)
        {
            // The clamp keeps the filter inside the image when a side is down to one texel. For a
            // source of 4x1, sh - 1 is 0, so y0 and y1 are both 0: the single row counts twice and
            // the result is the average of two neighbours.
            const size_t x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
            const size_t y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
            // Byte offsets of the four source texels, for rows that follow each other without
            // padding. With sw = 4 and bpp = 4, the texel at x 3, y 1 starts at (1 * 4 + 3) * 4 =
            // 28.
            const size_t corners[4] = {(y0 * sw + x0) * bpp, (y0 * sw + x1) * bpp, (y1 * sw + x0) * bpp,
                                       (y1 * sw + x1) * bpp};
            uint8_t* out = dst + (y * dw + x) * bpp;
            for (size_t c = 0; c < bpp; c += step)
            {
                if (channel == kMTLMipChannelUnorm8)
                {
                    const unsigned sum =
                        src[corners[0] + c] + src[corners[1] + c] + src[corners[2] + c] + src[corners[3] + c];
                    // Adding 2 rounds to the nearest value instead of down: 0, 0, 1 and 1 give (2
                    // + 2) / 4 = 1. Four times 255 gives 1022 / 4 = 255, so the result always fits
                    // a byte.
                    out[c] = uint8_t((sum + 2) / 4);
                    continue;
                }
                const float sum = MTLMipRead(src + corners[0] + c, channel) +
                                  MTLMipRead(src + corners[1] + c, channel) +
                                  MTLMipRead(src + corners[2] + c, channel) + MTLMipRead(src + corners[3] + c, channel);
                MTLMipWrite(out + c, channel, sum * 0.25f);
            }
        }
}
} // namespace

void MTLBlitCommandEncoder::generateMipmapsForTexture(const MTLRef<MTLTexture>& texture)
{
    if (!Open("generateMipmapsForTexture") || !texture)
        return;
    const MTLPixelFormat f = texture->pixelFormat();
    const MTLMipChannel channel = MTLMipChannelOf(f);
    // 3D textures are refused because the filter averages within one image only and never across
    // depth.
    if (channel == kMTLMipChannelNone || texture->sampleCount() > 1 || texture->textureType() == MTLTextureType3D)
    {
        MTLReportViolation("generateMipmaps on pixel format %u, which the stand-in cannot filter", unsigned(f));
        return;
    }
    m_CommandBuffer->AddWork(
        [=]
        {
            // Each slice has its own chain. The levels rise from 1, since each is made from the
            // one before; level 0 is only read.
            for (size_t slice = 0; slice < texture->sliceCount(); ++slice)
                for (size_t level = 1; level < texture->mipmapLevelCount(); ++level)
                    DownsampleLevel(*texture, slice, level, channel);
        });
}

void MTLBlitCommandEncoder::fillBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t length, uint8_t value)
{
    // The range is checked now, while the bytes are set when the work runs, in order with the
    // other work of the command buffer.
    if (!Open("fillBuffer") || !CheckBufferRange(buffer, offset, length, "fillBuffer"))
        return;
    m_CommandBuffer->AddWork(
        [=] { std::memset(static_cast<uint8_t*>(buffer->contents()) + offset, value, length); });
}

// The compute encoder below gathers bindings and, at each dispatch, hands a record of them to the
// device; unlike the blit calls it adds no work to the command buffer here.
MTLComputeCommandEncoder::MTLComputeCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer)
    : MTLCommandEncoder(std::move(commandBuffer), "compute")
{
}

void MTLComputeCommandEncoder::setComputePipelineState(const MTLRef<MTLComputePipelineState>& state)
{
    if (Open("setComputePipelineState"))
        m_Pipeline = state;
}

void MTLComputeCommandEncoder::setBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t index)
{
    if (!Open("setBuffer"))
        return;
    // A null buffer is accepted with any offset and clears the slot. An offset equal to the length
    // passes, and a refused call leaves the earlier binding in place.
    if (index >= kMTLMaxBufferBindings || (buffer && offset > buffer->length()))
        MTLReportViolation("setBuffer index %zu offset %zu outside the limits", index, offset);
    else
    {
        // The slot keeps only a raw pointer, so the reference is stored here. Binding another
        // buffer later does not remove it, because an earlier dispatch record may still point to
        // the first one.
        if (buffer)
            m_Held.push_back(buffer);
        m_Buffers[index].buffer = buffer.get();
        m_Buffers[index].offset = offset;
    }
}

void MTLComputeCommandEncoder::setBytes(const void*, size_t, size_t index)
{
    if (Open("setBytes") && index >= kMTLMaxBufferBindings)
        MTLReportViolation("setBytes index %zu outside the limits", index);
}

void MTLComputeCommandEncoder::setTexture(const MTLRef<MTLTexture>& texture, size_t index)
{
    BindTexture(m_Textures, texture, index, "setTexture");
}

void MTLComputeCommandEncoder::setSamplerState(const MTLRef<MTLSamplerState>& sampler, size_t index)
{
    BindSampler(m_Samplers, sampler, index, "setSamplerState");
}

// Fills in what both kinds of dispatch share: the call's name, the pipeline, the threads per group
// and the bindings. The caller adds the group counts or the indirect buffer and then records it;
// on false it must drop the record.
bool MTLComputeCommandEncoder::Dispatch(const char* call, MTLSize threadsPerGroup, MTLDrawRecord& record)
{
    if (!m_Pipeline)
    {
        MTLReportViolation("dispatch without a compute pipeline state");
        return false;
    }
    record.call = call;
    record.computePipeline = m_Pipeline.get();
    record.threadsPerGroup[0] = threadsPerGroup.width, record.threadsPerGroup[1] = threadsPerGroup.height;
    record.threadsPerGroup[2] = threadsPerGroup.depth;
    // The bindings are copied into the record, so set calls made after this dispatch do not change
    // what it shows.
    for (int i = 0; i < kMTLMaxBufferBindings; ++i)
    {
        record.computeBuffers[i] = m_Buffers[i];
        record.computeTextures[i] = m_Textures[i];
    }
    for (int i = 0; i < kMTLMaxSamplerBindings; ++i)
        record.computeSamplers[i] = m_Samplers[i];
    return true;
}

void MTLComputeCommandEncoder::dispatchThreadgroups(MTLSize groups, MTLSize threadsPerGroup)
{
    MTLDrawRecord record;
    // Open is asked first, so Dispatch does not go on to report a missing pipeline when the
    // encoder refuses the call.
    if (!Open("dispatchThreadgroups") || !Dispatch("dispatchThreadgroups", threadsPerGroup, record))
        return;
    record.groups[0] = groups.width, record.groups[1] = groups.height, record.groups[2] = groups.depth;
    Device().Record(std::move(record));
}

void MTLComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset,
                                                                      MTLSize threadsPerGroup)
{
    const char* call = "dispatchThreadgroupsWithIndirectBuffer";
    MTLDrawRecord record;
    // Metal's indirect dispatch arguments are three 32-bit group counts, hence 12 bytes. A null
    // buffer is passed on as one of length 0.
    if (!Open(call) || !MTLCheckIndirectArguments(buffer ? buffer->length() : 0, offset, 12, call) ||
        !Dispatch(call, threadsPerGroup, record))
        return;
    // The record stores a raw pointer, so the encoder holds the reference; this happens only after
    // every check has passed.
    m_Held.push_back(buffer);
    // The group counts are not read from the buffer here: the record names the buffer and the
    // offset, and its groups are left unset.
    record.indirectBuffer = buffer.get();
    record.indirectOffset = offset;
    Device().Record(std::move(record));
}
