// GJK simplex operations: cache round trip, search direction, witness points and
// the Voronoi-region solves of the two- and three-vertex simplices.
#include "Modules/Physics2D/Solver/Collision/b2Simplex.h"

// Whether the cache names valid vertices of both proxies.
static bool CacheFits(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2DistanceProxy* proxyB)
{
    if (cache->count > 3)
        return false;
    for (int32_t i = 0; i < cache->count; ++i)
    {
        if (cache->indexA[i] >= proxyA->m_Count || cache->indexB[i] >= proxyB->m_Count)
            return false;
    }
    return true;
}

void b2Simplex::ReadCache(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Transform& transformA,
                          const b2DistanceProxy* proxyB, const b2Transform& transformB)
{
    count = CacheFits(cache, proxyA, proxyB) ? cache->count : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        b2SimplexVertex* vertex = v + i;
        vertex->indexA = cache->indexA[i];
        vertex->indexB = cache->indexB[i];
        b2Vec2 wALocal = proxyA->GetVertex(vertex->indexA);
        b2Vec2 wBLocal = proxyB->GetVertex(vertex->indexB);
        vertex->wA = b2Mul(transformA, wALocal);
        vertex->wB = b2Mul(transformB, wBLocal);
        vertex->w = vertex->wB - vertex->wA;
        vertex->a = 0.0f;
    }

    // A simplex whose size changed a lot since it was cached is no good start.
    if (count > 1)
    {
        float metric1 = cache->metric;
        float metric2 = GetMetric();
        if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < b2_epsilon)
            count = 0;
    }

    if (count == 0)
    {
        b2SimplexVertex* vertex = v + 0;
        vertex->indexA = 0;
        vertex->indexB = 0;
        b2Vec2 wALocal = proxyA->GetVertex(0);
        b2Vec2 wBLocal = proxyB->GetVertex(0);
        vertex->wA = b2Mul(transformA, wALocal);
        vertex->wB = b2Mul(transformB, wBLocal);
        vertex->w = vertex->wB - vertex->wA;
        vertex->a = 1.0f;
        count = 1;
    }
}

void b2Simplex::WriteCache(b2SimplexCache* cache) const
{
    cache->metric = GetMetric();
    cache->count = static_cast<uint16_t>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        cache->indexA[i] = static_cast<uint8_t>(v[i].indexA);
        cache->indexB[i] = static_cast<uint8_t>(v[i].indexB);
    }
}

b2Vec2 b2Simplex::GetSearchDirection() const
{
    switch (count)
    {
    case 1:
        return -v[0].w;

    case 2:
    {
        b2Vec2 e12 = v[1].w - v[0].w;
        float sgn = b2Cross(e12, -v[0].w);
        // The perpendicular on the origin's side.
        if (sgn > 0.0f)
            return b2Cross(1.0f, e12);
        return b2Cross(e12, 1.0f);
    }

    default:
        return b2Vec2(0.0f, 0.0f);
    }
}

void b2Simplex::GetWitnessPoints(b2Vec2* pA, b2Vec2* pB) const
{
    switch (count)
    {
    case 1:
        *pA = v[0].wA;
        *pB = v[0].wB;
        break;

    case 2:
        *pA = v[0].a * v[0].wA + v[1].a * v[1].wA;
        *pB = v[0].a * v[0].wB + v[1].a * v[1].wB;
        break;

    case 3:
        *pA = v[0].a * v[0].wA + v[1].a * v[1].wA + v[2].a * v[2].wA;
        *pB = *pA;
        break;

    default:
        pA->SetZero();
        pB->SetZero();
        break;
    }
}

float b2Simplex::GetMetric() const
{
    switch (count)
    {
    case 2:
        return b2Distance(v[0].w, v[1].w);
    case 3:
        return b2Cross(v[1].w - v[0].w, v[2].w - v[0].w);
    default:
        return 0.0f;
    }
}

// Keeps only vertex k (weight 1), moved to the first slot.
void b2Simplex::KeepVertex(int32_t k)
{
    v[k].a = 1.0f;
    v[0] = v[k];
    count = 1;
}

// Keeps the edge of vertices i < j with weights proportional to di and dj; the
// third vertex, when kept, moves into the free slot.
void b2Simplex::KeepEdge(int32_t i, int32_t j, float di, float dj)
{
    float inv = 1.0f / (di + dj);
    v[i].a = di * inv;
    v[j].a = dj * inv;
    if (j == 2)
    {
        if (i == 0)
            v[1] = v[2];
        else
            v[0] = v[2];
    }
    count = 2;
}

// Closest point of the segment w1-w2 to the origin, by its Voronoi regions.
void b2Simplex::Solve2()
{
    b2Vec2 w1 = v[0].w;
    b2Vec2 w2 = v[1].w;
    b2Vec2 e12 = w2 - w1;

    float d12_2 = -b2Dot(w1, e12);
    if (d12_2 <= 0.0f)
        return KeepVertex(0);

    float d12_1 = b2Dot(w2, e12);
    if (d12_1 <= 0.0f)
        return KeepVertex(1);

    KeepEdge(0, 1, d12_1, d12_2);
}

// Closest point of the triangle w1-w2-w3 to the origin: vertex, edge or interior region.
void b2Simplex::Solve3()
{
    b2Vec2 w1 = v[0].w;
    b2Vec2 w2 = v[1].w;
    b2Vec2 w3 = v[2].w;

    b2Vec2 e12 = w2 - w1;
    float d12_1 = b2Dot(w2, e12);
    float d12_2 = -b2Dot(w1, e12);

    b2Vec2 e13 = w3 - w1;
    float d13_1 = b2Dot(w3, e13);
    float d13_2 = -b2Dot(w1, e13);

    b2Vec2 e23 = w3 - w2;
    float d23_1 = b2Dot(w3, e23);
    float d23_2 = -b2Dot(w2, e23);

    float n123 = b2Cross(e12, e13);
    float d123_1 = n123 * b2Cross(w2, w3);
    float d123_2 = n123 * b2Cross(w3, w1);
    float d123_3 = n123 * b2Cross(w1, w2);

    if (d12_2 <= 0.0f && d13_2 <= 0.0f)
        return KeepVertex(0);
    if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f)
        return KeepEdge(0, 1, d12_1, d12_2);
    if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f)
        return KeepEdge(0, 2, d13_1, d13_2);
    if (d12_1 <= 0.0f && d23_2 <= 0.0f)
        return KeepVertex(1);
    if (d13_1 <= 0.0f && d23_1 <= 0.0f)
        return KeepVertex(2);
    if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f)
        return KeepEdge(1, 2, d23_1, d23_2);

    // The origin is inside the triangle.
    float inv_d123 = 1.0f / (d123_1 + d123_2 + d123_3);
    v[0].a = d123_1 * inv_d123;
    v[1].a = d123_2 * inv_d123;
    v[2].a = d123_3 * inv_d123;
    count = 3;
}
