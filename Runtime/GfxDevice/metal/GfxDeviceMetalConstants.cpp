// Program binding and constant data of the Metal device's draws: each program
// change starts a block, the prepared values are written into it, and every draw
// binds the block and writes on into a copy.
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
const uint32_t kMetalValueElementSize[3] = {4, 16, 64}; // float, vector, matrix

// Bytes a constant buffer needs: up to the end of its furthest value.
uint32_t MetalConstantBufferSize(const GpuProgramParameters::ConstantBuffer& buffer)
{
    uint32_t size = 0;
    for (const GpuProgramParameters::ValueParameter& value : buffer.values)
    {
        const uint32_t end =
            uint32_t(value.index) + uint32_t(value.ElementCount()) * kMetalValueElementSize[value.GetKind()];
        size = end > size ? end : size;
    }
    return size;
}

// Steps over one list of prepared values (header, payload, ..., end word); calls write per value.
template <typename Write>
const uint8_t* MetalWalkValues(const uint8_t* at, const dynamic_array<GpuProgramParameters::ValueParameter>& values,
                               Write write)
{
    for (const GpuProgramParameters::ValueParameter& value : values)
    {
        uint32_t header;
        std::memcpy(&header, at, 4);
        const uint32_t count = header >> 16;
        const uint32_t bytes = count * kMetalValueElementSize[value.GetKind()];
        write(value, at + 4, bytes);
        at += 4 + bytes;
    }
    return at + 4; // the end word
}
} // namespace

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                                          const uint8_t* const* values)
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        m_Programs[stage] = programs ? dynamic_cast<GpuProgramMetal*>(programs[stage]) : nullptr;
        m_Layouts[stage] = m_Programs[stage] && layouts ? layouts[stage] : nullptr;
    }
    m_GraphicsBlockSuspended = false;
    BeginGraphicsBlock();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (m_Layouts[stage] && values && values[stage])
            ApplyConstantValues(stage, *m_Layouts[stage], values[stage]);
}

void GfxDeviceMetal::BeginGraphicsBlock()
{
    m_Constants->BeginBlock();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (const GpuProgramParameters* layout = m_Layouts[stage])
            for (const GpuProgramParameters::ConstantBuffer& buffer : layout->GetConstantBuffers())
                m_Constants->AddBuffer(stage, MetalConstantBufferSize(buffer), buffer.bindIndex);
    m_Constants->EndLayout();
}

void GfxDeviceMetal::ApplyConstantValues(int stage, const GpuProgramParameters& layout, const uint8_t* values)
{
    // Values outside every constant buffer have no place on Metal: stepped over.
    const uint8_t* at = MetalWalkValues(values, layout.GetValueParams(), [](auto&, const uint8_t*, uint32_t) {});
    for (const GpuProgramParameters::ConstantBuffer& buffer : layout.GetConstantBuffers())
    {
        if (buffer.kind != 0)
        {
            at += 4;
            continue;
        }
        uint8_t* target = m_Constants->BufferAddress(stage, buffer.bindIndex);
        const uint32_t size = MetalConstantBufferSize(buffer);
        at = MetalWalkValues(at, buffer.values,
                             [target, size](const GpuProgramParameters::ValueParameter& value, const uint8_t* payload,
                                            uint32_t bytes) {
                                 if (target && uint32_t(value.index) + bytes <= size)
                                     std::memcpy(target + value.index, payload, bytes);
                             });
    }
}

void GfxDeviceMetal::BindConstantBlocks(MTLRenderCommandEncoder& encoder)
{
    if (m_GraphicsBlockSuspended)
    {
        // The same layouts give the same places, so the saved bytes land where they were.
        m_GraphicsBlockSuspended = false;
        BeginGraphicsBlock();
        if (uint8_t* block = m_Constants->BlockAddress())
            std::memcpy(block, m_SuspendedGraphicsBlock.data(),
                        std::min<size_t>(m_SuspendedGraphicsBlock.size(), m_Constants->GetBlockSize()));
    }
    bool any = false;
    for (int stage : {int(kShaderVertex), int(kShaderFragment)})
        if (const GpuProgramParameters* layout = m_Layouts[stage])
            for (const GpuProgramParameters::ConstantBuffer& buffer : layout->GetConstantBuffers())
            {
                if (!any && !m_Constants->EnsureStorage())
                    return;
                any = true;
                const size_t offset = m_Constants->BindingOffset(stage, buffer.bindIndex);
                if (stage == kShaderVertex)
                    encoder.setVertexBuffer(m_Constants->GetChunkBuffer(), offset, size_t(buffer.bindIndex));
                else
                    encoder.setFragmentBuffer(m_Constants->GetChunkBuffer(), offset, size_t(buffer.bindIndex));
            }
    if (any)
        m_Constants->CloneBlock();
}
