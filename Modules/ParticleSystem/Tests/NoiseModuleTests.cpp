// The noise module and its kernels: the gradient-noise derivatives (SSE2 against the scalar twin),
// octave sums, the curl field's period, the job split, the per-particle steps, the size factor, the
// checks of stored values and the property rules. Expected values are the worked cases of the
// module's and kernels' descriptions unless a case says otherwise.
#include <cmath>
#include <cstring>
#include <vector>

#include "Modules/ParticleSystem/Modules/NoiseKernels.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// The raw bit pattern tells +0 from -0, which a float comparison treats as equal. memcpy is used
// because reading the float through a uint32_t pointer would break the aliasing rules.
uint32_t Bits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

// Particles at the given positions, age 30 %, lifetime 2 s, seeds 1, 2, ..., birth size 2, no noise
// sum yet.
void FillNoise(ParticleBuffer& buffer, const std::vector<Vector3f>& positions)
{
    // Capacity is the count plus three, rounded up to a multiple of 32: 4 particles reserve 32, 29
    // still fit in 32, 30 take 64. The three spare elements let a four-wide access that starts at
    // the last particle stay inside the arrays.
    buffer.Reserve(((positions.size() + 3 + 31) / 32) * 32);
    buffer.Resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        buffer.position.x[i] = positions[i].x;
        buffer.position.y[i] = positions[i].y;
        buffer.position.z[i] = positions[i].z;
        // Some tests refill a buffer that an Update has already written, so the accumulated values
        // must go back to zero here or the earlier result would leak into the next expectation.
        buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        buffer.rotation.z[i] = 0.0f;
        buffer.agePercent[i] = 30.0f;
        buffer.inverseStartLifetime[i] = 0.5f;
        buffer.randomSeed[i] = uint32_t(i + 1);
        buffer.size.x[i] = 2.0f;
        // The sum is cleared only when a test has called EnableNoiseSum before this function. The
        // impulse, the current size and the y birth size are not filled here, so tests that need
        // starting values there set them afterwards.
        if (buffer.hasNoiseSum)
            buffer.noiseSum.x[i] = buffer.noiseSum.y[i] = buffer.noiseSum.z[i] = 0.0f;
    }
}

std::vector<Vector3f> Scattered(size_t n)
{
    std::vector<Vector3f> positions;
    for (size_t i = 0; i < n; ++i)
    {
        const float t = float(i);
        positions.push_back(Vector3f(std::sin(t * 1.7f) * 7.3f, std::cos(t * 0.9f) * 5.1f, t * 0.37f - 3.0f));
    }
    return positions;
}

// The curl noise of the module at particles [block, block + 4) of the buffer.
void CurlAt(const NoiseModule& module, const ParticleSystemSettings& settings, const ParticleBuffer& buffer,
            size_t block, float out[3][4])
{
    // The offsets are derived from the same seed that Update gets through the settings. The module
    // is passed with its present scrollOffset, so a call after Update evaluates the field as that
    // update left it. Four positions are read, so block + 3 must be a valid element.
    float offsets[3];
    NoiseFieldOffsets(settings.randomSeed, offsets);
    CurlNoise4(kNoiseMathSse2, module, offsets, &buffer.position.x[block], &buffer.position.y[block],
               &buffer.position.z[block], out);
}

// One step length of 0.1 for each of the four lanes. The expected sums, rotations and scroll
// offsets below contain this 0.1 as a factor.
const float kStep[4] = {0.1f, 0.1f, 0.1f, 0.1f};
} // namespace

// The 0.25 case can be checked by hand with gradients -1 and +1 at the two lattice ends and the
// quintic fade, which is 0.103515625 there with slope 1.0546875: 2 x (-1 + 2 x 0.103515625 - 0.5 x
// 1.0546875) = -2.640625. At 0.5 the two ends cancel.
TEST(ParticleNoiseTest, OneDimensionalDerivativesMatchTheWorkedValuesOnBothPaths)
{
    // f = 1: x 0.25 gives -2.640625, 0.5 gives 0, -0.75 gives 2.640625 (index 255 wraps to P[255],
    // P[256]); on the lattice point 0 the result is g0 x 2f = -2 (P[0] = 151 is odd).
    const float x[4] = {0.25f, 0.5f, -0.75f, 0.0f};
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float expected[4] = {-2.640625f, 0.0f, 2.640625f, -2.0f};
    for (NoiseMathPath path : {kNoiseMathSse2, kNoiseMathScalar})
    {
        float d1[4], d2[4];
        NoiseDerivatives4(path, 1, x, zero, zero, 1.0f, d1, d2);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(d1[k], expected[k], 1e-6f) << "x " << x[k] << " path " << path;
            EXPECT_EQ(d2[k], 0.0f);
        }
    }
    // A point in cell 255 needs the entry after it as its right neighbour. Entry 256 therefore has
    // to repeat entry 0, otherwise the noise would jump where the table wraps.
    EXPECT_EQ(NoisePermutation[0], 151u);
    EXPECT_EQ(NoisePermutation[255], 180u);
    EXPECT_EQ(NoisePermutation[256], 151u);
}

TEST(ParticleNoiseTest, TheScalarTwinGivesTheSameBitsAsSse2)
{
    // SSE2's truncating conversion returns 0x80000000 for whatever a 32-bit integer cannot hold,
    // while a plain C++ cast is undefined there, so the scalar path cannot rely on the cast to
    // agree. Times 0.7, 5e9 is out of range at once; -3e9 becomes -2.1e9, which still fits, and
    // leaves the range at the doubled frequency of the second octave.
    const float inf = INFINITY;
    // Ordinary points, negative ones, lattice points, points far past the integer range and
    // not-a-number: the twin follows SSE2's truncation everywhere.
    const std::vector<float> values = {0.0f, 0.3f,  -0.3f, 1.0f, -1.0f, 17.77f, -255.5f, 256.0f,
                                       1e6f, -3e9f, 5e9f,  inf,  -inf,  NAN,    0.999f,  -0.001f};
    for (int dimension = 1; dimension <= 3; ++dimension)
        for (int octaves : {1, 3})
            for (size_t i = 0; i + 4 <= values.size(); ++i)
            {
                // The window moves by one value at a time, so a value travels through the lanes
                // and a fault in a single lane would show. The y and z lanes mix in other values,
                // and the modulo keeps i + 5 and i + 7 inside the list for the last windows.
                const float x[4] = {values[i], values[i + 1], values[i + 2], values[i + 3]};
                const float y[4] = {values[(i + 5) % values.size()], values[i + 2], values[i], values[i + 1]};
                const float z[4] = {values[i + 3], values[(i + 7) % values.size()], values[i + 1], values[i]};
                float a1[4], a2[4], b1[4], b2[4];
                FractalNoiseDerivatives4(kNoiseMathSse2, dimension, x, y, z, 0.7f, octaves, 2.0f, 0.5f, a1, a2);
                FractalNoiseDerivatives4(kNoiseMathScalar, dimension, x, y, z, 0.7f, octaves, 2.0f, 0.5f, b1, b2);
                // Not-a-number results match as such; their sign bits may differ.
                auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b); };
                for (int k = 0; k < 4; ++k)
                {
                    // Bits are compared rather than values, so a zero of the wrong sign or a
                    // difference in the last place fails. A tolerance would hide both.
                    EXPECT_TRUE(same(a1[k], b1[k])) << dimension << " " << octaves << " " << x[k];
                    EXPECT_TRUE(same(a2[k], b2[k])) << dimension << " " << octaves << " " << x[k];
                }
            }
}

TEST(ParticleNoiseTest, OctavesAreWeightedAndDividedByTheWeights)
{
    const float x[4] = {0.3f, -4.1f, 9.7f, 100.25f};
    const float y[4] = {1.1f, 2.2f, -3.3f, 0.01f};
    const float z[4] = {-0.7f, 5.5f, 6.6f, -8.8f};
    for (int dimension = 1; dimension <= 3; ++dimension)
    {
        float r1[4], r2[4], n1[3][4], n2[3][4];
        // Three octaves with frequency scale 2 and multiplier 0.5 run at 0.8, 1.6 and 3.2 with
        // weights 1, 0.5 and 0.25, whose sum is the divisor 1.75. The single-octave results
        // already contain their frequency as a factor, so the expected sum applies the weights
        // alone.
        FractalNoiseDerivatives4(kNoiseMathSse2, dimension, x, y, z, 0.8f, 3, 2.0f, 0.5f, r1, r2);
        const float frequencies[3] = {0.8f, 1.6f, 3.2f};
        for (int o = 0; o < 3; ++o)
            NoiseDerivatives4(kNoiseMathSse2, dimension, x, y, z, frequencies[o], n1[o], n2[o]);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(r1[k], (n1[0][k] + 0.5f * n1[1][k] + 0.25f * n1[2][k]) / 1.75f, 1e-5f) << dimension;
            EXPECT_NEAR(r2[k], (n2[0][k] + 0.5f * n2[1][k] + 0.25f * n2[2][k]) / 1.75f, 1e-5f) << dimension;
        }
    }
}

TEST(ParticleNoiseTest, TheCurlFieldRepeatsEvery256CellsAndOctavesOfWeightZeroChangeNothing)
{
    const float offsets[3] = {0.25f, 0.5f, 0.75f};
    const float x[4] = {0.3f, -4.1f, 9.7f, 10.25f};
    const float y[4] = {1.1f, 2.2f, -3.3f, 0.01f};
    const float z[4] = {-0.7f, 5.5f, 6.6f, -8.8f};
    for (int32_t quality = 0; quality <= 2; ++quality)
    {
        NoiseModule module;
        module.quality = quality;
        // At frequency 2 a shift of 128 units is 256 lattice cells, one full period of the
        // permutation table. Another frequency would need another shift below.
        module.frequency = 2.0f;
        float base[3][4];
        CurlNoise4(kNoiseMathSse2, module, offsets, x, y, z, base);
        for (int axis = 0; axis < 3; ++axis)
        {
            float px[4], py[4], pz[4];
            for (int k = 0; k < 4; ++k)
            {
                px[k] = x[k] + (axis == 0 ? 128.0f : 0.0f);
                py[k] = y[k] + (axis == 1 ? 128.0f : 0.0f);
                pz[k] = z[k] + (axis == 2 ? 128.0f : 0.0f);
            }
            // The comparison with the shifted points needs a tolerance, because adding 128 rounds
            // away low bits of the positions and the frequency enlarges that error.
            float moved[3][4];
            CurlNoise4(kNoiseMathSse2, module, offsets, px, py, pz, moved);
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(moved[c][k], base[c][k], 2e-3f) << "quality " << quality << " axis " << axis;
        }
        // The second octave gets weight 0, so it adds nothing to the sum and nothing to the
        // divisor. That is why exact equality is expected here, unlike for the shifted points.
        module.octaves = 2;
        module.octaveMultiplier = 0.0f;
        float layered[3][4];
        CurlNoise4(kNoiseMathSse2, module, offsets, x, y, z, layered);
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(layered[c][k], base[c][k]) << "quality " << quality;
    }
}

// The length of the range decides the split, not its start: 4..505 divides like 0..501. For 501
// particles, two jobs need 251 each, which rounds up to 252 and leaves 249 for the second. perJob
// is an upper size and can exceed the range, as with 0..3, where it is 4.
TEST(ParticleNoiseTest, RangesAreSplitIntoJobsOfAbout500)
{
    struct Case
    {
        size_t first;
        size_t end;
        int32_t jobs;
        int32_t perJob;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {8, 8, 0, 0},
        {0, 500, 1, 500},
        // 501 particles: two jobs, 252 and 249.
        {0, 501, 2, 252},
        {4, 505, 2, 252},
        // Ranges are rounded up to a multiple of four.
        {0, 3, 1, 4},
        {0, 10000, 20, 500},
    };
    for (const Case& c : cases)
    {
        const NoiseJobSplit split = SplitNoiseJobs(c.first, c.end);
        EXPECT_EQ(split.jobs, c.jobs) << c.first << ".." << c.end;
        EXPECT_EQ(split.perJob, c.perJob) << c.first << ".." << c.end;
    }
}

// The factor 2 comes from the module's default settings alone, since nothing but the seed is set
// here. A change to a default that scales the noise will break this test even when the kernels are
// untouched.
TEST(ParticleNoiseTest, TheDefaultsAddTwiceTheNoiseToTheAnimatedVelocity)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 99;
    NoiseModule module;
    ParticleBuffer buffer;
    FillNoise(buffer, Scattered(8));
    module.Update(settings, buffer, 0, 8, kStep, true, 0.0f);
    for (size_t block = 0; block < 8; block += 4)
    {
        float n[3][4];
        CurlAt(module, settings, buffer, block, n);
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(buffer.animatedVelocity.x[block + k], 2.0f * n[0][k], 1e-5f);
            EXPECT_NEAR(buffer.animatedVelocity.y[block + k], 2.0f * n[1][k], 1e-5f);
            EXPECT_NEAR(buffer.animatedVelocity.z[block + k], 2.0f * n[2][k], 1e-5f);
            EXPECT_EQ(buffer.rotation.z[block + k], 0.0f) << "rotation amount 0";
        }
    }
}

TEST(ParticleNoiseTest, RemapCurvesReshapeTheNoise)
{
    ParticleSystemSettings settings;
    NoiseModule module;
    // With damping off the velocity can be compared with the plain curl noise, without a further
    // factor. Frequency 0.25 makes the limit 2f equal to 0.5, the bound used in the expectation
    // below.
    module.damping = false;
    module.frequency = 0.25f;
    module.remapEnabled = true;
    ParticleBuffer buffer;
    FillNoise(buffer, Scattered(64));
    module.Update(settings, buffer, 0, 64, kStep, false, 0.0f);
    // The default ramps pass the noise through within 2f and clamp it there beyond.
    int clamped = 0;
    for (size_t block = 0; block < 64; block += 4)
    {
        float n[3][4];
        CurlAt(module, settings, buffer, block, n);
        for (size_t k = 0; k < 4; ++k)
        {
            const float expected = std::fmin(std::fmax(n[0][k], -0.5f), 0.5f);
            // Counting the samples beyond the limit keeps the test meaningful: if none passed 0.5,
            // the clamp in the expectation would never act and a missing clamp would go unnoticed.
            clamped += std::fabs(n[0][k]) > 0.5f ? 1 : 0;
            EXPECT_NEAR(buffer.animatedVelocity.x[block + k], expected, 1e-5f);
        }
    }
    EXPECT_GT(clamped, 0) << "the scattered points reach beyond 2f";

    // A remap of two constants yields its upper constant; separate axes use their own.
    module.separateAxes = true;
    // A remapped value is scaled by 2f = 0.5, so x becomes 0.25 x 0.5 = 0.125, y becomes -1 x 0.5
    // = -0.5 and z becomes 0, whatever the noise is.
    module.remap.Initialize(kMinMaxCurveRandomBetweenConstants, 0.25f);
    // The lower constant is far from the upper one on purpose of the check: if it were used or
    // blended in, x would move towards 5 x 0.5 = 2.5.
    module.remap.minScalar = 5.0f;
    module.remapY.Initialize(kMinMaxCurveConstant, -1.0f);
    module.remapZ.Initialize(kMinMaxCurveConstant, 0.0f);
    FillNoise(buffer, Scattered(4));
    module.Update(settings, buffer, 0, 4, kStep, false, 0.0f);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(buffer.animatedVelocity.x[k], 0.25f * 2.0f * 0.25f, 1e-6f);
        EXPECT_NEAR(buffer.animatedVelocity.y[k], -0.5f, 1e-6f);
        EXPECT_EQ(buffer.animatedVelocity.z[k], 0.0f);
    }
}

TEST(ParticleNoiseTest, RotationAndStoredNoiseFollowTheNoiseVector)
{
    ParticleSystemSettings settings;
    NoiseModule module;
    ParticleBuffer buffer;
    buffer.EnableNoiseSum();
    buffer.EnableNoiseImpulse();
    FillNoise(buffer, Scattered(4));
    // Starting the sum at 1 shows that Update adds to it. The impulse holds the scaled noise
    // itself, whereas the sum grows by that noise times the step.
    for (size_t k = 0; k < 4; ++k)
        buffer.noiseSum.x[k] = buffer.noiseSum.y[k] = buffer.noiseSum.z[k] = 1.0f;
    // A rotation amount of scalar 0 does nothing, whatever its lower constant.
    module.rotationAmount.Initialize(kMinMaxCurveRandomBetweenConstants, 0.0f);
    module.rotationAmount.minScalar = 5.0f;
    module.Update(settings, buffer, 0, 4, kStep, false, 0.0f);
    float n[3][4];
    // These values serve both updates: the positions stay the same, and with the regular-step flag
    // false the scroll offset does not move.
    CurlAt(module, settings, buffer, 0, n);
    for (size_t k = 0; k < 4; ++k)
    {
        // A rotation still at 0 after the first update also means that the check after the second
        // one sees the contribution of that update alone.
        EXPECT_EQ(buffer.rotation.z[k], 0.0f);
        EXPECT_NEAR(buffer.noiseImpulse.z[k], 2.0f * n[2][k], 1e-5f);
        EXPECT_NEAR(buffer.noiseSum.z[k], 1.0f + 0.1f * 2.0f * n[2][k], 1e-5f);
    }
    // Amount 1: step x pi / 360 x the z noise.
    module.rotationAmount.Initialize(kMinMaxCurveConstant, 1.0f);
    // For a scaled z noise of 1 the rotation would be 0.1 x 0.008726646, about 0.00087. Results
    // are that small, hence the tighter tolerance of 1e-7.
    module.Update(settings, buffer, 0, 4, kStep, false, 0.0f);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(buffer.rotation.z[k], 0.1f * 0.008726646f * 2.0f * n[2][k], 1e-7f);
}

// The factor is 1 + 0.5 x noise x amount, applied to the birth size. Amount -2 with noise 1 gives
// 1 - 1 = 0. Amount 0 leaves the current size at 5 instead of resetting it to the birth size of 2.
TEST(ParticleNoiseTest, TheSizeFactorIsNeverNegative)
{
    struct Case
    {
        float amount;
        float noise;
        bool size3D;
        float expectedX;
        // Read only when size3D is set; the 0 in the other rows is never compared.
        float expectedY;
    };
    const Case cases[] = {
        {-2.0f, 1.0f, false, 0.0f, 0.0f},
        {0.0f, 1.0f, false, 5.0f, 0.0f},
        // 2 x (1 + 0.5 x 1 x 0.5), from the x noise alone without 3D sizes; with them y from its own
        // noise component (0.25).
        {1.0f, 0.5f, false, 2.5f, 0.0f},
        {1.0f, 0.5f, true, 2.5f, 2.25f},
    };
    for (const Case& c : cases)
    {
        NoiseModule module;
        module.sizeAmount.Initialize(kMinMaxCurveConstant, c.amount);
        ParticleBuffer buffer;
        if (c.size3D)
            buffer.EnableSize3D();
        buffer.EnableCurrentSize();
        buffer.EnableNoiseImpulse();
        FillNoise(buffer, Scattered(1));
        buffer.currentSize.x[0] = 5.0f;
        if (c.size3D)
        {
            // Starting from 5 shows that the current size is replaced, not multiplied: the result
            // is 2 x 1.125 = 2.25, not 5 x 1.125. The y birth size has to be set here because
            // FillNoise writes x alone.
            buffer.currentSize.y[0] = 5.0f;
            buffer.size.y[0] = 2.0f;
        }
        // The impulse is written by hand in place of a preceding Update, so UpdateSize can be
        // tested with exact numbers. They are exact in binary, which allows the equality checks.
        buffer.noiseImpulse.x[0] = c.noise;
        buffer.noiseImpulse.y[0] = c.noise * 0.5f;
        module.UpdateSize(buffer, false, 0, 1);
        EXPECT_EQ(buffer.currentSize.x[0], c.expectedX) << c.amount;
        if (c.size3D)
        {
            EXPECT_EQ(buffer.currentSize.y[0], c.expectedY) << c.amount;
        }
    }
}

TEST(ParticleNoiseTest, TheFieldScrollsOncePerRegularStep)
{
    ParticleSystemSettings settings;
    settings.lengthInSec = 2.0f;
    NoiseModule module;
    // Two constants give their upper end: 3 units per second.
    module.scrollSpeed.Initialize(kMinMaxCurveRandomBetweenConstants, 3.0f);
    // Were the lower constant used, the offset after the regular step would be -0.7 instead of 3 x
    // 0.1 = 0.3.
    module.scrollSpeed.minScalar = -7.0f;
    ParticleBuffer buffer;
    FillNoise(buffer, Scattered(4));
    module.Update(settings, buffer, 0, 4, kStep, false, 1.0f);
    EXPECT_EQ(module.scrollOffset, 0.0f);
    // The two calls differ only in the flag for a regular step, and only this one moves the
    // offset. It moves by one step for the whole call, not once per particle or lane.
    module.Update(settings, buffer, 0, 4, kStep, true, 1.0f);
    EXPECT_NEAR(module.scrollOffset, 0.3f, 1e-6f);
    module.ResetScroll();
    EXPECT_EQ(module.scrollOffset, 0.0f);
}

TEST(ParticleNoiseTest, AnUnknownQualityLogsAndLeavesTheParticlesAndAZeroFrequencyStaysFinite)
{
    ParticleSystemSettings settings;
    NoiseModule module;
    module.quality = 3;
    module.scrollSpeed.Initialize(kMinMaxCurveConstant, 1.0f);
    ParticleBuffer buffer;
    FillNoise(buffer, Scattered(4));
    {
        // Two updates of four particles must log twice, so the message appears once per call and
        // not per particle. The scope ends the recorder before the updates with a usable quality
        // below.
        ParticleLogRecorder log;
        module.Update(settings, buffer, 0, 4, kStep, true, 0.0f);
        module.Update(settings, buffer, 0, 4, kStep, true, 0.0f);
        EXPECT_EQ(log.Count("Unexpected number of dimensions passed to particle noise"), 2u);
    }
    // Two regular steps at speed 1 give 2 x 0.1 = 0.2, so the scroll must be advanced even when
    // the quality is rejected.
    EXPECT_NEAR(module.scrollOffset, 0.2f, 1e-6f) << "the scroll has advanced";
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(buffer.animatedVelocity.x[k], 0.0f);

    // Frequency 0 is used as 0.000001, for the field and the damping alike.
    module.quality = 2;
    module.frequency = 0.0f;
    module.Update(settings, buffer, 0, 4, kStep, false, 0.0f);
    // The first four results are copied out because the second run writes into the same buffer.
    // Both runs use the same scroll offset, so they can be compared exactly.
    std::vector<float> zero(buffer.animatedVelocity.x.begin(), buffer.animatedVelocity.x.begin() + 4);
    module.frequency = 0.000001f;
    FillNoise(buffer, Scattered(4));
    module.Update(settings, buffer, 0, 4, kStep, false, 0.0f);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(std::isfinite(zero[k]));
        EXPECT_EQ(zero[k], buffer.animatedVelocity.x[k]);
    }
}

TEST(ParticleNoiseTest, StoredValuesAreClampedAndPropertyWritesAreNot)
{
    NoiseModule written;
    written.strength.Initialize(kMinMaxCurveConstant, 200000.0f);
    written.scrollSpeed.Initialize(kMinMaxCurveConstant, -200000.0f);
    written.frequency = 0.0f;
    written.octaves = 9;
    written.octaveMultiplier = 2.0f;
    written.octaveScale = 0.5f;
    written.quality = 5;
    written.sizeAmount.Initialize(kMinMaxCurveConstant, 300000.0f);
    // The fields were assigned directly and stay out of range in the written module; limits are
    // expected in the one read back. A frequency of 0 comes back as 0.0001, which is a higher
    // floor than the 0.000001 that Update applies to a 0 set at run time.
    ByteArray bytes = WriteToBytes(written);
    NoiseModule read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.strength.scalar, 100000.0f);
    EXPECT_EQ(read.scrollSpeed.scalar, -100000.0f);
    EXPECT_EQ(read.frequency, 0.0001f);
    EXPECT_EQ(read.octaves, 4);
    EXPECT_EQ(read.octaveMultiplier, 1.0f);
    EXPECT_EQ(read.octaveScale, 1.0f);
    EXPECT_EQ(read.quality, 2);
    EXPECT_EQ(read.sizeAmount.scalar, 300000.0f) << "amounts are not clamped";
    // The first round trip tested the upper ends of octaves and quality, this one their lower
    // ends. Reading into the same module also shows that the earlier 4 and 2 are overwritten.
    written.octaves = 0;
    written.quality = -1;
    bytes = WriteToBytes(written);
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.octaves, 1);
    EXPECT_EQ(read.quality, 0);
}

TEST(ParticleNoiseTest, FiveThousandParticlesGiveOneStateOnAnyNumberOfWorkers)
{
    const std::vector<Vector3f> positions = Scattered(5000);
    uint64_t first = 0;
    // The run with 0 workers must come first: it creates no job system, and its hash is the
    // reference for the others. The 5000 particles split into 10 jobs of 500, so the larger pools
    // have work to share.
    for (int workers : {0, 1, 3, 7})
    {
        if (workers > 0)
            CreateJobSystem("Orvix Job System", "Worker Thread", workers);
        // Module and buffer are built anew for each worker count, since Update changes both and
        // leftovers from the previous round would alter the hash.
        ParticleSystemSettings settings;
        settings.randomSeed = 4321;
        NoiseModule module;
        module.octaves = 2;
        module.separateAxes = true;
        // A range between two constants brings varying strengths into the run. If the choice
        // depended on the job or thread, the hash would differ between worker counts.
        module.strengthY.Initialize(kMinMaxCurveRandomBetweenConstants, 2.0f);
        module.strengthY.minScalar = 0.5f;
        module.rotationAmount.Initialize(kMinMaxCurveConstant, 1.0f);
        ParticleBuffer buffer;
        buffer.EnableNoiseSum();
        FillNoise(buffer, positions);
        for (int step = 0; step < 3; ++step)
            module.Update(settings, buffer, 0, positions.size(), kStep, true, 0.1f * float(step));
        // FNV-1a over the written arrays.
        uint64_t hash = 1469598103934665603ull;
        for (const ParticleFloatArray* array :
             {&buffer.animatedVelocity.x, &buffer.animatedVelocity.y, &buffer.animatedVelocity.z, &buffer.rotation.z,
              &buffer.noiseSum.x, &buffer.noiseSum.y, &buffer.noiseSum.z})
            for (size_t i = 0; i < positions.size(); ++i)
            {
                // Whole 32-bit words are mixed in rather than bytes, so the result is comparable
                // only within this test. The loop stops at the particle count and leaves out the
                // spare elements at the end of the arrays.
                hash ^= Bits((*array)[i]);
                hash *= 1099511628211ull;
            }
        // The pool is destroyed before the next round creates one of another size.
        if (workers > 0)
            DestroyJobSystem();
        if (workers == 0)
            first = hash;
        EXPECT_EQ(hash, first) << workers << " workers";
    }
}

TEST(ParticleNoiseTest, OneDimensionalNoiseKeepsXAndYForMotionAlongXUntilTheFieldScrolls)
{
    // With the one-dimensional function the x component reads only Y', the y component only Z' and the
    // z component only X'.
    const float offsets[3] = {0.1f, 0.2f, 0.3f};
    NoiseModule module;
    module.quality = 0;
    // Positions differ in x alone, while y and z are the same in the four lanes. Components that
    // do not read X' therefore go through identical arithmetic and can be compared exactly with
    // lane 0.
    const float x[4] = {0.1f, 1.3f, -2.7f, 5.9f};
    const float y[4] = {0.4f, 0.4f, 0.4f, 0.4f};
    const float z[4] = {-1.2f, -1.2f, -1.2f, -1.2f};
    float n[3][4];
    CurlNoise4(kNoiseMathSse2, module, offsets, x, y, z, n);
    for (int k = 1; k < 4; ++k)
    {
        EXPECT_EQ(n[0][k], n[0][0]);
        EXPECT_EQ(n[1][k], n[1][0]);
    }
    EXPECT_NE(n[2][1], n[2][0]) << "z follows x";
    // The scroll offset shifts the coordinates that the x and y components read, so both change in
    // lane 0 although the position is the same as before.
    module.scrollOffset = 0.37f;
    float scrolled[3][4];
    CurlNoise4(kNoiseMathSse2, module, offsets, x, y, z, scrolled);
    EXPECT_NE(scrolled[0][0], n[0][0]);
    EXPECT_NE(scrolled[1][0], n[1][0]);
}

TEST(ParticleNoiseTest, TheFieldOffsetsFollowTheSeed)
{
    float a[3], b[3], c[3];
    NoiseFieldOffsets(77, a);
    NoiseFieldOffsets(77, b);
    NoiseFieldOffsets(78, c);
    // The first three draws of the generator seeded with the seed itself (no salt).
    ParticleRandom random;
    // The draws must be taken in the order x, y, z. An extra draw or a salt in NoiseFieldOffsets
    // would shift the field for a given seed, and the exact comparison below would fail.
    random.Seed(77);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(a[axis], random.NextFloat());
        EXPECT_EQ(a[axis], b[axis]);
        EXPECT_GE(a[axis], 0.0f);
        EXPECT_LE(a[axis], 1.0f);
    }
    EXPECT_NE(a[0], c[0]);
}
