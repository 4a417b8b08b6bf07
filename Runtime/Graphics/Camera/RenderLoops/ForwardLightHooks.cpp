// The forward loop's lighting hooks and the empty block it falls back on.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"

#include <cstring>
#include <new>

#include "Runtime/Graphics/Settings/QualitySettings.h"

namespace
{
ForwardLightHooks s_Hooks;
} // namespace

// A mutable reference to the one shared set, so a hook written through it takes effect from the
// next call that reads it.
ForwardLightHooks& GetForwardLightHooks()
{
    return s_Hooks;
}

ForwardLightHooks SetForwardLightHooks(const ForwardLightHooks& hooks)
{
    // Copied by value before the assignment; a reference would return the new hooks.
    const ForwardLightHooks previous = s_Hooks;
    s_Hooks = hooks;
    return previous;
}

ForwardLightsBlock* AppendForwardLightsBlock(ForwardLightData& lightData, const SphericalHarmonicsL2& sh,
                                             const ActiveLight* const* lights, int32_t addLightCount,
                                             int32_t vertexLightCount)
{
    const int32_t lightCount = addLightCount + vertexLightCount;
    // The new block starts at the old end. Sizes are rounded up to the block's alignment, so this
    // offset stays aligned as long as the buffer holds only whole blocks.
    const size_t offset = lightData.size();
    const size_t size = ForwardLightsBlock::GetSize(lightCount);
    lightData.resize(offset + size);
    if (lightData.size() != offset + size)
        return nullptr;
    // Default-initialised: every field has its initialiser but the coefficients, set at once (value
    // initialisation would clear the whole block first).
    ForwardLightsBlock* block = new (lightData.data() + offset) ForwardLightsBlock;
    block->sh = sh;
    // Both counts must be stored before the fades are located: GetLightFades skips GetLightCount()
    // pointers, so with 2 additional and 1 vertex light the fades start three pointers after the
    // header.
    block->addLightCount = addLightCount;
    block->vertexLightCount = vertexLightCount;
    const ActiveLight** listed = const_cast<const ActiveLight**>(block->GetLights());
    float* fades = const_cast<float*>(block->GetLightFades());
    // With both counts zero the loop never reads the list, which may then be null.
    for (int32_t i = 0; i < lightCount; ++i)
    {
        listed[i] = lights[i];
        fades[i] = 1.0f;
    }
    return block;
}

ForwardQualityValues GetForwardQualityValues()
{
    ForwardQualityValues values;
    const QualitySettings* settings = TryGetQualitySettings();
    // An empty level list also yields the defaults, since there is no current level to read.
    if (settings == nullptr || settings->m_QualitySettings.empty())
        return values;
    const QualitySetting& level = settings->GetCurrent();
    values.pixelLightCount = level.pixelLightCount;
    values.softVegetation = level.softVegetation;
    values.shadowmaskMode = level.shadowmaskMode;
    return values;
}

void AssignForwardLights(const ForwardLightAssignment& input, ForwardLightData& lightData)
{
    if (s_Hooks.assignLights != nullptr)
    {
        s_Hooks.assignLights(input, lightData);
        return;
    }
    // Value-initialised because without an environment it goes into the block as it is.
    SphericalHarmonicsL2 ambient{};
    if (input.environment != nullptr)
        ambient = input.environment->ambient;
    AppendForwardLightsBlock(lightData, ambient, nullptr, 0, 0);
}
