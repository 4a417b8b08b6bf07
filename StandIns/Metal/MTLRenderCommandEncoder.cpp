// The render encoder: load-action clears when the pass starts, multisample
// resolves when it ends, and recorded (not shaded) draws in between.
#include <cmath>
#include <cstring>

#include "StandIns/Metal/MTLCommandBuffer.h"
#include "StandIns/Metal/MTLDevice.h"
#include "StandIns/Metal/MTLRules.h"

// Encodes a render pass without shading: setters store state in the encoder, and each accepted
// draw copies that state into a record handed to the device. The image changes made here are
// clears and multisample resolves, added to the command buffer as deferred work. The constructor
// checks the attachments and queues the clears; endEncoding queues the resolves before it closes
// the encoder. Calls pass through Open, which refuses them once m_Ended is set, and draws also
// need a pipeline state set first. The binding tables hold bare pointers, while m_Held and
// m_HeldSamplers keep bound buffers and samplers alive.
MTLCommandEncoder::MTLCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer, const char* kind)
    : m_CommandBuffer(std::move(commandBuffer)), m_Kind(kind)
{
}

MTLDevice& MTLCommandEncoder::Device() const
{
    return m_CommandBuffer->device();
}

// Gate for the encoder's calls: a false result means the violation is already reported and the
// caller should just return. The call is counted before its arguments are checked, so a call
// refused for a bad index still counts.
bool MTLCommandEncoder::Open(const char* call)
{
    if (m_Ended)
    {
        MTLReportViolation("%s on a %s encoder that has ended", call, m_Kind);
        return false;
    }
    Device().CountCall(call);
    return true;
}

bool MTLCommandEncoder::BindTexture(const MTLTexture** table, const MTLRef<MTLTexture>& texture, size_t index,
                                    const char* call)
{
    if (!Open(call))
        return false;
    // Texture slots share the buffer limit of 31, which is also the range Record copies. A null
    // texture is accepted and clears the slot.
    if (index >= kMTLMaxBufferBindings)
    {
        MTLReportViolation("%s index %zu outside the limits", call, index);
        return false;
    }
    table[index] = texture.get();
    return true;
}

bool MTLCommandEncoder::BindSampler(const MTLSamplerState** table, const MTLRef<MTLSamplerState>& sampler,
                                    size_t index, const char* call)
{
    if (!Open(call))
        return false;
    if (index >= kMTLMaxSamplerBindings)
    {
        MTLReportViolation("%s index %zu outside the limits", call, index);
        return false;
    }
    // The table stores a bare pointer, so this reference keeps the sampler alive after the caller
    // drops its own. Rebinding a slot does not release the earlier sampler, which recorded draws
    // may still point to.
    if (sampler)
        m_HeldSamplers.push_back(sampler);
    table[index] = sampler.get();
    return true;
}

void MTLCommandEncoder::endEncoding()
{
    if (!Open("endEncoding"))
        return;
    // Set before the command buffer is told, so the encoder already refuses further calls when
    // EncoderEnded runs.
    m_Ended = true;
    m_CommandBuffer->EncoderEnded(this);
}

namespace
{
// Converts to a 16-bit float by moving the exponent from bias 127 to bias 15 and rounding the
// mantissa from 23 bits to 10. For 1.0 the exponent becomes 127 - 127 + 15 = 15 and the result is
// 0x3C00.
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    // Copying the bits avoids the undefined behaviour of reading a float through an integer
    // pointer.
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    // Infinity keeps a zero mantissa. A NaN gets a mantissa bit set explicitly, since dropping its
    // low bits could otherwise turn it into infinity.
    if (((bits >> 23) & 0xFF) == 0xFF)
        return uint16_t(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    // Values too large for a half become infinity: 65536 gives 16 + 15 = 31.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00);
    if (exponent <= 0)
    {
        // Below this exponent even rounding up cannot reach the smallest subnormal, so a signed
        // zero remains. At exactly -10, 2^-25 shifts to 0 and its rounding bit lifts it to 1.
        if (exponent < -10)
            return uint16_t(sign);
        // Subnormal halves have no implied leading one, so it is made explicit before shifting.
        // For 2^-15 the exponent is 0, the shift is 14, and 0x800000 becomes 0x200.
        mantissa |= 0x800000;
        const uint32_t shift = uint32_t(14 - exponent);
        uint32_t half = mantissa >> shift;
        // Rounds by the highest bit shifted out. A carry out of the mantissa yields 0x400, which
        // is the smallest normal half.
        if ((mantissa >> (shift - 1)) & 1)
            ++half;
        return uint16_t(sign | half);
    }
    uint32_t half = sign | (uint32_t(exponent) << 10) | (mantissa >> 13);
    if (mantissa & 0x1000)
        ++half; // round half up; carries into the exponent correctly
    return uint16_t(half);
}

// Clamps to 0..1 before scaling, since the cast would wrap larger values. Halves round away from
// zero: 0.5 gives 127.5 and then 128.
uint8_t UnormByte(double value)
{
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    return uint8_t(std::lround(value * 255.0));
}

// The standard sRGB curve, linear near black and a power function above. An input of 0.5 gives
// about 0.735, which UnormByte stores as 188.
double LinearToSRGB(double value)
{
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1.0 / 2.4) - 0.055;
}

// The bytes of one pixel of the clear colour in the format; false for formats the stand-in cannot clear.
bool EncodeClearColor(MTLPixelFormat format, const MTLClearColor& c, uint8_t* out)
{
    // The caller provides room for 16 bytes, the size of the largest format handled here. Channels
    // the format lacks are ignored.
    const double rgba[4] = {c.red, c.green, c.blue, c.alpha};
    switch (format)
    {
    case MTLPixelFormatRGBA8Unorm:
        for (int i = 0; i < 4; ++i)
            out[i] = UnormByte(rgba[i]);
        return true;
    case MTLPixelFormatRGBA8Unorm_sRGB:
        for (int i = 0; i < 3; ++i)
            out[i] = UnormByte(LinearToSRGB(rgba[i]));
        // Alpha stays linear in sRGB formats; only the three colour channels go through the curve.
        out[3] = UnormByte(rgba[3]);
        return true;
    case MTLPixelFormatBGRA8Unorm:
        // BGRA formats store blue in the lowest byte, so red and blue trade places compared with
        // RGBA.
        out[0] = UnormByte(c.blue), out[1] = UnormByte(c.green), out[2] = UnormByte(c.red), out[3] = UnormByte(c.alpha);
        return true;
    case MTLPixelFormatBGRA8Unorm_sRGB:
        out[0] = UnormByte(LinearToSRGB(c.blue)), out[1] = UnormByte(LinearToSRGB(c.green));
        out[2] = UnormByte(LinearToSRGB(c.red)), out[3] = UnormByte(c.alpha);
        return true;
    case MTLPixelFormatR8Unorm: out[0] = UnormByte(c.red); return true;
    case MTLPixelFormatRG8Unorm: out[0] = UnormByte(c.red), out[1] = UnormByte(c.green); return true;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i)
        {
            const uint16_t h = FloatToHalf(float(rgba[i]));
            // The output is a plain byte array with no alignment promised for wider types, hence
            // the copy instead of a cast.
            std::memcpy(out + 2 * i, &h, 2);
        }
        return true;
    case MTLPixelFormatR16Float:
    {
        const uint16_t h = FloatToHalf(float(c.red));
        std::memcpy(out, &h, 2);
        return true;
    }
    case MTLPixelFormatRGBA32Float:
        for (int i = 0; i < 4; ++i)
        {
            const float f = float(rgba[i]);
            std::memcpy(out + 4 * i, &f, 4);
        }
        return true;
    case MTLPixelFormatR32Float:
    {
        const float f = float(c.red);
        std::memcpy(out, &f, 4);
        return true;
    }
    default: return false;
    }
}

// Writes the same bytes into each pixel, at distance stride and starting at offset at, leaving the
// rest of the pixel untouched. That lets depth and stencil sharing one pixel be cleared
// separately.
void FillImage(const MTLTexture& texture, size_t level, size_t slice, const uint8_t* pixel, size_t pixelBytes,
               size_t stride, size_t at)
{
    uint8_t* image = texture.ImageBytes(level, slice);
    // Includes depth slices and samples, so one call covers the image's sample planes as well, and
    // a later resolve averages equal values.
    const size_t pixels = texture.LevelWidth(level) * texture.LevelHeight(level) * texture.LevelDepth(level) *
                          texture.sampleCount();
    for (size_t p = 0; p < pixels; ++p)
        std::memcpy(image + p * stride + at, pixel, pixelBytes);
}

void ClearDepth(const MTLTexture& texture, size_t level, size_t slice, double depth)
{
    const MTLPixelFormat format = texture.pixelFormat();
    // Float depth is stored without clamping, unlike the normalised formats below. The stride is 4
    // or 8 bytes depending on whether stencil shares the pixel, and just the 4 depth bytes are
    // written.
    if (format == MTLPixelFormatDepth32Float || format == MTLPixelFormatDepth32Float_Stencil8)
    {
        const float f = float(depth);
        FillImage(texture, level, slice, reinterpret_cast<const uint8_t*>(&f), 4,
                  MTLGetPixelFormatInfo(format).bytesPerBlock, 0);
    }
    else if (format == MTLPixelFormatDepth16Unorm)
    {
        const uint16_t v = uint16_t(std::lround((depth < 0 ? 0 : depth > 1 ? 1 : depth) * 65535.0));
        FillImage(texture, level, slice, reinterpret_cast<const uint8_t*>(&v), 2, 2, 0);
    }
    else if (format == MTLPixelFormatDepth24Unorm_Stencil8)
    {
        // 16777215 is the largest 24-bit value. Copying the first 3 bytes takes the low 24 bits on
        // a little-endian machine and leaves byte 3 to the stencil.
        const uint32_t v = uint32_t(std::lround((depth < 0 ? 0 : depth > 1 ? 1 : depth) * 16777215.0));
        FillImage(texture, level, slice, reinterpret_cast<const uint8_t*>(&v), 3, 4, 0);
    }
}

void ClearStencil(const MTLTexture& texture, size_t level, size_t slice, uint32_t stencil)
{
    // Stencil is 8 bits wide, so higher bits are dropped: 0x1FF clears to 0xFF.
    const uint8_t s = uint8_t(stencil);
    switch (texture.pixelFormat())
    {
    case MTLPixelFormatStencil8: FillImage(texture, level, slice, &s, 1, 1, 0); break;
    // Byte 3 here and byte 4 below are those ClearDepth leaves alone, so the two clears can run in
    // either order.
    case MTLPixelFormatDepth24Unorm_Stencil8: FillImage(texture, level, slice, &s, 1, 4, 3); break;
    case MTLPixelFormatDepth32Float_Stencil8: FillImage(texture, level, slice, &s, 1, 8, 4); break;
    default: break;
    }
}

// Samples are whole planes one after another; 8-bit channels average (in the
// stored encoding), other formats keep sample 0.
void Resolve(const MTLTexture& source, size_t level, size_t slice, const MTLTexture& target, size_t targetLevel,
             size_t targetSlice)
{
    // Size in bytes of one sample's image, and so the distance between the same pixel in
    // successive samples.
    const size_t plane = source.RowBytes(level) * source.LevelHeight(level);
    const uint8_t* in = source.ImageBytes(level, slice);
    uint8_t* out = target.ImageBytes(targetLevel, targetSlice);
    const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(source.pixelFormat());
    // Averaging works byte by byte, which is meaningless for a value spread over several bytes.
    // The float formats named here are therefore excluded although they are small enough.
    const bool bytes = info.bytesPerBlock <= 4 && source.pixelFormat() != MTLPixelFormatR16Float &&
                       source.pixelFormat() != MTLPixelFormatR32Float && source.pixelFormat() != MTLPixelFormatRG16Float;
    const size_t samples = source.sampleCount();
    for (size_t i = 0; i < plane; ++i)
    {
        if (!bytes)
        {
            // Index i stays below one plane, so this copies sample 0.
            out[i] = in[i];
            continue;
        }
        unsigned sum = 0;
        for (size_t s = 0; s < samples; ++s)
            sum += in[s * plane + i];
        // Adding half the sample count rounds to nearest. Samples 10, 11, 11 and 11 sum to 43, and
        // (43 + 2) / 4 = 11, where plain division would give 10.
        out[i] = uint8_t((sum + samples / 2) / samples);
    }
}

// Returns true only for an attachment that can be used. False has two meanings: a missing texture
// is normal and stays silent, while a broken rule is reported first.
bool CheckAttachment(const MTLRenderPassAttachmentDescriptor& a, const char* what)
{
    if (!a.texture)
        return false;
    if ((a.texture->usage() & MTLTextureUsageRenderTarget) == 0 && !a.texture->framebufferOnly())
    {
        MTLReportViolation("%s attachment texture without the render-target usage", what);
        return false;
    }
    if (a.level >= a.texture->mipmapLevelCount() || a.slice >= a.texture->sliceCount())
    {
        MTLReportViolation("%s attachment level %zu slice %zu outside the texture", what, a.level, a.slice);
        return false;
    }
    const bool resolve =
        a.storeAction == MTLStoreActionMultisampleResolve || a.storeAction == MTLStoreActionStoreAndMultisampleResolve;
    if (resolve)
    {
        const MTLTexture* r = a.resolveTexture.get();
        // The null test comes first because the remaining conditions dereference the resolve
        // texture. Passing this check is what lets endEncoding use the resolve target without
        // testing it again.
        if (!r || a.texture->sampleCount() < 2 || r->sampleCount() != 1 ||
            r->pixelFormat() != a.texture->pixelFormat() || r->LevelWidth(a.resolveLevel) != a.texture->width() ||
            r->LevelHeight(a.resolveLevel) != a.texture->height() || a.resolveSlice >= r->sliceCount())
        {
            MTLReportViolation("%s attachment resolve without a matching single-sample resolve texture", what);
            return false;
        }
    }
    return true;
}
} // namespace

MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLRef<MTLCommandBuffer> commandBuffer,
                                                 const MTLRenderPassDescriptor& pass)
    : MTLCommandEncoder(std::move(commandBuffer), "render"), m_Pass(pass)
{
    // m_Pass is the encoder's own copy, so attachments can be disabled here without changing the
    // caller's descriptor.
    for (int i = 0; i < kMTLMaxColorAttachments; ++i)
    {
        MTLRenderPassColorAttachmentDescriptor& a = m_Pass.colorAttachments[i];
        if (!CheckAttachment(a, "colour"))
        {
            // Dropping the texture makes endEncoding skip the resolve and setScissorRect ignore
            // the slot. An empty slot also comes this way.
            a.texture = nullptr;
            continue;
        }
        if (a.loadAction != MTLLoadActionClear)
            continue;
        uint8_t pixel[16];
        if (!EncodeClearColor(a.texture->pixelFormat(), a.clearColor, pixel))
        {
            MTLReportViolation("clear of pixel format %u, which the stand-in cannot encode",
                               unsigned(a.texture->pixelFormat()));
            // The attachment stays in the pass with its old contents; just the clear is left out.
            continue;
        }
        // The work runs later, so it captures its own reference and values rather than pointing
        // into the encoder or at the local pixel array.
        const MTLRef<MTLTexture> texture = a.texture;
        const size_t level = a.level, slice = a.slice;
        const size_t size = MTLGetPixelFormatInfo(texture->pixelFormat()).bytesPerBlock;
        // Copies just the bytes the format uses: 4 of the 16 for RGBA8Unorm. The rest of the array
        // was not written.
        std::vector<uint8_t> bytes(pixel, pixel + size);
        m_CommandBuffer->AddWork([texture, level, slice, bytes] {
            FillImage(*texture, level, slice, bytes.data(), bytes.size(), bytes.size(), 0);
        });
    }
    MTLRenderPassDepthAttachmentDescriptor& depth = m_Pass.depthAttachment;
    if (CheckAttachment(depth, "depth") && depth.loadAction == MTLLoadActionClear)
    {
        const MTLRef<MTLTexture> texture = depth.texture;
        const size_t level = depth.level, slice = depth.slice;
        const double value = depth.clearDepth;
        m_CommandBuffer->AddWork([texture, level, slice, value] { ClearDepth(*texture, level, slice, value); });
    }
    // Depth and stencil may name the same combined texture. Each clear is then separate work on
    // its own bytes, so clearing one while loading the other keeps the loaded values.
    MTLRenderPassStencilAttachmentDescriptor& stencil = m_Pass.stencilAttachment;
    if (CheckAttachment(stencil, "stencil") && stencil.loadAction == MTLLoadActionClear)
    {
        const MTLRef<MTLTexture> texture = stencil.texture;
        const size_t level = stencil.level, slice = stencil.slice;
        const uint32_t value = stencil.clearStencil;
        m_CommandBuffer->AddWork([texture, level, slice, value] { ClearStencil(*texture, level, slice, value); });
    }
}

void MTLRenderCommandEncoder::endEncoding()
{
    // Leaving here keeps a second call from queueing the resolves twice.
    if (m_Ended)
    {
        MTLCommandEncoder::endEncoding(); // reports the broken rule
        return;
    }
    for (const MTLRenderPassColorAttachmentDescriptor& a : m_Pass.colorAttachments)
    {
        if (!a.texture || (a.storeAction != MTLStoreActionMultisampleResolve &&
                           a.storeAction != MTLStoreActionStoreAndMultisampleResolve))
            continue;
        // Local copies are needed because [=] would capture the encoder pointer for members, not
        // the textures. The references keep both textures alive until the work has run.
        const MTLRef<MTLTexture> source = a.texture, target = a.resolveTexture;
        const size_t level = a.level, slice = a.slice, targetLevel = a.resolveLevel, targetSlice = a.resolveSlice;
        m_CommandBuffer->AddWork([=] { Resolve(*source, level, slice, *target, targetLevel, targetSlice); });
    }
    // Comes last: the base method marks the encoder as ended and notifies the command buffer, so
    // the resolves must already be queued.
    MTLCommandEncoder::endEncoding();
}

void MTLRenderCommandEncoder::setRenderPipelineState(const MTLRef<MTLRenderPipelineState>& state)
{
    if (!Open("setRenderPipelineState"))
        return;
    if (!state)
        MTLReportViolation("setRenderPipelineState with no state");
    // A null state is stored even after the report, so a following draw is refused by Record
    // instead of using the previous pipeline.
    m_Pipeline = state;
}

void MTLRenderCommandEncoder::setDepthStencilState(const MTLRef<MTLDepthStencilState>& state)
{
    if (Open("setDepthStencilState"))
        m_DepthStencil = state;
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    if (Open("setStencilReferenceValue"))
        m_StencilReference = value;
}
void MTLRenderCommandEncoder::setCullMode(uint32_t mode)
{
    if (Open("setCullMode"))
        m_CullMode = mode;
}
void MTLRenderCommandEncoder::setFrontFacingWinding(uint32_t)
{
    // Open still checks for an ended encoder and counts the call; the value itself is not kept and
    // does not appear in draw records.
    Open("setFrontFacingWinding");
}
void MTLRenderCommandEncoder::setDepthBias(float, float, float)
{
    Open("setDepthBias");
}
void MTLRenderCommandEncoder::setTriangleFillMode(uint32_t mode)
{
    if (Open("setTriangleFillMode"))
        m_FillMode = mode;
}
void MTLRenderCommandEncoder::setViewport(double x, double y, double width, double height, double znear, double zfar)
{
    if (!Open("setViewport"))
        return;
    // A rejected viewport leaves the previous one in force. znear may exceed zfar, which permits
    // reversed depth; both are checked but not stored.
    if (width < 0 || height < 0 || znear < 0 || znear > 1 || zfar < 0 || zfar > 1)
    {
        MTLReportViolation("viewport with a negative size or a depth range outside 0..1");
        return;
    }
    m_Viewport[0] = x, m_Viewport[1] = y, m_Viewport[2] = width, m_Viewport[3] = height;
}

void MTLRenderCommandEncoder::setScissorRect(size_t x, size_t y, size_t width, size_t height)
{
    if (!Open("setScissorRect"))
        return;
    // The rectangle must fit the attached mip level of each colour attachment. On a level 256
    // wide, x = 100 with width = 200 reaches 300 and is refused, keeping the earlier scissor. A
    // pass without colour attachments sets no bound here.
    for (const MTLRenderPassColorAttachmentDescriptor& a : m_Pass.colorAttachments)
        if (a.texture && (x + width > a.texture->LevelWidth(a.level) || y + height > a.texture->LevelHeight(a.level)))
        {
            MTLReportViolation("scissor rectangle outside the render pass");
            return;
        }
    m_HasScissor = true;
    m_Scissor[0] = x, m_Scissor[1] = y, m_Scissor[2] = width, m_Scissor[3] = height;
}

bool MTLRenderCommandEncoder::Bind(MTLBufferBinding* table, const MTLRef<MTLBuffer>& buffer, size_t offset,
                                   size_t index, const char* call)
{
    if (!Open(call))
        return false;
    // An offset equal to the buffer's length is still accepted. A null buffer skips the offset
    // test and clears the slot.
    if (index >= kMTLMaxBufferBindings || (buffer && offset > buffer->length()))
    {
        MTLReportViolation("%s index %zu offset %zu outside the limits", call, index, offset);
        return false;
    }
    // Earlier buffers stay held when a slot is rebound, because recorded draws keep bare pointers
    // to them.
    if (buffer)
        m_Held.push_back(buffer);
    // Replaces the whole entry, so inline bytes from an earlier setVertexBytes or setFragmentBytes
    // call do not linger beside a new buffer.
    table[index] = MTLBufferBinding{buffer.get(), offset, {}};
    return true;
}

void MTLRenderCommandEncoder::setVertexBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t index)
{
    Bind(m_Vertex, buffer, offset, index, "setVertexBuffer");
}
void MTLRenderCommandEncoder::setFragmentBuffer(const MTLRef<MTLBuffer>& buffer, size_t offset, size_t index)
{
    Bind(m_Fragment, buffer, offset, index, "setFragmentBuffer");
}

void MTLRenderCommandEncoder::setVertexBufferOffset(size_t offset, size_t index)
{
    // Changes the slot's offset and keeps its buffer. Draws already recorded hold a copy of the
    // table and keep the old offset.
    if (Open("setVertexBufferOffset") && index < kMTLMaxBufferBindings)
        m_Vertex[index].offset = offset;
}
void MTLRenderCommandEncoder::setFragmentBufferOffset(size_t offset, size_t index)
{
    if (Open("setFragmentBufferOffset") && index < kMTLMaxBufferBindings)
        m_Fragment[index].offset = offset;
}

void MTLRenderCommandEncoder::setVertexBytes(const void* bytes, size_t length, size_t index)
{
    // Binding a null buffer first checks the index and removes any earlier buffer. The bytes are
    // then copied, so the caller may reuse its memory once this returns.
    if (Bind(m_Vertex, nullptr, 0, index, "setVertexBytes"))
        m_Vertex[index].bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}
void MTLRenderCommandEncoder::setFragmentBytes(const void* bytes, size_t length, size_t index)
{
    if (Bind(m_Fragment, nullptr, 0, index, "setFragmentBytes"))
        m_Fragment[index].bytes.assign(static_cast<const uint8_t*>(bytes),
                                       static_cast<const uint8_t*>(bytes) + length);
}

void MTLRenderCommandEncoder::setFragmentTexture(const MTLRef<MTLTexture>& texture, size_t index)
{
    BindTexture(m_Textures, texture, index, "setFragmentTexture");
}
void MTLRenderCommandEncoder::setVertexTexture(const MTLRef<MTLTexture>& texture, size_t index)
{
    BindTexture(m_VertexTextures, texture, index, "setVertexTexture");
}
void MTLRenderCommandEncoder::setFragmentSamplerState(const MTLRef<MTLSamplerState>& sampler, size_t index)
{
    BindSampler(m_Samplers, sampler, index, "setFragmentSamplerState");
}
void MTLRenderCommandEncoder::setVertexSamplerState(const MTLRef<MTLSamplerState>& sampler, size_t index)
{
    BindSampler(m_VertexSamplers, sampler, index, "setVertexSamplerState");
}

// Takes a snapshot of the current state, so later setters do not alter draws already recorded.
// Callers must have passed Open and checked their arguments; the pipeline check is done here for
// the direct and indirect draws alike.
void MTLRenderCommandEncoder::Record(const char* call, uint32_t type, size_t start, size_t count, size_t instances,
                                     const MTLBuffer* indirectBuffer, size_t indirectOffset,
                                     const MTLBuffer* indexBuffer)
{
    if (!m_Pipeline)
    {
        MTLReportViolation("%s without a render pipeline state", call);
        return;
    }
    MTLDrawRecord record;
    record.call = call;
    record.pipeline = m_Pipeline.get();
    record.depthStencil = m_DepthStencil.get();
    record.stencilReference = m_StencilReference;
    record.cullMode = m_CullMode;
    record.fillMode = m_FillMode;
    record.primitiveType = type;
    record.start = start;
    record.count = count;
    record.instanceCount = instances;
    // One loop serves buffers and textures because both use the same slot limit; samplers have a
    // smaller one and need their own.
    for (int i = 0; i < kMTLMaxBufferBindings; ++i)
    {
        record.vertexBuffers[i] = m_Vertex[i];
        record.fragmentBuffers[i] = m_Fragment[i];
        record.fragmentTextures[i] = m_Textures[i];
        record.vertexTextures[i] = m_VertexTextures[i];
    }
    for (int i = 0; i < kMTLMaxSamplerBindings; ++i)
    {
        record.fragmentSamplers[i] = m_Samplers[i];
        record.vertexSamplers[i] = m_VertexSamplers[i];
    }
    std::memcpy(record.viewport, m_Viewport, sizeof(m_Viewport));
    record.hasScissor = m_HasScissor;
    std::memcpy(record.scissor, m_Scissor, sizeof(m_Scissor));
    // Null for draws that do not use them. The draw methods add these buffers to m_Held, since the
    // record itself receives bare pointers.
    record.indirectBuffer = indirectBuffer;
    record.indirectOffset = indirectOffset;
    record.indexBuffer = indexBuffer;
    // Reached after the pipeline check, so refused draws are not counted.
    ++m_DrawCount;
    Device().Record(std::move(record));
}

void MTLRenderCommandEncoder::drawPrimitives(uint32_t type, size_t start, size_t count, size_t instanceCount)
{
    if (Open("drawPrimitives"))
        Record("drawPrimitives", type, start, count, instanceCount);
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(uint32_t type, size_t indexCount, uint32_t indexType,
                                                    const MTLRef<MTLBuffer>& indexBuffer, size_t indexOffset,
                                                    size_t instanceCount)
{
    if (!Open("drawIndexedPrimitives"))
        return;
    const size_t indexBytes = indexType == 0 ? 2 : 4;
    // The whole index range must lie in the buffer. Six 2-byte indices at offset 4 end at 4 + 6 *
    // 2 = 16, so 16 bytes suffice. The offset must also be a multiple of the index size.
    if (!indexBuffer || indexOffset + indexCount * indexBytes > indexBuffer->length() ||
        indexOffset % indexBytes != 0)
    {
        MTLReportViolation("drawIndexedPrimitives reads indices outside the index buffer");
        return;
    }
    m_Held.push_back(indexBuffer);
    // The record's start is in indices, not bytes: offset 12 with 2-byte indices becomes 6. The
    // alignment check above makes this division exact.
    Record("drawIndexedPrimitives", type, indexOffset / indexBytes, indexCount, instanceCount, nullptr, 0,
           indexBuffer.get());
}

void MTLRenderCommandEncoder::drawPrimitives(uint32_t type, const MTLRef<MTLBuffer>& indirectBuffer,
                                             size_t indirectOffset)
{
    const char* call = "drawPrimitives:indirectBuffer";
    // A missing buffer is passed on as length 0, which avoids dereferencing null.
    if (!Open(call) || !MTLCheckIndirectArguments(indirectBuffer ? indirectBuffer->length() : 0, indirectOffset, 16, call))
        return;
    m_Held.push_back(indirectBuffer);
    // Start, count and instances are recorded as 0 because the arguments lie in the indirect
    // buffer, which is not read here.
    Record(call, type, 0, 0, 0, indirectBuffer.get(), indirectOffset);
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(uint32_t type, uint32_t indexType,
                                                    const MTLRef<MTLBuffer>& indexBuffer, size_t indexOffset,
                                                    const MTLRef<MTLBuffer>& indirectBuffer, size_t indirectOffset)
{
    const char* call = "drawIndexedPrimitives:indirectBuffer";
    if (!Open(call) || !MTLCheckIndirectArguments(indirectBuffer ? indirectBuffer->length() : 0, indirectOffset, 20, call))
        return;
    const size_t indexBytes = indexType == 0 ? 2 : 4;
    // The index count is not known while encoding, so just the starting offset can be checked
    // against the buffer.
    if (!indexBuffer || indexOffset > indexBuffer->length() || indexOffset % indexBytes != 0)
    {
        MTLReportViolation("%s: index buffer offset %zu outside the index buffer or not aligned", call, indexOffset);
        return;
    }
    // Both buffers are held only after the checks pass, so a refused draw does not prolong their
    // lives.
    m_Held.push_back(indexBuffer);
    m_Held.push_back(indirectBuffer);
    Record(call, type, indexOffset / indexBytes, 0, 0, indirectBuffer.get(), indirectOffset, indexBuffer.get());
}
