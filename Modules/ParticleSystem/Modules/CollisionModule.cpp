// The collision module: settings, checks, the property table, the planes of planes mode and the
// update entry that finds hits and hands them to the response.
#include "Modules/ParticleSystem/Modules/CollisionModule.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"
#include "Modules/ParticleSystem/Modules/ParticleCollisionQueries.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Detects particles touching planes or the physics world and passes the hits to
// ApplyCollisionResponse. In planes mode, PrepareUpdate builds a temporary plane list,
// TransformPlanesToSimulationSpace converts it in place, Update tests particles against it and
// ReleasePlanes frees it, in that order. The list and its count travel in
// ParticleSystemUpdateData, not in the module. World mode builds no list and queries a physics
// interface, with a plane cache from medium quality on. The module itself keeps just that cache
// and the random generators from one update to the next.
const ParticlePropertyDescriptor kCollisionProperties[] = {
    PARTICLE_MODULE_FIELD(collision, enabled, "CollisionModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(collision, m_Dampen, "CollisionModule.m_Dampen.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(collision, m_Dampen.minScalar, "CollisionModule.m_Dampen.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(collision, m_Bounce, "CollisionModule.m_Bounce.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(collision, m_Bounce.minScalar, "CollisionModule.m_Bounce.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(collision, m_EnergyLossOnCollision, "CollisionModule.m_EnergyLossOnCollision.scalar",
                          kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(collision, m_EnergyLossOnCollision.minScalar,
                          "CollisionModule.m_EnergyLossOnCollision.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(collision, minKillSpeed, "CollisionModule.minKillSpeed", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(collision, maxKillSpeed, "CollisionModule.maxKillSpeed", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(collision, collidesWithDynamic, "CollisionModule.collidesWithDynamic",
                          kParticleStoredBoolFloatKind),
    PARTICLE_MODULE_FIELD(collision, radiusScale, "CollisionModule.radiusScale", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(collision, colliderForce, "CollisionModule.colliderForce", kParticleStoredFloat),
};

void ClampScalar(MinMaxCurve& curve, float lo, float hi)
{
    curve.SetScalar(std::min(std::max(curve.scalar, lo), hi));
}

// Any value other than kParticleSimulationWorld counts as not world, and the planes are then
// converted.
bool IsWorldSimulation(const ParticleSystemSettings& settings)
{
    return settings.moveWithTransform == kParticleSimulationWorld;
}
} // namespace

// planeCache and random are set here because ResetToDefaults touches neither; a later reset
// therefore keeps the cache and the state of the generators. Seeding with 0 gives them a defined
// state before SeedRandom runs.
CollisionModule::CollisionModule() : planeCache(nullptr)
{
    random.SeedAll(0);
    ResetToDefaults();
}

// The module owns the cache and frees it under the label PrepareUpdate allocated it with.
CollisionModule::~CollisionModule()
{
    if (planeCache != nullptr)
        EngineDelete(planeCache, kMemParticles);
}

void CollisionModule::ResetToDefaults()
{
    enabled = false;
    type = kParticleCollisionPlanes;
    collisionMode = kParticleCollision3D;
    colliderForce = 0.0f;
    multiplyColliderForceByParticleSize = false;
    multiplyColliderForceByParticleSpeed = false;
    multiplyColliderForceByCollisionAngle = true;
    // With every reference empty, PrepareUpdate finds no planes, so a default module in planes
    // mode produces no hits until one is assigned.
    for (PPtr<Transform>& plane : planes)
        plane = PPtr<Transform>();
    m_Dampen.Initialize(kMinMaxCurveConstant, 0.0f);
    m_Bounce.Initialize(kMinMaxCurveConstant, 1.0f);
    m_EnergyLossOnCollision.Initialize(kMinMaxCurveConstant, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWith = BitField(0xFFFFFFFFu);
    maxCollisionShapes = 256;
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
    collidesWithDynamic = true;
    interiorCollisions = false;
}

void CollisionModule::Validate()
{
    ClampScalar(m_Dampen, 0.0f, 1.0f);
    ClampScalar(m_Bounce, 0.0f, 2.0f);
    ClampScalar(m_EnergyLossOnCollision, 0.0f, 1.0f);
    // The maximum is floored first because the minimum is then cut to it: a window of 20 to 5
    // becomes 5 to 5.
    maxKillSpeed = std::max(maxKillSpeed, 0.0f);
    minKillSpeed = std::min(minKillSpeed, maxKillSpeed);
    // The floor equals the 0.01 that Transfer gives old 3D world collisions, so that value passes
    // through unchanged.
    radiusScale = std::max(radiusScale, 0.01f);
    maxCollisionShapes = std::max(maxCollisionShapes, 0);
    colliderForce = std::max(colliderForce, 0.0f);
}

// Scales normal and distance by the same factor, so the points with Dot(normal, p) + distance = 0
// stay the same. Normal (0, 2, 0) with distance -6 becomes (0, 1, 0) with -3, in both cases the
// plane y = 3.
void NormalizeCollisionPlane(ParticleCollisionPlane& plane)
{
    const Vector3f n = plane.normal;
    const float e = 1e-5f;
    // A normal too short to give a direction is replaced by the plane y = 0, which also avoids the
    // division by zero below.
    if (std::fabs(n.x) <= e && std::fabs(n.y) <= e && std::fabs(n.z) <= e)
    {
        plane.normal = Vector3f(0.0f, 1.0f, 0.0f);
        plane.distance = 0.0f;
        return;
    }
    const float factor = 1.0f / Magnitude(n);
    plane.normal = n * factor;
    plane.distance *= factor;
}

void CollisionModule::PrepareUpdate(ParticleSystemUpdateData& data)
{
    // Made once and kept until the destructor, even if type or quality changes later. Update picks
    // the cache under the same type and quality test, so the two conditions must stay in step.
    if (planeCache == nullptr && type == kParticleCollisionWorld && quality >= 1)
        planeCache = EngineNew<ParticleCollisionCache>(kMemParticles);
    if (type != kParticleCollisionPlanes)
        return;
    Transform* resolved[kPlaneCount];
    int32_t count = 0;
    // Empty slots are dropped, so the list has no gaps but keeps slot order, which decides the
    // plane that wins in FindPlaneCollisions. Counting here also gives the size to allocate.
    for (const PPtr<Transform>& plane : planes)
        if (Transform* transform = plane)
            resolved[count++] = transform;
    data.collisionPlaneCount = count;
    if (count == 0)
        return;
    // Owned by `data` once stored there; ReleasePlanes must free it with the same label. The
    // memory is raw, so the loop has to fill every field of each entry.
    ParticleCollisionPlane* list = static_cast<ParticleCollisionPlane*>(
        AllocateMemory(sizeof(ParticleCollisionPlane) * size_t(count), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    for (int32_t i = 0; i < count; ++i)
    {
        Vector3f position;
        Quaternionf rotation;
        resolved[i]->GetPositionAndRotation(position, rotation);
        ParticleCollisionPlane& plane = list[i];
        // The transform's up axis is the normal, and the plane passes through its position. An
        // unrotated transform at height 3 gives distance -3, so a particle at height 5 lies 2
        // above the plane.
        plane.normal = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
        plane.distance = -Dot(plane.normal, position);
        NormalizeCollisionPlane(plane);
        plane.instanceID = resolved[i]->GetInstanceID();
    }
    data.collisionPlanes = list;
}

// Converts the list in place, so it must run exactly once for each list PrepareUpdate makes; a
// second run would apply the matrix twice.
void CollisionModule::TransformPlanesToSimulationSpace(ParticleSystemUpdateData& data) const
{
    if (type != kParticleCollisionPlanes || IsWorldSimulation(*data.settings))
        return;
    const Matrix4x4f& worldToLocal = data.state->worldToSimulation;
    ParticleCollisionPlane* list = static_cast<ParticleCollisionPlane*>(data.collisionPlanes);
    for (int32_t i = 0; i < data.collisionPlaneCount; ++i)
    {
        ParticleCollisionPlane& plane = list[i];
        // For a unit normal this is the plane's point nearest the origin. Moving a point and a
        // direction separately lets the distance be rebuilt: the plane y = 3, seen from a system
        // moved up by 1, has its point at y = 2 and gets distance -2.
        const Vector3f origin = worldToLocal.MultiplyPoint3(plane.normal * -plane.distance);
        Vector3f normal = worldToLocal.MultiplyVector3(plane.normal);
        const float length = Magnitude(normal);
        // A matrix that shrinks the normal to almost nothing would make the division blow up, so
        // +z stands in for it.
        normal = length > 1e-5f ? normal / length : Vector3f(0.0f, 0.0f, 1.0f);
        plane.normal = normal;
        plane.distance = -Dot(normal, origin);
        NormalizeCollisionPlane(plane);
    }
}

// Clearing the pointer and count makes a second call do nothing and leaves no plane to test.
void CollisionModule::ReleasePlanes(ParticleSystemUpdateData& data)
{
    if (data.collisionPlanes != nullptr)
        FreeMemory(data.collisionPlanes, kMemTempJobAlloc);
    data.collisionPlanes = nullptr;
    data.collisionPlaneCount = 0;
}

void CollisionModule::Update(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, const float step[4])
{
    const size_t count = buffer.GetParticleCount();
    if (first >= count)
        return;
    buffer.SetCollectCollisionEvents(collisionMessages);
    ParticleSystemRuntimeState& state = *data.state;
    const bool world = type != kParticleCollisionPlanes;
    ParticleCollisionParameters parameters;
    // These point at the module's own curves, not at copies, so the curves must not change during
    // the call.
    parameters.bounce = &m_Bounce;
    parameters.lifetimeLoss = &m_EnergyLossOnCollision;
    parameters.dampen = &m_Dampen;
    // Squared so that the kill window can be compared with a squared speed without a root.
    parameters.minKillSpeedSquared = minKillSpeed * minKillSpeed;
    parameters.maxKillSpeedSquared = maxKillSpeed * maxKillSpeed;
    // Size counts as a diameter: size 2 with radiusScale 1 gives radius 1. The four lanes hold the
    // same value.
    for (float& lane : parameters.halfRadiusScale)
        lane = radiusScale * 0.5f;
    parameters.cache = type == kParticleCollisionWorld && quality >= 1 ? planeCache : nullptr;
    // At most one of the two interfaces is set. If neither is, the world branch below is skipped
    // and the update ends without hits.
    parameters.raycast = collisionMode == kParticleCollision3D ? GetIRaycast() : nullptr;
    parameters.physics2D = collisionMode == kParticleCollision2D ? GetIPhysics2D() : nullptr;
    parameters.budget = state.updateCollisionBudget;
    parameters.windowStart = GetSweepWindowStart(state.collisionCursor, first, count);
    parameters.voxelSize = voxelSize;
    parameters.world = world;
    parameters.filter.collidesWith = collidesWith.m_Bits;
    parameters.filter.maxCollisionShapes = maxCollisionShapes;
    parameters.filter.colliderForce = colliderForce;
    // From medium quality on, dynamic colliders are left out whatever the setting says.
    parameters.filter.collidesWithDynamic = quality <= 0 ? collidesWithDynamic : false;
    parameters.filter.multiplyColliderForceByParticleSize = multiplyColliderForceByParticleSize;
    parameters.filter.multiplyColliderForceByParticleSpeed = multiplyColliderForceByParticleSpeed;
    parameters.filter.multiplyColliderForceByCollisionAngle = multiplyColliderForceByCollisionAngle;

    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    hits.reserve(std::min<size_t>(count, 32));
    if (!world)
        FindPlaneCollisions(hits, data, buffer, parameters, first);
    else if (parameters.raycast != nullptr || parameters.physics2D != nullptr)
        FindWorldCollisions(hits, data, buffer, parameters, first, step);
    if (hits.empty())
        return;
    ApplyCollisionResponse(hits, data, buffer, parameters, random, step);
    // Groups events by component. The stable sort keeps the recorded order within a group: ids 7,
    // 3, 7 become 3, 7, 7, with the two 7s still in order.
    if (buffer.collectCollisionEvents)
        std::stable_sort(buffer.collisionEvents.begin(), buffer.collisionEvents.end(),
                         [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
                         { return a.componentInstanceID < b.componentInstanceID; });
}

// A 3D size counts by its largest axis, so (1, 3, 2) gives 3 and the particle collides as a sphere
// around its longest extent.
float GetParticleCollisionSize(const ParticleBuffer& buffer, size_t i)
{
    const ParticleTriple& sizes = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    float size = sizes.x[i];
    if (buffer.hasSize3D)
        size = std::max(size, std::max(sizes.y[i], sizes.z[i]));
    return size;
}

// Expects unit normals and planes in the space of the particle positions, so it relies on
// TransformPlanesToSimulationSpace having run.
void FindPlaneCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleSystemUpdateData& data,
                         const ParticleBuffer& buffer, const ParticleCollisionParameters& parameters, size_t first)
{
    const ParticleCollisionPlane* planes = static_cast<const ParticleCollisionPlane*>(data.collisionPlanes);
    const size_t count = buffer.GetParticleCount();
    for (size_t i = first; i < count; ++i)
    {
        const Vector3f p(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        const Vector3f v(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                         buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                         buffer.velocity.z[i] + buffer.animatedVelocity.z[i]);
        const float r = GetParticleCollisionSize(buffer, i) * parameters.halfRadiusScale[0];
        for (int32_t k = 0; k < data.collisionPlaneCount; ++k)
        {
            const ParticleCollisionPlane& plane = planes[k];
            const float s = Dot(plane.normal, p) + plane.distance;
            // s is the signed distance to the plane. There is no lower bound, so a particle far
            // behind the plane counts as touching it too.
            if (s > r)
                continue;
            const float along = Dot(plane.normal, v);
            // Motion parallel to the plane has no crossing time, and `along` is the divisor below;
            // the next plane is still tried.
            if (along == 0.0f)
                continue;
            ParticleCollisionHit hit;
            hit.particleIndex = int32_t(i);
            hit.previousPosition = p;
            hit.direction = v;
            hit.normal = plane.normal;
            // Finds the point on the path where the centre is exactly r from the plane. With s
            // 0.2, r 0.5 and along -2 the time is -0.15, a step back, and the distance there is
            // 0.2 + 0.3 = 0.5. For a particle moving away the time is positive and the point lies
            // ahead.
            hit.position = p + v * (-(s - r) / along);
            hit.colliderInstanceID = plane.instanceID;
            hit.bodyInstanceID = plane.instanceID;
            hits.push_back(hit);
            // One hit per particle at most: the first touching plane in slot order wins, not the
            // nearest or deepest.
            break;
        }
    }
}

CollisionModulePropertyBindings::CollisionModulePropertyBindings()
    : TableModulePropertyBindings(kCollisionProperties,
                                  int32_t(sizeof(kCollisionProperties) / sizeof(kCollisionProperties[0])))
{
}

// Restarts the generators from the system's seed, so equal seeds start the response's draws from
// the same state.
void CollisionModule::SeedRandom(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed);
}
