// The draws of the Metal device: the draw-time state (pipeline key with its format
// set; depth-stencil, cull, winding, bias and fill sent only when they changed),
// sub-draws, draws without geometry and indirect draws, with their statistics.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalTranslation.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "StandIns/Metal/MTLDevice.h"

// Brings the encoder to the state one draw needs and returns false when there is no encoder,
// format set or pipeline. The pipeline is looked up before BeforeDrawCall runs, so a draw that
// fails here leaves the changed-matrix flags for the next one. Textures and constant blocks are
// left to the caller, who must apply them afterwards.
bool GfxDeviceMetal::PrepareDrawState(const uint8_t* vertexLayout, const uint8_t* strides, int streamCount,
                                      uint32_t channelMask, MetalPipelineKey* outKey)
{
    // This takes the encoder that is already there; the draw functions open the pass with
    // EnsureRenderPass first.
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (!encoder)
        return false;
    RenderSurfaceMetal* depthSurface = ResolveDepthTarget();
    const bool hasDepth = depthSurface && depthSurface->depthFormat != MTLPixelFormatInvalid;
    const bool hasStencil = depthSurface && depthSurface->stencilFormat != MTLPixelFormatInvalid;

    // A negative index means the set for the current targets has not been looked up. Once found it
    // is reused by later draws until it is reset.
    if (m_FormatSetIndex < 0)
    {
        MetalFormatSet set;
        // Zeroing first leaves a defined 0 in colour slots that have no surface, so equal target
        // setups give equal sets.
        std::memset(&set, 0, sizeof(set));
        set.colorCount = uint8_t(m_Targets.colorCount);
        for (int i = 0; i < m_Targets.colorCount && i < kMaxColorRenderTargets; ++i)
            if (RenderSurfaceMetal* color = ResolveColorTarget(i))
                set.colorFormats[i] = uint16_t(color->colorFormat);
        RenderSurfaceMetal* first = ResolveColorTarget(0);
        // The first colour target decides the sample count; a missing target or a count of 0 gives
        // 1.
        set.sampleCount = uint8_t(first && first->samples > 0 ? first->samples : 1);
        // For a surface with this flag the pipeline is described as single-sampled when the device
        // cannot store and resolve in one step, whatever count the surface reports.
        if (first && (first->backendFlags & 4u) && !GetGraphicsCapsMetal().hasStoreAndMultisampleResolve)
            set.sampleCount = 1;
        if (depthSurface)
        {
            set.depthFormat = uint16_t(depthSurface->depthFormat);
            set.stencilFormat = uint16_t(depthSurface->stencilFormat);
        }
        m_FormatSetIndex = m_Pipelines.GetFormatSetIndex(set);
        // The index stays negative on failure, so the next draw tries again.
        if (m_FormatSetIndex < 0)
            return false;
    }

    MetalPipelineKey key;
    // Unused strides and any padding are zero, so two draws with the same state produce the same
    // key bytes.
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[kShaderVertex];
    key.fragmentProgram = m_Programs[kShaderFragment];
    key.vertexLayout = vertexLayout;
    key.blendState = m_BlendState;
    key.remapKey = m_SubpassRemap;
    for (int s = 0; s < streamCount && s < 4; ++s)
        key.strides[s] = strides[s];
    bool needsDefault = false;
    // A channel the shader reads counts as missing when there is no vertex layout or the last of
    // its four layout bytes is 0; for channel 2 that is byte 11. One missing channel is enough to
    // need the default buffer.
    for (int c = 0; c < 8; ++c)
        if ((channelMask & (1u << c)) && (!vertexLayout || vertexLayout[4 * c + 3] == 0))
            needsDefault = true;
    const GpuProgramMetal* vertex = key.vertexProgram;
    // Vertex streams follow the program's constant buffers and buffer parameters. With two and one
    // of these, the streams take indices 3 to 6. BeginSourceDraw computes the same number and the
    // two must stay equal.
    const uint32_t firstBuffer = vertex ? uint32_t(vertex->m_ConstantBufferCount + vertex->m_BufferParamCount) : 0;
    key.packed = MetalPipelineKey::Pack(needsDefault, firstBuffer, channelMask, uint32_t(m_FormatSetIndex));
    if (outKey)
        *outKey = key;

    MTLRenderPipelineState* pipeline = m_Pipelines.GetRenderPipelineState(m_Device, key);
    if (!pipeline)
        return false;
    BeforeDrawCall();
    // Compared by address with the last pipeline sent, so consecutive draws with the same state do
    // not set it again.
    if (pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        // The cache owns the state; the encoder gets a non-owning reference.
        encoder->setRenderPipelineState(std::shared_ptr<MTLRenderPipelineState>(std::shared_ptr<MTLRenderPipelineState>(), pipeline));
    }
    // Four stream indices are reserved whether or not they are used, so the default attributes sit
    // right behind them: index 7 when the streams begin at 3.
    if (needsDefault)
        encoder->setVertexBuffer(m_DefaultAttributeBuffer, 0, firstBuffer + 4);
    // The state is fetched again when something marked it dirty. The projection flip and the
    // presence of depth and stencil are part of its key, so a change in these also has to set the
    // flag to take effect.
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        MTLDepthStencilState* state = m_Pipelines.GetDepthStencilState(
            m_Device, MetalDepthStencilKey{m_DepthState, m_StencilState, m_ProjectionFlipped, hasDepth, hasStencil},
            GetGraphicsCapsMetal().swapsStencilFacesWhenFlipped);
        if (hasDepth)
            encoder->setDepthStencilState(std::shared_ptr<MTLDepthStencilState>(std::shared_ptr<MTLDepthStencilState>(), state));
        // Sent even without a depth format, since the reference value is separate from the state
        // object.
        encoder->setStencilReferenceValue(uint32_t(m_CurrentStencilRef));
    }
    // Without a raster state the flag remains set, and the first draw that has one sends
    // everything.
    if (m_RasterDirty && m_RasterState)
    {
        m_RasterDirty = false;
        const GfxRasterState& raster = m_RasterState->sourceState;
        // -1 means that no mode is forced and the raster state's own mode applies.
        const int cull = m_ForcedCullMode != -1 ? m_ForcedCullMode : raster.cullMode;
        uint32_t winding = 0; // clockwise
        // Each of the three flags flips the winding. With all of them off, 0 ^ 0 ^ 1 is 1, which
        // differs from 0 and gives clockwise; a flipped projection alone makes the sides equal and
        // gives 1. With culling off it stays 0.
        if (cull != 0)
            winding = ((int(m_InvertFrontFace) ^ int(m_UserBackface) ^ 1) == int(m_ProjectionFlipped)) ? 1 : 0;
        encoder->setCullMode(MetalCullMode(cull));
        encoder->setFrontFacingWinding(winding);
        // The state's bias and the global one are added and then negated: 1 and 2 are sent as -3.
        encoder->setDepthBias(-(float(raster.depthBias) + m_GlobalDepthBias),
                              -(raster.slopeScaledDepthBias + m_GlobalSlopeBias), 0.0f);
        encoder->setTriangleFillMode(m_FillMode);
    }
    return true;
}

namespace
{
// Primitives of a draw by topology, for the frame statistics.
int64_t MetalPrimitiveCount(GfxPrimitiveType topology, int64_t count)
{
    // Integer division drops incomplete primitives: 8 triangle vertices count as 2. A strip of 5
    // gives 3, and 8 quad vertices give 4 because each quad counts as two triangles. Strips too
    // short for one primitive give 0 instead of a negative number.
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStrip: return count > 2 ? count - 2 : 0;
    case kPrimitiveQuads: return count / 4 * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count > 1 ? count - 1 : 0;
    case kPrimitivePoints: return count;
    default: return 0;
    }
}

// The index type used by every indexed draw here. Indices are two bytes wide, hence the factor 2
// wherever a first index becomes a byte offset.
const uint32_t kMetalIndexTypeUInt16 = 0;

// Indirect argument sizes: vertex count, instance count, first vertex, first instance; indexed
// adds the base vertex after the first index.
const size_t kMetalDrawArgumentsBytes = 16;
const size_t kMetalIndexedDrawArgumentsBytes = 20;

// Whether count 16-bit indices from first lie inside the index data; an error when not.
bool MetalIndicesInside(const BufferMetal& indices, uint64_t first, uint64_t count)
{
    // The sum is formed in 64 bits, so 32-bit inputs cannot wrap around. A buffer of 12 bytes
    // holds six indices: three from index 3 end at byte 12 and pass, four would end at 14 and are
    // refused.
    if ((first + count) * 2 <= indices.GetDataSize())
        return true;
    ErrorString(FormatString("Metal: %llu indices from index %llu read past an index buffer of %u bytes",
                             static_cast<unsigned long long>(count), static_cast<unsigned long long>(first),
                             uint32_t(indices.GetDataSize()))
                    .c_str());
    return false;
}
} // namespace

// The range is tested first, so a stage outside the table answers false instead of reading beyond
// it.
bool GfxDeviceMetal::IsShaderActive(ShaderType stage)
{
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

// Adds one draw to the frame statistics, with primitives and vertices multiplied by the instances.
// Lines and points are added to the triangle figure as well, by their own primitive counts.
void GfxDeviceMetal::CountDraw(GfxPrimitiveType topology, int64_t count, int64_t vertexCount, int64_t instances,
                               bool newBatch)
{
    m_Stats.draws.drawCalls += 1;
    m_Stats.draws.triangles += instances * MetalPrimitiveCount(topology, count);
    m_Stats.draws.vertices += instances * vertexCount;
    // DrawRanges sets this for its first range, so a call with five ranges adds five draw calls
    // and one batch.
    if (newBatch)
        m_Stats.draws.batches += 1;
}

// Shared start of the draws without vertex streams. Passing no layout and an empty channel mask
// means no default attributes are needed. A null return tells the caller to encode nothing.
MTLRenderCommandEncoder* GfxDeviceMetal::BeginNullGeometryDraw()
{
    MTLRenderCommandEncoder* encoder = EnsureRenderPass();
    if (!encoder || !PrepareDrawState(nullptr, nullptr, 0, 0))
        return nullptr;
    // Textures and constants must wait until PrepareDrawState is done, because its BeforeDrawCall
    // still sets random-write textures and writes matrices into the block.
    ApplyTextures(*encoder);
    BindConstantBlocks(*encoder);
    m_PassHasDraws = true;
    return encoder;
}

void GfxDeviceMetal::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    MTLRenderCommandEncoder* encoder = BeginNullGeometryDraw();
    if (!encoder)
        return;
    // An instance count of 0 or less draws one instance, while a negative vertex count below
    // becomes 0.
    const size_t instances = size_t(std::max(instanceCount, 1));
    encoder->drawPrimitives(MetalPrimitiveType(topology), 0, size_t(std::max(vertexCount, 0)), instances);
    CountDraw(topology, vertexCount, vertexCount, int64_t(instances), true);
}

void GfxDeviceMetal::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                             int instanceCount, int firstIndex)
{
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    // The signs are checked before the casts, as -1 would turn into a huge unsigned number. All of
    // this precedes the start of the draw, so a refused call opens no pass and changes no state.
    if (!indices || indexCount < 0 || firstIndex < 0 ||
        !MetalIndicesInside(*indices, uint64_t(firstIndex), uint64_t(indexCount)))
        return;
    MTLRenderCommandEncoder* encoder = BeginNullGeometryDraw();
    if (!encoder)
        return;
    indices->StampFrame();
    const size_t instances = size_t(std::max(instanceCount, 1));
    // The byte offset adds the allocation's place in the Metal buffer, the data's place in the
    // allocation and two bytes per skipped index: first index 6 adds 12.
    encoder->drawIndexedPrimitives(
        MetalPrimitiveType(topology), size_t(indexCount), kMetalIndexTypeUInt16, indices->GetAllocation().buffer,
        indices->GetAllocation().offset + indices->GetDataOffset() + size_t(firstIndex) * 2, instances);
    CountDraw(topology, indexCount, indexCount, int64_t(instances), true);
}

// Finds the argument buffer and checks that the arguments fit. On success position is an absolute
// offset in the Metal buffer, ready for the encoder; on failure the result is null and position is
// untouched.
BufferMetal* GfxDeviceMetal::FindIndirectArguments(ComputeBufferID arguments, uint32_t argumentsOffset, size_t bytes,
                                                   size_t& position)
{
    BufferMetal* buffer = FindComputeBuffer(arguments);
    if (!buffer || !buffer->GetAllocation().buffer)
        return nullptr;
    // Metal reads the arguments at a multiple of 4 inside the buffer; anything else reads another's bytes.
    if (argumentsOffset % 4 != 0 || size_t(argumentsOffset) + bytes > buffer->GetDataSize())
    {
        ErrorString(FormatString("Metal: indirect arguments at offset %u do not fit a buffer of %u bytes (or are "
                                 "not 4-byte aligned)",
                                 argumentsOffset, uint32_t(buffer->GetDataSize()))
                        .c_str());
        return nullptr;
    }
    buffer->StampFrame();
    position = buffer->GetAllocation().offset + buffer->GetDataOffset() + argumentsOffset;
    return buffer;
}

void GfxDeviceMetal::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments,
                                              uint32_t argumentsOffset)
{
    size_t position = 0;
    // Looked up before the draw begins, so bad arguments do not open a pass.
    BufferMetal* args = FindIndirectArguments(arguments, argumentsOffset, kMetalDrawArgumentsBytes, position);
    if (!args)
        return;
    if (MTLRenderCommandEncoder* encoder = BeginNullGeometryDraw())
        encoder->drawPrimitives(MetalPrimitiveType(topology), args->GetAllocation().buffer, position);
}

void GfxDeviceMetal::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                     ComputeBufferID arguments, uint32_t argumentsOffset)
{
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    size_t position = 0;
    // A missing index buffer leaves this null as well, so one test covers both cases.
    BufferMetal* args =
        indices ? FindIndirectArguments(arguments, argumentsOffset, kMetalIndexedDrawArgumentsBytes, position)
                : nullptr;
    if (!args)
        return;
    MTLRenderCommandEncoder* encoder = BeginNullGeometryDraw();
    if (!encoder)
        return;
    indices->StampFrame();
    // The offset passed is the start of the index data, because the first index is part of the
    // arguments the GPU reads.
    encoder->drawIndexedPrimitives(MetalPrimitiveType(topology), kMetalIndexTypeUInt16, indices->GetAllocation().buffer,
                                   indices->GetAllocation().offset + indices->GetDataOffset(),
                                   args->GetAllocation().buffer, position);
}

// Reduces the engine's buffers to Metal buffers with absolute offsets, so DrawBuffers and
// DrawBuffersIndirect can share the code that follows.
MetalDrawSource GfxDeviceMetal::MakeDrawSource(GfxBuffer* indexBuffer, const VertexStreamSource* streams,
                                               int streamCount)
{
    MetalDrawSource source;
    // Limited to four, the number of stream indices PrepareDrawState leaves free in front of the
    // default attributes.
    source.streamCount = std::clamp(streamCount, 0, 4);
    for (int s = 0; s < source.streamCount; ++s)
    {
        BufferMetal* stream = static_cast<BufferMetal*>(streams[s].buffer);
        // The stride is kept even when the stream has no buffer. Such a stream stays null in the
        // source and is not bound later.
        source.strides[s] = streams[s].stride;
        if (!stream)
            continue;
        stream->StampFrame();
        source.streams[s] = stream->GetAllocation().buffer;
        source.streamOffsets[s] = stream->GetAllocation().offset + stream->GetDataOffset();
    }
    // Without an index buffer source.indices stays null, which DrawRanges takes as a draw without
    // indices.
    if (BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer))
    {
        indices->StampFrame();
        source.indices = indices->GetAllocation().buffer;
        source.indexOffset = indices->GetAllocation().offset + indices->GetDataOffset();
    }
    return source;
}

void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                 int instanceCount)
{
    DrawSubDraws(MakeDrawSource(indexBuffer, streams, streamCount), ranges, rangeCount, declaration, instanceCount);
}

// Start of a draw with vertex streams: it opens the pass, prepares the state and binds textures
// and constants. The streams are left to the caller, who binds them from firstBuffer on, because
// their offsets depend on the base vertex of each range.
MTLRenderCommandEncoder* GfxDeviceMetal::BeginSourceDraw(const MetalDrawSource& source, VertexDeclaration* declaration,
                                                         size_t& firstBuffer)
{
    // Without a declaration there is no layout to describe the streams, so nothing is drawn and no
    // pass is opened.
    if (!declaration)
        return nullptr;
    MTLRenderCommandEncoder* encoder = EnsureRenderPass();
    if (!encoder)
        return nullptr;
    const VertexChannelsLayout& layout = static_cast<VertexDeclarationMetal*>(declaration)->GetLayout();
    uint8_t strides[4] = {};
    for (int s = 0; s < source.streamCount; ++s)
        strides[s] = uint8_t(source.strides[s]);
    // The channels the vertex program reads.
    uint32_t channelMask = 0;
    // A negative attribute means the program does not read that channel. Reading channels 0 and 3
    // gives the mask 9.
    if (const GpuProgramMetal* vertex = m_Programs[kShaderVertex])
        for (int c = 0; c < 8; ++c)
            if (vertex->m_ChannelAttributes[c] >= 0)
                channelMask |= 1u << c;
    // The layout is handed over as raw bytes, of which PrepareDrawState reads four per channel.
    if (!PrepareDrawState(reinterpret_cast<const uint8_t*>(&layout), strides, source.streamCount, channelMask))
        return nullptr;
    ApplyTextures(*encoder);
    BindConstantBlocks(*encoder);
    const GpuProgramMetal* vertex = m_Programs[kShaderVertex];
    // Must match the number PrepareDrawState packed into the pipeline key, otherwise the streams
    // land at indices the pipeline does not read.
    firstBuffer = vertex ? size_t(vertex->m_ConstantBufferCount + vertex->m_BufferParamCount) : 0;
    m_PassHasDraws = true;
    return encoder;
}

void GfxDeviceMetal::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                         GfxPrimitiveType topology, VertexDeclaration* declaration,
                                         ComputeBufferID arguments, uint32_t argumentsOffset)
{
    // The index buffer alone decides between the 20-byte and the 16-byte form of the arguments.
    const bool indexed = indexBuffer != nullptr;
    size_t position = 0;
    BufferMetal* args = FindIndirectArguments(
        arguments, argumentsOffset, indexed ? kMetalIndexedDrawArgumentsBytes : kMetalDrawArgumentsBytes, position);
    if (!args)
        return;
    const MetalDrawSource source = MakeDrawSource(indexBuffer, streams, streamCount);
    size_t firstBuffer = 0;
    MTLRenderCommandEncoder* encoder = BeginSourceDraw(source, declaration, firstBuffer);
    if (!encoder)
        return;
    // One binding at the start of each stream is enough here, as an indirect call encodes a single
    // draw.
    for (int s = 0; s < source.streamCount; ++s)
        if (source.streams[s])
            encoder->setVertexBuffer(source.streams[s], source.streamOffsets[s], firstBuffer + size_t(s));
    const uint32_t type = MetalPrimitiveType(topology);
    const MTLRef<MTLBuffer>& argumentBuffer = args->GetAllocation().buffer;
    // Indirect draws need family 3; without it the arguments are read here, without waiting for a GPU write
    // of this frame (as the GPU would not either within one command buffer).
    if (GetGraphicsCapsMetal().family3)
    {
        if (indexed)
            encoder->drawIndexedPrimitives(type, kMetalIndexTypeUInt16, source.indices, source.indexOffset,
                                           argumentBuffer, position);
        else
            encoder->drawPrimitives(type, argumentBuffer, position);
        return;
    }
    // The words read here are the vertex or index count, the instance count and the first vertex
    // or index, in that order. Five words hold the longer indexed form; for a plain draw the last
    // one is not filled.
    uint32_t words[5];
    // position already includes the allocation's offset, so it is added directly to the start of
    // the Metal buffer's contents.
    std::memcpy(words, static_cast<const uint8_t*>(argumentBuffer->contents()) + position,
                indexed ? kMetalIndexedDrawArgumentsBytes : kMetalDrawArgumentsBytes);
    // The first index is honoured as the GPU would; indices past the buffer are refused.
    if (indexed)
    {
        // With a first index of 6 and a count of 30 the buffer must hold at least 72 bytes; the
        // draw then starts 12 bytes into the index data.
        if (MetalIndicesInside(*static_cast<BufferMetal*>(indexBuffer), words[2], words[0]))
            encoder->drawIndexedPrimitives(type, words[0], kMetalIndexTypeUInt16, source.indices,
                                           source.indexOffset + size_t(words[2]) * 2, words[1]);
    }
    else
        encoder->drawPrimitives(type, words[2], words[0], words[1]);
}

// Chooses how the ranges are repeated for stereo. Mode 1 runs them once per eye, mode 2 doubles
// the instances, and modes 0 and 3 run them once as they are. Any other mode draws nothing.
void GfxDeviceMetal::DrawSubDraws(const MetalDrawSource& source, const DrawBuffersRange* ranges, int rangeCount,
                                  VertexDeclaration* declaration, int instanceCount)
{
    const int mode = m_Stereo.singlePassMode;
    if (mode < 0 || mode > 3)
        return;
    size_t firstBuffer = 0;
    MTLRenderCommandEncoder* encoder = BeginSourceDraw(source, declaration, firstBuffer);
    if (!encoder)
        return;
    if (mode != 1)
    {
        // Instanced stereo draws every instance once per eye.
        DrawRanges(*encoder, source, firstBuffer, ranges, rangeCount, instanceCount, mode == 2 ? 2 : 1);
        return;
    }
    // Side by side: the current eye, then the other one with its own rectangles and constants.
    const int mask = m_State.activeStereoEye;
    // Eye 0 is bit 1 of the mask and eye 1 is bit 2. A mask of 3 draws both eyes, and an eye whose
    // bit is missing is left out.
    if (mask & (1 << m_StereoEye))
        DrawRanges(*encoder, source, firstBuffer, ranges, rangeCount, instanceCount, 1);
    const int other = 1 - m_StereoEye;
    if (mask & (1 << other))
    {
        // Set before the constants are bound, since WriteStereoConstants reads it. It is not set
        // back, so the next draw begins with this eye and switches to the other one second.
        m_StereoEye = other;
        ApplyStereoEyeRects(other);
        // The first eye's draws keep the bytes they were bound to; this writes the new eye's
        // values into the copy and binds that.
        BindConstantBlocks(*encoder);
        DrawRanges(*encoder, source, firstBuffer, ranges, rangeCount, instanceCount, 1);
    }
}

// Encodes one draw per range. The constant blocks must already be bound, since apart from the
// streams just the draw-call words are renewed between ranges.
void GfxDeviceMetal::DrawRanges(MTLRenderCommandEncoder& encoder, const MetalDrawSource& source, size_t firstBuffer,
                                const DrawBuffersRange* ranges, int rangeCount, int instanceCount, int instanceScale)
{
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // Must precede the draw it describes. The check skips the work entirely when no buffer of
        // that name is in use.
        if (m_DrawCallInfoNameID >= 0)
            BindDrawCallInfo(encoder, range.baseInstance, range.instanceCount);
        // Streams move only when the base vertex does.
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
            for (int s = 0; s < source.streamCount; ++s)
                if (source.streams[s])
                    encoder.setVertexBuffer(source.streams[s],
                                            source.streamOffsets[s] + size_t(range.baseVertex) * source.strides[s],
                                            firstBuffer + size_t(s));
        // The range's own count takes precedence over the call's, which is raised to at least 1. A
        // range count of 0, a call count of 3 and a scale of 2 give 6 instances.
        const size_t instances = (range.instanceCount > 0 ? range.instanceCount : size_t(std::max(instanceCount, 1))) *
                                 size_t(instanceScale);
        const uint32_t type = MetalPrimitiveType(range.topology);
        int64_t count;
        if (source.indices)
        {
            // firstIndexByte is already in bytes, so unlike the first index of the other draws it
            // is not doubled.
            encoder.drawIndexedPrimitives(type, range.indexCount, kMetalIndexTypeUInt16, source.indices,
                                          source.indexOffset + range.firstIndexByte, instances);
            count = range.indexCount;
        }
        else
        {
            encoder.drawPrimitives(type, range.firstVertex, range.vertexCount, instances);
            count = range.vertexCount;
        }
        // Instances include the doubling for instanced stereo, so the statistics count the
        // geometry of both eyes. Side by side this function runs once per drawn eye, and each run
        // counts a batch of its own.
        CountDraw(range.topology, count, range.vertexCount, int64_t(instances), r == 0);
    }
}
