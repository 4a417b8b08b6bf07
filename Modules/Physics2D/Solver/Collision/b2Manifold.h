#pragma once
// Contact manifolds: the narrow phase's result for one pair of shape children,
// kept in local coordinates so that the contact solver can re-evaluate them, and
// their world-space form.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Math.h"

// Identifies the features that meet at a contact point, so impulses can be matched from step to step.
struct b2ContactFeature
{
    enum Type
    {
        e_vertex = 0,
        e_face = 1
    };

    uint8_t indexA; // feature index on shape A
    uint8_t indexB; // feature index on shape B
    uint8_t typeA;  // the feature type on shape A
    uint8_t typeB;  // the feature type on shape B
};

// The features read as one 32-bit key.
union b2ContactID
{
    b2ContactFeature cf;
    uint32_t key;
};

inline b2ContactID b2MakeContactID(int32_t indexA, int32_t indexB, uint8_t typeA, uint8_t typeB)
{
    b2ContactID id;
    id.cf.indexA = static_cast<uint8_t>(indexA);
    id.cf.indexB = static_cast<uint8_t>(indexB);
    id.cf.typeA = typeA;
    id.cf.typeB = typeB;
    return id;
}

// The same features seen from the other shape (A and B exchanged).
inline b2ContactID b2FlipContactID(b2ContactID id)
{
    return b2MakeContactID(id.cf.indexB, id.cf.indexA, id.cf.typeB, id.cf.typeA);
}

// Circles: localPoint is the centre of circle B. Face of A: the clip point on B.
// Face of B: the clip point on A. The impulses are kept for warm starting.
struct b2ManifoldPoint
{
    b2Vec2 localPoint;
    float normalImpulse;
    float tangentImpulse;
    b2ContactID id;
};

struct b2Manifold
{
    enum Type
    {
        e_circles = 0,
        e_faceA = 1,
        e_faceB = 2
    };

    b2ManifoldPoint points[b2_maxManifoldPoints];
    b2Vec2 localNormal; // not used for circles
    b2Vec2 localPoint;  // meaning depends on the type
    Type type;
    int32_t pointCount;
};

// The manifold in world coordinates at given transforms.
struct b2WorldManifold
{
    // Needs the two shapes' radii: the points lie midway between the two surfaces.
    void Initialize(const b2Manifold* manifold, const b2Transform& xfA, float radiusA, const b2Transform& xfB,
                    float radiusB);

    b2Vec2 normal;                           // from A to B
    b2Vec2 points[b2_maxManifoldPoints];     // midpoints between the surfaces
    float separations[b2_maxManifoldPoints]; // negative when overlapping
};
