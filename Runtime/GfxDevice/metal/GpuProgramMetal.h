#pragma once
// A Metal GPU program: the stage's function from its library, its label, the
// attribute each vertex channel feeds and how many buffers precede the vertex streams.
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/MetalPipelineKey.h"
#include "StandIns/Metal/MTLPipeline.h"

class MTLDevice;

// The prelude that remaps subpass inputs (low half of the key) and colour
// outputs (high half), empty for kMetalNoRemapKey.
std::string MetalRemapPrelude(uint64_t remapKey);
// A library of the source with the key's prelude; compile errors are printed, the library still returned.
MTLRef<MTLLibrary> CreateMetalLibrary(MTLDevice& device, const std::string& source, bool fastMath, uint64_t remapKey);

class GpuProgramMetal : public GpuProgram
{
public:
    // A program kept as source: functions are built per remap key on first use.
    GpuProgramMetal(MTLDevice& device, int stage, std::string source, std::string entryPoint, std::string label = "");
    // A program over a ready function (used for every remap key).
    GpuProgramMetal(MTLRef<MTLFunction> function, std::string label);
    // The function for the remap key, or null; failures are not kept, so a later call tries again.
    MTLRef<MTLFunction> GetFunction(uint64_t remapKey) const;
    const std::string& GetLabel() const { return m_Label; }
    // Pipelines made after this carry the new label.
    void SetLabel(const std::string& label) { m_Label = label; }

    int8_t m_ChannelAttributes[8]; // -1: the program reads no attribute from the channel
    int32_t m_ConstantBufferCount = 0;
    int32_t m_BufferParamCount = 0;

private:
    MTLDevice* m_Device = nullptr;
    int m_Stage = 1;
    std::string m_Source;
    std::string m_EntryPoint;
    MTLRef<MTLFunction> m_Function; // the ready function, when made over one
    mutable std::map<uint64_t, MTLRef<MTLFunction>> m_Variants;
    std::string m_Label;
};

// A program of a shader's stored data for program type 23 (vertex) or 24 (fragment). The block holds
// the source's byte offset in its first word, the entry name from byte 4 and the source from that
// offset to its end. A block too short for its offset gives a program with no source and no function.
GpuProgramMetal* CreateGpuProgramMetal(MTLDevice& device, int programType, const core::string& data);
