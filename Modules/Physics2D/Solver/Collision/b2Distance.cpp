// Distance proxies, the GJK distance query and the overlap test.
#include "Modules/Physics2D/Solver/Collision/b2Distance.h"

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Simplex.h"

// Measures the gap between two convex point sets by running GJK on the difference B - A, with the
// radii left out of the iteration and applied at the end. Proxies must be filled before b2Distance
// reads them, and the cache carries the last simplex from one query to the next. b2TestOverlap
// runs the same query with radii and an empty cache. The constant caps the support steps, so the
// loop ends even if rounding prevents convergence.
static const int32_t kMaxDistanceIterations = 20;

b2DistanceProxy::b2DistanceProxy(const b2DistanceProxy& other)
{
    *this = other;
}

b2DistanceProxy& b2DistanceProxy::operator=(const b2DistanceProxy& other)
{
    if (this == &other)
        return *this;
    m_Buffer[0] = other.m_Buffer[0];
    m_Buffer[1] = other.m_Buffer[1];
    // Copying the pointer as it is would leave this proxy looking into the other one's buffer,
    // which dangles once that object is gone.
    m_Vertices = other.m_Vertices == other.m_Buffer ? m_Buffer : other.m_Vertices;
    m_Count = other.m_Count;
    m_Radius = other.m_Radius;
    return *this;
}

void b2DistanceProxy::Set(const b2Shape* shape, int32_t index)
{
    if (shape == nullptr)
        return;

    switch (shape->GetType())
    {
    case b2Shape::e_circle:
    {
        const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
        m_Vertices = &circle->m_P;
        m_Count = 1;
        m_Radius = circle->m_Radius;
    }
    break;

    case b2Shape::e_polygon:
    {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        if (polygon->m_Count > 0)
        {
            m_Vertices = polygon->m_Vertices;
            m_Count = polygon->m_Count;
        }
        else
        {
            // An unbuilt polygon is seen as its centroid, so the queries stay in bounds.
            m_Vertices = &polygon->m_Centroid;
            m_Count = 1;
        }
        m_Radius = polygon->m_Radius;
    }
    break;

    case b2Shape::e_chain:
    {
        const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
        m_Radius = chain->m_Radius;
        // An index outside the chain becomes one point at the local origin with the chain's
        // radius. The break inside leaves the switch, so SetSegment is not reached.
        if (index < 0 || index >= chain->m_Count)
        {
            m_Buffer[0].SetZero();
            m_Vertices = m_Buffer;
            m_Count = 1;
            break;
        }
        // The last index joins back to the start: with 4 vertices, index 3 gives the segment from
        // vertex 3 to vertex 0.
        SetSegment(chain->m_Vertices[index],
                   index + 1 < chain->m_Count ? chain->m_Vertices[index + 1] : chain->m_Vertices[0], chain->m_Radius);
    }
    break;

    case b2Shape::e_edge:
    {
        const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
        SetSegment(edge->m_Vertex1, edge->m_Vertex2, edge->m_Radius);
    }
    break;

    case b2Shape::e_capsule:
    {
        const b2CapsuleShape* capsule = static_cast<const b2CapsuleShape*>(shape);
        SetSegment(capsule->m_Vertex1, capsule->m_Vertex2, capsule->m_Radius);
    }
    break;

    default:
        break;
    }
}

void b2DistanceProxy::SetSegment(const b2Vec2& v1, const b2Vec2& v2, float radius)
{
    m_Buffer[0] = v1;
    m_Buffer[1] = v2;
    m_Vertices = m_Buffer;
    m_Count = 2;
    m_Radius = radius;
}

// Reads vertex 0 without looking at m_Count, so the proxy must hold at least one vertex;
// b2Distance checks this before its loop.
int32_t b2DistanceProxy::GetSupport(const b2Vec2& d) const
{
    int32_t bestIndex = 0;
    float bestValue = b2Dot(m_Vertices[0], d);
    for (int32_t i = 1; i < m_Count; ++i)
    {
        float value = b2Dot(m_Vertices[i], d);
        if (value > bestValue)
        {
            bestIndex = i;
            bestValue = value;
        }
    }
    return bestIndex;
}

static bool ValidTransform(const b2Transform& xf)
{
    return xf.p.IsValid() && b2IsValid(xf.q.s) && b2IsValid(xf.q.c);
}

void b2Distance(b2DistanceOutput* output, b2SimplexCache* cache, const b2DistanceInput* input)
{
    const b2DistanceProxy* proxyA = &input->proxyA;
    const b2DistanceProxy* proxyB = &input->proxyB;
    b2Transform transformA = input->transformA;
    b2Transform transformB = input->transformB;

    if (proxyA->m_Count < 1 || proxyB->m_Count < 1 || proxyA->m_Vertices == nullptr || proxyB->m_Vertices == nullptr ||
        !ValidTransform(transformA) || !ValidTransform(transformB))
    {
        // Nothing to measure: report "far apart" so that nothing counts as touching.
        output->pointA.SetZero();
        output->pointB.SetZero();
        output->distance = b2_maxFloat;
        output->iterations = 0;
        cache->count = 0;
        cache->metric = 0.0f;
        return;
    }

    b2Simplex simplex;
    // The cache stores vertex indices, so it must have a zero count or come from an earlier query
    // on the same two shape children.
    simplex.ReadCache(cache, proxyA, transformA, proxyB, transformB);

    b2SimplexVertex* vertices = simplex.v;

    // The last simplex's indices, to catch a support point that repeats (no progress).
    int32_t saveA[3], saveB[3];
    int32_t saveCount = 0;

    int32_t iter = 0;
    while (iter < kMaxDistanceIterations)
    {
        // Saved before solving, because solving may drop vertices: a support pair that was just
        // dropped must still be recognised, or the loop could keep adding it back.
        saveCount = simplex.count;
        for (int32_t i = 0; i < saveCount; ++i)
        {
            saveA[i] = vertices[i].indexA;
            saveB[i] = vertices[i].indexB;
        }

        switch (simplex.count)
        {
        case 1:
            break;
        case 2:
            simplex.Solve2();
            break;
        case 3:
            simplex.Solve3();
            break;
        default:
            break;
        }

        // The origin is inside the triangle: overlap.
        if (simplex.count == 3)
            break;

        b2Vec2 d = simplex.GetSearchDirection();
        // The origin is probably on the simplex; further steps would divide by tiny numbers.
        if (d.LengthSquared() < b2_epsilonSquared)
            break;

        // A full triangle has already left the loop, so the new vertex fits in the three slots. It
        // is counted after the repeat check, which keeps a duplicate out of the simplex.
        b2SimplexVertex* vertex = vertices + simplex.count;
        // d leads from the simplex towards the origin, so A is searched along -d and B along d,
        // each rotated into its local frame. For points A (0,0) and B (3,0), w is (3,0) and d
        // points along -x.
        vertex->indexA = proxyA->GetSupport(b2MulT(transformA.q, -d));
        vertex->wA = b2Mul(transformA, proxyA->GetVertex(vertex->indexA));
        vertex->indexB = proxyB->GetSupport(b2MulT(transformB.q, d));
        vertex->wB = b2Mul(transformB, proxyB->GetVertex(vertex->indexB));
        vertex->w = vertex->wB - vertex->wA;

        ++iter;

        bool duplicate = false;
        for (int32_t i = 0; i < saveCount; ++i)
        {
            if (vertex->indexA == saveA[i] && vertex->indexB == saveB[i])
            {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            break;

        ++simplex.count;
    }

    simplex.GetWitnessPoints(&output->pointA, &output->pointB);
    // This is the overload for two points, not a recursive call.
    output->distance = b2Distance(output->pointA, output->pointB);
    output->iterations = iter;

    simplex.WriteCache(cache);

    // A non-finite vertex poisons the result: report "far apart", as for invalid input.
    if (!b2IsValid(output->distance))
    {
        output->pointA.SetZero();
        output->pointB.SetZero();
        output->distance = b2_maxFloat;
        // WriteCache has already run, so the cache is emptied again to keep the next query from
        // starting at this simplex.
        cache->count = 0;
        cache->metric = 0.0f;
        return;
    }

    if (input->useRadii)
    {
        float rA = proxyA->m_Radius;
        float rB = proxyB->m_Radius;

        // Witness points (0,0) and (3,0) with radii 1 and 0.5 move to (1,0) and (2.5,0), leaving a
        // distance of 1.5. The epsilon test keeps a near-zero vector from being normalized when
        // both radii are zero.
        if (output->distance > rA + rB && output->distance > b2_epsilon)
        {
            // Move the witness points onto the outer surfaces.
            output->distance -= rA + rB;
            b2Vec2 normal = output->pointB - output->pointA;
            normal.Normalize();
            output->pointA += rA * normal;
            output->pointB -= rB * normal;
        }
        else
        {
            // Touching or overlapping shapes share the midpoint and report 0, so the distance
            // carries no penetration depth.
            b2Vec2 p = 0.5f * (output->pointA + output->pointB);
            output->pointA = p;
            output->pointB = p;
            output->distance = 0.0f;
        }
    }
}

bool b2TestOverlap(const b2Shape* shapeA, int32_t indexA, const b2Shape* shapeB, int32_t indexB, const b2Transform& xfA,
                   const b2Transform& xfB)
{
    b2DistanceInput input;
    input.proxyA.Set(shapeA, indexA);
    input.proxyB.Set(shapeB, indexB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = true;

    b2SimplexCache cache;
    cache.count = 0;

    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // Overlap yields exactly 0, and the margin also admits gaps at rounding level. Invalid input
    // yields b2_maxFloat and so counts as no overlap.
    return output.distance < 10.0f * b2_epsilon;
}
