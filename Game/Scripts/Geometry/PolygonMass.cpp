// The shoelace sums for area, centroid and moment in single precision, in the order the pieces'
// masses were tuned with.
#include "Game/Scripts/Geometry/PolygonMass.h"

#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "StandIns/Kestrom/KestromException.h"

void PolygonMass::FromCollider(OrvixEngine::PolygonCollider2D* collider, MassProperties& props, float density)
{
    if (collider == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    ManagedArray<Vector2>* points = collider->get_points();
    FromPoints(OutlineView(points->Elements(), points->Length()), props, density);
}

void PolygonMass::FromPoints(OutlineView points, MassProperties& props, float density)
{
    const size_t n = points.size();
    if (n == 2)
    {
        props.center = {(points[0].x + points[1].x) * 0.5f, (points[0].y + points[1].y) * 0.5f};
        props.mass = 0.0f;
        props.inertia = 0.0f;
        return;
    }
    const float kThird = 0.33333334f;
    float area = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    float inertiaSum = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const float x0 = points[i].x, y0 = points[i].y;
        const float x1 = points[(i + 1) % n].x, y1 = points[(i + 1) % n].y;
        // Twice the signed area of the triangle from the origin to this edge. Over a closed
        // outline the parts outside it cancel by sign, so the origin may lie anywhere.
        const float c = x0 * y1 - y0 * x1;
        const float a = c * 0.5f;
        area += a;
        // A triangle's centroid is a third of its corners' sum, and the corner at the origin adds
        // nothing.
        const float w = a * kThird;
        cx += (x0 + x1) * w;
        cy += (y0 + y1) * w;
        // The unit square with a corner at the origin gets 1/3 from each of the two edges away
        // from the origin, 2/3 in all.
        inertiaSum +=
            c * ((x0 * x0 + x0 * x1 + x1 * x1) * 0.25f * kThird + (y0 * y0 + y0 * y1 + y1 * y1) * 0.25f * kThird);
    }
    props.mass = area * density;
    // The sums carry the area's sign, so dividing by it gives clockwise outlines the same centre
    // as counter-clockwise ones.
    props.center = area == 0.0f ? PolygonMath::Centroid(points) : Vector2{cx * (1.0f / area), cy * (1.0f / area)};
    props.inertia = inertiaSum * density;
}
