#pragma once
// Distance between convex shape children (GJK with a warm-start cache) and the
// overlap test built on it.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Math.h"

class b2Shape;

// A shape child seen as a point set with a radius.
struct b2DistanceProxy
{
    b2DistanceProxy() = default;
    // Copies keep pointing at their own buffer when the source used its buffer.
    b2DistanceProxy(const b2DistanceProxy& other);
    b2DistanceProxy& operator=(const b2DistanceProxy& other);

    // Views child index of the shape; a shape kind it does not know leaves the proxy untouched.
    // The proxy points into the shape (or its own buffer): keep the shape alive while it is used.
    void Set(const b2Shape* shape, int32_t index);
    // Two vertices held in the proxy's own buffer.
    void SetSegment(const b2Vec2& v1, const b2Vec2& v2, float radius);

    // The vertex with the largest dot product with d (first on ties).
    int32_t GetSupport(const b2Vec2& d) const;
    const b2Vec2& GetSupportVertex(const b2Vec2& d) const { return m_Vertices[GetSupport(d)]; }
    int32_t GetVertexCount() const { return m_Count; }
    const b2Vec2& GetVertex(int32_t index) const { return m_Vertices[index]; }

    b2Vec2 m_Buffer[2];
    const b2Vec2* m_Vertices = nullptr;
    int32_t m_Count = 0;
    float m_Radius = 0.0f;
};

// Warm start for b2Distance; zero count on first use.
struct b2SimplexCache
{
    float metric = 0.0f; // length or area of the last simplex
    uint16_t count = 0;
    uint8_t indexA[3] = {0, 0, 0};
    uint8_t indexB[3] = {0, 0, 0};
};

struct b2DistanceInput
{
    b2DistanceProxy proxyA;
    b2DistanceProxy proxyB;
    b2Transform transformA;
    b2Transform transformB;
    bool useRadii = false;
};

struct b2DistanceOutput
{
    b2Vec2 pointA; // closest point on A
    b2Vec2 pointB; // closest point on B
    float distance = 0.0f;
    int32_t iterations = 0;
};

// Closest points of two proxies. Non-finite transforms or empty proxies give a
// zero output and reset the cache.
void b2Distance(b2DistanceOutput* output, b2SimplexCache* cache, const b2DistanceInput* input);

// Whether two shape children overlap at the given transforms.
bool b2TestOverlap(const b2Shape* shapeA, int32_t indexA, const b2Shape* shapeB, int32_t indexB, const b2Transform& xfA,
                   const b2Transform& xfB);
