// The noise field of the noise module: one-, two- and three-dimensional improved gradient noise with
// analytic derivatives, four particles at a time (SSE2, with a scalar twin giving the same values),
// their octave sums, the curl of three decorrelated samples, and the split of a particle range into
// jobs of about 500 particles that run the module's per-particle steps.
#pragma once

#include <cstddef>
#include <cstdint>

class NoiseModule;
class ParticleBuffer;
class ParticleSystemSettings;

// The permutation of improved gradient noise, twice in a row, so an index up to 511 needs no wrap.
extern const uint32_t NoisePermutation[512];

enum NoiseMathPath
{
    kNoiseMathSse2,
    kNoiseMathScalar,
};

// The two scaled partial derivatives of the noise function of `dimension` (1 to 3) at four points
// (coordinates the function does not read are ignored): 1D (2 f dn/dX, 0), 2D sqrt2 f (dn/dX, dn/dY),
// 3D f (dn/dX, dn/dY), at X = x f and so on.
void NoiseDerivatives4(NoiseMathPath path, int dimension, const float x[4], const float y[4], const float z[4],
                       float frequency, float d1[4], float d2[4]);
// The weighted sum of `octaves` layers (frequency times `scale`, weight times `multiplier` from layer
// to layer) divided by the sum of the weights.
void FractalNoiseDerivatives4(NoiseMathPath path, int dimension, const float x[4], const float y[4], const float z[4],
                              float frequency, int octaves, float scale, float multiplier, float d1[4], float d2[4]);

// The field offsets of a system (each in [0, 1]): the first three draws of the generator seeded with
// the settings' random seed.
void NoiseFieldOffsets(uint32_t randomSeed, float offsets[3]);

// The noise vector (curl) at four positions with the module's frequency (at least 0.000001), octaves,
// dimension, scroll offset and the field offsets; out[axis][k].
void CurlNoise4(NoiseMathPath path, const NoiseModule& module, const float offsets[3], const float x[4],
                const float y[4], const float z[4], float out[3][4]);

// How [first, end) is cut into jobs: the job count and the particles of every job but the last (a
// multiple of four). 0 jobs for an empty range.
struct NoiseJobSplit
{
    int32_t jobs;
    int32_t perJob;
};
NoiseJobSplit SplitNoiseJobs(size_t first, size_t end);

// Runs the module's per-particle steps over [first, end) with the kernel of its quality, octaves and
// axis mode: one job on the calling thread, more as one group that the call waits for (helping).
// False, with nothing done, for a quality outside 0 to 2.
bool RunNoiseJobs(const NoiseModule& module, ParticleBuffer& buffer, const ParticleSystemSettings& settings,
                  size_t first, size_t end, const float step[4]);
