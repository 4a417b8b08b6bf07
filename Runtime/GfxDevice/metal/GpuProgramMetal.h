#pragma once
// A Metal GPU program: the stage's function from its library, its label, the
// attribute each vertex channel feeds and how many buffers precede the vertex streams.
#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/MetalPipelineKey.h"
#include "StandIns/Metal/MTLPipeline.h"

class GpuProgramMetal : public GpuProgram
{
public:
    GpuProgramMetal(MTLRef<MTLFunction> function, std::string label)
        : m_Function(std::move(function)), m_Label(std::move(label))
    {
        for (int8_t& a : m_ChannelAttributes)
            a = -1;
    }
    // The function for a subpass input remap; the plain function for kMetalNoRemapKey.
    const MTLRef<MTLFunction>& GetFunction(uint64_t remapKey) const
    {
        (void)remapKey;
        return m_Function;
    }
    const std::string& GetLabel() const { return m_Label; }

    int8_t m_ChannelAttributes[8]; // -1: the program reads no attribute from the channel
    int32_t m_ConstantBufferCount = 0;
    int32_t m_BufferParamCount = 0;

private:
    MTLRef<MTLFunction> m_Function;
    std::string m_Label;
};
