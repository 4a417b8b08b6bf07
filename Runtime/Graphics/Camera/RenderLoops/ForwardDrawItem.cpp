// Comparing two objects' light blocks: the forward loop applies a pass again when they differ.
#include "Runtime/Graphics/Camera/RenderLoops/ForwardDrawItem.h"

#include <cmath>

namespace
{
bool SameFade(float a, float b)
{
    // Written as a "not above" test, so a NaN difference compares false and the blocks count as
    // different.
    return std::fabs(a - b) <= 1e-6f;
}
} // namespace

bool CompareForwardLightsBlocks(const ForwardLightsBlock& a, const ForwardLightsBlock& b)
{
    // The counts are compared one by one because 2 + 1 and 1 + 2 lights give equally long lists
    // with different roles. Equal counts also let one length serve both blocks below.
    if (a.mainLight != b.mainLight || a.addLightCount != b.addLightCount || a.vertexLightCount != b.vertexLightCount)
        return false;
    if (!SameFade(a.mainLightFade, b.mainLightFade) || !SameFade(a.lastAddLightFade, b.lastAddLightFade) ||
        !SameFade(a.lastVertexLightFade, b.lastVertexLightFade))
        return false;
    const int32_t count = a.GetLightCount();
    const ActiveLight* const* lightsA = a.GetLights();
    const ActiveLight* const* lightsB = b.GetLights();
    const float* fadesA = a.GetLightFades();
    const float* fadesB = b.GetLightFades();
    // Position matters: the same lights listed in another order make the blocks differ.
    for (int32_t i = 0; i < count; ++i)
        if (lightsA[i] != lightsB[i] || !SameFade(fadesA[i], fadesB[i]))
            return false;
    return true;
}
