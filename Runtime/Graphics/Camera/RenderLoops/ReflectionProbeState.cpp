// The reflection-probe cache.
#include "Runtime/Graphics/Camera/RenderLoops/ReflectionProbeState.h"

#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
const int kFirstVector[2] = {kBuiltinVecSpecCube0HDR, kBuiltinVecSpecCube1HDR};
const int kCubemapSlot[2] = {kBuiltinTexSpecCube0, kBuiltinTexSpecCube1};

// Both probes into the block, and into the per-draw block when there is one.
void WriteProbes(GfxDeviceState& block, DynamicPropertySheet* perDraw, const ReflectionProbePair& pair)
{
    for (int p = 0; p < 2; ++p)
    {
        const ReflectionProbeValues& probe = pair.probes[p];
        // In table order: HDR, BoxMax, BoxMin, ProbePosition. The second probe's box minimum
        // carries 1 where the first carries the blend weight.
        const Vector4f vectors[4] = {probe.hdrDecode, Vector4f(probe.box.GetMax(), 1.0f),
                                     Vector4f(probe.box.GetMin(), p == 0 ? pair.blendWeight : 1.0f), probe.position};
        for (int i = 0; i < 4; ++i)
            WritePerObjectVector(block, perDraw, kFirstVector[p] + i, vectors[i]);
        WritePerObjectTexture(block, perDraw, kCubemapSlot[p], probe.cubemap, kTexDimCUBE);
    }
}
} // namespace

ReflectionProbeState::ReflectionProbeState(PerObjectValueBatcher& batcher, GfxDeviceState& block)
    : m_Batcher(batcher), m_Block(block)
{
    m_Last.probes[0].cubemap = m_Last.probes[1].cubemap = GetBuiltinBlackCubeTextureID();
    WriteProbes(m_Block, nullptr, m_Last);
}

void ReflectionProbeState::Set(const ReflectionProbePair& probes)
{
    if (m_Batcher.HasPendingNodes())
        m_Batcher.Flush(kPerObjectFlushReflectionProbes);
    m_Last = probes;
    WriteProbes(m_Block, &m_Batcher.GetPerDrawBlock(), probes);
}
