// The GLES device's draw path: vertex input from the declaration and streams,
// the work before each draw, the draw calls of DrawBuffers and their counters,
// draws without vertex buffers and indirect draws.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

namespace
{
// Default-vertex kind 1 carries the channels whose neutral value is not zero
// (normal and the last texture coordinate); the others read zeros.
int DefaultVertexKindOfChannel(int channel) { return channel == 1 || channel == 7 ? 1 : 0; }

// Returns the GL name, or 0 if there is no buffer or it has no data buffer yet. Binding 0 means
// "no buffer" to GL.
GLuint DataBufferName(GfxBuffer* buffer)
{
    DataBufferGLES* data = buffer != nullptr ? static_cast<BufferGLES*>(buffer)->GetDataBuffer() : nullptr;
    return data != nullptr ? data->GetName() : 0;
}

// Accepts null, so the draws can pass an absent index buffer or an empty stream without testing
// first.
void MarkBufferUsed(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (DataBufferGLES* data = static_cast<BufferGLES*>(buffer)->GetDataBuffer())
        data->MarkUsed();
}
} // namespace

// Gives the number the draw statistics add up as triangles. Lines and points count as one each,
// and incomplete primitives are dropped: 7 vertices make 2 triangles as a list and 5 as a strip.
int64_t CountPrimitivesGLES(int topology, uint32_t count)
{
    const int64_t n = int64_t(count);
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n > 2 ? n - 2 : 0;
    case kPrimitiveQuads:
        // A quad is counted as two triangles: 10 vertices hold 2 whole quads and give 4.
        return (n / 4) * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n > 1 ? n - 1 : 0;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

// Points the vertex attributes at the streams for the channels in channelMask. Slots are handed
// out in channel order without gaps: with channels 0, 1 and 3 in the mask, channel 3 gets slot 2.
// A baseVertex other than 0 is built into the attribute offsets.
void GfxDeviceGLES::SetupVertexInputGLES(uint32_t channelMask, const VertexDeclaration* declaration,
                                         const VertexStreamSource* streams, uint32_t baseVertex, int streamCount,
                                         int defaultVertexCount)
{
    const VertexChannelsLayout& layout = static_cast<const VertexDeclarationGLES*>(declaration)->GetLayout();
    const int maxAttributes = GetGraphicsCapsGLES().maxVertexAttributes;
    // Collects the slots set in this call. The loop at the end disables the others, so attributes
    // left from an earlier draw are not read.
    uint32_t bound = 0;
    int slot = 0;
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= channelMask; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        // The slot belongs to the channel whether or not it gets bound, so the
        // later channels keep the slots the program's attributes were given.
        const int attribute = slot++;
        const VertexChannel& c = layout.channels[channel];
        // A stream index equal to streamCount is no real stream but asks for the default vertex
        // buffer. It is skipped when defaultVertexCount is 0, and higher indices are rejected
        // because they would read past the streams array.
        if (c.dimension == 0 || c.stream > streamCount || (c.stream == streamCount && defaultVertexCount == 0))
            continue;
        GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
        if (c.stream == streamCount)
        {
            int defaultStride = 0;
            buffer = GetDefaultVertexBuffer(DefaultVertexKindOfChannel(channel), defaultVertexCount, &defaultStride);
            stride = uint32_t(defaultStride);
        }
        else
        {
            buffer = streams[c.stream].buffer;
            stride = streams[c.stream].stride;
        }
        if (buffer == nullptr)
            continue;
        if (attribute < maxAttributes)
        {
            // The byte offset is computed in 64 bits so that a large base cannot wrap: offset 12,
            // base vertex 100 and stride 32 give 3212.
            m_GL.SetVertexAttribute(attribute, DataBufferName(buffer), c.format, c.dimension, stride,
                                    uint64_t(c.offset) + uint64_t(baseVertex) * stride);
            bound |= 1u << attribute;
        }
        else
            PrintConsole("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n", attribute,
                         maxAttributes);
    }
    // Slot 0 stays enabled: some drivers draw nothing without it.
    for (int attribute = 1; attribute < maxAttributes && attribute < 32; ++attribute)
        if ((bound & (1u << attribute)) == 0)
            m_GL.DisableVertexAttribute(attribute);
}

// Work shared by the draws in this file. The order matters: matrices may be written into constant
// buffers, so they are sent before the constant buffers are updated. It also calls
// MaskStereoEyeGLES(true), which each draw answers with MaskStereoEyeGLES(false) when it is done.
void GfxDeviceGLES::BeforeDrawCall()
{
    Framebuffers().ApplyPendingActions();
    // The product is computed on demand, so several changes of the world matrix between two draws
    // cost one multiplication.
    if (m_State.worldViewDirty)
    {
        m_State.worldViewMatrix = m_State.matrices[kBuiltinMatView] * m_State.worldMatrix;
        m_State.worldViewDirty = 0;
    }
    SendBuiltinMatrices();
    MaskStereoEyeGLES(true);
    m_DeviceState.ConstantBuffers().Update(m_Stereo.singlePassMode != 0 ? m_StereoEyeIndex : kStereoEyeBoth, false);
    PrepareComputeAwareDrawGLES();
}

// Sends a matrix the way the current program declares it: as constant buffer data, as four vectors
// or as a matrix uniform. The glUniform calls act on the program in use, so that must already be
// the one the bindings describe.
void GfxDeviceGLES::SendBuiltinMatrix(int which, const Matrix4x4f& matrix)
{
    const BuiltinMatrixBindingGLES& binding = m_BuiltinMatrices[which];
    if (!binding.present)
        return;
    const float* m = matrix.GetPtr();
    // 64 is the size of a 4x4 float matrix, 16 * 4 bytes.
    if (binding.constantBuffer >= 0)
        m_DeviceState.ConstantBuffers().SetData(binding.constantBuffer, binding.location, m, 64);
    else if (binding.asVectors)
        m_GL.gl.glUniform4fv(binding.location, 4, m);
    else
        m_GL.gl.glUniformMatrix4fv(binding.location, 1, GL_FALSE, m);
}

void GfxDeviceGLES::SendBuiltinMatrices()
{
    if (m_DeviceState.objectMatricesDirty)
    {
        SendBuiltinMatrix(kBuiltinObjectToWorld, m_State.worldMatrix);
        // Tested here although SendBuiltinMatrix tests it too, to avoid computing an inverse that
        // nobody reads.
        if (m_BuiltinMatrices[kBuiltinWorldToObject].present)
        {
            Matrix4x4f inverse;
            m_State.worldMatrix.InvertAffine(inverse);
            SendBuiltinMatrix(kBuiltinWorldToObject, inverse);
        }
    }
    if (m_ChangedMatrices & (kGfxChangedView | kGfxChangedProjection))
    {
        if (m_ChangedMatrices & kGfxChangedView)
        {
            SendBuiltinMatrix(kBuiltinInstanceView, m_State.matrices[kBuiltinMatView]);
            SendBuiltinMatrix(kBuiltinInstanceInvView, m_State.matrices[kBuiltinMatInvView]);
        }
        if (m_ChangedMatrices & kGfxChangedProjection)
            SendBuiltinMatrix(kBuiltinInstanceProjection, m_State.matrices[kBuiltinMatProjection]);
        // The combined matrix depends on both parts, so it is sent when either has changed.
        SendBuiltinMatrix(kBuiltinInstanceViewProjection, m_State.matrices[kBuiltinMatViewProjection]);
        // Clears just the two bits handled here and leaves other change flags standing.
        m_ChangedMatrices &= ~uint32_t(kGfxChangedView | kGfxChangedProjection);
    }
    m_DeviceState.objectMatricesDirty = false;
}

// With a program, the channels its inputs need; without one, the channels the declaration has. The
// mask also decides the slot numbering in SetupVertexInputGLES, so using the declaration's
// channels with a program could shift the attributes.
uint32_t GfxDeviceGLES::NeededChannelMask(const VertexDeclaration* declaration) const
{
    if (m_CurrentProgram != nullptr)
        return m_CurrentProgram->GetInputChannelMask();
    uint32_t mask = 0;
    const VertexChannelsLayout& layout = static_cast<const VertexDeclarationGLES*>(declaration)->GetLayout();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (layout.channels[channel].dimension != 0)
            mask |= 1u << channel;
    return mask;
}

void GfxDeviceGLES::CheckGeometryTopology(int topology)
{
    // Drawn anyway: the driver decides what a mismatch gives; the message comes once.
    if (m_CurrentProgram == nullptr || !m_CurrentProgram->HasGeometry() ||
        m_CurrentProgram->GetGeometryInputPrimitive() == topology || m_ReportedTopologyMismatch)
        return;
    m_ReportedTopologyMismatch = true;
    ErrorString("The given primitive topology does not match with the topology expected by the geometry shader");
}

// Draws the ranges one by one and adds them to the statistics. If the driver has base-vertex
// draws, the caller must already have set up the vertex input with base 0. Otherwise it is set up
// here, and input carries what that takes.
void GfxDeviceGLES::DrawRecordsGLES(GfxBuffer* indexBuffer, const DrawBuffersRange* ranges, int rangeCount,
                                    const VertexInputArgsGLES& input, bool stereoInstancing)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    bool haveBaseVertex = false;
    uint32_t lastBaseVertex = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& r = ranges[i];
        uint32_t baseVertex = r.baseVertex;
        if (!caps.hasDrawBaseVertex)
        {
            // Without base-vertex draws the attributes are re-pointed, only when the base changes.
            if (!haveBaseVertex || lastBaseVertex != r.baseVertex)
                SetupVertexInputGLES(input.channelMask, input.declaration, input.streams, r.baseVertex,
                                     input.streamCount, input.defaultVertexCount);
            // lastBaseVertex starts at 0, so without this flag a first range with base 0 would
            // look unchanged and its attributes would never be set up.
            haveBaseVertex = true;
            lastBaseVertex = r.baseVertex;
            // The base is already part of the attribute offsets, and passing it to the draw as
            // well would apply it twice.
            baseVertex = 0;
        }
        CheckGeometryTopology(r.topology);
        const bool points = r.topology == kPrimitivePoints && caps.hasProgramPointSize;
        if (points)
            m_GL.Enable(kGLProgramPointSize);
        uint32_t instances = r.instanceCount;
        // Instanced stereo draws each instance once per eye. A count of 0 means a plain draw and
        // becomes 2, and 3 becomes 6.
        if (stereoInstancing)
            instances = instances == 0 ? 2 : instances * 2;
        uint32_t counted = 0;
        if (indexBuffer != nullptr)
        {
            m_GL.BindElementArrayBuffer(DataBufferName(indexBuffer));
            m_GL.DrawElements(r.topology, r.firstIndexByte, int(r.indexCount), int(baseVertex), int(instances));
            counted = r.indexCount;
        }
        else
        {
            m_GL.DrawArrays(r.topology, int(r.firstVertex), int(r.vertexCount), int(instances));
            counted = r.vertexCount;
        }
        if (points)
            m_GL.Disable(kGLProgramPointSize);

        // The statistics use the count the caller asked for, without the stereo doubling: 3
        // instances of 36 triangle indices add 36 triangles.
        const int64_t h = r.instanceCount > 1 ? int64_t(r.instanceCount) : 1;
        m_Stats.draws.drawCalls += 1;
        m_Stats.draws.triangles += h * CountPrimitivesGLES(r.topology, counted);
        m_Stats.draws.vertices += h * int64_t(r.vertexCount);
        // One batch per call, however many ranges it has. Side-by-side stereo calls this once per
        // eye drawn and so counts a batch for each.
        if (i == 0)
            m_Stats.draws.batches += 1;
    }
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                int)
{
    if (declaration == nullptr || rangeCount <= 0 || streamCount < 0)
        return;
    const uint32_t channelMask = NeededChannelMask(declaration);
    // The default vertex buffer is shared by all ranges, so it is requested for the largest vertex
    // count among them.
    uint32_t maxVertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
        maxVertexCount = ranges[i].vertexCount > maxVertexCount ? ranges[i].vertexCount : maxVertexCount;
    const VertexInputArgsGLES input = {channelMask, declaration, streams, streamCount, int(maxVertexCount)};
    // One setup serves all ranges here, since each draw call passes its own base vertex. Without
    // that ability DrawRecordsGLES does the setup per range.
    if (GetGraphicsCapsGLES().hasDrawBaseVertex)
        SetupVertexInputGLES(input.channelMask, declaration, streams, 0, streamCount, input.defaultVertexCount);
    BeforeDrawCall();
    if (m_Stereo.singlePassMode == 1)
    {
        // Side by side: this eye, then the other, so consecutive calls alternate
        // the order and each call starts without an extra eye switch.
        const int mask = m_State.activeStereoEye;
        // Bit 0 of the mask stands for eye 0 and bit 1 for eye 1. If the device is on eye 1 and
        // the mask is 3, eye 1 is drawn first, then eye 0.
        const int eye = m_StereoEyeIndex == 1 ? 1 : 0;
        if (mask & (1 << eye))
            DrawRecordsGLES(indexBuffer, ranges, rangeCount, input, false);
        if (mask & (1 << (1 - eye)))
        {
            // Switches the eye between the two passes. It is skipped with the second pass when the
            // mask leaves the other eye out.
            NextStereoEyeGLES();
            DrawRecordsGLES(indexBuffer, ranges, rangeCount, input, false);
        }
    }
    else
        DrawRecordsGLES(indexBuffer, ranges, rangeCount, input, m_Stereo.singlePassMode == 2);

    MarkBufferUsed(indexBuffer);
    m_DeviceState.ConstantBuffers().MarkUsed();
    for (int i = 0; i < streamCount; ++i)
        MarkBufferUsed(streams[i].buffer);
    MaskStereoEyeGLES(false);
}

// Draws without touching the vertex attributes or the draw statistics, for shaders that make their
// vertices from the vertex index.
void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    m_GL.DrawArrays(topology, 0, vertexCount, instanceCount);
    MaskStereoEyeGLES(false);
}

void GfxDeviceGLES::DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                            int instanceCount, int baseVertex)
{
    // Returns before BeforeDrawCall, so the stereo mask is not switched on without being switched
    // off again.
    if (indexBuffer == nullptr)
        return;
    BeforeDrawCall();
    m_GL.BindElementArrayBuffer(DataBufferName(indexBuffer));
    m_GL.DrawElements(topology, 0, indexCount, baseVertex, instanceCount);
    MaskStereoEyeGLES(false);
}

// Common start of the indirect draws: finds the argument buffer, requests the command barrier if
// needed and marks the buffer as used. The callers run it ahead of BeforeDrawCall, whose last step
// is the compute-aware preparation. Null means the buffer is unknown, and the draw is dropped.
ComputeBufferStateGLES* GfxDeviceGLES::BeginIndirectDrawGLES(ComputeBufferID arguments)
{
    ComputeStateGLES& compute = ComputeState();
    ComputeBufferStateGLES* state = compute.Find(arguments);
    if (state == nullptr)
        return nullptr;
    // Arguments written by compute must be visible to the command processor.
    compute.SetEagerMask(kEagerBarriersIndirectDraw);
    compute.RequestIfWritten(kBarrierCommand, state->lastWritten);
    state->buffer->GetDataBuffer()->MarkUsed();
    return state;
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID arguments,
                                             uint32_t argumentsOffset)
{
    ComputeBufferStateGLES* state = BeginIndirectDrawGLES(arguments);
    if (state == nullptr)
        return;
    BeforeDrawCall();
    // Vertex and instance counts come from the argument buffer, argumentsOffset bytes from its
    // start.
    m_GL.DrawArraysIndirect(topology, state->buffer->GetDataBuffer()->GetName(), argumentsOffset);
    MaskStereoEyeGLES(false);
}

void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                    ComputeBufferID arguments, uint32_t argumentsOffset)
{
    if (indexBuffer == nullptr)
        return;
    ComputeBufferStateGLES* state = BeginIndirectDrawGLES(arguments);
    if (state == nullptr)
        return;
    BeforeDrawCall();
    m_GL.BindElementArrayBuffer(DataBufferName(indexBuffer));
    m_GL.DrawElementsIndirect(topology, state->buffer->GetDataBuffer()->GetName(), argumentsOffset);
    MarkBufferUsed(indexBuffer);
    MaskStereoEyeGLES(false);
}

void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                        GfxPrimitiveType topology, VertexDeclaration* declaration,
                                        ComputeBufferID arguments, uint32_t argumentsOffset)
{
    if (declaration == nullptr || streamCount < 0)
        return;
    ComputeBufferStateGLES* state = BeginIndirectDrawGLES(arguments);
    if (state == nullptr)
        return;
    // The vertex count is known to the GPU alone, so no default vertex buffer can be sized. The
    // count of 0 leaves channels without a real stream unbound. The base is 0 because an indexed
    // draw takes its base vertex from the arguments.
    SetupVertexInputGLES(NeededChannelMask(declaration), declaration, streams, 0, streamCount, 0);
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    const bool points = topology == kPrimitivePoints && GetGraphicsCapsGLES().hasProgramPointSize;
    // Switched on for this draw and off again after it, so later draws do not inherit the setting.
    if (points)
        m_GL.Enable(kGLProgramPointSize);
    const GLuint argumentsName = state->buffer->GetDataBuffer()->GetName();
    if (indexBuffer != nullptr)
    {
        m_GL.BindElementArrayBuffer(DataBufferName(indexBuffer));
        m_GL.DrawElementsIndirect(topology, argumentsName, argumentsOffset);
    }
    else
        m_GL.DrawArraysIndirect(topology, argumentsName, argumentsOffset);
    if (points)
        m_GL.Disable(kGLProgramPointSize);
    // The index buffer may be null here, for the non-indexed form. The draw statistics are not
    // updated, as the counts are not available on the CPU.
    MarkBufferUsed(indexBuffer);
    m_DeviceState.ConstantBuffers().MarkUsed();
    for (int i = 0; i < streamCount; ++i)
        MarkBufferUsed(streams[i].buffer);
    MaskStereoEyeGLES(false);
}
