// Time of impact by conservative advancement: the separating axis from the last
// distance query is followed along the sweeps, and the time at which its
// separation reaches the target is found by mixed bisection and secant steps.
#include "Modules/Physics2D/Solver/Collision/b2TimeOfImpact.h"

// Reaching kMaxTOIIterations ends the query as e_failed. The two inner limits only leave their
// loops: after kMaxRootIterations t2 stays as it was, and after kMaxPushBackIterations t1 does, so
// the next outer pass queries the same time again.
static const int32_t kMaxTOIIterations = 20;
static const int32_t kMaxPushBackIterations = 8;
static const int32_t kMaxRootIterations = 50;

namespace
{
// Separation of the two proxies along the axis the distance query left in the cache.
struct SeparationFunction
{
    // The type decides the frame of m_Axis: world space for e_points, the face proxy's local space
    // for the two face types, whose normal therefore turns with the body.
    enum Type
    {
        e_points,
        e_faceA,
        e_faceB
    };

    void Initialize(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Sweep& sweepA,
                    const b2DistanceProxy* proxyB, const b2Sweep& sweepB, float t1);
    void InitializeFace(const b2DistanceProxy* faceProxy, const b2Transform& faceXf, const uint8_t* faceIndices,
                        const b2Vec2& otherLocalPoint, const b2Transform& otherXf);
    // Deepest points at t along the axis, with their support indices.
    float FindMinSeparation(int32_t* indexA, int32_t* indexB, float t) const;
    // Separation of the given support points at t.
    float Evaluate(int32_t indexA, int32_t indexB, float t) const;
    float Separation(const b2Transform& xfA, const b2Transform& xfB, int32_t indexA, int32_t indexB) const;

    // The proxies are borrowed and must outlive this object; the sweeps are copied.
    const b2DistanceProxy* m_ProxyA;
    const b2DistanceProxy* m_ProxyB;
    b2Sweep m_SweepA, m_SweepB;
    Type m_Type;
    // Midpoint of the face in its proxy's local space; e_points sets it to zero and does not read
    // it.
    b2Vec2 m_LocalPoint;
    b2Vec2 m_Axis;
};
} // namespace

// Must run right after the distance query at t1, since the cached indices choose the type. A count
// other than 1 is taken to mean at least two filled index pairs.
void SeparationFunction::Initialize(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Sweep& sweepA,
                                    const b2DistanceProxy* proxyB, const b2Sweep& sweepB, float t1)
{
    m_ProxyA = proxyA;
    m_ProxyB = proxyB;
    m_SweepA = sweepA;
    m_SweepB = sweepB;

    b2Transform xfA, xfB;
    m_SweepA.GetTransform(&xfA, t1);
    m_SweepB.GetTransform(&xfB, t1);

    if (cache->count == 1)
    {
        m_Type = e_points;
        b2Vec2 localPointA = m_ProxyA->GetVertex(cache->indexA[0]);
        b2Vec2 localPointB = m_ProxyB->GetVertex(cache->indexB[0]);
        b2Vec2 pointA = b2Mul(xfA, localPointA);
        b2Vec2 pointB = b2Mul(xfB, localPointB);
        // Points from A to B and then stays fixed in world space, whatever the bodies' rotation at
        // later times.
        m_Axis = pointB - pointA;
        m_Axis.Normalize();
        m_LocalPoint.SetZero();
        return;
    }

    // Equal A indices mean that one vertex of A faces an edge of B: A {2, 2} with B {0, 1} gives
    // e_faceB.
    if (cache->indexA[0] == cache->indexA[1])
    {
        // Two points on B and one on A: a face of B.
        m_Type = e_faceB;
        InitializeFace(proxyB, xfB, cache->indexB, proxyA->GetVertex(cache->indexA[0]), xfA);
        return;
    }

    // Two points on A and one or two on B: a face of A.
    m_Type = e_faceA;
    InitializeFace(proxyA, xfA, cache->indexA, proxyB->GetVertex(cache->indexB[0]), xfB);
}

// The axis is the face's normal, turned so that the other shape's point lies on its positive side.
void SeparationFunction::InitializeFace(const b2DistanceProxy* faceProxy, const b2Transform& faceXf,
                                        const uint8_t* faceIndices, const b2Vec2& otherLocalPoint,
                                        const b2Transform& otherXf)
{
    b2Vec2 localPoint1 = faceProxy->GetVertex(faceIndices[0]);
    b2Vec2 localPoint2 = faceProxy->GetVertex(faceIndices[1]);

    // The cross product with 1 turns the edge clockwise by a quarter: edge (2, 0) gives (0, -1)
    // after normalizing. With identity transforms, face midpoint (1, 0) and other point (1, 3), s
    // is -3 and the axis flips to (0, 1).
    m_Axis = b2Cross(localPoint2 - localPoint1, 1.0f);
    m_Axis.Normalize();
    b2Vec2 normal = b2Mul(faceXf.q, m_Axis);

    m_LocalPoint = 0.5f * (localPoint1 + localPoint2);
    b2Vec2 facePoint = b2Mul(faceXf, m_LocalPoint);
    b2Vec2 otherPoint = b2Mul(otherXf, otherLocalPoint);

    float s = b2Dot(otherPoint - facePoint, normal);
    if (s < 0.0f)
        m_Axis = -m_Axis;
}

// Picks the vertices anew for this t, so the result is the minimum over all vertex pairs along the
// axis. The indices, including a -1 for a face side, are meant to be handed to Evaluate of the
// same object.
float SeparationFunction::FindMinSeparation(int32_t* indexA, int32_t* indexB, float t) const
{
    b2Transform xfA, xfB;
    m_SweepA.GetTransform(&xfA, t);
    m_SweepB.GetTransform(&xfB, t);

    // The deepest points: supports against the axis (a face side keeps no index).
    *indexA = -1;
    *indexB = -1;
    switch (m_Type)
    {
    // A's farthest vertex along the axis and B's farthest against it are the closest pair in
    // projection. b2MulT brings the world axis into each proxy's local space, where GetSupport
    // works.
    case e_points:
        *indexA = m_ProxyA->GetSupport(b2MulT(xfA.q, m_Axis));
        *indexB = m_ProxyB->GetSupport(b2MulT(xfB.q, -m_Axis));
        break;
    // The local normal goes to world space through A's rotation, is negated to look back at the
    // face, and then enters B's frame.
    case e_faceA:
        *indexB = m_ProxyB->GetSupport(b2MulT(xfB.q, -b2Mul(xfA.q, m_Axis)));
        break;
    case e_faceB:
        *indexA = m_ProxyA->GetSupport(b2MulT(xfA.q, -b2Mul(xfB.q, m_Axis)));
        break;
    }
    return Separation(xfA, xfB, *indexA, *indexB);
}

// Keeps the vertex pair fixed while t varies, so that the root finder follows one continuous
// function instead of jumping between pairs.
float SeparationFunction::Evaluate(int32_t indexA, int32_t indexB, float t) const
{
    b2Transform xfA, xfB;
    m_SweepA.GetTransform(&xfA, t);
    m_SweepB.GetTransform(&xfB, t);
    return Separation(xfA, xfB, indexA, indexB);
}

// Signed distance along the axis, negative once the points have passed each other. Radii are left
// out here too, and an index of -1 is never looked up because the face side uses m_LocalPoint.
float SeparationFunction::Separation(const b2Transform& xfA, const b2Transform& xfB, int32_t indexA,
                                     int32_t indexB) const
{
    switch (m_Type)
    {
    case e_points:
    {
        b2Vec2 pointA = b2Mul(xfA, m_ProxyA->GetVertex(indexA));
        b2Vec2 pointB = b2Mul(xfB, m_ProxyB->GetVertex(indexB));
        return b2Dot(pointB - pointA, m_Axis);
    }

    case e_faceA:
    {
        b2Vec2 normal = b2Mul(xfA.q, m_Axis);
        b2Vec2 pointA = b2Mul(xfA, m_LocalPoint);
        b2Vec2 pointB = b2Mul(xfB, m_ProxyB->GetVertex(indexB));
        return b2Dot(pointB - pointA, normal);
    }

    case e_faceB:
    {
        b2Vec2 normal = b2Mul(xfB.q, m_Axis);
        b2Vec2 pointB = b2Mul(xfB, m_LocalPoint);
        b2Vec2 pointA = b2Mul(xfA, m_ProxyA->GetVertex(indexA));
        return b2Dot(pointA - pointB, normal);
    }
    }

    return 0.0f;
}

static bool ValidSweep(const b2Sweep& sweep)
{
    return sweep.localCenter.IsValid() && sweep.c0.IsValid() && sweep.c.IsValid() && b2IsValid(sweep.a0) &&
           b2IsValid(sweep.a) && b2IsValid(sweep.alpha0);
}

// The distance query starts from vertex 0 when it has no usable cache, so an empty proxy cannot be
// served.
static bool ValidProxy(const b2DistanceProxy& proxy)
{
    return proxy.m_Count > 0 && proxy.m_Vertices != nullptr;
}

// Each outer pass measures the distance at t1, builds a separating axis from the cached features,
// and moves t1 forward to where that axis reaches the target. It ends when the shapes touch,
// overlap, stay apart up to tMax, or an iteration limit is met.
void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input)
{
    output->state = b2TOIOutput::e_unknown;
    output->t = input->tMax;

    if (!ValidSweep(input->sweepA) || !ValidSweep(input->sweepB) || !b2IsValid(input->tMax) ||
        !ValidProxy(input->proxyA) || !ValidProxy(input->proxyB))
    {
        output->state = b2TOIOutput::e_failed;
        output->t = 0.0f;
        return;
    }

    const b2DistanceProxy* proxyA = &input->proxyA;
    const b2DistanceProxy* proxyB = &input->proxyB;

    // Large rotations make the root finder unreliable; keep the angles small.
    b2Sweep sweepA = input->sweepA;
    b2Sweep sweepB = input->sweepB;
    // Only the local copies are normalized; the caller's sweeps keep their angles.
    sweepA.Normalize();
    sweepB.Normalize();

    float tMax = input->tMax;

    float totalRadius = proxyA->m_Radius + proxyB->m_Radius;
    // Aims at a slight overlap of the rounded surfaces, three slops deep, but never at a core
    // distance below one slop. A total radius of 10 slops gives a target of 7, one of 2 slops
    // gives 1. The tolerance of a quarter slop keeps the accepted distance above zero.
    float target = b2Max(b2_linearSlop, totalRadius - 3.0f * b2_linearSlop);
    float tolerance = 0.25f * b2_linearSlop;

    float t1 = 0.0f;
    int32_t iter = 0;

    b2SimplexCache cache;
    // A zero count makes the first query start afresh. Later passes reuse the cache as a warm
    // start, and Initialize reads the features from it.
    cache.count = 0;
    b2DistanceInput distanceInput;
    distanceInput.proxyA = input->proxyA;
    distanceInput.proxyB = input->proxyB;
    distanceInput.useRadii = false;

    for (;;)
    {
        b2Transform xfA, xfB;
        sweepA.GetTransform(&xfA, t1);
        sweepB.GetTransform(&xfB, t1);

        // The distance without radii; the target accounts for them.
        distanceInput.transformA = xfA;
        distanceInput.transformB = xfB;
        b2DistanceOutput distanceOutput;
        b2Distance(&distanceOutput, &cache, &distanceInput);

        // With no distance left there is no direction to build an axis from, so this test must
        // come before Initialize. The time is reported as 0 even if t1 has already advanced.
        if (distanceOutput.distance <= 0.0f)
        {
            output->state = b2TOIOutput::e_overlapped;
            output->t = 0.0f;
            break;
        }

        if (distanceOutput.distance < target + tolerance)
        {
            output->state = b2TOIOutput::e_touching;
            output->t = t1;
            break;
        }

        SeparationFunction fcn;
        fcn.Initialize(&cache, proxyA, sweepA, proxyB, sweepB, t1);

        // Push t2 back towards t1 until the deepest points along the axis reach the target.
        bool done = false;
        // Every new axis is tried over the whole remaining interval first.
        float t2 = tMax;
        int32_t pushBackIter = 0;
        for (;;)
        {
            int32_t indexA, indexB;
            float s2 = fcn.FindMinSeparation(&indexA, &indexB, t2);

            // Even the closest pair at t2 is farther apart than the target, so this axis separates
            // the shapes there.
            if (s2 > target + tolerance)
            {
                output->state = b2TOIOutput::e_separated;
                output->t = tMax;
                done = true;
                break;
            }

            // The axis has reached the target at t2. t1 moves there, and the outer loop looks for
            // a new axis or finds the shapes touching.
            if (s2 > target - tolerance)
            {
                // Advance the sweeps.
                t1 = t2;
                break;
            }

            // Uses the pair found at t2, so that s1 and s2 are two values of the same function.
            // Past the next two checks s1 lies above the target and s2 below it, which brackets a
            // root.
            float s1 = fcn.Evaluate(indexA, indexB, t1);

            // The distance query saw at least target + tolerance at t1, so a smaller value here
            // means that the axis disagrees with it numerically.
            if (s1 < target - tolerance)
            {
                output->state = b2TOIOutput::e_failed;
                output->t = t1;
                done = true;
                break;
            }

            if (s1 <= target + tolerance)
            {
                output->state = b2TOIOutput::e_touching;
                output->t = t1;
                done = true;
                break;
            }

            // The root of s(t) = target on [t1, t2].
            int32_t rootIterCount = 0;
            float a1 = t1, a2 = t2;
            for (;;)
            {
                float t;
                // Bisection comes first and alternates with the secant, which guarantees that the
                // bracket shrinks even where the secant crawls. With target 1, s1 = 2 at a1 = 0
                // and s2 = -2 at a2 = 1, the secant gives t = 0.25. s2 - s1 is not zero, as the
                // two lie on different sides of the target.
                if (rootIterCount & 1)
                    t = a1 + (target - s1) * (a2 - a1) / (s2 - s1); // secant
                else
                    t = 0.5f * (a1 + a2); // bisection
                ++rootIterCount;

                float s = fcn.Evaluate(indexA, indexB, t);

                if (b2Abs(s - target) < tolerance)
                {
                    // The root holds for this pair only. The push-back loop searches the deepest
                    // pair again at the new t2, where another vertex may be closer.
                    t2 = t;
                    break;
                }

                // Keeps s1 above the target and s2 at or below it, so the root stays between a1
                // and a2.
                if (s > target)
                {
                    a1 = t;
                    s1 = s;
                }
                else
                {
                    a2 = t;
                    s2 = s;
                }

                if (rootIterCount == kMaxRootIterations)
                    break;
            }

            ++pushBackIter;
            if (pushBackIter == kMaxPushBackIterations)
                break;
        }

        ++iter;
        if (done)
            break;

        if (iter == kMaxTOIIterations)
        {
            // Unlike refused input, which reports t = 0, this failure reports the time reached so
            // far.
            output->state = b2TOIOutput::e_failed;
            output->t = t1;
            break;
        }
    }
}
