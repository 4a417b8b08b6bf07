// The size pass shared by the size modules: per axis the buffer keeps, currentSize = source size x
// max(curve, 0), the curve of the axis chosen by separateAxes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleCurveInputs.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"

// Scales particle sizes block by block, with the module supplying the curves and the caller a
// function that yields the curve times. Without separate axes the main curve drives every axis, so
// a buffer with 3D sizes still keeps its proportions.
template <class Module> const MinMaxCurve& SizeCurveOfAxis(const Module& module, int axis)
{
    if (!module.separateAxes || axis == 0)
        return module.curve;
    return axis == 1 ? module.y : module.z;
}

// `times` fills the four curve times of a block.
template <class Module, class Times>
void WriteCurrentSizes(const Module& module, ParticleBuffer& buffer, size_t first, size_t end, uint32_t salt,
                       bool fromCurrent, Times&& times)
{
    if (!buffer.hasCurrentSize)
        return;
    // Reading from the current size multiplies in place, so a repeated call compounds; reading
    // from the birth size gives the same result each time.
    ParticleFloatArray* const sources[3] = {fromCurrent ? &buffer.currentSize.x : &buffer.size.x,
                                            fromCurrent ? &buffer.currentSize.y : &buffer.size.y,
                                            fromCurrent ? &buffer.currentSize.z : &buffer.size.z};
    ParticleFloatArray* const targets[3] = {&buffer.currentSize.x, &buffer.currentSize.y, &buffer.currentSize.z};
    // Without 3D sizes only x is written.
    const int axes = buffer.hasSize3D ? 3 : 1;
    for (int axis = 0; axis < axes; ++axis)
    {
        const MinMaxCurve& curve = SizeCurveOfAxis(module, axis);
        float* source = sources[axis]->data();
        float* target = targets[axis]->data();
        ForEachParticleBlock(first, end,
                             [&](size_t block)
                             {
                                 // Times and randoms are requested with the same arguments for
                                 // each axis, so a particle's axes do not vary independently.
                                 float t[4], r[4], v[4];
                                 times(block, t);
                                 ParticleSeedRandoms(buffer, block, salt, r);
                                 EvaluateMinMaxCurve4(curve, t, r, v);
                                 // Negative curve values count as zero: size 2 with curve 0.25
                                 // gives 0.5, with -0.3 it gives 0.
                                 for (size_t k = 0; k < 4; ++k)
                                     target[block + k] = source[block + k] * std::max(v[k], 0.0f);
                             });
    }
}
