// The run-time variant of one stage: construction and its small bookkeeping.
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

RuntimeSubProgram::RuntimeSubProgram(GpuProgram* program, int programType)
    : m_Program(program), m_ProgramType(programType), m_Code(kMemShader), m_SourceName(kMemShader),
      m_Samplers(kMemShader), m_RandomWrites(kMemShader)
{
    std::memset(m_InputTable, 0xFF, sizeof(m_InputTable));
}

RuntimeSubProgram::RuntimeSubProgram(const char* sourceName, int programType, const uint8_t* code, size_t codeSize,
                                     dynamic_array<int>* referencedProperties, const ShaderKeywordSet& keywords)
    : RuntimeSubProgram(nullptr, programType)
{
    m_Keywords = keywords;
    m_SourceName = sourceName != nullptr ? sourceName : "";
    m_Code.assign(code, code + codeSize);
    m_ReferencedProperties = referencedProperties;
}

void RuntimeSubProgram::SetInputSlot(int sourceChannel, int slot)
{
    if (sourceChannel >= 0 && sourceChannel < kInputTableSize)
        m_InputTable[sourceChannel] = uint8_t(slot);
}

void RuntimeSubProgram::NoteReferencedProperty(int nameID)
{
    if (m_ReferencedProperties == nullptr || nameID == -1 || (nameID & kPropertyNameTagMask) != 0)
        return;
    int* end = m_ReferencedProperties->end();
    int* at = std::lower_bound(m_ReferencedProperties->begin(), end, nameID);
    if (at == end || *at != nameID)
        m_ReferencedProperties->insert(at, nameID);
}
