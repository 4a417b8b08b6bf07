// The probe-lighting cache.
#include "Runtime/Graphics/Camera/RenderLoops/SHState.h"

namespace
{
// With a null perDraw the vectors go to the block alone, as the constructor and WriteToBlock need;
// Set passes the batcher's per-draw block as well.
void WriteVectors(GfxDeviceState& block, DynamicPropertySheet* perDraw, const SphericalHarmonicsL2& coefficients)
{
    Vector4f vectors[SphericalHarmonicsL2::kShaderConstantCount];
    coefficients.GetShaderConstants(vectors);
    if (perDraw != nullptr)
        perDraw->ReserveProperties(size_t(perDraw->GetPropertyCount()) + SphericalHarmonicsL2::kShaderConstantCount);
    // The vectors land on consecutive IDs from kBuiltinVecSHAr, so the order GetShaderConstants
    // fills must be the order of those IDs.
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
        WritePerObjectVector(block, perDraw, kBuiltinVecSHAr + i, vectors[i]);
}
} // namespace

SHState::SHState(PerObjectValueBatcher& batcher, GfxDeviceState& block) : m_Batcher(batcher), m_Block(block)
{
    m_Last.SetZero();
    WriteVectors(m_Block, nullptr, m_Last);
}

void SHState::WriteToBlock(GfxDeviceState& block, const SphericalHarmonicsL2& coefficients)
{
    WriteVectors(block, nullptr, coefficients);
}

void SHState::Set(const SphericalHarmonicsL2& coefficients)
{
    m_Last = coefficients;
    WriteVectors(m_Block, &m_Batcher.GetPerDrawBlock(), coefficients);
}

void SHState::SetWithFlush(const SphericalHarmonicsL2& coefficients)
{
    // Pending nodes were added under the old coefficients, so they must be drawn before Set
    // overwrites them.
    if (m_Batcher.HasPendingNodes())
        m_Batcher.Flush(kPerObjectFlushProbeLighting);
    Set(coefficients);
}
