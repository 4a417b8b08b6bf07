#pragma once
// The GJK simplex: up to three support-point pairs with barycentric weights.
// Internal to the distance query.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/b2Distance.h"

struct b2SimplexVertex
{
    b2Vec2 wA;      // support point on A (world)
    b2Vec2 wB;      // support point on B (world)
    b2Vec2 w;       // wB - wA
    float a;        // barycentric weight
    int32_t indexA; // vertex index on A
    int32_t indexB; // vertex index on B
};

struct b2Simplex
{
    // Starts from the cache when it fits the proxies and its metric still holds.
    void ReadCache(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Transform& transformA,
                   const b2DistanceProxy* proxyB, const b2Transform& transformB);
    void WriteCache(b2SimplexCache* cache) const;

    b2Vec2 GetSearchDirection() const;
    void GetWitnessPoints(b2Vec2* pA, b2Vec2* pB) const;
    float GetMetric() const;

    void Solve2();
    void Solve3();
    void KeepVertex(int32_t k);
    void KeepEdge(int32_t i, int32_t j, float di, float dj);

    b2SimplexVertex v[3];
    int32_t count = 0;
};
