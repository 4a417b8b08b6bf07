#pragma once
// One compiled variant of a shader pass for one stage: the device's GPU program, the parameter
// layout its values are prepared by, and what creating the GPU program needs until it exists.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class GpuProgram;

class RuntimeSubProgram
{
public:
    enum
    {
        kInputTableSize = 32,
    };

    struct SamplerBinding
    {
        uint32_t sampler;
        int32_t bindPoint;
    };

    struct RandomWriteParameter
    {
        int32_t nameID;
        int32_t index;
        int32_t originalIndex;
    };

    // The program stays the device's: it is destroyed through the device
    // (DestroyGpuProgram), never by the sub-program.
    RuntimeSubProgram(GpuProgram* program, int programType);
    // A variant whose GPU program is made later from its code; referencedProperties is the owning
    // pass's ascending list of the property IDs its programs read (may be null).
    RuntimeSubProgram(const char* sourceName, int programType, const uint8_t* code, size_t codeSize,
                      dynamic_array<int>* referencedProperties, const ShaderKeywordSet& keywords);
    RuntimeSubProgram(const RuntimeSubProgram&) = delete;
    RuntimeSubProgram& operator=(const RuntimeSubProgram&) = delete;

    GpuProgram* GetGpuProgram() const { return m_Program; }
    void SetGpuProgram(GpuProgram* program) { m_Program = program; }
    int GetProgramType() const { return m_ProgramType; }
    GpuProgramParameters& GetParams() { return m_Params; }
    const GpuProgramParameters& GetParams() const { return m_Params; }

    // Bit per vertex source channel the program reads; 0 until known.
    int GetVertexInputChannels() const { return m_VertexInputChannels; }
    void SetVertexInputChannels(int channels) { m_VertexInputChannels = channels; }
    // Input slot of each vertex source channel; 0xFF where the channel binds nothing.
    const uint8_t* GetInputTable() const { return m_InputTable; }
    void SetInputSlot(int sourceChannel, int slot);

    // The keywords the variant was compiled for.
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    const dynamic_array<uint8_t>& GetCode() const { return m_Code; }
    const core::string& GetSourceName() const { return m_SourceName; }
    dynamic_array<int>* GetReferencedProperties() const { return m_ReferencedProperties; }
    // Inserts an ordinary property ID (not -1, not a tagged built-in ID) into the referenced
    // list, keeping it ascending and free of repeats.
    void NoteReferencedProperty(int nameID);

    // Creates the GPU program from the code when it is missing. Safe to race: the first program
    // stored is kept and a later one is handed back to the device.
    void EnsureGpuProgram();

    dynamic_array<SamplerBinding>& GetSamplers() { return m_Samplers; }
    dynamic_array<RandomWriteParameter>& GetRandomWriteParams() { return m_RandomWrites; }

private:
    void NoteParameterProperties();

    GpuProgramParameters m_Params;
    int m_VertexInputChannels = 0;
    GpuProgram* m_Program = nullptr;
    uint8_t m_InputTable[kInputTableSize];
    ShaderKeywordSet m_Keywords;
    int m_ProgramType;
    dynamic_array<uint8_t> m_Code;
    core::string m_SourceName;
    dynamic_array<int>* m_ReferencedProperties = nullptr;
    dynamic_array<SamplerBinding> m_Samplers;
    dynamic_array<RandomWriteParameter> m_RandomWrites;
    // Serialises creation of the GPU program between render jobs that pick this variant at once.
    std::atomic<uint8_t> m_Creating{0};
};
