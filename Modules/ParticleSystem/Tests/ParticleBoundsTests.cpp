// The particle system's bounds: exact from the particles, estimated from the settings for systems
// that can be culled, and the empty system's point, in world space. Expected values are the worked
// cases of the system's description.
#include "Modules/ParticleSystem/ParticleSystemBounds.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"

namespace
{
void ExpectBox(const Vector3f& lo, const Vector3f& hi, const Vector3f& expectedLo, const Vector3f& expectedHi)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(lo[axis], expectedLo[axis], 1e-5f) << "min axis " << axis;
        EXPECT_NEAR(hi[axis], expectedHi[axis], 1e-5f) << "max axis " << axis;
    }
}

// One particle at p, as a system updated every frame keeps it.
void AddParticle(ParticleBuffer& buffer, const Vector3f& p)
{
    buffer.Reserve(32);
    buffer.Resize(1);
    buffer.position.x[0] = p.x;
    buffer.position.y[0] = p.y;
    buffer.position.z[0] = p.z;
}
} // namespace

TEST_F(ParticleSystemTest, ExactBoundsPadTheParticlesBySize)
{
    const struct
    {
        bool sizeModule;
        float sizeScalar;
        Vector3f lo, hi;
    } cases[] = {
        // Size 1: a margin of 0.71.
        {false, 1.0f, {0.29f, 1.29f, 2.29f}, {1.71f, 2.71f, 3.71f}},
        // The size module's largest factor scales the margin; a negative one leaves none.
        {true, 2.0f, {-0.42f, 0.58f, 1.58f}, {2.42f, 3.42f, 4.42f}},
        {true, -1.0f, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
    };
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewSystemOnGameObject();
        system->GetModules().size.enabled = c.sizeModule;
        system->GetModules().size.curve.Initialize(kMinMaxCurveConstant, c.sizeScalar);
        AddParticle(system->GetParticleBuffer(), Vector3f(1.0f, 2.0f, 3.0f));
        ParticleSystemRuntimeState& state = system->GetState();
        state.cullable = false;
        UpdateBounds(*system, system->GetParticleBuffer(), state);
        ExpectBox(state.boundsMin, state.boundsMax, c.lo, c.hi);
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, CullableSystemsEstimateTheirBoundsFromTheSettings)
{
    ParticleSystem* system = NewSystemOnGameObject();
    ParticleSystemModuleSet& modules = system->GetModules();
    modules.initial.startLifetime.Initialize(kMinMaxCurveConstant, 2.0f);
    modules.initial.startSpeed.Initialize(kMinMaxCurveConstant, 3.0f);
    modules.initial.gravityModifier.Initialize(kMinMaxCurveConstant, 0.0f);
    modules.shape.enabled = false;
    AddParticle(system->GetParticleBuffer(), Vector3f(50.0f, 50.0f, 50.0f));
    ParticleSystemRuntimeState& state = system->GetState();
    state.cullable = true;
    state.isSubEmitter = false;
    UpdateBounds(*system, system->GetParticleBuffer(), state);
    // A constant range includes 0: from the origin to 6 along +z, padded by 0.71.
    ExpectBox(state.boundsMin, state.boundsMax, {-0.71f, -0.71f, -0.71f}, {0.71f, 0.71f, 6.71f});

    // A sub-emitter is bounded by its particles whatever it could be.
    state.isSubEmitter = true;
    UpdateBounds(*system, system->GetParticleBuffer(), state);
    ExpectBox(state.boundsMin, state.boundsMax, {49.29f, 49.29f, 49.29f}, {50.71f, 50.71f, 50.71f});

    // The shape replaces the estimate with its own: a sphere of radius 1 whose surface moves 6 units
    // every way.
    state.isSubEmitter = false;
    modules.shape.enabled = true;
    modules.shape.type = kShapeSphere;
    UpdateBounds(*system, system->GetParticleBuffer(), state);
    ExpectBox(state.boundsMin, state.boundsMax, {-7.71f, -7.71f, -7.71f}, {7.71f, 7.71f, 7.71f});

    // The velocity and force modules widen the estimate by their displacement over the lifetime of
    // 2 s: velocity (1, -2, 0) reaches (2, -4, 0), a force of 2 along x a further 4 (2^2 x 2 / 2); the
    // boxes add to the settings' one, each axis from its lowest to its highest reach.
    modules.shape.enabled = false;
    modules.velocity.enabled = true;
    modules.velocity.x.Initialize(kMinMaxCurveConstant, 1.0f);
    modules.velocity.y.Initialize(kMinMaxCurveConstant, -2.0f);
    modules.force.enabled = true;
    modules.force.x.Initialize(kMinMaxCurveConstant, 2.0f);
    UpdateBounds(*system, system->GetParticleBuffer(), state);
    ExpectBox(state.boundsMin, state.boundsMax, {-0.71f, -4.71f, -0.71f}, {6.71f, 0.71f, 6.71f});
    Destroy(system);
}

TEST_F(ParticleSystemTest, AnEmptySystemIsAPointAtItsTransform)
{
    ParticleSystem* system = NewSystemOnGameObject();
    Transform* transform = TransformOf(*system);
    transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    transform->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    system->GetSettings().scalingMode = kParticleScalingHierarchy;
    UpdateTransformState(*system, *transform);
    ParticleSystemRuntimeState& state = system->GetState();
    UpdateBounds(*system, system->GetParticleBuffer(), state);
    const AABB box = GetBounds(*system);
    ExpectBox(box.GetCenter(), box.GetExtent(), {1.0f, 2.0f, 3.0f}, {2e-5f, 2e-5f, 2e-5f});
    // In world space the point is the emitter's position already.
    system->GetSettings().moveWithTransform = kParticleSimulationWorld;
    UpdateBounds(*system, system->GetParticleBuffer(), state);
    const AABB world = GetBounds(*system);
    ExpectBox(world.GetCenter(), world.GetExtent(), {1.0f, 2.0f, 3.0f}, {1e-5f, 1e-5f, 1e-5f});
    Destroy(system);
}

// The particle at (1, 2, 3) has left a ribbon back to its oldest point at (-4, 2, 3): the exact box
// reaches it, padded by the size margin of 0.71, while the trail module is on. A slot past the
// particle count keeps an old ring (of a particle since moved) that stays out. Points kept in world
// space for a local system (emitter at x = 10) enter through the world-to-simulation transform.
TEST_F(ParticleSystemTest, TrailsWidenTheExactBoxToTheirOldestPoints)
{
    const struct
    {
        bool trailOn, worldSpace;
        Vector3f oldest;
        float lowX;
    } cases[] = {
        {true, false, {-4.0f, 2.0f, 3.0f}, -4.71f},
        {false, false, {-4.0f, 2.0f, 3.0f}, 0.29f},
        {true, true, {6.0f, 2.0f, 3.0f}, -4.71f},
    };
    for (const auto& c : cases)
    {
        ParticleSystem* system = NewSystemOnGameObject();
        system->GetModules().trail.enabled = c.trailOn;
        system->GetModules().trail.worldSpace = c.worldSpace;
        ParticleBuffer& buffer = system->GetParticleBuffer();
        AddParticle(buffer, Vector3f(1.0f, 2.0f, 3.0f));
        buffer.EnableTrails();
        ParticleTrailStore& store = buffer.trails;
        ASSERT_GE(store.particleCapacity, 2u);
        store.Ring(0)[0] = {c.oldest.x, c.oldest.y, c.oldest.z, 0.0f};
        store.Ring(0)[1] = {0.0f, 2.0f, 3.0f, 0.1f};
        store.starts[0] = 0;
        store.heads[0] = 1;
        store.counts[0] = 2;
        store.Ring(1)[0] = {100.0f, 100.0f, 100.0f, 0.0f};
        store.starts[1] = store.heads[1] = 0;
        store.counts[1] = 1;
        ParticleSystemRuntimeState& state = system->GetState();
        state.cullable = false;
        state.worldToSimulation = Matrix4x4f::identity;
        state.worldToSimulation.SetTranslate(Vector3f(-10.0f, 0.0f, 0.0f));
        UpdateBounds(*system, buffer, state);
        ExpectBox(state.boundsMin, state.boundsMax, {c.lowX, 1.29f, 2.29f}, {1.71f, 2.71f, 3.71f});
        Destroy(system);
    }
}
