// Particle collisions with 2D colliders: the broad phase collects the shapes round a step's
// particles, each block of four is filtered by bounds, and each particle left sweeps a circle
// through its step against its shapes; the earliest hit gives a record, pushed out of the shape.
#include "Modules/Physics2D/PhysicsParticleQuery2D.h"

#include <algorithm>
#include <cmath>

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"
#include "Modules/Physics2D/Solver/Collision/b2FixtureProxy.h"
#include "Modules/Physics2D/Solver/Collision/b2QueryCallbacks.h"
#include "Modules/Physics2D/Solver/Collision/b2TimeOfImpact.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"

namespace
{
// Finds where moving particles meet 2D colliders, in stages that share one temporary list of
// proxies. The world query fills the list once per call; then, block by block, the four lane flags
// of each proxy are rewritten and the lanes that pass are swept at once, so the flags hold only
// for the block in hand. Hits and pushes are appended to the caller's lists, and no force is
// applied to a body here. The trigger test at the end works apart from this: it takes its
// colliders from the caller and writes its results into the blocks.
const float kPi = 3.14159265f;
// Reserving the proxy list for a shape limit read from data is capped; the list still grows.
const int32_t kMaxReservedProxies = 1024;

struct CollectedProxy
{
    b2AABB bounds;
    b2Fixture* fixture;
    int32_t childIndex;
    // One flag per lane of the current block, non-zero when that lane's swept box overlaps bounds.
    // TestEntry skips the proxy otherwise.
    uint8_t entryFlags[4];
};

// Returning true asks the tree for the next proxy, so rejected proxies return true as well; false
// ends the query, which happens only at the shape limit. The filter and the list are held by
// reference and must outlive this object.
class FindParticleCollisions : public b2QueryProxyCallback
{
public:
    FindParticleCollisions(const ParticleCollisionFilter& parameters, dynamic_array<CollectedProxy>& proxies)
        : m_Parameters(parameters), m_Proxies(proxies)
    {
        const Physics2DSettings* settings = GetPhysics2DSettings();
        m_HitTriggers = settings == nullptr || settings->m_QueriesHitTriggers;
    }

    bool ReportProxy(b2FixtureProxy* proxy) override
    {
        const b2Fixture* fixture = proxy->fixture;
        const Collider2D* collider = static_cast<const Collider2D*>(fixture->GetUserData());
        if (fixture->GetBody()->GetType() == b2_dynamicBody && !m_Parameters.collidesWithDynamic)
            return true;
        if (fixture->IsSensor() && !m_HitTriggers)
            return true;
        // TestEntry uses the user data as a collider without a null check, so fixtures without one
        // have to be dropped here.
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
            return true;
        const uint32_t layer = collider->GetGameObject().GetLayer();
        // A 32-bit shift by 32 or more is undefined, so the layer is bounded first. Layer 3 tests
        // bit value 8: a mask of 8 passes it, a mask of 7 does not.
        if (layer >= 32 || (uint32_t(m_Parameters.collidesWith) & (1u << layer)) == 0)
            return true;
        CollectedProxy collected = {};
        collected.bounds = proxy->aabb;
        collected.fixture = proxy->fixture;
        collected.childIndex = proxy->childIndex;
        m_Proxies.push_back(collected);
        // With a limit of 2 the second push returns false. Which shapes are kept then depends on
        // the tree's order, not on their distance from the particles.
        return int32_t(m_Proxies.size()) < m_Parameters.maxCollisionShapes;
    }

private:
    const ParticleCollisionFilter& m_Parameters;
    dynamic_array<CollectedProxy>& m_Proxies;
    bool m_HitTriggers;
};

// The callback's name is also the query's: the query refers to the class by this one.
typedef FindParticleCollisions ParticleProxyQuery;

b2AABB EntryBounds(const ParticleSweepBlock& packet, int32_t entry, float grow)
{
    b2AABB box;
    box.lowerBound = b2Vec2(std::min(packet.previousX[entry], packet.newX[entry]) - grow,
                            std::min(packet.previousY[entry], packet.newY[entry]) - grow);
    box.upperBound = b2Vec2(std::max(packet.previousX[entry], packet.newX[entry]) + grow,
                            std::max(packet.previousY[entry], packet.newY[entry]) + grow);
    return box;
}

b2AABB Combined(const b2AABB& a, const b2AABB& b)
{
    b2AABB box;
    box.Combine(a, b);
    return box;
}

// The manifold of the shape child (as A) against the circle (as B).
void CollideWithCircle(b2Manifold* manifold, const b2Shape* shape, int32_t child, const b2Transform& xfShape,
                       const b2CircleShape& circle, const b2Transform& xfCircle)
{
    manifold->pointCount = 0;
    switch (shape->GetType())
    {
    case b2Shape::e_circle:
        b2CollideCircles(manifold, static_cast<const b2CircleShape*>(shape), xfShape, &circle, xfCircle);
        break;
    case b2Shape::e_polygon:
        b2CollidePolygonAndCircle(manifold, static_cast<const b2PolygonShape*>(shape), xfShape, &circle, xfCircle);
        break;
    case b2Shape::e_edge:
        b2CollideEdgeAndCircle(manifold, static_cast<const b2EdgeShape*>(shape), xfShape, &circle, xfCircle);
        break;
    case b2Shape::e_chain:
    {
        b2EdgeShape edge;
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
        b2CollideEdgeAndCircle(manifold, &edge, xfShape, &circle, xfCircle);
        break;
    }
    default:
    {
        // A type not listed above is taken to be a capsule, so a new shape type needs its own case
        // before this cast. The capsule becomes a two-point polygon with the capsule's radius,
        // which the polygon routine can handle.
        const b2CapsuleShape* capsule = static_cast<const b2CapsuleShape*>(shape);
        b2PolygonShape segment;
        segment.SetAsSegment(capsule->m_Vertex1, capsule->m_Vertex2);
        segment.m_Radius = capsule->m_Radius;
        b2CollidePolygonAndCircle(manifold, &segment, xfShape, &circle, xfCircle);
        break;
    }
    }
}

// The earliest time in [0, 1] at which the particle's circle meets the proxy's shape, or -1.
float SweepCircle(const CollectedProxy& proxy, const b2CircleShape& circle, const b2Vec2& from, const b2Vec2& to)
{
    const b2Body* body = proxy.fixture->GetBody();
    b2TOIInput input;
    input.proxyA.Set(proxy.fixture->GetShape(), proxy.childIndex);
    input.proxyB.Set(&circle, 0);
    input.sweepA.localCenter = body->GetLocalCenter();
    // Start and end pose are equal, so the shape stands still during the sweep and only the circle
    // moves.
    input.sweepA.c0 = input.sweepA.c = body->GetWorldCenter();
    input.sweepA.a0 = input.sweepA.a = body->GetAngle();
    input.sweepB.localCenter = b2Vec2(0.0f, 0.0f);
    input.sweepB.c0 = from;
    input.sweepB.c = to;
    input.tMax = 1.0f;
    b2TOIOutput output;
    b2TimeOfImpact(&output, &input);
    // An overlap at the start and a touch on the way both count as hits. The other states give -1,
    // which the caller drops with its t >= 0 test.
    if (output.state != b2TOIOutput::e_overlapped && output.state != b2TOIOutput::e_touching)
        return -1.0f;
    return output.t;
}

// Sweeps one lane against its flagged proxies and appends at most one collision record and one
// force record. The recorded position is the circle's centre at the hit, after the push out of the
// shape, not the contact point.
void TestEntry(const ParticleSweepBlock& packet, int32_t entry, const dynamic_array<CollectedProxy>& proxies,
               float stepTime, const ParticleCollisionFilter& parameters,
               dynamic_array<ParticleCollisionHit>& collisions, dynamic_array<ParticleColliderForce>& forces)
{
    const float radius = packet.radii[entry];
    const b2Vec2 from(packet.previousX[entry], packet.previousY[entry]);
    const b2Vec2 to(packet.newX[entry], packet.newY[entry]);
    b2CircleShape circle;
    circle.m_Radius = radius;
    const CollectedProxy* hit = nullptr;
    float earliest = 2.0f;
    for (const CollectedProxy& proxy : proxies)
    {
        if (proxy.entryFlags[entry] == 0)
            continue;
        const float t = SweepCircle(proxy, circle, from, to);
        // earliest starts at 2, so a hit at the very end, t = 1, still counts. On a tie the later
        // proxy wins.
        if (t >= 0.0f && t <= earliest)
        {
            earliest = t;
            hit = &proxy;
        }
    }
    if (hit == nullptr)
        return;

    // The sweep yields only a time, so the normal is taken from a manifold built at that moment.
    // From (0, 0) to (4, 0) with t = 0.25 the circle is placed at (1, 0).
    b2Vec2 position = from + earliest * (to - from);
    b2Transform xfCircle;
    xfCircle.Set(position, 0.0f);
    b2Manifold manifold;
    const b2Shape* shape = hit->fixture->GetShape();
    const b2Transform& xfShape = hit->fixture->GetBody()->GetTransform();
    CollideWithCircle(&manifold, shape, hit->childIndex, xfShape, circle, xfCircle);
    // Stays zero when the manifold has no point; the record then carries no normal, and the
    // collision angle option below brings the force to 0.
    b2Vec2 normal(0.0f, 0.0f);
    if (manifold.pointCount > 0)
    {
        b2WorldManifold world;
        world.Initialize(&manifold, xfShape, shape->m_Radius, xfCircle, circle.m_Radius);
        normal = world.normal;
        const float separation = world.separations[0];
        if (separation < 0.0000011920929f)
        {
            // The correction is 0 or negative, so subtracting it moves the circle along the
            // normal, away from the shape. Overlap up to 0.005 is left alone; a separation of
            // -0.055 gives -0.05 times b2_baumgarteScale, limited by b2_maxLinearCorrection.
            const float correction =
                std::max(std::min((separation + 0.005f) * b2_baumgarteScale, 0.0f), -b2_maxLinearCorrection);
            position -= correction * normal;
        }
    }

    Collider2D* collider = static_cast<Collider2D*>(hit->fixture->GetUserData());
    Rigidbody2D* body = collider->GetAttachedRigidbody(false);
    const b2Vec2 move = to - from;
    const float moved = move.Length();
    const b2Vec2 direction = moved > 0.00001f ? (1.0f / moved) * move : b2Vec2(0.0f, 0.0f);
    ParticleCollisionHit record;
    record.particleIndex = packet.indices[entry];
    record.previousPosition = Vector3f(from.x, from.y, packet.previousZ[entry]);
    record.direction = Vector3f(direction.x, direction.y, 0.0f);
    record.normal = Vector3f(normal.x, normal.y, 0.0f);
    record.position = Vector3f(position.x, position.y, packet.newZ[entry]);
    record.colliderInstanceID = collider->GetInstanceID();
    record.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
    collisions.push_back(record);

    float force = parameters.colliderForce;
    // The collision record is already stored, so these conditions only withhold the push. The
    // negated comparison also stops a NaN force.
    if (!IsPlaying() || body == nullptr || body->GetBodyType() != kRigidbodyTypeDynamic || !(force > 0.0f))
        return;
    // The velocity is worked out from the move: 0.5 units in 0.02 seconds is 25 units per second.
    // A step of 0 or less gives a zero push.
    const b2Vec2 velocity = stepTime > 0.0f ? (1.0f / stepTime) * move : b2Vec2(0.0f, 0.0f);
    const float speed = velocity.Length();
    const b2Vec2 unit = speed > 0.0f ? (1.0f / speed) * velocity : b2Vec2(0.0f, 0.0f);
    // The normal points from the collider to the particle, hence the minus: the factor is 1 head
    // on and 0 along the surface.
    if (parameters.multiplyColliderForceByCollisionAngle)
        force *= std::max(0.0f, -b2Dot(unit, normal));
    float magnitude = parameters.multiplyColliderForceByParticleSpeed ? speed * force : force;
    if (parameters.multiplyColliderForceByParticleSize)
        magnitude *= kPi * radius * radius;
    ParticleColliderForce push;
    push.force = Vector3f(unit.x * magnitude, unit.y * magnitude, 0.0f);
    // One radius back from the centre against the normal, on the side of the circle that faces the
    // shape.
    push.point = Vector3f(position.x - radius * normal.x, position.y - radius * normal.y, 0.0f);
    push.body = body;
    forces.push_back(push);
}

bool IsValidEntry(const ParticleSweepBlock& packet, int32_t entry, int32_t particleCount)
{
    return packet.indices[entry] >= 0 && packet.indices[entry] < particleCount && packet.radii[entry] > 0.0001f;
}
} // namespace

namespace PhysicsQuery2D
{
void FindParticleCollisions(const float stepValues[4], const ParticleSweepBlock* packets, int32_t particleCount,
                            const ParticleCollisionFilter& parameters, dynamic_array<ParticleCollisionHit>& collisions,
                            dynamic_array<ParticleColliderForce>& forces)
{
    // Rounds up to whole blocks: 5 particles need (5 + 3) / 4 = 2 blocks, the second with three
    // lanes of padding.
    FindParticleCollisions(stepValues, packets, (particleCount + 3) / 4, particleCount, parameters, collisions, forces);
}

void FindParticleCollisions(const float stepValues[4], const ParticleSweepBlock* packets, int32_t packetCount,
                            int32_t particleCount, const ParticleCollisionFilter& parameters,
                            dynamic_array<ParticleCollisionHit>& collisions,
                            dynamic_array<ParticleColliderForce>& forces)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // A limit of 0 has to stop here, because ReportProxy stores a proxy before it compares with
    // the limit.
    if (parameters.maxCollisionShapes <= 0 || packets == nullptr || particleCount <= 0 || packetCount <= 0 ||
        manager == nullptr || manager->IsWorldEmpty())
        return;
    dynamic_array<CollectedProxy> proxies(kMemTempAlloc);
    proxies.reserve(size_t(std::min(parameters.maxCollisionShapes, kMaxReservedProxies)));

    // Everything the step's particles could reach.
    b2AABB all;
    float largestRadius = 0.0f;
    for (int32_t p = 0; p < packetCount; ++p)
    {
        for (int32_t e = 0; e < 4; ++e)
        {
            const b2AABB entry = EntryBounds(packets[p], e, 0.0f);
            all = p == 0 && e == 0 ? entry : Combined(all, entry);
            largestRadius = std::max(largestRadius, packets[p].radii[e]);
        }
    }
    // The paths were boxed without their radii, so growing once by the largest radius covers each
    // lane's circle.
    const b2Vec2 grow(largestRadius + 0.00001f, largestRadius + 0.00001f);
    all.lowerBound -= grow;
    all.upperBound += grow;
    ParticleProxyQuery query(parameters, proxies);
    manager->GetWorld()->QueryAABB(&query, all);
    if (proxies.empty())
        return;

    for (int32_t p = 0; p < packetCount; ++p)
    {
        const ParticleSweepBlock& packet = packets[p];
        const float blockRadius =
            std::max(std::max(packet.radii[0], packet.radii[1]), std::max(packet.radii[2], packet.radii[3]));
        b2AABB block = EntryBounds(packet, 0, blockRadius);
        for (int32_t e = 1; e < 4; ++e)
            block = Combined(block, EntryBounds(packet, e, blockRadius));
        bool any = false;
        for (CollectedProxy& proxy : proxies)
        {
            // A proxy that misses the block's box gets its flags cleared without four more box
            // tests. They must be written even then, as they still hold the last block's values.
            const bool near = b2TestOverlap(block, proxy.bounds);
            for (int32_t e = 0; e < 4; ++e)
            {
                proxy.entryFlags[e] = near && b2TestOverlap(EntryBounds(packet, e, packet.radii[e]), proxy.bounds);
                any = any || proxy.entryFlags[e] != 0;
            }
        }
        if (!any)
            continue;
        for (int32_t e = 0; e < 4; ++e)
        {
            // Flags were worked out for padding lanes too, so those are dropped here, before the
            // costly sweep.
            if (IsValidEntry(packet, e, particleCount))
                TestEntry(packet, e, proxies, stepValues[0], parameters, collisions, forces);
        }
    }
}

// Walks the given colliders' fixtures directly instead of asking the broad phase, so the cost
// grows with entries times fixtures. Results are set to 1 but not cleared here: an entry that
// comes in non-zero is skipped and keeps its value.
void TestParticlesAgainstColliders(ParticleTriggerBlock* packets, int32_t packetCount, Collider2D* const* colliders,
                                   int32_t colliderCount)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (packets == nullptr || colliders == nullptr || manager == nullptr || manager->IsWorldEmpty())
        return;
    for (int32_t p = 0; p < packetCount; ++p)
    {
        ParticleTriggerBlock& packet = packets[p];
        for (int32_t e = 0; e < 4; ++e)
        {
            const b2Vec2 first(packet.particles.previousX[e], packet.particles.previousY[e]);
            const b2Vec2 second(packet.particles.newX[e], packet.particles.newY[e]);
            const bool moves = b2DistanceSquared(first, second) > 0.0f;
            b2RayCastInput input;
            input.p1 = first;
            input.p2 = second;
            input.maxFraction = 1.0f;
            for (int32_t c = 0; c < colliderCount && packet.results[e] == 0; ++c)
            {
                if (colliders[c] == nullptr)
                    continue;
                for (const b2Fixture* fixture : colliders[c]->GetFixtures())
                {
                    const b2Shape* shape = fixture->GetShape();
                    const b2Transform& xf = fixture->GetBody()->GetTransform();
                    // The point test comes first because a ray that starts inside a solid shape
                    // reports no hit on it.
                    bool crossed = shape->TestPoint(xf, first);
                    for (int32_t child = 0; !crossed && moves && child < shape->GetChildCount(); ++child)
                    {
                        b2RayCastOutput output;
                        crossed = shape->RayCast(&output, input, xf, child);
                    }
                    if (crossed)
                    {
                        // The break leaves only the fixture loop; this result then ends the
                        // collider loop through its condition.
                        packet.results[e] = 1;
                        break;
                    }
                }
            }
        }
    }
}
} // namespace PhysicsQuery2D
