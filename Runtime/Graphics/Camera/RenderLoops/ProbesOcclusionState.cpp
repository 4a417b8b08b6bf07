// The probe-occlusion cache.
#include "Runtime/Graphics/Camera/RenderLoops/ProbesOcclusionState.h"

ProbesOcclusionState::ProbesOcclusionState(PerObjectValueBatcher& batcher) : m_Batcher(batcher)
{
    WriteBlockVector(m_Batcher.GetBuiltinValues(), kBuiltinVecProbesOcclusion, m_Last);
}

void ProbesOcclusionState::Set(const Vector4f& occlusion)
{
    // Both sides in single precision: the limit is the float product, just under 1e-10, so a
    // move of exactly a hundred-thousandth along one axis stays below it.
    const float limit = 0.00001f * 0.00001f;
    if (SqrMagnitude(occlusion - m_Last) <= limit)
        return;
    m_Last = occlusion;
    if (m_Batcher.HasPendingNodes())
        m_Batcher.Flush(kPerObjectFlushValueChanged);
    WritePerObjectVector(m_Batcher.GetBuiltinValues(), &m_Batcher.GetPerDrawBlock(), kBuiltinVecProbesOcclusion,
                         occlusion);
}
