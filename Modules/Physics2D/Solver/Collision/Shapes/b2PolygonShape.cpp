// Polygon shape queries and mass. A polygon whose radius exceeds the contact
// offset is rounded by the difference; otherwise the radius is only a skin.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"

#include <new>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2SegmentQueries.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

b2PolygonShape::b2PolygonShape()
{
    m_Type = e_polygon;
    m_Radius = b2_defaultContactOffset;
}

b2Shape* b2PolygonShape::Clone(b2BlockAllocator* allocator) const
{
    void* memory = allocator->Allocate(sizeof(b2PolygonShape));
    b2PolygonShape* clone = new (memory) b2PolygonShape;
    *clone = *this;
    return clone;
}

int32_t b2PolygonShape::GetChildCount() const
{
    return 1;
}

float b2PolygonShape::GetSkinRadius() const
{
    return GetSkinOrRounding();
}

bool b2PolygonShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    if (m_Count == 0)
        return false;

    b2Vec2 pLocal = b2MulT(xf.q, p - xf.p);
    // A non-finite point would pass every half-plane test (NaN compares false).
    if (!pLocal.IsValid())
        return false;
    bool rounded = m_Radius > b2_defaultContactOffset;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        float dot = b2Dot(m_Normals[i], pLocal - m_Vertices[i]);
        if (dot > 0.0f)
        {
            if (!rounded)
                return false;
            // The first edge line with the point outside decides, by the distance to that edge.
            float rounding = m_Radius - b2_defaultContactOffset;
            b2Vec2 a = m_Vertices[i];
            b2Vec2 b = m_Vertices[i + 1 < m_Count ? i + 1 : 0];
            return b2TestPointCapsule(a, b, rounding, pLocal);
        }
    }
    return true;
}

bool b2PolygonShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32_t) const
{
    if (m_Count == 0 || !input.IsValid())
        return false;

    if (m_Radius > b2_defaultContactOffset)
    {
        // Rounded: the nearest hit over one capsule per edge.
        float rounding = m_Radius - b2_defaultContactOffset;
        bool hit = false;
        for (int32_t i = 0; i < m_Count; ++i)
        {
            b2Vec2 a = b2Mul(xf, m_Vertices[i]);
            b2Vec2 b = b2Mul(xf, m_Vertices[i + 1 < m_Count ? i + 1 : 0]);
            b2RayCastOutput edgeOutput;
            if (b2RayCastCapsule(&edgeOutput, input, a, b, rounding))
            {
                if (!hit || edgeOutput.fraction < output->fraction)
                    *output = edgeOutput;
                hit = true;
            }
        }
        return hit;
    }

    // Plain: clip the ray against every edge's half plane, in shape coordinates.
    b2Vec2 p1 = b2MulT(xf.q, input.p1 - xf.p);
    b2Vec2 p2 = b2MulT(xf.q, input.p2 - xf.p);
    b2Vec2 d = p2 - p1;

    float lower = 0.0f, upper = input.maxFraction;
    int32_t index = -1;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        float numerator = b2Dot(m_Normals[i], m_Vertices[i] - p1);
        float denominator = b2Dot(m_Normals[i], d);

        if (denominator == 0.0f)
        {
            if (numerator < 0.0f)
                return false;
        }
        else
        {
            if (denominator < 0.0f && numerator < lower * denominator)
            {
                // The ray enters this half plane.
                lower = numerator / denominator;
                index = i;
            }
            else if (denominator > 0.0f && numerator < upper * denominator)
            {
                // The ray leaves this half plane.
                upper = numerator / denominator;
            }
        }

        if (upper < lower)
            return false;
    }

    if (index >= 0)
    {
        output->fraction = lower;
        output->normal = b2Mul(xf.q, m_Normals[index]);
        return true;
    }
    return false;
}

void b2PolygonShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32_t, bool addSkin) const
{
    if (m_Count == 0)
    {
        aabb->lowerBound = aabb->upperBound = b2Mul(xf, m_Centroid);
        return;
    }

    b2Vec2 lower = b2Mul(xf, m_Vertices[0]);
    b2Vec2 upper = lower;
    for (int32_t i = 1; i < m_Count; ++i)
    {
        b2Vec2 v = b2Mul(xf, m_Vertices[i]);
        lower = b2Min(lower, v);
        upper = b2Max(upper, v);
    }

    float skin = addSkin ? GetSkinRadius() : 0.0f;
    b2Vec2 r(skin, skin);
    aabb->lowerBound = lower - r;
    aabb->upperBound = upper + r;
}

void b2PolygonShape::ComputeMass(b2MassData* massData, float density) const
{
    // Sums triangles fanned from the vertices' mean, which keeps round-off low far from the origin.
    b2Vec2 s(0.0f, 0.0f);
    for (int32_t i = 0; i < m_Count; ++i)
        s += m_Vertices[i];
    if (m_Count > 0)
        s *= 1.0f / static_cast<float>(m_Count);
    else
        s = m_Centroid;

    const float inv3 = 0.33333334f;
    b2Vec2 center(0.0f, 0.0f);
    float area = 0.0f;
    float I = 0.0f;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        b2Vec2 e1 = m_Vertices[i] - s;
        b2Vec2 e2 = i + 1 < m_Count ? m_Vertices[i + 1] - s : m_Vertices[0] - s;
        float D = b2Cross(e1, e2);

        float triangleArea = 0.5f * D;
        area += triangleArea;
        center += triangleArea * inv3 * (e1 + e2);

        float intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        float inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        I += (D / 12.0f) * (intx2 + inty2);
    }

    area = b2Abs(area);
    if (!(area > 0.0f))
    {
        // Zero-size polygons (a box of zero extent, a segment) weigh nothing.
        massData->mass = 0.0f;
        massData->center = s;
        massData->I = 0.0f;
        massData->area = 0.0f;
        return;
    }

    massData->mass = density * area;
    center *= 1.0f / area;
    massData->center = center + s;
    massData->area = area;
    // Inertia about the mean point, moved to the centroid and then to the body origin.
    massData->I = density * I + massData->mass * (b2Dot(massData->center, massData->center) - b2Dot(center, center));
}
