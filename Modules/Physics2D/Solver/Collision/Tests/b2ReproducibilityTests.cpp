// Bit reproducibility: a fixed workload through the collision code hashes to a
// pinned value. A change of compiler flags (fused multiply-adds, fast-math) or of
// the order of floating-point operations shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2BroadPhase.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"
#include "Modules/Physics2D/Solver/Collision/b2Distance.h"
#include "Modules/Physics2D/Solver/Collision/b2TimeOfImpact.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Runs a fixed set of mass, contact, distance, time-of-impact, ray cast and broad-phase
// calculations and folds their results into one 64-bit number. RunWorkload feeds each result to a
// Hasher, whose running value depends on all earlier bytes, so adding, removing or reordering an
// Add call changes the final hash even if the physics is the same. The test runs the workload
// twice, to show that nothing carries over between runs, and then compares the hash with a stored
// constant.
struct Hasher
{
    uint64_t value = 1469598103934665603ull; // FNV-1a
    void Add(float f)
    {
        uint32_t bits;
        // The bit pattern is hashed, not the rounded value, so a difference in the last bit shows,
        // and 0.0 and -0.0 count as different.
        memcpy(&bits, &f, sizeof(bits));
        for (int i = 0; i < 4; ++i)
        {
            // Bytes are taken by shifting, lowest first, so the hash does not depend on the
            // machine's byte order. For example, 1.0f is 0x3F800000 and feeds 00, 00, 80, 3F.
            value ^= (bits >> (8 * i)) & 0xFFu;
            // Unsigned multiplication wraps modulo 2^64, which the language defines, so the
            // overflow is part of the mixing.
            value *= 1099511628211ull;
        }
    }
    void Add(b2Vec2 v)
    {
        Add(v.x);
        Add(v.y);
    }
    // The conversion to float is exact up to 2^24 in magnitude, far above the counts, states and
    // heights hashed here.
    void Add(int32_t i) { Add(static_cast<float>(i)); }
};

uint64_t RunWorkload()
{
    // This has to come before the shapes are built: some take their default radius from the tuning
    // globals at construction, and another test may have changed them.
    b2ResetTuning();
    Hasher h;

    b2PolygonShape polygon;
    const b2Vec2 points[] = {b2Vec2(0.1f, -0.7f), b2Vec2(1.3f, 0.2f), b2Vec2(0.4f, 1.1f), b2Vec2(-0.9f, 0.6f),
                             b2Vec2(-0.6f, -0.8f)};
    polygon.Set(points, 5);
    // The copy has the same vertices and differs only in radius, so both the sharp and the rounded
    // paths run on one outline.
    b2PolygonShape rounded = polygon;
    rounded.m_Radius = 0.15f;
    b2CircleShape circle;
    circle.m_Radius = 0.45f;
    circle.m_P.Set(0.1f, 0.2f);
    b2CapsuleShape capsule;
    capsule.m_Vertex1.Set(-0.8f, 0.1f);
    capsule.m_Vertex2.Set(0.7f, -0.3f);
    capsule.m_Radius = 0.25f;

    const b2Shape* shapes[] = {&polygon, &rounded, &circle, &capsule};
    for (const b2Shape* shape : shapes)
    {
        b2MassData md;
        shape->ComputeMass(&md, 1.3f);
        h.Add(md.mass);
        h.Add(md.center);
        h.Add(md.I);
    }

    for (int i = 0; i < 40; ++i)
    {
        // t runs from 0 to about 6.75, a little over one full turn, so B circles A on an ellipse
        // while the two rotate at different rates.
        float t = 0.173f * static_cast<float>(i);
        b2Transform xfA(b2Vec2(0.0f, 0.0f), b2Rot(0.31f * t));
        b2Transform xfB(b2Vec2(1.9f * cosf(t), 1.7f * sinf(t)), b2Rot(-0.77f * t));

        b2Manifold manifold;
        b2WorldManifold world;
        b2CollidePolygons(&manifold, &polygon, xfA, &polygon, xfB);
        world.Initialize(&manifold, xfA, polygon.m_Radius, xfB, polygon.m_Radius);
        h.Add(manifold.pointCount);
        // Only the first pointCount entries are read; the rest need not hold results of this call.
        for (int32_t k = 0; k < manifold.pointCount; ++k)
        {
            h.Add(world.points[k]);
            h.Add(world.separations[k]);
        }

        b2CollideRoundedPolygons(&manifold, &rounded, xfA, &polygon, xfB);
        h.Add(manifold.pointCount);
        if (manifold.pointCount > 0)
            h.Add(manifold.points[0].localPoint);

        b2CollidePolygonAndCircle(&manifold, &polygon, xfA, &circle, xfB);
        h.Add(manifold.pointCount);
        // This is hashed even when there is no contact, so what the call leaves in localNormal
        // then is part of the stored hash.
        h.Add(manifold.localNormal);

        b2DistanceInput input;
        input.proxyA.Set(&polygon, 0);
        input.proxyB.Set(&capsule, 0);
        input.transformA = xfA;
        input.transformB = xfB;
        input.useRadii = true;
        // Declared inside the loop, so no simplex is carried from one step to the next.
        b2SimplexCache cache;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        h.Add(output.distance);
        h.Add(output.pointA);

        b2TOIInput toi;
        toi.proxyA.Set(&polygon, 0);
        toi.proxyB.Set(&circle, 0);
        // A turns in place from angle 0 to t, while B travels from x = -4 to x = 4 across it
        // without turning.
        toi.sweepA.c0 = toi.sweepA.c = b2Vec2(0, 0);
        toi.sweepA.a0 = 0.0f;
        toi.sweepA.a = t;
        toi.sweepB.c0 = b2Vec2(-4.0f, 0.3f * t);
        toi.sweepB.c = b2Vec2(4.0f, -0.2f * t);
        toi.sweepB.a0 = toi.sweepB.a = 0.0f;
        toi.tMax = 1.0f;
        b2TOIOutput toiOutput;
        b2TimeOfImpact(&toiOutput, &toi);
        h.Add(static_cast<int32_t>(toiOutput.state));
        h.Add(toiOutput.t);

        b2RayCastInput ray;
        ray.p1.Set(-3.0f, 0.2f * t);
        ray.p2.Set(3.0f, -0.1f * t);
        ray.maxFraction = 1.0f;
        b2RayCastOutput hit;
        // A miss adds nothing, because the output is only meaningful after a hit. A hit turned
        // into a miss still changes the hash, as its values drop out of the sequence.
        if (rounded.RayCast(&hit, ray, xfA, 0))
        {
            h.Add(hit.fraction);
            h.Add(hit.normal);
        }
    }

    b2BroadPhase broadPhase;
    for (int i = 0; i < 30; ++i)
    {
        // 7 and 30 share no factor, so i * 7 % 30 takes each value from 0 to 29 once, in the
        // scattered order 0, 7, 14, 21, 28, 5 and so on.
        float x = 0.37f * static_cast<float>(i * 7 % 30);
        b2AABB box;
        box.lowerBound.Set(x, 0.11f * static_cast<float>(i));
        box.upperBound.Set(x + 0.9f, 0.11f * static_cast<float>(i) + 0.5f);
        broadPhase.CreateProxy(box, nullptr);
    }
    for (int i = 0; i < 30; ++i)
    {
        // The loop index serves as the proxy id, which relies on a new broad phase handing out ids
        // 0 to 29 in order.
        b2AABB box = broadPhase.GetFatAABB(i);
        b2Vec2 d(0.3f * static_cast<float>(i % 5) - 0.6f, 0.25f);
        box.lowerBound += d;
        box.upperBound += d;
        // The box passed in is the stored fat box shifted up by 0.25, so it no longer fits inside
        // the stored one.
        broadPhase.MoveProxy(i, box, d);
        h.Add(broadPhase.GetFatAABB(i).upperBound);
    }
    // Height and quality depend on the order of insertions and moves, so they also cover the
    // tree's balancing decisions.
    h.Add(broadPhase.GetTreeHeight());
    h.Add(broadPhase.GetTreeQuality());
    return h.value;
}

TEST(b2ReproducibilityTests, FixedWorkload_HashesToThePinnedValue)
{
    uint64_t first = RunWorkload();
    EXPECT_EQ(first, RunWorkload());
    // No reference gives this value: it was taken from this code's own output, so it tells
    // that the bits changed, not that they were right (the shape and broad-phase tests check
    // the results themselves).
    EXPECT_EQ(first, 18217663962122293446ull) << "pinned hash";
}
} // namespace
