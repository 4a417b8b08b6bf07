// The LOD cross-fade cache and the fade keywords.
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

namespace
{
// Positions of the two fade keywords among the built-in keywords.
enum
{
    kKeywordLODFadePercentage = 23,
    kKeywordLODFadeCrossfade = 24,
};

int FadeSign(float fade)
{
    return fade < 0.0f ? -1 : (fade > 0.0f ? 1 : 0);
}

float FadeStep(float magnitude)
{
    return std::min(std::floor(magnitude * 16.0f), 15.0f);
}

// Whether the shader would see the same fade.
bool SameFade(float last, float fade)
{
    const int sign = FadeSign(fade);
    if (sign != FadeSign(last))
        return false;
    if (sign < 0)
        return std::fabs(last - fade) <= 0.000001f;
    if (sign > 0)
        return std::floor(last * 16.0f) == std::floor(fade * 16.0f);
    return true;
}
} // namespace

Vector4f LODFadeValue(float fade)
{
    const float magnitude = std::fabs(fade);
    return Vector4f(magnitude, FadeStep(magnitude) / 16.0f, 0.0f, 0.0f);
}

LODFadeState::LODFadeState(PerObjectValueBatcher& batcher, GfxDeviceState& block) : m_Batcher(batcher), m_Block(block)
{
    WriteBlockVector(m_Block, kBuiltinVecLODFade, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

void LODFadeState::Apply(float fade)
{
    if (m_Batcher.IsInstancing())
    {
        // Each instance carries its own fade; the block holds the latest for the pass set-up.
        WriteBlockVector(m_Block, kBuiltinVecLODFade, LODFadeValue(fade));
        m_LastFade = fade;
        return;
    }
    if (SameFade(m_LastFade, fade))
        return;
    if (m_Batcher.HasPendingNodes())
        m_Batcher.Flush(kPerObjectFlushValueChanged);
    WritePerObjectVector(m_Block, &m_Batcher.GetPerDrawBlock(), kBuiltinVecLODFade, LODFadeValue(fade));
    m_LastFade = fade;
}

void SetLODFadeKeywords(PassContext& context, int sign)
{
    context.keywords.Set(kKeywordLODFadePercentage, sign < 0);
    context.keywords.Set(kKeywordLODFadeCrossfade, sign > 0);
}

void SetLODFadeOnDevice(GfxDevice& device, PassContext& context, float fade)
{
    WriteBlockVector(device.GetBuiltinState(), kBuiltinVecLODFade, LODFadeValue(fade));
    SetLODFadeKeywords(context, FadeSign(fade));
}
