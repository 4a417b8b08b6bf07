// Compute on the Metal device: kernels from Metal source with their thread-group
// size, one compute encoder per dispatch (a dispatch after the last one ended
// the encoder opens a new one), constant data through the constant blocks, and
// the random-write targets.
#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/ComputeTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "StandIns/Metal/MTLDevice.h"

// Builds compute programs from code blobs, binds their constants, buffers and textures, and
// dispatches them with group counts given directly or read from a buffer. SetComputeProgram
// selects the program, and the later binding and dispatch calls get their encoder from
// BindComputePipeline, which gives none while no program is selected. Bindings live in the encoder
// and a dispatch ends it, so constants and resources must be bound again before the next dispatch.
// Buffers bound for writing are marked with the current command buffer, which later CPU access
// waits on. Random-write targets are only recorded in device arrays here.
struct ComputeProgramMetal
{
    MTLComputePipelineState* state = nullptr; // owned by the pipeline cache
    // Threads in one group along x, y and z. Metal takes this size with the dispatch call, so it
    // is kept beside the pipeline state.
    uint32_t threads[3] = {1, 1, 1};
};

// Failures return the handle as it was constructed. The program object is allocated last, after
// the checks, so the early returns have no object to delete.
ComputeProgramHandle GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, size_t size)
{
    ComputeProgramHandle handle;
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
        return handle;
    // The source is followed by the three thread-group sizes; shorter data has none of them.
    if (!code || size < 12)
    {
        PrintConsole("Metal: Failed to create compute library\n");
        return handle;
    }
    // For 1012 bytes of data, the source is bytes 0 to 999 and the sizes sit at 1000, 1004 and
    // 1008. They are copied out because that position need not be aligned for 32-bit reads.
    uint32_t threads[3];
    std::memcpy(threads, code + size - 12, sizeof(threads));
    // The string is built with an explicit length, so the source needs no terminating zero and the
    // sizes stay out of the compiled text.
    MTLRef<MTLLibrary> library = CreateMetalLibrary(
        m_Device, std::string(reinterpret_cast<const char*>(code), size - 12), false, kMetalNoRemapKey);
    if (!library)
    {
        PrintConsole("Metal: Failed to create compute library\n");
        return handle;
    }
    MTLRef<MTLFunction> function = library->newFunctionWithName("computeMain");
    if (!function)
    {
        PrintConsole("Metal: Failed to get shader entry point\n");
        return handle;
    }
    MTLComputePipelineState* state = m_Pipelines.GetComputePipelineState(m_Device, function);
    if (!state)
        return handle;
    // In 64 bits: three 32-bit sizes multiplied in 32 could wrap below the limit.
    const uint64_t total = uint64_t(threads[0]) * threads[1] * threads[2];
    // Against a limit of 1024, a 32 x 32 x 1 group just fits, while 32 x 32 x 2 makes 2048 and is
    // refused.
    if (total > state->maxTotalThreadsPerThreadgroup())
    {
        // The total is capped at the largest int before printing, since a larger value would show
        // up as a wrong or negative number.
        PrintConsole("%s", FormatString("Metal: Compute shader has %d threads in a threadgroup which is more than "
                                        "the supported max of %d in this device\n",
                                        int(total > 0x7FFFFFFF ? 0x7FFFFFFF : total),
                                        int(state->maxTotalThreadsPerThreadgroup()))
                               .c_str());
        // No program will refer to this state, so DestroyComputeProgram would never remove it from
        // the cache.
        m_Pipelines.RemoveComputeState(state);
        return handle;
    }
    ComputeProgramMetal* program = EngineNew<ComputeProgramMetal>(kMemGfxDevice);
    program->state = state;
    std::memcpy(program->threads, threads, sizeof(threads));
    handle.object = program;
    return handle;
}

void GfxDeviceMetal::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    ComputeProgramMetal* program = static_cast<ComputeProgramMetal*>(handle.object);
    if (!program)
        return;
    // BindComputePipeline reads the state through m_ComputeProgram, so the selected program must
    // be cleared before it is deleted. After this, binds and dispatches do nothing until another
    // program is set.
    if (m_ComputeProgram == program)
    {
        m_ComputeProgram = nullptr;
        m_CurrentComputeState = nullptr;
    }
    m_Pipelines.RemoveComputeState(program->state);
    EngineDelete(program, kMemGfxDevice);
    // Destroying through the same handle again is then a no-op. Other copies of the handle still
    // hold the old pointer and must not be used.
    handle.object = nullptr;
}

void GfxDeviceMetal::SetComputeProgram(ComputeProgramHandle handle)
{
    ComputeProgramMetal* program = static_cast<ComputeProgramMetal*>(handle.object);
    if (!program)
        return;
    // Open render and auxiliary encoders are closed before the compute encoder is requested, so
    // the new program does not inherit bindings made for the previous one.
    EndRenderPass();
    m_Context.EndAuxEncoder();
    m_Context.EnsureCommandBuffer();
    m_Context.GetComputeEncoder();
    InvalidateState();
    m_ComputeProgram = program;
    // Forces the next BindComputePipeline to set the state, even when the same program is selected
    // again.
    m_CurrentComputeState = nullptr;
}

// Returns the compute encoder with the selected pipeline set on it, or null without a program or
// encoder. It can be called for each binding: the state is set once per encoder unless the program
// changes.
MTLComputeCommandEncoder* GfxDeviceMetal::BindComputePipeline()
{
    if (!m_ComputeProgram)
        return nullptr;
    m_Context.EnsureCommandBuffer();
    // Every dispatch ends its encoder; the next one records into a new encoder, which needs the state again.
    MTLComputeCommandEncoder* encoder = m_Context.GetComputeEncoder();
    if (!encoder)
        return nullptr;
    // Comparing the state alone is not enough. When one program is dispatched twice, the state
    // matches but the encoder serial differs, and the second encoder starts without a pipeline.
    if (m_ComputeProgram->state != m_CurrentComputeState ||
        m_Context.GetComputeEncoderSerial() != m_ComputeStateEncoderSerial)
    {
        m_CurrentComputeState = m_ComputeProgram->state;
        m_ComputeStateEncoderSerial = m_Context.GetComputeEncoderSerial();
        // Pairing an empty reference with the raw pointer passes the state without taking
        // ownership, which stays with the pipeline cache.
        encoder->setComputePipelineState(
            MTLRef<MTLComputePipelineState>(MTLRef<MTLComputePipelineState>(), m_ComputeProgram->state));
    }
    return encoder;
}

// Lays out one block for the constant buffers, copies their data in and binds each part. Entry i
// of sizes, offsets and bindPoints describes one buffer, and a negative bind point leaves it out.
// With sizes 64 and 16, offsets 0 and 64 and bind points 0 and -1, only the first 64 bytes are
// copied.
void GfxDeviceMetal::UpdateComputeConstantBuffers(int count, const ConstantBufferHandle*, uint32_t, const uint8_t* data,
                                                  const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints)
{
    // The programs' block is kept aside: the next draw reads it again, not the compute block.
    if (!m_GraphicsBlockSuspended)
    {
        // Saved only on the first call after graphics use; a second save would replace the
        // graphics block with a compute block. With no block yet, both ends are null and the saved
        // copy is empty.
        const uint8_t* block = m_Constants->BlockAddress();
        m_SuspendedGraphicsBlock.assign(block, block ? block + m_Constants->GetBlockSize() : block);
        m_GraphicsBlockSuspended = true;
    }
    m_Constants->BeginBlock();
    // Sizes are declared for the whole block before EndLayout, and only then are addresses and
    // offsets asked for.
    for (int i = 0; i < count; ++i)
        if (bindPoints[i] >= 0)
            m_Constants->AddBuffer(0, sizes[i], bindPoints[i]);
    m_Constants->EndLayout();
    MTLComputeCommandEncoder* encoder = BindComputePipeline();
    for (int i = 0; i < count; ++i)
    {
        if (bindPoints[i] < 0)
            continue;
        if (uint8_t* target = m_Constants->BufferAddress(0, bindPoints[i]))
            std::memcpy(target, data + offsets[i], sizes[i]);
        // Without an encoder, or with a bind point at or above the limit, the data still goes into
        // the block but is not bound.
        if (encoder && bindPoints[i] < kMetalConstantBindingCount)
            encoder->setBuffer(m_Constants->GetChunkBuffer(), m_Constants->BindingOffset(0, bindPoints[i]),
                               size_t(bindPoints[i]));
    }
}

// x, y and z count thread groups, not threads: 4 x 4 x 1 groups of 8 x 8 x 1 threads cover 32 x 32
// threads.
void GfxDeviceMetal::DispatchComputeProgram(ComputeProgramHandle handle, int x, int y, int z)
{
    if (!handle.object)
        return;
    MTLComputeCommandEncoder* encoder = BindComputePipeline();
    if (!encoder)
        return;
    // The group size comes from the handle but the pipeline from the last SetComputeProgram, so
    // both must name the same program.
    const ComputeProgramMetal& program = *static_cast<ComputeProgramMetal*>(handle.object);
    MTLSize groups, threads;
    groups.width = size_t(x), groups.height = size_t(y), groups.depth = size_t(z);
    threads.width = program.threads[0], threads.height = program.threads[1], threads.depth = program.threads[2];
    encoder->dispatchThreadgroups(groups, threads);
    m_Context.EndAuxEncoder();
}

void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgramHandle handle, ComputeBufferID arguments,
                                                    uint32_t argumentsOffset)
{
    if (!handle.object)
        return;
    size_t position = 0;
    // Twelve bytes are the three 32-bit group counts. The lookup fills in position, which is then
    // used as the byte offset from the start of the Metal buffer.
    BufferMetal* args = FindIndirectArguments(arguments, argumentsOffset, 12, position);
    if (!args)
        return;
    MTLComputeCommandEncoder* encoder = BindComputePipeline();
    if (!encoder)
        return;
    const ComputeProgramMetal& program = *static_cast<ComputeProgramMetal*>(handle.object);
    MTLSize threads;
    threads.width = program.threads[0], threads.height = program.threads[1], threads.depth = program.threads[2];
    const MTLRef<MTLBuffer>& buffer = args->GetAllocation().buffer;
    // Indirect dispatches need family 3; without it the group counts are read here.
    if (GetGraphicsCapsMetal().family3)
        encoder->dispatchThreadgroupsWithIndirectBuffer(buffer, position, threads);
    else
    {
        uint32_t counts[3];
        std::memcpy(counts, static_cast<const uint8_t*>(buffer->contents()) + position, sizeof(counts));
        MTLSize groups;
        groups.width = counts[0], groups.height = counts[1], groups.depth = counts[2];
        encoder->dispatchThreadgroups(groups, threads);
    }
    m_Context.EndAuxEncoder();
}

// Stage 0 binds for compute and opens an encoder if needed. Other stages need a render encoder
// that is already there: kShaderVertex binds to the vertex stage, the rest to the fragment stage.
// An early return leaves no GPU write mark.
void GfxDeviceMetal::BindComputeBuffer(ComputeBufferID id, int index, int stage, bool writable)
{
    BufferMetal* buffer = FindComputeBuffer(id);
    if (!buffer || !buffer->GetAllocation().buffer || index < 0 || index >= kMTLMaxBufferBindings)
        return;
    buffer->StampFrame();
    const MetalScratchAllocation& allocation = buffer->GetAllocation();
    if (stage == 0)
    {
        MTLComputeCommandEncoder* encoder = BindComputePipeline();
        if (!encoder)
            return;
        encoder->setBuffer(allocation.buffer, allocation.offset, size_t(index));
    }
    else
    {
        MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
        if (!encoder)
            return;
        if (stage == kShaderVertex)
            encoder->setVertexBuffer(allocation.buffer, allocation.offset, size_t(index));
        else
            encoder->setFragmentBuffer(allocation.buffer, allocation.offset, size_t(index));
    }
    // Fetched after binding, because BindComputePipeline may have had to provide a command buffer
    // first. The mark must name the one that holds this work, or a later readback would wait on
    // the wrong one.
    MTLRef<MTLCommandBuffer> commandBuffer =
        m_Context.GetCommandBuffer() ? m_Context.GetCommandBuffer()->shared_from_this() : nullptr;
    if (writable)
        buffer->MarkGpuWrite(commandBuffer);
    // The counter has its own mark because SetComputeBufferCounterValue waits for counter use
    // alone.
    if (writable && buffer->HasCounter())
        buffer->MarkCounterUse(commandBuffer);
}

void GfxDeviceMetal::UpdateComputeResources(const ComputeResourceBindings& resources)
{
    MTLComputeCommandEncoder* encoder = BindComputePipeline();
    if (!encoder)
        return;
    // Counts beyond the arrays' capacity are cut to it, so surplus entries are ignored.
    const uint32_t kMax = ComputeResourceBindings::kMaxEntries;
    // Textures: unit in the low 16 bits of the bind point, sampler slot in the high 16 (0xFFFF: none).
    for (uint32_t i = 0; i < std::min(resources.textureCount, kMax); ++i)
    {
        const ComputeResourceBindings::Texture& entry = resources.textures[i];
        // Bind point 0x00020005 gives unit 5 and sampler slot 2. For 0xFFFF0003 the signed 16-bit
        // cast turns the high half into -1, with unit 3.
        if (entry.texture != TextureID())
            BindComputeTexture(int(entry.bindPoint & 0xFFFF), int(int16_t(entry.bindPoint >> 16)), entry.texture);
    }
    for (uint32_t i = 0; i < std::min(resources.bufferCount, kMax); ++i)
        BindComputeBuffer(resources.buffers[i].buffer, int(resources.buffers[i].bindPoint), 0, false);
    for (uint32_t i = 0; i < std::min(resources.readWriteCount, kMax); ++i)
    {
        const ComputeResourceBindings::ReadWrite& entry = resources.readWrites[i];
        // One flag bit tells whether the entry's ID is a texture or a buffer, and it is masked off
        // to get the unit. Buffers go through BindComputeBuffer as writable, so they get their GPU
        // write mark.
        if (entry.bindPoint & ComputeResourceBindings::kBindTextureFlag)
        {
            const uint32_t unit = entry.bindPoint & ~uint32_t(ComputeResourceBindings::kBindTextureFlag);
            TextureMetal* record = FindMetalTexture(TextureID(entry.id));
            if (record && record->texture && unit < uint32_t(kMTLMaxBufferBindings))
                encoder->setTexture(record->texture, size_t(unit));
        }
        else
            BindComputeBuffer(ComputeBufferID(entry.id), int(entry.bindPoint), 0, true);
    }
}

// Each of the slots 0 to 7 records a texture and a buffer together. The two wrappers below pass 0
// for the other kind, so setting a texture replaces a buffer in that slot and the reverse.
void GfxDeviceMetal::SetRandomWriteTarget(int index, TextureID texture, ComputeBufferID buffer)
{
    if (index < 0 || index > 7)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    // The highest index only grows until the targets are cleared: setting slot 3 and then slot 1
    // leaves it at 3.
    m_HighestRandomWriteIndex = std::max(m_HighestRandomWriteIndex, index);
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = buffer;
}

void GfxDeviceMetal::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    SetRandomWriteTarget(index, texture, 0);
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    SetRandomWriteTarget(index, 0, buffer);
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    for (int i = 0; i < 8; ++i)
    {
        m_RandomWriteTextures[i] = TextureID();
        m_RandomWriteBuffers[i] = 0;
    }
    // With -1 as the empty value, the next target set always becomes the highest, slot 0 included.
    m_HighestRandomWriteIndex = -1;
}
