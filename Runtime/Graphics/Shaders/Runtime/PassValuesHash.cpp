// The hash of what a pass hands its programs for one material: materials whose shadow-caster
// values agree can then share one shadow draw.
#include <cstring>
#include <xxhash.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/VariantCache.h"

int ComputePassValuesHash(const RuntimePass& pass, const ShaderKeywordSet& keywords,
                          const ShaderPropertySheet* material, const PassContext& context)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // The address keeps equal values of different passes apart; eight bytes on every build.
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(&pass));
    uint8_t head[sizeof(address) + sizeof(ShaderKeywordSet)];
    std::memcpy(head, &address, sizeof(address));
    std::memcpy(head + sizeof(address), &keywords, sizeof(ShaderKeywordSet));
    buffer.insert(buffer.end(), head, head + sizeof(head));

    if (RuntimePassState* state = pass.GetState())
    {
        RuntimeSubProgram* stages[kStageSlotCount] = {};
        for (int stage = 0; stage < kStageSlotCount; ++stage)
        {
            RuntimeProgram* program = state->GetProgram(stage);
            int status = kFindVariantFine;
            if (program != nullptr)
                stages[stage] = program->FindVariant(keywords, nullptr, status);
        }
        GpuProgram* programs[kStageSlotCount];
        const GpuProgramParameters* parameters[kStageSlotCount];
        const uint8_t* values[kStageSlotCount];
        BuildStageParameterBlocks(buffer, programs, parameters, values, stages, material, context);
    }
    return int(XXH32(buffer.data(), buffer.size(), VariantCache::kHashSeed));
}
