// Manifold of an edge (with neighbours) against a circle. A neighbour that owns
// the contact region suppresses it here, so a circle rolls smoothly over joints.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"

// Builds the one-point manifold of an edge and a circle by finding whether the circle's centre
// lies nearest to vertex A, vertex B or the face between them. Vertex contacts go through
// SetVertexContact and carry a zero normal; the face contact stores a unit normal. All tests run
// in the edge's frame.
static void SetVertexContact(b2Manifold* manifold, const b2Vec2& P, uint8_t indexA, const b2Vec2& circleCenter)
{
    manifold->pointCount = 1;
    manifold->type = b2Manifold::e_circles;
    manifold->localNormal.SetZero();
    manifold->localPoint = P;
    manifold->points[0].id = b2MakeContactID(indexA, 0, b2ContactFeature::e_vertex, b2ContactFeature::e_vertex);
    manifold->points[0].localPoint = circleCenter;
}

void b2CollideEdgeAndCircle(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                            const b2CircleShape* circleB, const b2Transform& xfB)
{
    manifold->pointCount = 0;

    // The circle's centre in the edge's frame.
    b2Vec2 Q = b2MulT(xfA, b2Mul(xfB, circleB->m_P));

    b2Vec2 A = edgeA->m_Vertex1, B = edgeA->m_Vertex2;
    b2Vec2 e = B - A;
    // u and v are the weights of A and B for the centre's projection onto the edge, not yet
    // divided; they add up to the squared edge length.
    float u = b2Dot(e, B - Q);
    float v = b2Dot(e, Q - A);
    float radius = edgeA->m_Radius + circleB->m_Radius;

    // Region of A.
    if (v <= 0.0f)
    {
        if (!(b2DistanceSquared(Q, A) <= radius * radius))
            return;
        // Positive when the centre lies back along the previous edge. With m_Vertex0 at (-1, 0), A
        // at the origin and the centre at (-0.2, 0.1), the product is 0.2 and the contact is left
        // to that edge.
        if (edgeA->m_HasVertex0 && b2Dot(A - edgeA->m_Vertex0, A - Q) > 0.0f)
            return;
        SetVertexContact(manifold, A, 0, circleB->m_P);
        return;
    }

    // Region of B.
    if (u <= 0.0f)
    {
        if (!(b2DistanceSquared(Q, B) <= radius * radius))
            return;
        if (edgeA->m_HasVertex3 && b2Dot(edgeA->m_Vertex3 - B, Q - B) > 0.0f)
            return;
        SetVertexContact(manifold, B, 1, circleB->m_P);
        return;
    }

    // Region of the face.
    float den = b2Dot(e, e);
    // For A (0, 0), B (4, 0) and Q (1, 0.5), u is 12, v is 4 and den is 16, giving P (1, 0). An
    // edge of zero length has v = 0 and returned above, so den is not zero here.
    b2Vec2 P = (1.0f / den) * (u * A + v * B);
    if (!(b2DistanceSquared(Q, P) <= radius * radius))
        return;

    b2Vec2 n(-e.y, e.x);
    // The face collides from both sides, so the normal is turned towards the circle.
    if (b2Dot(n, Q - A) < 0.0f)
        n.Set(-n.x, -n.y);
    n.Normalize();

    manifold->pointCount = 1;
    manifold->type = b2Manifold::e_faceA;
    manifold->localNormal = n;
    manifold->localPoint = A;
    // The feature types keep this id apart from that of a contact at vertex A, which also has
    // index 0.
    manifold->points[0].id = b2MakeContactID(0, 0, b2ContactFeature::e_face, b2ContactFeature::e_vertex);
    manifold->points[0].localPoint = circleB->m_P;
}
