#pragma once
// The probe lighting of the object being drawn: spherical-harmonics coefficients packed into the
// seven built-in vectors. The loops decide when the coefficients changed; every Set writes.
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"

class SHState
{
public:
    // Starts the block at the vectors of zero coefficients.
    SHState(PerObjectValueBatcher& batcher, GfxDeviceState& block);

    void Set(const SphericalHarmonicsL2& coefficients);
    // The same, drawing what the batcher holds first.
    void SetWithFlush(const SphericalHarmonicsL2& coefficients);
    const SphericalHarmonicsL2& GetLastCoefficients() const { return m_Last; }

    // The seven vectors into a block only.
    static void WriteToBlock(GfxDeviceState& block, const SphericalHarmonicsL2& coefficients);

private:
    PerObjectValueBatcher& m_Batcher;
    GfxDeviceState& m_Block;
    SphericalHarmonicsL2 m_Last;
};
