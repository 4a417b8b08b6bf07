// Point and ray queries on segments, circles and capsules.
#include "Modules/Physics2D/Solver/Collision/Shapes/b2SegmentQueries.h"

// Answers point and ray questions about a segment widened by a radius, with the segment, the point
// and the ray all in one frame. The capsule test measures from the closest point on the segment,
// and the capsule cast uses that test to refuse a start inside before it tries a flat side and
// then the end circles. The ray casts write output only on a hit, so read it only after true.
b2Vec2 b2ClosestPointOnSegment(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p)
{
    b2Vec2 d = b - a;
    float dd = b2Dot(d, d);
    if (dd < b2_epsilonSquared)
        return a;
    float t = b2Clamp(b2Dot(p - a, d) / dd, 0.0f, 1.0f);
    return a + t * d;
}

bool b2TestPointCapsule(const b2Vec2& a, const b2Vec2& b, float radius, const b2Vec2& p)
{
    b2Vec2 closest = b2ClosestPointOnSegment(a, b, p);
    return b2DistanceSquared(p, closest) <= radius * radius;
}

bool b2RayCastCircle(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& center, float radius)
{
    b2Vec2 s = input.p1 - center;
    b2Vec2 d = input.p2 - input.p1;
    float rr = b2Dot(d, d);
    if (rr < b2_epsilon)
        return false;

    float b = b2Dot(s, s) - radius * radius;
    float c = b2Dot(s, d);
    float sigma = c * c - rr * b;
    if (sigma < 0.0f)
        return false;

    // The nearer root, still scaled by rr, so the range check needs no division. From (-3, 0) to
    // (3, 0) against a unit circle at the origin, sigma is 324 - 288 = 36, a is 12 and the
    // fraction 12 / 36. A start inside makes a negative and misses.
    float a = -(c + b2Sqrt(sigma));
    if (0.0f <= a && a <= input.maxFraction * rr)
    {
        a /= rr;
        output->fraction = a;
        output->normal = s + a * d;
        output->normal.Normalize();
        return true;
    }
    return false;
}

bool b2RayCastOneSidedSegment(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b)
{
    const float k = 100.0f * b2_epsilon;
    b2Vec2 e = b - a;
    b2Vec2 r = input.p2 - input.p1;
    float denominator = b2Cross(r, e);
    // Passes only rays running against the normal; the negated form also turns away NaN.
    if (!(denominator < -k))
        return false;

    float t = b2Cross(input.p1 - a, e);
    if (t < 0.0f || t > input.maxFraction * -denominator)
        return false;

    // Place along a-b scaled by -denominator; k widens both ends a little for rounding.
    float mu = r.y * (input.p1.x - a.x) - r.x * (input.p1.y - a.y);
    if (mu < denominator * k || mu > -denominator * (1.0f + k))
        return false;

    output->fraction = t / -denominator;
    output->normal.Set(e.y, -e.x);
    output->normal.Normalize();
    return true;
}

bool b2RayCastCapsule(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& a, const b2Vec2& b,
                      float radius)
{
    if (b2TestPointCapsule(a, b, radius, input.p1))
        return false;

    // From beyond the radius of the segment's line, the flat side facing the ray start is tried first.
    b2Vec2 e = b - a;
    float C = b2Cross(e, a - input.p1);
    float ee = b2Dot(e, e);
    // Squared to avoid dividing by the length: coincident a and b give 0 > 0, so the division by
    // b2Sqrt(ee) is skipped and the end circles answer.
    if (C * C > ee * radius * radius)
    {
        b2Vec2 n = (radius / b2Sqrt(ee)) * b2Vec2(e.y, -e.x);
        bool hit = C >= 0.0f ? b2RayCastOneSidedSegment(output, input, a + n, b + n)
                             : b2RayCastOneSidedSegment(output, input, b - n, a - n);
        if (hit)
            return true;
    }

    b2Vec2 d = input.p2 - input.p1;
    if (b2Dot(d, d) < b2_epsilon)
        return false;

    // The end circle nearer the ray start is tried first; the first one hit is the answer.
    bool aFirst = b2DistanceSquared(input.p1, a) <= b2DistanceSquared(input.p1, b);
    const b2Vec2& first = aFirst ? a : b;
    const b2Vec2& second = aFirst ? b : a;
    if (b2RayCastCircle(output, input, first, radius))
        return true;
    return b2RayCastCircle(output, input, second, radius);
}
