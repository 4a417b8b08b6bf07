// The size, rotation and colour modules: over lifetime and by speed, the closed-form rotation, the
// packed-gradient searches and colour products, the checks of stored speed ranges, and their
// property tables. Expected values are the worked cases of the modules' descriptions unless a case
// says otherwise.
#include <cmath>
#include <vector>

#include "Modules/ParticleSystem/MinMaxCurveTransfer.h"
#include "Modules/ParticleSystem/MinMaxGradientTransfer.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Core/Math/GradientOptimized.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// One particle's state in a test buffer.
struct TestParticle
{
    float age;
    Vector3f velocity;
    uint32_t seed;
};

// A buffer of the given particles, each of birth size 2 (on every axis) and lifetime 4 s, with the
// current-size and angular-velocity channels.
void Fill(ParticleBuffer& buffer, const std::vector<TestParticle>& particles)
{
    buffer.Reserve(32);
    buffer.EnableCurrentSize();
    buffer.EnableAngularVelocity();
    buffer.Resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i)
    {
        buffer.agePercent[i] = particles[i].age;
        buffer.inverseStartLifetime[i] = 0.25f;
        buffer.velocity.x[i] = particles[i].velocity.x;
        buffer.velocity.y[i] = particles[i].velocity.y;
        buffer.velocity.z[i] = particles[i].velocity.z;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        buffer.randomSeed[i] = particles[i].seed;
        buffer.size.x[i] = 2.0f;
        buffer.currentSize.x[i] = -7.0f;
        buffer.angularVelocity.z[i] = 0.0f;
        buffer.rotation.z[i] = 0.0f;
    }
}

float RotationSign(uint32_t seed, float threshold)
{
    return ParticleRandom01(seed, 0xFF2BB1A4u) > threshold ? 1.0f : -1.0f;
}

// The range a module of the same kind reads back from the written one.
template <class Module> Vector2f RangeReadBack(Module& written)
{
    ByteArray bytes = WriteToBytes(written);
    Module read;
    ReadFromBytes(bytes, read);
    return read.range;
}
} // namespace

TEST(ParticleAppearanceTest, SizeOverLifetimeScalesTheBirthSize)
{
    const struct
    {
        int mode;
        float scalar;
        float age;
        float expected;
    } cases[] = {
        // The default ramp: nothing at birth, half at mid-life, all at the end.
        {kMinMaxCurveCurve, 1.0f, 0.0f, 0.0f},
        {kMinMaxCurveCurve, 1.0f, 50.0f, 1.0f},
        {kMinMaxCurveCurve, 1.0f, 100.0f, 2.0f},
        // A negative curve gives size 0, never a negative size.
        {kMinMaxCurveConstant, -1.0f, 50.0f, 0.0f},
        {kMinMaxCurveConstant, 3.0f, 10.0f, 6.0f},
    };
    for (const auto& c : cases)
    {
        SizeModule module;
        module.curve.Initialize(uint16_t(c.mode), c.scalar);
        ParticleBuffer buffer;
        Fill(buffer, {{c.age, {0, 0, 0}, 1u}});
        module.Update(buffer, 0, 1);
        EXPECT_FLOAT_EQ(buffer.currentSize.x[0], c.expected) << c.mode << " " << c.scalar << " " << c.age;
    }
}

TEST(ParticleAppearanceTest, SizeBySpeedMapsTheSpeedThroughItsRange)
{
    const struct
    {
        Vector2f range;
        float speed;
        bool sizeModuleRan;
        float expected;
    } cases[] = {
        // At rest the curve's time is 0; speed 1.5 in (1, 2) takes time 0.5.
        {{1.0f, 2.0f}, 0.0f, false, 0.0f},
        {{1.0f, 2.0f}, 1.5f, false, 1.0f},
        {{1.0f, 2.0f}, 5.0f, false, 2.0f},
        // With the size module's result it multiplies that (the -7 of the fill gives 0 once clamped
        // by the curve's non-negative factor: -7 x 0.5).
        {{1.0f, 2.0f}, 1.5f, true, -3.5f},
        // An animated range with equal ends is used with a span of 0.001 below its end.
        {{2.0f, 2.0f}, 1.9995f, false, 1.0f},
        {{2.0f, 2.0f}, 3.0f, false, 2.0f},
    };
    for (const auto& c : cases)
    {
        SizeBySpeedModule module;
        module.range = c.range;
        ParticleBuffer buffer;
        Fill(buffer, {{50.0f, {0.0f, c.speed, 0.0f}, 1u}});
        module.Update(buffer, 0, 1, c.sizeModuleRan);
        EXPECT_NEAR(buffer.currentSize.x[0], c.expected, 2e-3f) << c.range.x << " " << c.speed;
    }
}

TEST(ParticleAppearanceTest, ASizePassTouchesOnlyItsRange)
{
    SizeModule module;
    ParticleBuffer buffer;
    std::vector<TestParticle> particles(12, TestParticle{50.0f, {0, 0, 0}, 3u});
    Fill(buffer, particles);
    module.Update(buffer, 8, 12);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(buffer.currentSize.x[i], -7.0f) << i;
    for (size_t i = 8; i < 12; ++i)
        EXPECT_FLOAT_EQ(buffer.currentSize.x[i], 1.0f) << i;
}

TEST(ParticleAppearanceTest, RotationAddsSignedAngularVelocity)
{
    const std::vector<TestParticle> particles = {
        {10.0f, {0, 0, 0}, 11u}, {20.0f, {0, 0, 0}, 12u}, {30.0f, {0, 0, 0}, 13u}, {40.0f, {0, 0, 0}, 14u}};
    const struct
    {
        float threshold;
        bool bySpeed;
        float overLifetime, speedValue;
        float magnitude;
    } cases[] = {
        // The default quarter turn per second about z.
        {0.0f, false, 0.7853982f, 0.0f, 0.7853982f},
        {1.0f, false, 0.7853982f, 0.0f, 0.7853982f},
        {0.5f, false, 0.7853982f, 0.0f, 0.7853982f},
        // Both modules add up with the same sign.
        {0.5f, true, 1.0f, 2.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        RotationModule rotation;
        rotation.curve.Initialize(kMinMaxCurveConstant, c.overLifetime);
        RotationBySpeedModule bySpeed;
        bySpeed.curve.Initialize(kMinMaxCurveConstant, c.speedValue);
        ParticleBuffer buffer;
        Fill(buffer, particles);
        rotation.Update(buffer, c.threshold, 0, 4);
        if (c.bySpeed)
            bySpeed.Update(buffer, c.threshold, 0, 4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(buffer.angularVelocity.z[i], RotationSign(particles[i].seed, c.threshold) * c.magnitude)
                << c.threshold << " " << i;
        // A threshold of 1 turns every particle the negative way.
        if (c.threshold == 1.0f)
        {
            for (size_t i = 0; i < 4; ++i)
                EXPECT_LT(buffer.angularVelocity.z[i], 0.0f);
        }
    }
}

TEST(ParticleAppearanceTest, TheClosedFormAddsTheAngleSinceBirth)
{
    const struct
    {
        int mode;
        float minScalar, scalar;
        float age;
        float expected;
    } cases[] = {
        // Constant 2 over half of a 4 s life: 4 radians.
        {kMinMaxCurveConstant, 2.0f, 2.0f, 50.0f, 4.0f},
        {kMinMaxCurveConstant, 2.0f, 2.0f, 100.0f, 8.0f},
        // The ramp 0 to 1 over half a life of 4 s: 4 x 0.5^2 / 2 = 0.5.
        {kMinMaxCurveCurve, 1.0f, 1.0f, 50.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        RotationModule rotation;
        rotation.curve.Initialize(uint16_t(c.mode), c.scalar);
        rotation.curve.minScalar = c.minScalar;
        ParticleBuffer buffer;
        Fill(buffer, {{c.age, {0, 0, 0}, 21u}});
        rotation.UpdateClosedForm(buffer, 0.5f);
        EXPECT_NEAR(buffer.rotation.z[0], RotationSign(21u, 0.5f) * c.expected, 1e-4f) << c.mode << " " << c.age;
    }
}

TEST(ParticleAppearanceTest, StoredSpeedRangesKeepASpan)
{
    const struct
    {
        Vector2f stored;
        Vector2f lowered, raised;
    } cases[] = {
        {{5.0f, 5.0f}, {4.999f, 5.0f}, {5.0f, 5.001f}}, {{1.0f, 3.0f}, {1.0f, 3.0f}, {1.0f, 3.0f}},
        {{3.0f, 1.0f}, {0.999f, 1.0f}, {3.0f, 3.001f}}, {{2.0f, 2.0f}, {1.999f, 2.0f}, {2.0f, 2.001f}},
        {{3.0f, 3.0f}, {2.999f, 3.0f}, {3.0f, 3.001f}}, {{4.0f, 2.0f}, {1.999f, 2.0f}, {4.0f, 4.001f}},
    };
    for (const auto& c : cases)
    {
        // The colour and size modules lower x; the rotation module raises y.
        ColorBySpeedModule color;
        color.range = c.stored;
        EXPECT_EQ(RangeReadBack(color), c.lowered) << c.stored.x << " " << c.stored.y;
        SizeBySpeedModule size;
        size.range = c.stored;
        EXPECT_EQ(RangeReadBack(size), c.lowered) << c.stored.x << " " << c.stored.y;
        RotationBySpeedModule rotation;
        rotation.range = c.stored;
        EXPECT_EQ(RangeReadBack(rotation), c.raised) << c.stored.x << " " << c.stored.y;
    }
}

TEST(ParticleAppearanceTest, ColourProductsInBothPaths)
{
    const struct
    {
        uint8_t colour, gradient;
        uint8_t batch, single;
    } cases[] = {{200, 128, 100, 100}, {3, 128, 2, 1}, {255, 255, 255, 255}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    for (const auto& c : cases)
    {
        const PackedColorRGBA colour(c.colour, c.colour, c.colour, c.colour);
        const PackedColorRGBA gradient(c.gradient, c.gradient, c.gradient, c.gradient);
        EXPECT_EQ(MultiplyColorBatch(colour, gradient).r, c.batch) << int(c.colour) << " " << int(c.gradient);
        EXPECT_EQ(MultiplyColorSingle(colour, gradient).a, c.single) << int(c.colour) << " " << int(c.gradient);
    }
}

TEST(ParticleAppearanceTest, PackedGradientSearches)
{
    OptimizedGradient packed = {};
    packed.count = 3;
    const float times[3] = {0.25f, 0.5f, 1.0f};
    for (int j = 0; j < 3; ++j)
    {
        packed.times[j] = times[j];
        packed.colors[j] = PackedColorRGBA(uint8_t(10 * (j + 1)), 0, 0, 255);
        if (j > 0)
            packed.invDelta[j] = 1.0f / (times[j] - times[j - 1]);
    }
    // Fixed: the colour of the first entry whose time exceeds t, the last one at 1.
    const float t[4] = {0.1f, 0.25f, 0.3f, 1.0f};
    PackedColorRGBA out[4];
    ParticleGradientFixedSearch(packed, t, out);
    const uint8_t fixedReds[4] = {10, 20, 20, 30};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[k].r, fixedReds[k]) << t[k];

    // Blend, white at 0 to black at 1 as packing lays it out (ending on a repeat of time 1): half way
    // is weight 127, 255 + ((-255 x 127 + 128) >> 8) = 128; the end takes the last entry.
    Gradient fadeKeys;
    const GradientColorKey keys[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(0, 0, 0, 1), 1.0f}};
    fadeKeys.SetColorKeys(keys, 2);
    OptimizedGradient fade;
    OptimizedGradient::Build(fadeKeys, fade);
    const float half[4] = {0.5f, 0.0f, 1.0f, 0.25f};
    ParticleGradientBlendSearch(fade, half, out);
    EXPECT_EQ(out[0].r, 128);
    EXPECT_EQ(out[1].r, 255);
    EXPECT_EQ(out[2].r, 0);
    EXPECT_EQ(out[3].g, 255 + ((-255 * 63 + 128) >> 8));
    EXPECT_EQ(out[0].a, 255);
}

TEST(ParticleAppearanceTest, TheDefaultGradientLeavesColoursAlone)
{
    ColorModule overLifetime;
    ColorBySpeedModule bySpeed;
    ParticleBuffer buffer;
    Fill(buffer, {{0.0f, {0, 0, 0}, 1u}, {50.0f, {0, 3, 0}, 2u}, {99.0f, {1, 0, 0}, 3u}});
    std::vector<PackedColorRGBA> colours(4, PackedColorRGBA(200, 100, 3, 77));
    overLifetime.Update(buffer, colours.data());
    bySpeed.Update(buffer, colours.data());
    ParticleRecord record = {};
    record.startLifetime = 2.0f;
    record.remainingLifetime = 1.0f;
    PackedColorRGBA single(200, 100, 3, 77);
    overLifetime.UpdateSingle(record, single);
    bySpeed.UpdateSingle(record, single);
    for (const PackedColorRGBA& c : {colours[0], colours[1], colours[2], single})
        EXPECT_EQ(c.AsUInt32(), PackedColorRGBA(200, 100, 3, 77).AsUInt32());
}

TEST(ParticleAppearanceTest, ColourOverLifetimeAndBySpeedTint)
{
    // A gradient from white to black: mid-life halves a white particle (128); by speed, range (2, 4)
    // maps speed 3 to the same time.
    const GradientColorKey keys[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(0, 0, 0, 1), 1.0f}};
    ColorModule overLifetime;
    overLifetime.gradient.GetOrCreateMaxGradient().SetColorKeys(keys, 2);
    ColorBySpeedModule bySpeed;
    bySpeed.gradient.GetOrCreateMaxGradient().SetColorKeys(keys, 2);
    bySpeed.range = Vector2f(2.0f, 4.0f);
    ParticleBuffer buffer;
    Fill(buffer, {{50.0f, {0.0f, 3.0f, 0.0f}, 1u}});
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<PackedColorRGBA> colours(4, PackedColorRGBA(255, 255, 255, 255));
        if (pass == 0)
            overLifetime.Update(buffer, colours.data());
        else
            bySpeed.Update(buffer, colours.data());
        EXPECT_NEAR(colours[0].r, 128, 1) << pass;
        EXPECT_EQ(colours[0].a, 255) << pass;
    }
}

TEST_F(ParticleSystemTest, TheAppearancePropertyTables)
{
    ParticleSystem* system = NewSystem();
    SizeModulePropertyBindings size;
    SizeBySpeedModulePropertyBindings sizeBySpeed;
    RotationModulePropertyBindings rotation;
    RotationBySpeedModulePropertyBindings rotationBySpeed;
    ColorModulePropertyBindings color;
    ColorBySpeedModulePropertyBindings colorBySpeed;
    const struct
    {
        IParticleSystemModulePropertyBindings* table;
        size_t count;
    } cases[] = {{&size, 7},  {&sizeBySpeed, 9},  {&rotation, 7}, {&rotationBySpeed, 9},
                 {&color, 9}, {&colorBySpeed, 11}};
    for (const auto& c : cases)
    {
        dynamic_array<ParticlePropertyEntry> entries(kMemTempAlloc);
        c.table->EnumerateProperties(entries);
        EXPECT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries[0].valueKind, kParticlePropertyBool);
        EXPECT_EQ(entries[1].valueKind, kParticlePropertyFloat);
        EXPECT_EQ(c.table->GetFloatValue(*system, int32_t(c.count)), 0.0f);
    }
    ParticleSystemModuleSet& modules = system->GetModules();
    colorBySpeed.SetFloatValue(*system, 0, -0.002f);
    EXPECT_TRUE(modules.colorBySpeed.enabled);
    colorBySpeed.SetFloatValue(*system, 0, 0.0005f);
    EXPECT_FALSE(modules.colorBySpeed.enabled);
    colorBySpeed.SetFloatValue(*system, 10, 7.0f);
    EXPECT_EQ(modules.colorBySpeed.range.y, 7.0f);
    color.SetFloatValue(*system, 8, 0.5f);
    EXPECT_EQ(modules.color.gradient.maxColor.a, 0.5f);
    rotationBySpeed.SetFloatValue(*system, 5, 2.0f);
    EXPECT_EQ(modules.rotationBySpeed.curve.scalar, 2.0f);
    sizeBySpeed.SetFloatValue(*system, 7, 3.0f);
    EXPECT_EQ(modules.sizeBySpeed.range.x, 3.0f);
    Destroy(system);
}
