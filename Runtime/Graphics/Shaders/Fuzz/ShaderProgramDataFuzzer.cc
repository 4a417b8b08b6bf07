// Feeds arbitrary program data blocks to the loader: every entry the block's table names (up to
// a bound) is looked up, typed and parsed, and a stored sub-program naming it is turned into a
// run-time variant without a device, which builds its whole parameter layout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/SubProgramCreation.h"

namespace
{
const uint32_t kMaxEntriesTried = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = []
    {
        InitializeShaderKeywords();
        PropertyNameRegistry::Create();
        return true;
    }();
    (void)s_Ready;
    // A copy of just the input's size, so that a read past its end is caught.
    const std::vector<uint8_t> block(data, data + size);
    dynamic_array<int> referenced(kMemShader);
    SubProgramShaderSource shader;
    shader.programData = block.data();
    shader.programDataSize = block.size();
    shader.name = "Fuzz/Shader";
    for (uint32_t index = 0; index < kMaxEntriesTried; ++index)
    {
        const uint8_t* entry = nullptr;
        size_t length = 0;
        if (!FindProgramDataEntry(block.data(), block.size(), index, entry, length))
            break;
        GetBinarySubProgramType(entry, length);
        if (SerializedSubProgram* parsed = ReadBinarySubProgram(entry, length))
            EngineDelete(parsed, kMemShader);
        SerializedSubProgram record;
        record.m_BlobIndex = index;
        if (RuntimeSubProgram* program = CreateRuntimeSubProgram(record, &referenced, shader))
            EngineDelete(program, kMemShader);
    }
    return 0;
}
