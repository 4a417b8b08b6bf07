// The run-time variant of one stage: construction and its small bookkeeping.
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

// Holds one variant through two phases: first its code and name, then the GPU program the device
// makes from them. EnsureGpuProgram moves between the phases on first use, under the m_Creating
// flag, and drops the code once a program exists. Slots set through SetInputSlot are copied into
// the program at that moment, so they have to be set beforehand. Parameters reported by the device
// feed NoteReferencedProperty, which extends a list the variant points to but does not own.
RuntimeSubProgram::RuntimeSubProgram(GpuProgram* program, int programType)
    : m_Program(program), m_ProgramType(programType), m_Code(kMemShader), m_SourceName(kMemShader),
      m_Samplers(kMemShader), m_RandomWrites(kMemShader)
{
    // Fills each byte with 0xFF, the mark for a channel that binds nothing; the other constructor
    // gets this by delegating here.
    std::memset(m_InputTable, 0xFF, sizeof(m_InputTable));
}

// The code bytes are copied, but referencedProperties is kept as a pointer, so that list must
// outlive its use by this variant.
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
    // Channels outside 0 to 31 are ignored. The slot is cut to a byte, so -1 is stored as 0xFF and
    // reads as unbound.
    if (sourceChannel >= 0 && sourceChannel < kInputTableSize)
        m_InputTable[sourceChannel] = uint8_t(slot);
}

void RuntimeSubProgram::NoteReferencedProperty(int nameID)
{
    if (m_ReferencedProperties == nullptr || nameID == -1 || (nameID & kPropertyNameTagMask) != 0)
        return;
    int* end = m_ReferencedProperties->end();
    // The binary search relies on the list being ascending already. With 3, 7, 12 in it, 9 goes in
    // before 12, while 7 is found and nothing changes.
    int* at = std::lower_bound(m_ReferencedProperties->begin(), end, nameID);
    if (at == end || *at != nameID)
        m_ReferencedProperties->insert(at, nameID);
}

void RuntimeSubProgram::EnsureGpuProgram()
{
    std::atomic_ref<GpuProgram*> stored(m_Program);
    // Pairs with the release store below: a thread that sees the program here also sees the
    // parameters and channels written before it.
    if (stored.load(std::memory_order_acquire) != nullptr)
        return;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;

    // Exchange returns the previous value, so the thread that reads 0 owns the flag and the others
    // yield until it is cleared.
    while (m_Creating.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::yield();
    // Checked again because a thread that waited may find the program already made.
    if (stored.load(std::memory_order_relaxed) == nullptr)
    {
        const core::string source(reinterpret_cast<const char*>(m_Code.data()), m_Code.size());
        CreateGpuProgramOutput output;
        GpuProgram* program = device->CreateGpuProgram(m_ProgramType, source, output);
        if (program != nullptr)
        {
            if (program->IsSupported() && !m_SourceName.empty())
                device->SetGpuProgramName(program, m_SourceName.c_str());
            std::memcpy(program->m_InputTable, m_InputTable, sizeof(m_InputTable));
            // -1 means no channels were reported, and the earlier value stays.
            if (output.value != -1)
                m_VertexInputChannels = output.value;
            // A backend that reflects its program reports the parameters it found; they replace
            // the stored layout, and the properties they read join the pass's list.
            if (output.pointer != nullptr)
            {
                m_Params = *static_cast<const GpuProgramParameters*>(output.pointer);
                NoteParameterProperties();
            }
            // The device keeps what it needs; the source is not read again.
            m_Code.clear_dealloc();
            m_SourceName.clear();
            // Stored last, after everything a reader may use is in place. When creation returns
            // null this is skipped and the code is kept, so a later call tries again.
            stored.store(program, std::memory_order_release);
        }
    }
    // Reached on failure too; otherwise waiting threads would spin forever.
    m_Creating.store(0, std::memory_order_release);
}

void RuntimeSubProgram::NoteParameterProperties()
{
    for (const GpuProgramParameters::ValueParameter& value : m_Params.GetValueParams())
        NoteReferencedProperty(value.nameID);
    for (const GpuProgramParameters::ConstantBuffer& buffer : m_Params.GetConstantBuffers())
        for (const GpuProgramParameters::ValueParameter& value : buffer.values)
            NoteReferencedProperty(value.nameID);
    for (const GpuProgramParameters::TextureParameter& texture : m_Params.GetTextureParams())
        NoteReferencedProperty(texture.nameID);
    for (const GpuProgramParameters::BufferParameter& buffer : m_Params.GetBufferParams())
        NoteReferencedProperty(buffer.nameID);
}
