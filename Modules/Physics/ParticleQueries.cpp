// The particle queries of the ray-cast interface: world collision with forces, and the trigger test.
// Particles come four at a time; each packet is tested against the candidates' bounds before any
// particle of it is swept.
#include "Modules/Physics/ParticleQueries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "StandIns/PhysicsKit/PxGeometryQuery.h"

using namespace physx;

namespace
{
// Turns particle movements into collision records, forces on bodies and trigger flags by sweeping
// one sphere per particle against a short list of shapes. Both queries put a box around all their
// packets, gather candidate shapes with world bounds into a Scratch, and use those bounds to avoid
// kit sweeps. Collisions find candidates through a scene overlap whose filter callback does the
// collecting; the trigger test takes them from the caller's collider list. The collision pass only
// records forces, and they reach the bodies when AddForcesAtPositions is given the list.
const float kBoundsMargin = 1e-5f;
// Particles are swept as slightly smaller spheres, a little further.
const float kRadiusShrink = 0.151f;
const float kParticleVolumeFactor = 4.1887903f;

struct Box
{
    Vector3f minimum, maximum;
};

// The comparisons are strict, so boxes that only touch count as overlapping and go on to the
// sweep.
bool Overlaps(const Box& box, const CandidateBounds& bounds)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = bounds.centre[axis] - bounds.halfExtents[axis];
        const float high = bounds.centre[axis] + bounds.halfExtents[axis];
        if (box.maximum[axis] < low || box.minimum[axis] > high)
            return false;
    }
    return true;
}

Vector3f StartOf(const ParticleSweepBlock& p, int i)
{
    return Vector3f(p.previousX[i], p.previousY[i], p.previousZ[i]);
}

Vector3f EndOf(const ParticleSweepBlock& p, int i)
{
    return Vector3f(p.newX[i], p.newY[i], p.newZ[i]);
}

// The box around every start and end of the packets (all four particles of each), grown by the
// largest radius.
CandidateBounds QueryBounds(const ParticleSweepBlock* packets, int32_t packetCount, size_t stride)
{
    Vector3f low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    float radius = 0.0f;
    for (int32_t k = 0; k < packetCount; ++k)
    {
        // The stride steps from packet to packet, because the trigger test's sweep blocks sit
        // inside larger ParticleTriggerBlock entries.
        const ParticleSweepBlock& p =
            *reinterpret_cast<const ParticleSweepBlock*>(reinterpret_cast<const char*>(packets) + k * stride);
        for (int i = 0; i < 4; ++i)
        {
            low = Min(low, Min(StartOf(p, i), EndOf(p, i)));
            high = Max(high, Max(StartOf(p, i), EndOf(p, i)));
            radius = std::max(radius, p.radii[i]);
        }
    }
    const Vector3f grow(radius + kBoundsMargin, radius + kBoundsMargin, radius + kBoundsMargin);
    return CandidateBounds{(low + high) * 0.5f, (high - low) * 0.5f + grow};
}

// Per particle the box of its segment grown by its radius; the packet's box holds all four.
Box ParticleBox(const ParticleSweepBlock& p, int i)
{
    const Vector3f a = StartOf(p, i), b = EndOf(p, i);
    const Vector3f r(p.radii[i], p.radii[i], p.radii[i]);
    return Box{Min(a, b) - r, Max(a, b) + r};
}

Box PacketBox(const ParticleSweepBlock& p)
{
    Box box = ParticleBox(p, 0);
    for (int i = 1; i < 4; ++i)
    {
        const Box b = ParticleBox(p, i);
        box.minimum = Min(box.minimum, b.minimum);
        box.maximum = Max(box.maximum, b.maximum);
    }
    return box;
}

// The user data must have been stored as a PhysicsCollider pointer. A cast from void* cannot
// adjust the address, so storing a pointer to the derived component instead could yield a wrong
// object.
PhysicsCollider* ColliderOfShape(const PxShape* shape)
{
    return static_cast<PhysicsCollider*>(shape->userData);
}

int32_t BodyOrColliderID(PhysicsCollider* collider)
{
    Rigidbody* body = collider->GetAttachedRigidbody();
    if (body != nullptr)
        return body->GetInstanceID();
    // PhysicsCollider does not derive from Component; the concrete collider class has both as
    // bases, so it takes a dynamic cast to get from one to the other. An object without that base
    // gets ID 0.
    Orvix::Component* component = dynamic_cast<Orvix::Component*>(collider);
    return component != nullptr ? component->GetInstanceID() : 0;
}

PxTransform ShapePose(const CandidateShape& candidate)
{
    return candidate.actor->getGlobalPose() * candidate.shape->getLocalPose();
}

// The closest accepted hit of the particle's sphere among the candidates its box overlaps.
bool SweepSphereClosest(const Vector3f& start, const Vector3f& direction, float length, float radius,
                        const Box& particleBox, const CandidateShape* candidates, const CandidateBounds* bounds,
                        int32_t count, ParticleCollisionHit& record)
{
    // For a radius of 1 the swept sphere has a radius of 0.849 and travels 0.151 further than the
    // segment. Against a flat face met head-on it touches 0.151 later than the full sphere would,
    // so shrink is taken off the kit's distance again: 2.151 counts as 2.
    const float shrink = kRadiusShrink * radius;
    const PxGeometry sphere = PxSphereGeometry(std::max(radius - shrink, 1e-6f));
    const PxTransform from(PxVec3(start.x, start.y, start.z));
    const PxVec3 unit(direction.x, direction.y, direction.z);
    float best = INFINITY;
    bool found = false;
    for (int32_t c = 0; c < count; ++c)
    {
        if (!Overlaps(particleBox, bounds[c]))
            continue;
        PxSweepHit hit;
        const PxHitFlags flags = PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eMTD;
        if (!PxGeometryQuery::sweep(unit, length + shrink, sphere, from, candidates[c].shape->getGeometry(),
                                    ShapePose(candidates[c]), hit, flags))
            continue;
        // The negated less-than lets a tie keep the earlier candidate and drops a NaN distance.
        if (!(hit.distance - shrink < best))
            continue;
        // This is checked before best changes, so a collider that opted out cannot hide an
        // accepted one farther along the path.
        PhysicsCollider* collider = ColliderOfShape(candidates[c].shape);
        if (collider == nullptr || collider->IgnoresParticleCollisions())
            continue;
        Orvix::Component* component = dynamic_cast<Orvix::Component*>(collider);
        best = hit.distance - shrink;
        record.colliderInstanceID = component != nullptr ? component->GetInstanceID() : 0;
        record.bodyInstanceID = BodyOrColliderID(collider);
        record.previousPosition = start;
        record.direction = direction;
        const Vector3f normal(hit.normal.x, hit.normal.y, hit.normal.z);
        record.normal = normal;
        if (hit.distance > 0.0f)
        {
            record.position = start + direction * (hit.distance - shrink);
            found = true;
            continue;
        }
        // Starting inside: pushed out along the kit's normal, which the record reverses; a hit at
        // exactly 0 reports nothing.
        if (hit.distance < 0.0f)
        {
            // With eMTD the kit gives an overlap as a negative distance. For -0.2 and a radius of
            // 1 the centre moves 0.351 along the kit's normal, and the search ends without looking
            // at the remaining candidates.
            record.position = start - normal * (hit.distance - shrink);
            record.normal = -normal;
            return true;
        }
        return false;
    }
    return found;
}

bool SweepSphereAny(const Vector3f& start, const Vector3f& direction, float length, float radius,
                    const Box& particleBox, const CandidateShape* candidates, const CandidateBounds* bounds,
                    int32_t count)
{
    // Sweeps the full radius, without the shrink of the closest sweep. The first hit ends the
    // search and its details are dropped, and IgnoresParticleCollisions is not consulted.
    const PxGeometry sphere = PxSphereGeometry(std::max(radius, 1e-6f));
    const PxTransform from(PxVec3(start.x, start.y, start.z));
    for (int32_t c = 0; c < count; ++c)
    {
        if (!Overlaps(particleBox, bounds[c]))
            continue;
        PxSweepHit hit;
        if (PxGeometryQuery::sweep(PxVec3(direction.x, direction.y, direction.z), length, sphere, from,
                                   candidates[c].shape->getGeometry(), ShapePose(candidates[c]), hit, 0))
            return true;
    }
    return false;
}

// Candidates and their bounds on the temporary allocator, freed with the scope.
struct Scratch
{
    // The entries start uninitialised, so only as many as the filling code counted may be read.
    // The extra entry keeps both blocks from being empty for a count of 0.
    explicit Scratch(int32_t count)
        : shapes(static_cast<CandidateShape*>(ENGINE_MALLOC(kMemTempAlloc, sizeof(CandidateShape) * (count + 1)))),
          bounds(static_cast<CandidateBounds*>(ENGINE_MALLOC(kMemTempAlloc, sizeof(CandidateBounds) * (count + 1))))
    {
    }
    ~Scratch()
    {
        ENGINE_FREE(kMemTempAlloc, shapes);
        ENGINE_FREE(kMemTempAlloc, bounds);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    CandidateShape* shapes;
    CandidateBounds* bounds;
};

Vector3f SegmentDirection(const Vector3f& start, const Vector3f& end, float minimum, const Vector3f& fallback,
                          float& length)
{
    const Vector3f d = end - start;
    // length keeps the measured value even when the fallback is returned. A step from (0, 0, 0) to
    // (0, 3, 4) gives length 5 and direction (0, 0.6, 0.8); the minimum keeps the division away
    // from 0.
    length = Magnitude(d);
    return length > minimum ? d / length : fallback;
}
} // namespace

// Height fields go into a block the collector owns, while other shapes go straight into the
// caller's output, which must have room for capacity entries and stay valid until Finish has run.
CollectBroadphaseTerrain::CollectBroadphaseTerrain(int32_t layerMask, bool hitTriggers, int32_t capacity,
                                                   CandidateShape* output)
    : CastFilter(PxQueryHitType::eTOUCH, layerMask, hitTriggers), m_Capacity(capacity),
      m_HeightFields(static_cast<CandidateShape*>(
          ENGINE_MALLOC(kMemTempAlloc, sizeof(CandidateShape) * static_cast<size_t>(std::max(capacity, 1))))),
      m_HeightFieldCount(0), m_Others(output), m_OtherCount(0)
{
}

CollectBroadphaseTerrain::~CollectBroadphaseTerrain()
{
    ENGINE_FREE(kMemTempAlloc, m_HeightFields);
}

PxQueryHitType::Enum CollectBroadphaseTerrain::preFilter(const PxFilterData& filterData, const PxShape* shape,
                                                         const PxRigidActor* actor, PxHitFlags& queryFlags)
{
    if (CastFilter::preFilter(filterData, shape, actor, queryFlags) == PxQueryHitType::eNONE)
        return PxQueryHitType::eNONE;
    const CandidateShape entry{const_cast<PxRigidActor*>(actor), const_cast<PxShape*>(shape), -1};
    if (shape->getGeometryType() == PxGeometryType::eHEIGHTFIELD)
    {
        if (m_HeightFieldCount < m_Capacity)
            m_HeightFields[m_HeightFieldCount++] = entry;
    }
    else if (m_OtherCount < m_Capacity)
        m_Others[m_OtherCount++] = entry;
    // Collecting is a side effect of the filter. eNONE makes the kit discard the shape and go on,
    // so no hit is stored and the caller's hit buffer needs only one entry.
    return PxQueryHitType::eNONE;
}

int32_t CollectBroadphaseTerrain::Finish()
{
    // With a capacity of 4, three other shapes and two height fields, count is 4: the height
    // fields take places 3 and 2, and the third other shape is overwritten. With room for all, the
    // height fields land just behind the others.
    const int32_t count = std::min(m_HeightFieldCount + m_OtherCount, m_Capacity);
    // Height fields fill the result from its end, over the others' tail when there are too many.
    for (int32_t i = 0; i < m_HeightFieldCount && i < count; ++i)
        m_Others[count - 1 - i] = m_HeightFields[i];
    return count;
}

int32_t CollectOverlappingShapes(const CandidateBounds& bounds, int32_t maximum, CandidateShape* output,
                                 int32_t layerMask, bool includeDynamic, int32_t queryTriggers)
{
    PxScene* scene = GetPxScene();
    if (scene == nullptr || maximum <= 0)
        return 0;
    CollectBroadphaseTerrain collector(layerMask, QueriesHitTriggers(queryTriggers), maximum, output);
    PxOverlapBuffer buffer(GetPhysicsQueryBuffers().overlapHits, 1);
    const PxQueryFlags flags = includeDynamic ? 7 : 5;
    scene->overlap(PxBoxGeometry(bounds.halfExtents.x, bounds.halfExtents.y, bounds.halfExtents.z),
                   PxTransform(PxVec3(bounds.centre.x, bounds.centre.y, bounds.centre.z)), buffer,
                   PxQueryFilterData(PxFilterData(), flags), &collector);
    return collector.Finish();
}

CandidateBounds ComputeShapeWorldBounds(const CandidateShape& candidate)
{
    // An inflation of 1 leaves the kit's bounds unscaled; the fixed margin then gives even a flat
    // shape some thickness.
    const PxBounds3 b = PxGeometryQuery::getWorldBounds(candidate.shape->getGeometry(), ShapePose(candidate), 1.0f);
    const Vector3f low(b.minimum.x, b.minimum.y, b.minimum.z), high(b.maximum.x, b.maximum.y, b.maximum.z);
    const Vector3f margin(kBoundsMargin, kBoundsMargin, kBoundsMargin);
    return CandidateBounds{(low + high) * 0.5f, (high - low) * 0.5f + margin};
}

void PhysXRaycast::CollideParticles(float deltaTime, const ParticleSweepBlock* packets, int32_t particleCount,
                                    const ParticleCollisionFilter& settings,
                                    dynamic_array<ParticleCollisionHit>& collisions,
                                    dynamic_array<ParticleColliderForce>& forces)
{
    if (settings.maxCollisionShapes <= 0 || particleCount <= 0 || packets == nullptr)
        return;
    // Rounds up: 6 particles take two packets, the second half used. Its unused places still enter
    // the query box and the packet box, so their values can widen both, but the loop below does
    // not sweep them.
    const int32_t packetCount = (particleCount + 3) / 4;
    const CandidateBounds query = QueryBounds(packets, packetCount, sizeof(ParticleSweepBlock));
    Scratch scratch(settings.maxCollisionShapes);
    const int32_t count = CollectOverlappingShapes(query, settings.maxCollisionShapes, scratch.shapes,
                                                   settings.collidesWith, settings.collidesWithDynamic, 0);
    for (int32_t c = 0; c < count; ++c)
        scratch.bounds[c] = ComputeShapeWorldBounds(scratch.shapes[c]);
    for (int32_t k = 0; k < packetCount; ++k)
    {
        const ParticleSweepBlock& packet = packets[k];
        const Box packetBox = PacketBox(packet);
        // none_of is true for an empty range, so without candidates each packet is skipped here.
        if (std::none_of(scratch.bounds, scratch.bounds + count,
                         [&](const CandidateBounds& b) { return Overlaps(packetBox, b); }))
            continue;
        for (int i = 0; i < 4 && k * 4 + i < particleCount; ++i)
        {
            float length = 0.0f;
            const Vector3f start = StartOf(packet, i), end = EndOf(packet, i);
            const Vector3f direction = SegmentDirection(start, end, 1e-6f, Vector3f(0, 0, 0), length);
            ParticleCollisionHit record;
            record.particleIndex = packet.indices[i];
            if (!SweepSphereClosest(start, direction, length, packet.radii[i], ParticleBox(packet, i), scratch.shapes,
                                    scratch.bounds, count, record))
                continue;
            collisions.push_back(record);
            PhysicsCollider* collider = nullptr;
            // The record carries only instance IDs, so the collider is looked up again among the
            // candidates to reach its body.
            for (int32_t c = 0; c < count && collider == nullptr; ++c)
            {
                PhysicsCollider* candidate = ColliderOfShape(scratch.shapes[c].shape);
                Orvix::Component* component = dynamic_cast<Orvix::Component*>(candidate);
                if (component != nullptr && component->GetInstanceID() == record.colliderInstanceID)
                    collider = candidate;
            }
            Rigidbody* body = collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
            // The collision is already recorded at this point; these tests decide only about the
            // force. A collider without a body, or with a kinematic one, gets a record but no
            // force.
            if (!IsPlaying() || body == nullptr || body->GetIsKinematic() || !(settings.colliderForce > 0.0f))
                continue;
            const Vector3f velocity = deltaTime > 0.0f ? (end - start) / deltaTime : Vector3f(0, 0, 0);
            const float speed = Magnitude(velocity);
            const Vector3f unit = speed > 0.0f ? velocity / speed : Vector3f(0, 0, 0);
            float magnitude = settings.colliderForce;
            // A head-on hit (dot product -1) keeps the full force, a grazing one gives 0, and max
            // stops a negative factor from turning the force round. With all three switches on, a
            // head-on hit with colliderForce 2, speed 25 and radius 0.5 gives 2 * 25 * 0.524,
            // about 26.2.
            if (settings.multiplyColliderForceByCollisionAngle)
                magnitude *= std::max(0.0f, -Dot(unit, record.normal));
            if (settings.multiplyColliderForceByParticleSpeed)
                magnitude *= speed;
            if (settings.multiplyColliderForceByParticleSize)
            {
                const float r = packet.radii[i];
                magnitude *= kParticleVolumeFactor * r * r * r;
            }
            forces.push_back(ParticleColliderForce{unit * magnitude, record.position, body});
        }
    }
}

void PhysXRaycast::AddForcesAtPositions(const dynamic_array<ParticleColliderForce>& forces)
{
    // The type test is called through the body pointer, so each body must still be alive when the
    // list is applied. Null entries and objects of another type are passed over.
    for (const ParticleColliderForce& entry : forces)
        if (entry.body != nullptr && entry.body->Is<Rigidbody>())
            static_cast<Rigidbody*>(entry.body)->AddForceAtPosition(entry.force, entry.point, 0);
}

void PhysXRaycast::TestParticlesAgainstColliders(ParticleTriggerBlock* packets, int32_t packetCount,
                                                 Orvix::Component* const* colliders, int32_t colliderCount)
{
    if (packets == nullptr || packetCount <= 0 || colliderCount <= 0)
        return;
    const CandidateBounds query = QueryBounds(&packets[0].particles, packetCount, sizeof(ParticleTriggerBlock));
    Scratch scratch(colliderCount);
    int32_t count = 0;
    for (int32_t c = 0; c < colliderCount; ++c)
    {
        PhysicsCollider* collider = dynamic_cast<PhysicsCollider*>(colliders[c]);
        GameObject* gameObject = colliders[c] != nullptr ? colliders[c]->GetGameObjectPtr() : nullptr;
        PxShape* shape = collider != nullptr ? collider->GetKitShape() : nullptr;
        // A shape without an actor has no world pose for ShapePose to build. Null entries in
        // colliders also end here, because they leave gameObject null.
        if (gameObject == nullptr || !gameObject->IsActive() || shape == nullptr || shape->getActor() == nullptr)
            continue;
        const CandidateShape candidate{shape->getActor(), shape, -1};
        const CandidateBounds bounds = ComputeShapeWorldBounds(candidate);
        const Box queryBox{query.centre - query.halfExtents, query.centre + query.halfExtents};
        if (!Overlaps(queryBox, bounds))
            continue;
        scratch.shapes[count] = candidate;
        scratch.bounds[count++] = bounds;
    }
    for (int32_t k = 0; k < packetCount; ++k)
    {
        ParticleTriggerBlock& packet = packets[k];
        const Box packetBox = PacketBox(packet.particles);
        // Skipping leaves the packet's four results as the caller set them; results are written
        // only for packets that reach the sweeps.
        if (std::none_of(scratch.bounds, scratch.bounds + count,
                         [&](const CandidateBounds& b) { return Overlaps(packetBox, b); }))
            continue;
        for (int i = 0; i < 4; ++i)
        {
            float length = 0.0f;
            const Vector3f start = StartOf(packet.particles, i);
            // A particle at rest gets the up direction with a length of about 0, so the kit still
            // receives a unit vector and the sweep tests the place where the particle is.
            const Vector3f direction =
                SegmentDirection(start, EndOf(packet.particles, i), 1e-15f, Vector3f(0, 1, 0), length);
            packet.results[i] = SweepSphereAny(start, direction, length, packet.particles.radii[i],
                                               ParticleBox(packet.particles, i), scratch.shapes, scratch.bounds, count)
                                    ? 1
                                    : 0;
        }
    }
}
