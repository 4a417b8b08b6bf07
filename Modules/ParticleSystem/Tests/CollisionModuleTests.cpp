// The collision module: planes, the response (dampen, bounce, lifetime loss, the kill window), the
// stored form's conversions, the world sweep window and the plane cache's keys.
#include <cmath>
#include <vector>

#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionQueries.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleSystemSimulation.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Player/Modules/IPhysics2D.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
struct Moving
{
    Vector3f position;
    Vector3f velocity;
    float age;
};

// Moving particles a quarter of the way through a life of 4 s at most, seeds 1, 2, ...
void Fill(ParticleBuffer& buffer, const std::vector<Moving>& particles)
{
    std::vector<PlacedParticle> placed;
    for (size_t i = 0; i < particles.size(); ++i)
        placed.push_back({particles[i].position, particles[i].velocity, particles[i].age, 4.0f, uint32_t(i + 1)});
    FillParticles(buffer, placed);
}

ParticleCollisionPlane CollisionPlane(const Vector3f& normal, float distance, int32_t id)
{
    return ParticleCollisionPlane{normal, distance, id};
}

Vector3f VelocityOf(const ParticleBuffer& b, size_t i)
{
    return Vector3f(b.velocity.x[i], b.velocity.y[i], b.velocity.z[i]);
}

const float kStep[4] = {0.02f, 0.02f, 0.02f, 0.02f};
} // namespace

TEST_F(ParticleSystemTest, PlanesModeGathersTheResolvingSlotsInOrder)
{
    ParticleSystem* system = NewSystemOnGameObject();
    ParticleSystem* first = NewSystemOnGameObject();
    ParticleSystem* second = NewSystemOnGameObject();
    Transform* a = TransformOf(*first);
    Transform* b = TransformOf(*second);
    a->SetPosition(Vector3f(0, 2, 0));
    // Rotated a quarter turn about z: its up axis is -x.
    b->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    CollisionModule& collision = system->GetModules().collision;
    collision.enabled = true;
    collision.planes[1] = a;
    collision.planes[4] = b;
    ParticleSystemUpdateData data(system, &system->GetSettings(), &system->GetState());
    collision.PrepareUpdate(data);
    ASSERT_EQ(data.collisionPlaneCount, 2);
    const ParticleCollisionPlane* planes = static_cast<const ParticleCollisionPlane*>(data.collisionPlanes);
    EXPECT_EQ(planes[0].instanceID, a->GetInstanceID());
    EXPECT_NEAR(planes[0].normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(planes[0].distance, -2.0f, 1e-6f);
    EXPECT_EQ(planes[1].instanceID, b->GetInstanceID());
    EXPECT_NEAR(planes[1].normal.x, -1.0f, 1e-6f);
    CollisionModule::ReleasePlanes(data);
    EXPECT_EQ(data.collisionPlanes, nullptr);
    EXPECT_EQ(data.collisionPlaneCount, 0);
    Destroy(system);
    Destroy(first);
    Destroy(second);
}

TEST_F(ParticleSystemTest, APlaneHitIsTheFirstTouchedPlaneInListOrder)
{
    ParticleSystem* system = NewSystem();
    ParticleSystemUpdateData data(system, &system->GetSettings(), &system->GetState());
    // Two floors both within reach of particle 0; particle 1 moves along the floor it touches.
    ParticleCollisionPlane planes[2] = {CollisionPlane(Vector3f(0, 1, 0), 0.0f, 11),
                                        CollisionPlane(Vector3f(0, 1, 0), 0.2f, 22)};
    data.collisionPlanes = planes;
    data.collisionPlaneCount = 2;
    ParticleBuffer buffer;
    Fill(buffer, {{Vector3f(0, 0.3f, 0), Vector3f(0, -1, 0), 10}, {Vector3f(0, 0.2f, 0), Vector3f(1, 0, 0), 10}});
    ParticleCollisionParameters parameters{};
    for (float& lane : parameters.halfRadiusScale)
        lane = 0.5f;
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    FindPlaneCollisions(hits, data, buffer, parameters, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].particleIndex, 0);
    EXPECT_EQ(hits[0].colliderInstanceID, 11);
    EXPECT_EQ(hits[0].bodyInstanceID, 11);
    // The centre where its distance to the plane is the radius 0.5 along its velocity: y = 0.5.
    EXPECT_NEAR(hits[0].position.y, 0.5f, 1e-6f);
    data.collisionPlanes = nullptr;
    data.collisionPlaneCount = 0;
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheCollisionResponseDampensBouncesAgesAndKills)
{
    struct Case
    {
        float bounce;
        float dampen;
        float loss;
        float minKill;
        float maxKill;
        Vector3f velocity;
        float age;
        Vector3f expectedVelocity;
        float expectedAge;
        const char* what;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(1, -2, 0), 10, Vector3f(1, 2, 0), 10, "mirrored"},
        {0.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(1, -2, 0), 10, Vector3f(1, 0, 0), 10, "bounce 0 slides"},
        {2.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(1, -2, 0), 10, Vector3f(1, 4, 0), 10, "bounce 2 doubles"},
        {0.4f, 0.2f, 0.0f, 0.0f, 10000.0f, Vector3f(1, -2, 0), 10, Vector3f(0.8f, 0.64f, 0), 10, "sparks' ground"},
        {1.0f, 0.0f, 0.5f, 0.0f, 10000.0f, Vector3f(0, -2, 0), 60, Vector3f(0, 2, 0), kParticleDeadAge, "loss 0.5"},
        {1.0f, 0.0f, 0.0f, 1.0f, 10000.0f, Vector3f(0, -0.5f, 0), 10, Vector3f(0, 0.5f, 0), kParticleDeadAge,
         "below the kill window"},
        {1.0f, 0.0f, 0.0f, 0.0f, 10.0f, Vector3f(0, -11, 0), 10, Vector3f(0, 11, 0), kParticleDeadAge,
         "above the kill window"},
        {1.0f, 0.0f, 0.0f, 0.0f, 10.0f, Vector3f(0, -10, 0), 10, Vector3f(0, 10, 0), 10, "exactly 10 survives"},
    };
    ParticleSystem* system = NewSystem();
    system->GetSettings().moveWithTransform = kParticleSimulationWorld;
    for (const Case& c : cases)
    {
        ParticleSystemUpdateData data(system, &system->GetSettings(), &system->GetState());
        CollisionModule module;
        module.m_Bounce.SetScalar(c.bounce);
        module.m_Dampen.SetScalar(c.dampen);
        module.m_EnergyLossOnCollision.SetScalar(c.loss);
        ParticleCollisionParameters parameters{};
        parameters.bounce = &module.m_Bounce;
        parameters.dampen = &module.m_Dampen;
        parameters.lifetimeLoss = &module.m_EnergyLossOnCollision;
        parameters.minKillSpeedSquared = c.minKill * c.minKill;
        parameters.maxKillSpeedSquared = c.maxKill * c.maxKill;
        ParticleBuffer buffer;
        Fill(buffer, {{Vector3f(0, 0.5f, 0), c.velocity, c.age}});
        dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
        ParticleCollisionHit hit{};
        hit.normal = Vector3f(0, 1, 0);
        hit.position = Vector3f(0, 0.5f, 0);
        hit.colliderInstanceID = 5;
        hits.push_back(hit);
        ApplyCollisionResponse(hits, data, buffer, parameters, module.random, kStep);
        const Vector3f v = VelocityOf(buffer, 0);
        EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-5f) << c.what;
        EXPECT_EQ(buffer.agePercent[0], c.expectedAge) << c.what;
    }
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheSweepWindowTakesTheBudgetRoundRobin)
{
    ParticleSystem* system = NewSystem();
    ParticleSystemRuntimeState& state = system->GetState();
    ParticleCollisionCache cache;
    ParticleCollisionParameters parameters{};
    parameters.cache = &cache;
    parameters.budget = 4;
    state.collisionCursor = 8;
    parameters.windowStart = GetSweepWindowStart(state.collisionCursor, 0, 10);
    const ParticleSweepWindow window = TakeSweepWindow(state, parameters, 0, 10);
    EXPECT_EQ(window.begin, 8u);
    EXPECT_EQ(window.end, 10u);
    EXPECT_EQ(state.collisionCursor, 12u);
    // ⌈(4 − 2) / 4⌉ × 4.
    EXPECT_EQ(state.updateCollisionBudget, 4);
    // The next update: the cursor (12 ≥ 10) restarts at the first particle.
    EXPECT_EQ(GetSweepWindowStart(state.collisionCursor, 0, 10), 0u);
    EXPECT_EQ(GetSweepWindowStart(2, 4, 10), 4u);
    // High quality: everything, the budget untouched.
    parameters.cache = nullptr;
    state.updateCollisionBudget = 7;
    const ParticleSweepWindow all = TakeSweepWindow(state, parameters, 0, 10);
    EXPECT_EQ(all.begin, 0u);
    EXPECT_EQ(all.end, 10u);
    EXPECT_EQ(state.updateCollisionBudget, 7);
    Destroy(system);
}

TEST(ParticleCollisionCacheTest, UpAndDownUseDifferentEntriesAndBadVoxelSizesStillKey)
{
    ParticleCollisionCache cache;
    cache.Insert(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 1, 0), 1, 1, 0.5f);
    cache.Insert(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0, -1, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0), 2, 2, 0.5f);
    EXPECT_EQ(cache.GetEntryCount(), 2u);
    Vector3f normal, contact;
    int32_t collider = 0, body = 0;
    ASSERT_TRUE(cache.Find(Vector3f(0.3f, 1.9f, 0.3f), Vector3f(0, -2, 0), 0.5f, normal, contact, collider, body));
    // A cell is 0.5 wide but 2 tall: y 1.9 shares the cell of y 0.2.
    EXPECT_EQ(collider, 2);
    EXPECT_FALSE(cache.Find(Vector3f(0.6f, 0.1f, 0.1f), Vector3f(0, -1, 0), 0.5f, normal, contact, collider, body));
    // Voxel sizes at or below 0 are taken as 0.0001 (no division by 0, no undefined cast).
    for (float voxel : {0.0f, -3.0f})
    {
        cache.Insert(Vector3f(1e9f, 0, 0), Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 0), 3, 3, voxel);
        EXPECT_TRUE(cache.Find(Vector3f(1e9f, 0, 0), Vector3f(1, 0, 0), voxel, normal, contact, collider, body));
    }
}

TEST(ParticleCollisionCacheTest, TheCacheStartsAgainPastItsCap)
{
    ParticleCollisionCache cache;
    for (int32_t i = 0; i <= ParticleCollisionCache::kMaxEntries; ++i)
        cache.Insert(Vector3f(float(i), 0, 0), Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 0), i, i, 1.0f);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
}

namespace
{
// The collision module of an older layout, as the type-tree reader meets it.
struct StoredCollisionModule
{
    int32_t version = 1;
    bool enabled = true;
    int32_t type = 0;
    int32_t collisionMode = 0;
    float bounce = 0.3f;
    float radiusScale = 1.0f;
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        if (version == 1)
            transfer.Transfer(bounce, "bounce");
        transfer.Transfer(radiusScale, "radiusScale");
    }
};
} // namespace

TEST_F(ParticleSystemTest, OlderCollisionDataConverts)
{
    struct Case
    {
        int32_t version;
        int32_t type;
        int32_t mode;
        float expectedBounce;
        float expectedRadius;
        const char* what;
    };
    const Case cases[] = {
        {1, 0, 0, 0.3f, 1.0f, "version 1 bounce 0.3"},
        {2, 1, 0, 1.0f, 0.01f, "version 2, 3D world"},
        {2, 1, 1, 1.0f, 1.0f, "version 2, 2D world keeps its radius"},
        {2, 0, 0, 1.0f, 1.0f, "version 2, planes keep their radius"},
    };
    for (const Case& c : cases)
    {
        StoredCollisionModule stored;
        stored.version = c.version;
        stored.type = c.type;
        stored.collisionMode = c.mode;
        ByteArray bytes = WriteToBytes(stored);
        TypeTree tree;
        BuildTypeTree(stored, tree);
        CollisionModule read;
        SafeReadFromBytes(tree, bytes, read);
        EXPECT_EQ(read.m_Bounce.GetMode(), kMinMaxCurveConstant) << c.what;
        EXPECT_EQ(read.m_Bounce.scalar, c.expectedBounce) << c.what;
        EXPECT_EQ(read.radiusScale, c.expectedRadius) << c.what;
    }
}

TEST_F(ParticleSystemTest, CollisionEventsAreSortedByBodyAndOffWithoutMessages)
{
    ParticleSystem* system = NewSystem();
    system->GetSettings().moveWithTransform = kParticleSimulationWorld;
    CollisionModule& collision = system->GetModules().collision;
    collision.enabled = true;
    collision.collisionMessages = true;
    // Three walls, one per particle, whose transforms' IDs are out of order in the list.
    ParticleCollisionPlane planes[3] = {CollisionPlane(Vector3f(0, 1, 0), 0.0f, 30),
                                        CollisionPlane(Vector3f(1, 0, 0), 10.0f, 10),
                                        CollisionPlane(Vector3f(0, 0, 1), 10.0f, 20)};
    ParticleBuffer& buffer = system->GetParticleBuffer();
    Fill(buffer, {{Vector3f(0, 0.2f, 50), Vector3f(0, -1, 0), 10},
                  {Vector3f(-9.8f, 50, 50), Vector3f(-1, 0, 0), 10},
                  {Vector3f(50, 50, -9.8f), Vector3f(0, 0, -1), 10}});
    ParticleSystemUpdateData data(system, &system->GetSettings(), &system->GetState());
    data.collisionPlanes = planes;
    data.collisionPlaneCount = 3;
    collision.Update(data, buffer, 0, kStep);
    ASSERT_EQ(buffer.collisionEvents.size(), 3u);
    EXPECT_EQ(buffer.collisionEvents[0].componentInstanceID, 10);
    EXPECT_EQ(buffer.collisionEvents[1].componentInstanceID, 20);
    EXPECT_EQ(buffer.collisionEvents[2].componentInstanceID, 30);
    EXPECT_EQ(buffer.collisionEvents[0].velocity, Vector3f(-1, 0, 0));

    collision.collisionMessages = false;
    collision.Update(data, buffer, 0, kStep);
    EXPECT_TRUE(buffer.collisionEvents.empty());
    data.collisionPlanes = nullptr;
    data.collisionPlaneCount = 0;
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheCollisionPropertyTable)
{
    ParticleSystem* system = NewSystem();
    CollisionModulePropertyBindings bindings;
    dynamic_array<ParticlePropertyEntry> entries(kMemTempAlloc);
    bindings.EnumerateProperties(entries);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0].valueKind, kParticlePropertyBool);
    // The bool "collidesWithDynamic" animates as a float.
    EXPECT_EQ(entries[9].valueKind, kParticlePropertyFloat);
    CollisionModule& collision = system->GetModules().collision;
    bindings.SetFloatValue(*system, 3, 5.0f);
    EXPECT_EQ(collision.m_Bounce.scalar, 5.0f);
    bindings.SetFloatValue(*system, 9, 0.0005f);
    EXPECT_FALSE(collision.collidesWithDynamic);
    EXPECT_EQ(bindings.GetFloatValue(*system, 9), 0.0f);
    EXPECT_EQ(bindings.GetFloatValue(*system, 8), 10000.0f);
    EXPECT_EQ(bindings.GetFloatValue(*system, 12), 0.0f);
    collision.Validate();
    EXPECT_EQ(collision.m_Bounce.scalar, 2.0f);
    Destroy(system);
}

namespace
{
// A 2D service that keeps the blocks it is handed and reports a hit on the ground y = 0 for the
// first lane of the first block.
class RecordingPhysics2D : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void Interpolate() override {}
    GameObject* GetColliderHitTarget(Orvix::Component*) override { return nullptr; }
    Vector2f GetRigidbodyVelocity(Orvix::Component*) override { return Vector2f(0.0f, 0.0f); }
    bool IsRigidbodyKinematic(Orvix::Component*) override { return false; }
    void SyncTransformsIfAuto() override {}
    void SetAutoSyncTransforms(bool) override {}
    bool GetAutoSyncTransforms() override { return false; }
    void ApplyParticleForces(const ParticleColliderForce*, size_t) override {}
    void CollideParticles(const float[4], const ParticleSweepBlock* blocks, int32_t blockCount, int32_t end,
                          const ParticleCollisionFilter&, dynamic_array<ParticleCollisionHit>& hits,
                          dynamic_array<ParticleColliderForce>&) override
    {
        seen.assign(blocks, blocks + blockCount);
        windowEnd = end;
        ParticleCollisionHit hit{};
        hit.particleIndex = blocks[0].indices[0];
        hit.previousPosition = Vector3f(blocks[0].previousX[0], blocks[0].previousY[0], 0.0f);
        hit.direction = Vector3f(0.0f, -1.0f, 0.0f);
        hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
        hit.position = Vector3f(blocks[0].newX[0], 0.05f, 0.0f);
        hit.colliderInstanceID = hit.bodyInstanceID = 9;
        hits.push_back(hit);
    }
    void TestParticlesAgainstColliders(ParticleTriggerBlock*, int32_t, Orvix::Component* const*, int32_t) override {}

    std::vector<ParticleSweepBlock> seen;
    int32_t windowEnd = -1;
};
} // namespace

TEST_F(ParticleSystemTest, WorldSweepsPadTheLastBlockAndFillTheCacheOnlyWhenThereIsOne)
{
    ParticleSystem* system = NewSystem();
    system->GetSettings().moveWithTransform = kParticleSimulationWorld;
    RecordingPhysics2D physics;
    ParticleSystemUpdateData data(system, &system->GetSettings(), &system->GetState());
    ParticleBuffer buffer;
    std::vector<Moving> particles;
    for (int i = 0; i < 6; ++i)
        particles.push_back({Vector3f(float(i), 0.5f, 0), Vector3f(0, -10, 0), 10});
    Fill(buffer, particles);
    ParticleCollisionParameters parameters{};
    for (float& lane : parameters.halfRadiusScale)
        lane = 0.5f;
    parameters.physics2D = &physics;
    parameters.voxelSize = 0.5f;
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    // High quality: the whole range, ends at the particles, no cache.
    FindWorldCollisions(hits, data, buffer, parameters, 0, kStep);
    ASSERT_EQ(physics.seen.size(), 2u);
    EXPECT_EQ(physics.windowEnd, 6);
    const ParticleSweepBlock& last = physics.seen[1];
    EXPECT_EQ(last.indices[1], 5);
    for (int k : {2, 3})
    {
        EXPECT_EQ(last.indices[k], 6) << k;
        EXPECT_EQ(last.previousX[k], last.previousX[0]) << k;
        EXPECT_EQ(last.newY[k], last.newY[0]) << k;
        EXPECT_EQ(last.radii[k], last.radii[0]) << k;
    }
    EXPECT_EQ(physics.seen[0].newY[0], 0.5f);
    EXPECT_NEAR(physics.seen[0].previousY[0], 0.7f, 1e-6f);
    EXPECT_EQ(hits.size(), 1u);

    // Medium quality: a window of the budget, sweeps stretched to 4 voxels, the hit cached.
    ParticleCollisionCache cache;
    parameters.cache = &cache;
    parameters.budget = 4;
    parameters.windowStart = 0;
    hits.clear();
    FindWorldCollisions(hits, data, buffer, parameters, 0, kStep);
    ASSERT_EQ(physics.seen.size(), 1u);
    EXPECT_EQ(physics.windowEnd, 4);
    EXPECT_NEAR(physics.seen[0].newY[0], 0.7f - 2.0f, 1e-5f);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    Destroy(system);
}
