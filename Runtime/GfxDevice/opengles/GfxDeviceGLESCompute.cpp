// The GLES device's compute buffers, random-write targets and the binding
// rules that request memory barriers.
#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadsGLES.h"

namespace
{
// Keeps compute buffers and random-write targets by ID and works out which memory barriers their
// use calls for. Buffers and textures carry a stamp of their last write, taken from the compute
// state's counter, and that stamp accompanies every barrier call. Uploads, read-backs and counter
// copies ensure their barriers on the spot, while binds only request them. Setting a random-write
// target just fills a slot; PrepareComputeAwareDrawGLES later binds the slots and then lets the
// compute state issue the eager barriers. A bind must make its requests before it stamps a new
// write, because they concern the earlier one.
const int kTextureBufferFormat = 49; // 32-bit float red, the texel of a buffer's texture view

// Gives 0, the GL name for no buffer, when the buffer has no storage.
GLuint DataName(const ComputeBufferStateGLES& state)
{
    DataBufferGLES* data = state.buffer->GetDataBuffer();
    return data != nullptr ? data->GetName() : 0;
}

// Both setters call this before they touch the compute state, so a refused index leaves the slots
// as they were.
bool RandomWriteIndexValid(int index)
{
    // Negative indices would reach before the slot tables.
    if (index < 0 || index >= kRandomWriteTargetCount)
    {
        WarningString("Random write target index out of bounds");
        return false;
    }
    return true;
}
} // namespace

void GfxDeviceGLES::ComputeStateHolderGLES::Reset()
{
    delete state;
    // Nulling the pointer makes a repeated Reset harmless and lets ComputeState() build a new
    // state afterwards.
    state = nullptr;
}

// Callers get a reference and need no null check; even a plain query such as HasRandomWriteTargets
// creates the state if it is the first to ask.
ComputeStateGLES& GfxDeviceGLES::ComputeState()
{
    if (m_Compute.state == nullptr)
        m_Compute.state = new ComputeStateGLES(*this, m_GL);
    return *m_Compute.state;
}

void* GfxDeviceGLES::GetNativeComputeBufferPointer(ComputeBufferID buffer)
{
    ComputeBufferStateGLES* state = ComputeState().Find(buffer);
    // The result is the GL buffer name widened to pointer size, not an address that can be read
    // through.
    return state != nullptr ? reinterpret_cast<void*>(uintptr_t(DataName(*state))) : nullptr;
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset)
{
    ComputeStateGLES& compute = ComputeState();
    ComputeBufferStateGLES* state = compute.Find(buffer);
    if (state == nullptr || data == nullptr)
        return;
    const uint64_t total = state->buffer->GetSize();
    // A size of 0 stands for the whole buffer, so it passes the range check only with offset 0:
    // for 64 bytes at offset 16, size becomes 64, which exceeds the 48 left.
    if (size == 0)
        size = size_t(total);
    // The offset is tested first because total - offset is unsigned and would wrap for an offset
    // past the end. Comparing size with the remainder also avoids overflow in offset + size.
    if (offset > total || size > total - offset)
    {
        ErrorString("SetComputeBufferData: the range lies outside the compute buffer");
        return;
    }
    compute.EnsureBarrier(kBarrierBufferUpdate, state->lastWritten);
    // The flag says whether the write is partial. For a 64-byte buffer, 64 bytes at offset 0 give
    // false and 16 bytes at offset 16 give true.
    DataBufferGLES* storage = compute.WritableData(*state, offset != 0 || size != total);
    storage->Upload(offset, size, data);
    state->lastWritten = compute.GetCounter();
    compute.RequestIfWritten(kBarrierBufferUpdate, state->lastWritten);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset)
{
    ComputeStateGLES& compute = ComputeState();
    ComputeBufferStateGLES* state = compute.Find(buffer);
    // Here a size of 0 reads nothing, unlike in SetComputeBufferData, where it means the whole
    // buffer.
    if (state == nullptr || destination == nullptr || size == 0)
        return;
    const uint64_t total = state->buffer->GetSize();
    if (offset > total || size > total - offset)
    {
        ErrorString("GetComputeBufferData: the range lies outside the compute buffer");
        return;
    }
    compute.EnsureBarrier(kBarrierBufferUpdate, state->lastWritten);
    DataBufferGLES* storage = state->buffer->GetDataBuffer();
    const void* mapped = storage->Map(offset, size, GL_MAP_READ_BIT);
    // When mapping fails the destination keeps its old contents and the caller gets no signal.
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size);
    storage->Unmap();
}

void GfxDeviceGLES::SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value)
{
    if (ComputeBufferStateGLES* state = ComputeState().Find(buffer))
        ComputeState().SetCounterValue(*state, value);
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                           uint32_t destinationOffsetBytes)
{
    ComputeStateGLES& compute = ComputeState();
    ComputeBufferStateGLES* from = compute.Find(source);
    ComputeBufferStateGLES* to = compute.Find(destination);
    // A negative counter binding means the source has no counter bound, so there is no count to
    // copy.
    if (from == nullptr || to == nullptr || from->counterBinding < 0 || compute.GetStaging() == nullptr)
        return;
    // The sum is made in 64 bits so that an offset near the 32-bit limit cannot wrap to a small
    // value. With a 16-byte destination, offset 12 is the last that fits the four-byte count.
    if (uint64_t(destinationOffsetBytes) + 4 > to->buffer->GetSize())
    {
        ErrorString("CopyComputeBufferCount: the destination offset lies outside the buffer");
        return;
    }
    // The count may come from the source's counter and lands in the destination, so earlier writes
    // to the source, its counter and the destination are all settled before the copy.
    compute.EnsureBarrier(kBarrierBufferUpdate, from->lastWritten);
    compute.EnsureBarrier(kBarrierAtomicCounter, from->counterWritten);
    compute.EnsureBarrier(kBarrierBufferUpdate, to->lastWritten);
    uint64_t sourceOffset = 0;
    // CounterSource picks both the GL buffer holding the count and the offset within it; null
    // means nothing is copied.
    DataBufferGLES* counter = compute.CounterSource(*from, sourceOffset);
    if (counter != nullptr)
        to->buffer->GetDataBuffer()->CopyFrom(*counter, sourceOffset, destinationOffsetBytes, 4);
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!RandomWriteIndexValid(index))
        return;
    ComputeStateGLES& compute = ComputeState();
    // The highest index bounds the later loops over the slots. Setting only slot 3 makes them
    // visit 0 to 3, with empty slots skipped at the draw.
    compute.highestRandomWrite = std::max(compute.highestRandomWrite, index);
    compute.randomWriteTextures[index] = texture;
    compute.randomWriteBuffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!RandomWriteIndexValid(index))
        return;
    ComputeStateGLES& compute = ComputeState();
    compute.highestRandomWrite = std::max(compute.highestRandomWrite, index);
    // A slot holds either a texture or a buffer. The draw looks at the texture first, so one left
    // here would hide the new buffer.
    compute.randomWriteTextures[index] = 0;
    compute.randomWriteBuffers[index] = buffer;
    // The buffer's record also learns its slot. An unknown ID still occupies the slot, but
    // BindComputeBuffer finds no state for it and binds nothing.
    if (ComputeBufferStateGLES* state = compute.Find(buffer))
        state->record->randomWriteIndex = index;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    ComputeStateGLES& compute = ComputeState();
    for (int i = 0; i <= compute.highestRandomWrite; ++i)
    {
        compute.randomWriteTextures[i] = 0;
        compute.randomWriteBuffers[i] = 0;
    }
    compute.highestRandomWrite = -1;
}

bool GfxDeviceGLES::HasRandomWriteTargets()
{
    return ComputeState().highestRandomWrite >= 0;
}

void GfxDeviceGLES::BindRandomWriteImage(TextureID texture, int unit)
{
    if (texture == 0)
        return;
    TextureGLES* record = static_cast<TextureGLES*>(GetBackendTextureMap().Get(texture));
    if (record == nullptr || record->name == 0)
        return;
    // The format recorded with the texture wins; the translation table is asked only when none was
    // recorded.
    GLenum format = record->internalFormat != 0
                        ? record->internalFormat
                        : m_GL.GetTranslation().GetFormat(record->graphicsFormat).internalFormat;
    GLuint name = record->name;
    if (format == GL_SRGB8 || format == GL_SRGB8_ALPHA8)
    {
        // Image stores cannot encode sRGB: write through a linear view of the same storage.
        format = format == GL_SRGB8 ? GL_RGB8 : GL_RGBA8;
        if (!GetGraphicsCapsGLES().hasTextureViews)
            return;
        // The view is made once and kept in the texture's record, so later binds reuse it.
        if (record->srgbView == 0)
        {
            const bool layered = record->target == GL_TEXTURE_2D_ARRAY || record->target == GL_TEXTURE_CUBE_MAP ||
                                 record->target == GL_TEXTURE_CUBE_MAP_ARRAY;
            // glTextureView needs a generated name that has never been bound, so the name goes
            // straight to it.
            record->srgbView = m_GL.GenTexture();
            m_GL.gl.glTextureView(record->srgbView, record->target, record->name, format, 0, GLuint(record->mipCount),
                                  0, layered ? GLuint(record->depth) : 1u);
        }
        name = record->srgbView;
    }
    ComputeStateGLES& compute = ComputeState();
    // The request uses the previous write's stamp and so has to come before the next line replaces
    // it. The new stamp is one past the counter: at 7, the texture is stamped 8.
    compute.RequestIfWritten(kBarrierImageAccess, record->lastWriteStamp);
    record->lastWriteStamp = compute.GetCounter() + 1;
    m_GL.gl.glBindImageTexture(GLuint(unit), name, 0, GL_TRUE, 0, GL_READ_WRITE, format);
}

void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID buffer, uint32_t binding, int counterBinding, int stagingOffset,
                                      bool markUsed, bool markWritten)
{
    ComputeStateGLES& compute = ComputeState();
    ComputeBufferStateGLES* state = compute.Find(buffer);
    if (state == nullptr)
        return;
    DataBufferGLES* data = state->buffer->GetDataBuffer();
    // INT_MAX means no shader binding, though stamps, requests and the counter are still handled
    // below. It must be ruled out first, because 0x7FFFFFFF has bit 30 set and would pass for an
    // image binding.
    if (binding != uint32_t(INT_MAX))
    {
        // The top two bits choose the kind of binding: 0x80000003 is texture unit 3, 0x40000002 is
        // image unit 2, and a plain 2 is storage binding 2.
        if ((binding & 0xC0000000u) != 0 && GetGraphicsCapsGLES().hasTextureBuffer)
        {
            ComputeBufferGLES& record = *state->record;
            if (record.textureView == 0)
                record.textureView = CreateTextureID();
            // Rewrites may have moved the contents into fresh storage: the view follows.
            if (state->viewStorage != data->GetName())
            {
                TextureGLES* view = TextureRecordForID(m_GL, GL_TEXTURE_BUFFER, record.textureView);
                view->graphicsFormat = kTextureBufferFormat;
                m_GL.TextureBuffer(view->name, kTextureBufferFormat, data->GetName());
                state->viewStorage = data->GetName();
            }
            if (binding & 0x80000000u)
            {
                TextureGLES* view = static_cast<TextureGLES*>(GetBackendTextureMap().Get(record.textureView));
                compute.RequestIfWritten(kBarrierTextureFetch, state->lastWritten);
                if (view != nullptr)
                    m_DeviceState.BindTexture(view->name, GL_TEXTURE_BUFFER, int(binding & 0xFFFFu), -1);
            }
            else
                BindRandomWriteImage(record.textureView, int(binding & 0x3FFFFFFFu));
        }
        else
            m_GL.BindShaderStorageBuffer(int(binding), data->GetName());
    }
    if (markUsed)
        data->MarkUsed();
    // Requested however the buffer was bound, and before lastWritten moves on below. Buffers that
    // can hold indirect arguments also request the command barrier, since a draw or dispatch may
    // read them.
    compute.RequestIfWritten(kBarrierShaderStorage, state->lastWritten);
    if (state->buffer->GetDesc().target & kBufferGLESIndirectArguments)
        compute.RequestIfWritten(kBarrierCommand, state->lastWritten);
    if (markWritten)
    {
        state->lastWritten = compute.GetCounter() + 1;
        data->MarkWritten();
    }
    compute.BindCounter(*state, counterBinding, stagingOffset);
}

void GfxDeviceGLES::EnsureTextureBarrierGLES(int kind, const TextureGLES* texture)
{
    // Stamps only move where shaders write, which needs a driver with barriers.
    if (texture != nullptr && texture->lastWriteStamp != 0)
        ComputeState().EnsureBarrier(kind, texture->lastWriteStamp);
}

void GfxDeviceGLES::PrepareComputeAwareDrawGLES()
{
    ComputeStateGLES& compute = ComputeState();
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsRandomWrite) != 0)
    {
        for (int i = 0; i <= compute.highestRandomWrite; ++i)
        {
            if (compute.randomWriteTextures[i] != 0)
            {
                BindRandomWriteImage(compute.randomWriteTextures[i], i);
                continue;
            }
            // Buffer slots need a current program with more than i random-write parameters, while
            // texture slots are bound without one.
            if (compute.randomWriteBuffers[i] == 0 || m_CurrentProgram == nullptr ||
                m_CurrentProgram->GetRandomWriteParameters().size() <= size_t(i))
                continue;
            // The program's counter for the buffer it binds at this index, if it keeps one.
            int counterBinding = -1, counterOffset = -1;
            // Both values stay -1, meaning no counter, when no buffer parameter has this index.
            if (m_CurrentParameters != nullptr)
                for (const GpuProgramParameters::BufferParameter& param : m_CurrentParameters->GetBufferParams())
                    if (param.index == i)
                    {
                        counterBinding = param.backendValue0;
                        counterOffset = param.backendValue1;
                        break;
                    }
            // The slot index carries no flag bits, so slot 2 becomes storage binding 2. The buffer
            // is marked written because the shader may store to it.
            BindComputeBuffer(compute.randomWriteBuffers[i], uint32_t(i), counterBinding, counterOffset, false, true);
        }
    }
    // Runs after the loop so that requests made by the binds above are included, and also when the
    // driver has no random writes.
    compute.IssueEagerBarriers();
}
