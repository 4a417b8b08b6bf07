#pragma once
// The LOD cross-fade value of the object being drawn, written only when the shader would see a
// different value: positive fades are compared in the sixteen steps the shader quantises them to.
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"

class GfxDevice;
class PassContext;

class LODFadeState
{
public:
    // Starts the block at (0, 0, 0, 0).
    LODFadeState(PerObjectValueBatcher& batcher, GfxDeviceState& block);

    void Set(float fade)
    {
        // The fade last set is what the shader sees already; most objects do not fade at all.
        if (fade == m_LastFade && !m_Batcher.IsInstancing())
            return;
        Apply(fade);
    }
    float GetLastFade() const { return m_LastFade; }

private:
    void Apply(float fade);

    PerObjectValueBatcher& m_Batcher;
    GfxDeviceState& m_Block;
    float m_LastFade = 0.0f;
};

// (|fade|, its sixteenth step, 0, 0): what the shader reads.
Vector4f LODFadeValue(float fade);
// Sign -1 turns LOD_FADE_PERCENTAGE on, +1 LOD_FADE_CROSSFADE, 0 neither; the other of the two is
// always turned off.
void SetLODFadeKeywords(PassContext& context, int sign);
// The fade straight into the device's block, with the keywords of its sign (0 for 0 and -0).
void SetLODFadeOnDevice(GfxDevice& device, PassContext& context, float fade);
