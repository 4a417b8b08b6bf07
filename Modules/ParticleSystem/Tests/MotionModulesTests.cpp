// The modules that move particles: velocity over lifetime (with the velocity-space rule), limit
// velocity and drag, force over lifetime, the winds' pushes and inherited emitter velocity. Expected
// values are the worked cases of the modules' descriptions unless a case says otherwise.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/ParticleVelocitySpace.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Modules/Wind/WindZone.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
using MotionParticle = PlacedParticle;

MotionParticle At(float age = 10.0f, uint32_t seed = 1, Vector3f velocity = Vector3f(0, 0, 0))
{
    return {Vector3f(0, 0, 0), velocity, age, 4.0f, seed};
}

Vector3f Velocity(const ParticleBuffer& b, size_t i)
{
    return Vector3f(b.velocity.x[i], b.velocity.y[i], b.velocity.z[i]);
}
Vector3f Animated(const ParticleBuffer& b, size_t i)
{
    return Vector3f(b.animatedVelocity.x[i], b.animatedVelocity.y[i], b.animatedVelocity.z[i]);
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// 90 degrees about z: local x becomes world y.
Matrix4x4f QuarterTurnAboutZ()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0.0f;
    m.Get(0, 1) = -1.0f;
    m.Get(1, 0) = 1.0f;
    m.Get(1, 1) = 0.0f;
    return m;
}

void SetConstants(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, const Vector3f& v)
{
    x.Initialize(kMinMaxCurveConstant, v.x);
    y.Initialize(kMinMaxCurveConstant, v.y);
    z.Initialize(kMinMaxCurveConstant, v.z);
}

const float kSteps30[4] = {1.0f / 30.0f, 1.0f / 30.0f, 1.0f / 30.0f, 1.0f / 30.0f};
} // namespace

TEST(ParticleMotionTest, VelocityCurvesReachSimulationSpaceThroughTheVelocitySpaceRule)
{
    struct Case
    {
        int32_t simulation;
        bool inWorldSpace;
        bool turned;
        Vector3f emitterScale;
        Vector3f expected;
        const char* what;
    };
    const Case cases[] = {
        {kParticleSimulationLocal, false, true, Vector3f(1, 1, 1), Vector3f(1, 0, 0), "local in local: unchanged"},
        {kParticleSimulationWorld, true, true, Vector3f(1, 1, 1), Vector3f(1, 0, 0), "world in world: unchanged"},
        {kParticleSimulationWorld, false, true, Vector3f(1, 1, 1), Vector3f(0, 1, 0), "local in world: turned"},
        // A world-space velocity is scaled by the emitter scale; derived from the rule, no worked case.
        {kParticleSimulationWorld, true, false, Vector3f(2, 1, 1), Vector3f(2, 0, 0), "world in world, scaled"},
        // The inverse turn carries world x to local -y; derived from the rule, no worked case.
        {kParticleSimulationLocal, true, true, Vector3f(1, 1, 1), Vector3f(0, -1, 0), "world in local: turned back"},
    };
    for (const Case& c : cases)
    {
        ParticleSystemSettings settings;
        settings.moveWithTransform = c.simulation;
        ParticleSystemRuntimeState state;
        state.emitterToSimulation = c.turned ? QuarterTurnAboutZ() : Matrix4x4f::identity;
        state.emitterScale = c.emitterScale;
        VelocityModule module;
        module.inWorldSpace = c.inWorldSpace;
        SetConstants(module.x, module.y, module.z, Vector3f(1, 0, 0));
        ParticleBuffer buffer;
        FillParticles(buffer, {At()});
        module.Update(settings, state, buffer, 0, 1);
        ExpectNear(Animated(buffer, 0), c.expected, 1e-6f, c.what);
        EXPECT_EQ(Velocity(buffer, 0), Vector3f(0, 0, 0)) << c.what;
    }
}

TEST(ParticleMotionTest, VelocityOverLifetimeIsAddedFreshAndKeepsEachParticlesRandomValue)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule module;
    ParticleBuffer buffer;
    FillParticles(buffer, {At(10.0f, 1), At(10.0f, 2), At(10.0f, 3)});
    // The defaults, constant 0, leave everything as it was.
    module.Update(settings, state, buffer, 0, 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Animated(buffer, i), Vector3f(0, 0, 0));

    module.x.Initialize(kMinMaxCurveRandomBetweenConstants, 4.0f);
    module.x.minScalar = 2.0f;
    module.Update(settings, state, buffer, 0, 3);
    std::vector<float> first;
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_GE(buffer.animatedVelocity.x[i], 2.0f);
        EXPECT_LE(buffer.animatedVelocity.x[i], 4.0f);
        first.push_back(buffer.animatedVelocity.x[i]);
        buffer.animatedVelocity.x[i] = 0.0f;
        buffer.agePercent[i] = 60.0f;
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    // Later in life the seed gives the same value again.
    module.Update(settings, state, buffer, 0, 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(buffer.animatedVelocity.x[i], first[i]);
}

TEST(ParticleMotionTest, TheClosedFormsPlaceParticlesAtTheirAge)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    for (float lifetime : {1.0f, 4.0f})
    {
        // Age 0.1 s with a constant x velocity of 2 moves 0.2, whatever the lifetime.
        VelocityModule velocity;
        velocity.x.Initialize(kMinMaxCurveConstant, 2.0f);
        ParticleBuffer buffer;
        FillParticles(buffer, {{Vector3f(0, 0, 0), Vector3f(0, 0, 0), 10.0f / lifetime, lifetime, 7}});
        velocity.UpdateClosedForm(settings, state, buffer);
        EXPECT_NEAR(buffer.position.x[0], 0.2f, 1e-5f) << lifetime;
        EXPECT_NEAR(buffer.animatedVelocity.x[0], 2.0f, 1e-6f) << lifetime;

        // Age 0.2 s under a constant force (2, 0, 0): 0.4 more x velocity and 0.04 more x position.
        ForceModule force;
        force.x.Initialize(kMinMaxCurveConstant, 2.0f);
        FillParticles(buffer, {{Vector3f(0, 0, 0), Vector3f(0, 0, 0), 20.0f / lifetime, lifetime, 7}});
        force.UpdateClosedForm(settings, state, buffer);
        EXPECT_NEAR(buffer.velocity.x[0], 0.4f, 1e-5f) << lifetime;
        EXPECT_NEAR(buffer.position.x[0], 0.04f, 1e-6f) << lifetime;
    }
}

TEST(ParticleMotionTest, DisplacementBoxesOfVelocityAndForce)
{
    VelocityModule velocity;
    SetConstants(velocity.x, velocity.y, velocity.z, Vector3f(1, -2, 0));
    Vector3f lo, hi;
    velocity.CalculateDisplacementBounds(lo, hi, Matrix4x4f::identity, 5.0f);
    EXPECT_EQ(lo, Vector3f(0, -10, 0));
    EXPECT_EQ(hi, Vector3f(5, 0, 0));

    ForceModule force;
    force.x.Initialize(kMinMaxCurveConstant, 2.0f);
    force.CalculateDisplacementBounds(lo, hi, Matrix4x4f::identity, 3.0f);
    EXPECT_EQ(lo.x, 0.0f);
    EXPECT_EQ(hi.x, 9.0f);

    // Two constants of one sign still reach from the birth point: velocity 1..3 over 2 s spans 0 to 6,
    // force -4..-2 over 2 s spans -8 to 0 (lifetime^2 x -4 / 2).
    velocity.x.Initialize(kMinMaxCurveRandomBetweenConstants, 3.0f);
    velocity.x.minScalar = 1.0f;
    velocity.CalculateDisplacementBounds(lo, hi, Matrix4x4f::identity, 2.0f);
    EXPECT_EQ(lo.x, 0.0f);
    EXPECT_EQ(hi.x, 6.0f);
    force.x.Initialize(kMinMaxCurveRandomBetweenConstants, -2.0f);
    force.x.minScalar = -4.0f;
    force.CalculateDisplacementBounds(lo, hi, Matrix4x4f::identity, 2.0f);
    EXPECT_EQ(lo.x, -8.0f);
    EXPECT_EQ(hi.x, 0.0f);

    // A world-space box goes through the matrix without its translation; derived from the rule, no
    // worked case: x 0..5 turned a quarter about z is y 0..5.
    velocity.inWorldSpace = true;
    SetConstants(velocity.x, velocity.y, velocity.z, Vector3f(1, 0, 0));
    Matrix4x4f m = QuarterTurnAboutZ();
    m.SetPosition(Vector3f(100, 100, 100));
    velocity.CalculateDisplacementBounds(lo, hi, m, 5.0f);
    ExpectNear(lo, Vector3f(0, 0, 0), 1e-5f, "turned min");
    ExpectNear(hi, Vector3f(0, 5, 0), 1e-5f, "turned max");
}

TEST(ParticleMotionTest, ForceAccumulatesIntoTheVelocityWithSeedOrFrameRandoms)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    ForceModule force;
    SetConstants(force.x, force.y, force.z, Vector3f(0, -10, 0));
    ParticleBuffer buffer;
    FillParticles(buffer, {At(10.0f, 1)});
    force.Update(settings, state, buffer, 0, 1, kSteps30);
    force.Update(settings, state, buffer, 0, 1, kSteps30);
    ExpectNear(Velocity(buffer, 0), Vector3f(0, -20.0f / 30.0f, 0), 1e-6f, "two steps of -10");

    force.x.Initialize(kMinMaxCurveRandomBetweenConstants, 1.0f);
    force.x.minScalar = -1.0f;
    force.y.Initialize(kMinMaxCurveConstant, 0.0f);
    const float unit[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    auto stepGains = [&]()
    {
        FillParticles(buffer, {At(10.0f, 1), At(10.0f, 2), At(10.0f, 3), At(10.0f, 4)});
        force.Update(settings, state, buffer, 0, 4, unit);
        std::vector<float> gains;
        for (size_t i = 0; i < 4; ++i)
            gains.push_back(buffer.velocity.x[i]);
        return gains;
    };
    const std::vector<float> seeded = stepGains();
    EXPECT_EQ(stepGains(), seeded) << "seed randoms stay";

    force.randomizePerFrame = true;
    // Fresh generators all start from seed 0: the four particles of a block draw the same value.
    const std::vector<float> fresh = stepGains();
    EXPECT_EQ(fresh[0], fresh[1]);
    EXPECT_EQ(fresh[0], fresh[3]);
    EXPECT_NE(stepGains(), fresh) << "frame randoms change every step";
    settings.randomSeed = 1234;
    force.SeedFrameRandom(settings);
    const std::vector<float> seededFrame = stepGains();
    EXPECT_NE(seededFrame[0], seededFrame[1]);
    EXPECT_NE(seededFrame[1], seededFrame[2]);
    EXPECT_NE(seededFrame[2], seededFrame[3]);
    for (float g : seededFrame)
    {
        EXPECT_GE(g, -1.0f);
        EXPECT_LE(g, 1.0f);
    }
}

TEST(ParticleMotionTest, TheSpeedLimitRemovesTheDampedShareOfTheExcess)
{
    struct Case
    {
        float dampen;
        float limit;
        float speed;
        float step;
        int steps;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 2.0f, 10.0f, 1.0f / 30.0f, 1, 6.0f},
        {0.5f, 2.0f, 10.0f, 1.0f / 60.0f, 1, 7.657f},
        {0.5f, 2.0f, 10.0f, 1.0f / 60.0f, 2, 6.0f},
        // No damping skips the stage; full damping reaches the limit; below the limit nothing changes.
        {0.0f, 2.0f, 10.0f, 1.0f / 30.0f, 1, 10.0f},
        {1.0f, 2.0f, 10.0f, 1.0f / 30.0f, 1, 2.0f},
        {1.0f, 2.0f, 1.5f, 1.0f / 30.0f, 1, 1.5f},
    };
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    for (const Case& c : cases)
    {
        ClampVelocityModule module;
        module.dampen = c.dampen;
        module.magnitude.Initialize(kMinMaxCurveConstant, c.limit);
        ParticleBuffer buffer;
        // The direction is kept: a speed along (0.6, 0, 0.8).
        FillParticles(buffer, {At(10.0f, 1, Vector3f(0.6f, 0.0f, 0.8f) * c.speed)});
        const float step[4] = {c.step, c.step, c.step, c.step};
        for (int s = 0; s < c.steps; ++s)
            module.Update(settings, state, buffer, 0, 1, step);
        ExpectNear(Velocity(buffer, 0), Vector3f(0.6f, 0.0f, 0.8f) * c.expected, 1e-3f, "speed limit");
    }
}

TEST(ParticleMotionTest, LimitsWorkOnTheTotalVelocityAndWriteTheStoredOne)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    ClampVelocityModule module;
    module.dampen = 1.0f;
    module.magnitude.Initialize(kMinMaxCurveConstant, 2.0f);
    ParticleBuffer buffer;
    FillParticles(buffer, {At()});
    buffer.animatedVelocity.x[0] = 5.0f;
    module.Update(settings, state, buffer, 0, 1, kSteps30);
    ExpectNear(Velocity(buffer, 0), Vector3f(-3, 0, 0), 1e-5f, "animated 5 limited to 2");

    // Per axis: x limited to 1 keeps its sign, y under its limit stays, a zero component stays zero.
    module.separateAxis = true;
    SetConstants(module.x, module.y, module.z, Vector3f(1, 1, 1));
    FillParticles(buffer, {At(10.0f, 1, Vector3f(-3.0f, 0.5f, 0.0f))});
    module.Update(settings, state, buffer, 0, 1, kSteps30);
    ExpectNear(Velocity(buffer, 0), Vector3f(-1.0f, 0.5f, 0.0f), 1e-6f, "per axis");

    // A world-space limit in a local simulation turned a quarter: a local y speed is a world x speed,
    // held to the x limit, and a local x speed a world y speed, under the y limit; derived from the
    // rule, no worked case.
    module.inWorldSpace = true;
    SetConstants(module.x, module.y, module.z, Vector3f(1, 100, 100));
    state.emitterToSimulation = QuarterTurnAboutZ();
    FillParticles(buffer, {At(10.0f, 1, Vector3f(0.0f, 3.0f, 0.0f)), At(10.0f, 2, Vector3f(3.0f, 0.0f, 0.0f))});
    module.Update(settings, state, buffer, 0, 2, kSteps30);
    ExpectNear(Velocity(buffer, 0), Vector3f(0.0f, 1.0f, 0.0f), 1e-6f, "local y: world x, limited");
    ExpectNear(Velocity(buffer, 1), Vector3f(3.0f, 0.0f, 0.0f), 1e-6f, "local x: world y, not limited");
}

TEST(ParticleMotionTest, DragTakesSpeedOffByCrossSectionAndSquaredSpeedAndNeverReverses)
{
    struct Case
    {
        bool bySize;
        bool bySpeed;
        bool size3D;
        float speed;
        float step;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        {false, false, false, 10.0f, 0.1f, 9.9f, "plain drag 1: 1 x step"},
        {false, false, false, 0.05f, 0.1f, 0.0f, "plain drag stops at 0"},
        {false, true, false, 10.0f, 0.1f, 0.0f, "by speed: 10 - 0.1 x 100"},
        // Largest size 4 of (1, 4, 2): cross-section pi x 2^2 = 12.566.
        {true, false, true, 10.0f, 0.01f, 10.0f - 0.12566f, "by 3D size"},
    };
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    for (const Case& c : cases)
    {
        ClampVelocityModule module;
        module.drag.Initialize(kMinMaxCurveConstant, 1.0f);
        module.multiplyDragByParticleSize = c.bySize;
        module.multiplyDragByParticleVelocity = c.bySpeed;
        ParticleBuffer buffer;
        if (c.size3D)
            buffer.EnableSize3D();
        FillParticles(buffer, {At(10.0f, 1, Vector3f(0.0f, c.speed, 0.0f))});
        if (c.size3D)
        {
            buffer.size.y[0] = 4.0f;
            buffer.size.z[0] = 2.0f;
        }
        const float step[4] = {c.step, c.step, c.step, c.step};
        module.Update(settings, state, buffer, 0, 1, step);
        ExpectNear(Velocity(buffer, 0), Vector3f(0.0f, c.expected, 0.0f), 1e-4f, c.what);
    }
}

TEST(ParticleMotionTest, StoredLimitValuesAreCheckedAndAnAnimatedDampenIsUsedInRange)
{
    struct Case
    {
        float dampen;
        float x;
        float drag;
        float dampenAfter;
        float xAfter;
        float dragAfter;
    };
    const Case cases[] = {
        {1.5f, -3.0f, 200000.0f, 1.0f, 0.0f, 100000.0f},
        {-0.2f, 2.0f, -1.0f, 0.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ClampVelocityModule written;
        written.dampen = c.dampen;
        written.x.Initialize(kMinMaxCurveConstant, c.x);
        written.drag.Initialize(kMinMaxCurveConstant, c.drag);
        ByteArray bytes = WriteToBytes(written);
        ClampVelocityModule read;
        ReadFromBytes(bytes, read);
        EXPECT_EQ(read.dampen, c.dampenAfter);
        EXPECT_EQ(read.x.scalar, c.xAfter);
        EXPECT_EQ(read.drag.scalar, c.dragAfter);
    }

    // A dampen written through the property table stays unchecked; the update uses it within [0, 1]
    // instead of taking powf of a negative base (not-a-number).
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    for (float dampen : {1.5f, 3.0f})
    {
        ClampVelocityModule module;
        module.dampen = dampen;
        module.magnitude.Initialize(kMinMaxCurveConstant, 2.0f);
        ParticleBuffer buffer;
        FillParticles(buffer, {At(10.0f, 1, Vector3f(10.0f, 0.0f, 0.0f))});
        module.Update(settings, state, buffer, 0, 1, kSteps30);
        EXPECT_EQ(Velocity(buffer, 0), Vector3f(2, 0, 0)) << dampen;
    }
}

TEST(ParticleMotionTest, InheritVelocityAtBirthOrEveryStepInWorldSimulationsOnly)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = kParticleSimulationWorld;
    ParticleSystemRuntimeState state;
    InheritVelocityModule module;
    module.enabled = true;
    module.m_Curve.Initialize(kMinMaxCurveConstant, 0.5f);
    ParticleBuffer buffer;
    FillParticles(buffer, {At()});
    // Mode 0 with a constant share: once, at birth, into the velocity; the steps add nothing.
    module.ApplyAtBirth(buffer, 0, 1, Vector3f(4, 0, 0));
    state.emitterVelocity = Vector3f(0, 9, 0);
    module.Update(settings, state, buffer, 0, 1);
    EXPECT_EQ(Velocity(buffer, 0), Vector3f(2, 0, 0));
    EXPECT_EQ(Animated(buffer, 0), Vector3f(0, 0, 0));
    EXPECT_FALSE(module.NeedsBirthVelocity());

    // Mode 1: the current emitter velocity each step, gone when the emitter stops.
    module.m_Mode = kInheritVelocityCurrent;
    module.m_Curve.Initialize(kMinMaxCurveConstant, 1.0f);
    FillParticles(buffer, {At()});
    module.Update(settings, state, buffer, 0, 1);
    EXPECT_EQ(Animated(buffer, 0), Vector3f(0, 9, 0));
    buffer.animatedVelocity.y[0] = 0.0f;
    state.emitterVelocity = Vector3f(0, 0, 0);
    module.Update(settings, state, buffer, 0, 1);
    EXPECT_EQ(Animated(buffer, 0), Vector3f(0, 0, 0));

    // Mode 0 with a curve from 1 to 0: the recorded birth velocity times the curve at the age.
    module.m_Mode = kInheritVelocityAtBirth;
    module.m_Curve.Initialize(kMinMaxCurveCurve, 1.0f);
    Keyframe keys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = -1.0f;
    module.m_Curve.GetOrCreateMaxCurve().Assign(keys, keys + 2);
    module.m_Curve.BuildPolynomials();
    EXPECT_TRUE(module.NeedsBirthVelocity());
    buffer.EnableBirthEmitterVelocity();
    FillParticles(buffer, {At(25.0f)});
    module.ApplyAtBirth(buffer, 0, 1, Vector3f(0, 0, 3));
    EXPECT_EQ(Velocity(buffer, 0), Vector3f(0, 0, 0));
    module.Update(settings, state, buffer, 0, 1);
    ExpectNear(Animated(buffer, 0), Vector3f(0, 0, 3.0f * 0.75f), 1e-5f, "curve at a quarter of the life");

    // A local simulation: nothing, in either mode.
    settings.moveWithTransform = kParticleSimulationLocal;
    for (int32_t mode : {kInheritVelocityAtBirth, kInheritVelocityCurrent})
    {
        module.m_Mode = mode;
        state.emitterVelocity = Vector3f(1, 1, 1);
        FillParticles(buffer, {At()});
        module.Update(settings, state, buffer, 0, 1);
        EXPECT_EQ(Animated(buffer, 0), Vector3f(0, 0, 0)) << mode;
    }
}

TEST(ParticleMotionTest, StoredInheritSharesAreClamped)
{
    for (float scalar : {250000.0f, -250000.0f})
    {
        InheritVelocityModule written;
        written.m_Curve.Initialize(kMinMaxCurveConstant, scalar);
        ByteArray bytes = WriteToBytes(written);
        InheritVelocityModule read;
        ReadFromBytes(bytes, read);
        EXPECT_EQ(read.m_Curve.scalar, scalar > 0.0f ? 100000.0f : -100000.0f);
    }
}

TEST(ParticleMotionTest, WindPulse)
{
    EXPECT_EQ(WindPulse(0.0f, 0.0f, 3.0f), 1.0f);
    EXPECT_EQ(WindPulse(17.3f, 0.0f, 3.0f), 1.0f);
    EXPECT_NEAR(WindPulse(0.0f, 1.0f, 3.0f), 1.999f, 1e-6f);
}

TEST_F(ParticleSystemTest, WindRecordsPushTheParticles)
{
    struct Case
    {
        int32_t kind;
        float radius;
        float strength;
        float multiplier;
        Vector3f particle;
        Vector3f expected;
        const char* what;
    };
    // Step 0.1 throughout; directional winds blow along +x, spherical ones sit at the origin, the
    // bounds cover (-10, -10, -10) to (10, 10, 10).
    const Case cases[] = {
        {kWindZoneDirectional, 0.0f, 2.0f, 0.5f, Vector3f(3, 0, 0), Vector3f(0.1f, 0, 0), "directional 2 x 0.5"},
        {kWindZoneDirectional, 0.0f, 2.0f, 0.0f, Vector3f(3, 0, 0), Vector3f(0, 0, 0), "multiplier 0"},
        {kWindZoneSpherical, 4.0f, 1.0f, 1.0f, Vector3f(2, 0, 0), Vector3f(-0.075f, 0, 0), "2 from the centre"},
        {kWindZoneSpherical, 4.0f, 1.0f, 1.0f, Vector3f(0, 4, 0), Vector3f(0, 0, 0), "at the radius"},
        {kWindZoneSpherical, 4.0f, 1.0f, 1.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), "at the centre"},
        {kWindZoneSpherical, 0.0f, 1.0f, 1.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), "radius 0"},
        {kWindZoneSpherical, -1.0f, 1.0f, 1.0f, Vector3f(0.5f, 0, 0), Vector3f(0, 0, 0), "negative radius"},
        {2, 4.0f, 1.0f, 1.0f, Vector3f(2, 0, 0), Vector3f(0, 0, 0), "unknown kind"},
    };
    ParticleSystem* system = NewSystem();
    for (const Case& c : cases)
    {
        ParticleSystemRuntimeState& state = system->GetState();
        state.boundsMin = Vector3f(-10, -10, -10);
        state.boundsMax = Vector3f(10, 10, 10);
        system->GetSettings().moveWithTransform = kParticleSimulationWorld;
        ParticleSystemUpdateData data(system, &system->GetSettings(), &state);
        ExternalForceRecord record = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), c.kind, c.radius, c.strength};
        data.windRecords = &record;
        data.windRecordCount = 1;
        ExternalForcesModule module;
        module.multiplier = c.multiplier;
        ParticleBuffer buffer;
        FillParticles(buffer, {{c.particle, Vector3f(0, 0, 0), 10.0f, 4.0f, 1}});
        const float step[4] = {0.1f, 0.1f, 0.1f, 0.1f};
        module.Update(data, buffer, 0, 1, step);
        ExpectNear(Velocity(buffer, 0), c.expected, 1e-6f, c.what);
        data.windRecords = nullptr;
        data.windRecordCount = 0;
    }
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheMotionPropertyTables)
{
    ParticleSystem* system = NewSystem();
    VelocityModulePropertyBindings velocity;
    ClampVelocityModulePropertyBindings clamp;
    ForceModulePropertyBindings force;
    ExternalForcesModulePropertyBindings external;
    InheritVelocityModulePropertyBindings inherit;
    NoiseModulePropertyBindings noise;
    const struct
    {
        IParticleSystemModulePropertyBindings* table;
        size_t count;
        // The boolean entries besides index 0.
        std::vector<int32_t> booleans;
    } cases[] = {{&velocity, 7, {}}, {&clamp, 12, {}},  {&force, 8, {7}},
                 {&external, 2, {}}, {&inherit, 3, {}}, {&noise, 25, {8}}};
    for (const auto& c : cases)
    {
        dynamic_array<ParticlePropertyEntry> entries(kMemTempAlloc);
        c.table->EnumerateProperties(entries);
        ASSERT_EQ(entries.size(), c.count);
        for (size_t i = 0; i < c.count; ++i)
        {
            const bool boolean =
                i == 0 || std::find(c.booleans.begin(), c.booleans.end(), int32_t(i)) != c.booleans.end();
            EXPECT_EQ(entries[i].valueKind, boolean ? kParticlePropertyBool : kParticlePropertyFloat) << i;
        }
        EXPECT_EQ(c.table->GetFloatValue(*system, int32_t(c.count)), 0.0f);
    }
    ParticleSystemModuleSet& modules = system->GetModules();
    velocity.SetFloatValue(*system, 0, 1.0f);
    velocity.SetFloatValue(*system, 0, 0.0005f);
    EXPECT_FALSE(modules.velocity.enabled);
    // A scalar write rebuilds the curve's polynomial forms.
    modules.velocity.x.Initialize(kMinMaxCurveCurve, 1.0f);
    velocity.SetFloatValue(*system, 1, 3.0f);
    EXPECT_EQ(modules.velocity.x.scalar, 3.0f);
    EXPECT_TRUE(modules.velocity.x.IsPolynomialReady());
    force.SetFloatValue(*system, 7, 1.0f);
    EXPECT_TRUE(modules.force.randomizePerFrame);
    // dampen is stored as written, checked only after a read.
    clamp.SetFloatValue(*system, 9, 1.5f);
    EXPECT_EQ(modules.clampVelocity.dampen, 1.5f);
    external.SetFloatValue(*system, 1, 0.0f);
    EXPECT_EQ(modules.externalForces.multiplier, 0.0f);
    EXPECT_EQ(inherit.GetFloatValue(*system, 1), 0.0f);
    // Noise: damping turns on for any value but 0; frequency and the octave values are not clamped.
    noise.SetFloatValue(*system, 8, 0.0f);
    EXPECT_FALSE(modules.noise.damping);
    noise.SetFloatValue(*system, 8, 0.0005f);
    EXPECT_TRUE(modules.noise.damping);
    EXPECT_EQ(noise.GetFloatValue(*system, 8), 1.0f);
    noise.SetFloatValue(*system, 7, 0.0f);
    EXPECT_EQ(modules.noise.frequency, 0.0f);
    noise.SetFloatValue(*system, 10, 9.0f);
    EXPECT_EQ(modules.noise.octaveScale, 9.0f);
    noise.SetFloatValue(*system, 24, -1.0f);
    EXPECT_EQ(modules.noise.sizeAmount.minScalar, -1.0f);
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheWindSnapshotTakesEveryLinkedZone)
{
    const bool ownList = GetWindZones() == nullptr;
    if (ownList)
        CreateWindZoneList();
    ParticleSystem* system = NewSystemOnGameObject();
    ParticleSystemUpdateData data(system, &system->GetSettings(), &system->GetState());
    // No zones: no records.
    ExternalForcesModule::AllocateWindRecords(data);
    ExternalForcesModule::FillWindRecords(data);
    EXPECT_EQ(data.windRecordCount, 0);
    EXPECT_EQ(data.windRecords, nullptr);

    // Zones are linked by hand (no wind component here): a directional zone scaled by 3 along its z axis
    // and pulsing, a spherical one.
    ParticleSystem* other = NewSystemOnGameObject();
    Transform* directional = TransformOf(*other);
    directional->SetLocalScale(Vector3f(1.0f, 1.0f, 3.0f));
    WindZone blow;
    blow.transform = directional;
    blow.windMain = 2.0f;
    blow.windPulseMagnitude = 1.0f;
    blow.windPulseFrequency = 0.5f;
    ParticleSystem* third = NewSystemOnGameObject();
    TransformOf(*third)->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    WindZone pull;
    pull.transform = TransformOf(*third);
    pull.mode = kWindZoneSpherical;
    pull.radius = 4.0f;
    blow.node.InsertBefore(GetWindZones());
    pull.node.InsertBefore(GetWindZones());
    ExternalForcesModule::AllocateWindRecords(data);
    ExternalForcesModule::FillWindRecords(data);
    ASSERT_EQ(data.windRecordCount, 2);
    const ExternalForceRecord* records = static_cast<const ExternalForceRecord*>(data.windRecords);
    EXPECT_EQ(records[0].direction, Vector3f(0, 0, 3));
    EXPECT_EQ(records[0].kind, kWindZoneDirectional);
    EXPECT_NEAR(records[0].strength, 2.0f * WindPulse(data.windTime, 1.0f, 0.5f), 1e-6f);
    EXPECT_EQ(records[1].position, Vector3f(1, 2, 3));
    EXPECT_EQ(records[1].kind, kWindZoneSpherical);
    EXPECT_EQ(records[1].radius, 4.0f);
    EXPECT_EQ(records[1].strength, 1.0f);

    // The unnormalised direction triples the push: 2 x pulse x 3 along z over a step of 0.1.
    ExternalForcesModule module;
    system->GetSettings().moveWithTransform = kParticleSimulationWorld;
    system->GetState().boundsMin = Vector3f(-100, -100, -100);
    system->GetState().boundsMax = Vector3f(-99, -99, -99);
    ParticleBuffer buffer;
    FillParticles(buffer, {{Vector3f(1, 2, 1), Vector3f(0, 0, 0), 10.0f, 4.0f, 1}});
    const float step[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    module.Update(data, buffer, 0, 1, step);
    // The sphere misses the bounds, so only the directional zone pushes.
    ExpectNear(Velocity(buffer, 0), Vector3f(0, 0, 0.1f * records[0].strength * 3.0f), 1e-5f, "bounds missed");

    // A local simulation with the emitter at (10, 0, 0): a sphere at world (11, 2, 3) acts around the
    // local point (1, 2, 3), with its radius unchanged.
    pull.node.RemoveFromList();
    blow.node.RemoveFromList();
    ExternalForcesModule::ReleaseWindRecords(data);
    EXPECT_EQ(data.windRecords, nullptr);
    TransformOf(*third)->SetPosition(Vector3f(11.0f, 2.0f, 3.0f));
    pull.node.InsertBefore(GetWindZones());
    ExternalForcesModule::AllocateWindRecords(data);
    ExternalForcesModule::FillWindRecords(data);
    system->GetSettings().moveWithTransform = kParticleSimulationLocal;
    system->GetState().worldToSimulation.SetTranslate(Vector3f(-10, 0, 0));
    system->GetState().boundsMin = Vector3f(-10, -10, -10);
    system->GetState().boundsMax = Vector3f(10, 10, 10);
    FillParticles(buffer, {{Vector3f(3, 2, 3), Vector3f(0, 0, 0), 10.0f, 4.0f, 1}});
    module.Update(data, buffer, 0, 1, step);
    ExpectNear(Velocity(buffer, 0), Vector3f(-0.075f, 0, 0), 1e-6f, "2 from the local centre");
    pull.node.RemoveFromList();
    ExternalForcesModule::ReleaseWindRecords(data);
    for (ParticleSystem* s : {third, other, system})
        Destroy(s->GetGameObjectPtr());
    if (ownList)
        DestroyWindZoneList();
}

TEST_F(ParticleSystemTest, TheModulePassLimitsWhatTheOtherMotionModulesAdded)
{
    // Velocity adds 5 along x to the animated velocity and a force of 30 along x adds 3 to the stored
    // one in a step of 0.1; the speed limit of 2 (full damping) runs last and sees both: the stored
    // velocity becomes 2 - 5 = -3. Without a wind zone the external forces change nothing.
    ParticleSystem* system = NewSystem();
    ParticleSystemModuleSet& modules = system->GetModules();
    modules.velocity.enabled = true;
    modules.velocity.x.Initialize(kMinMaxCurveConstant, 5.0f);
    modules.force.enabled = true;
    modules.force.x.Initialize(kMinMaxCurveConstant, 30.0f);
    modules.externalForces.enabled = true;
    modules.clampVelocity.enabled = true;
    modules.clampVelocity.dampen = 1.0f;
    modules.clampVelocity.magnitude.Initialize(kMinMaxCurveConstant, 2.0f);
    ParticleBuffer& buffer = EnsureChannels(*system);
    FillParticles(buffer, {At(10.0f, 1)});
    ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(*system);
    PrepareModules(*data);
    const float step[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    UpdateModulesPre(*data, buffer, 0, 1, step, true);
    ExpectNear(Animated(buffer, 0), Vector3f(5, 0, 0), 1e-6f, "animated");
    ExpectNear(Velocity(buffer, 0), Vector3f(-3, 0, 0), 1e-5f, "stored");
    ParticleSystemUpdateData::Destroy(data);
    Destroy(system);
}
