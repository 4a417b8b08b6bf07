// The probe cell walk and the outer-cell solve.
#include "Runtime/Graphics/Lighting/Probes/LightProbeInterpolation.h"

#include <cmath>

#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"

namespace
{
// The signed double area of (p, q, r) in the two coordinates u and v.
float Area2D(const Vector3f& p, const Vector3f& q, const Vector3f& r, int u, int v)
{
    return (q[u] - p[u]) * (r[v] - p[v]) - (q[v] - p[v]) * (r[u] - p[u]);
}

// Stands in for barycentric weights when the corners span no usable area: projects p onto the
// longest edge and shares the weight between its two ends, leaving the third at 0. Edge i runs
// from corner i to corner (i + 1) % 3. With a = (0,0,0), b = (4,0,0), c = (1,0,0) and p = (3,2,0),
// along is 12 / 16, giving (0.25, 0.75, 0).
Vector3f DegenerateTriangleWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f corners[3] = {a, b, c};
    const float lengths[3] = {SqrMagnitude(b - a), SqrMagnitude(c - b), SqrMagnitude(a - c)};
    int side = 0;
    for (int i = 1; i < 3; ++i)
        if (lengths[i] > lengths[side])
            side = i;
    Vector3f weights(0.0f, 0.0f, 0.0f);
    // All corners coincide, so there is no edge to divide by. The negated test also catches a NaN
    // length.
    if (!(lengths[side] > 0.0f))
    {
        weights[0] = 1.0f;
        return weights;
    }
    const int from = side;
    const int to = (side + 1) % 3;
    float along = Dot(p - corners[from], corners[to] - corners[from]) / lengths[side];
    along = along < 0.0f ? 0.0f : along > 1.0f ? 1.0f : along;
    weights[from] = 1.0f - along;
    weights[to] = along;
    return weights;
}

// Which neighbour to step to: across the face opposite the corner of the lowest weight.
int StepFace(const float w[4])
{
    // Ties go to the later corner: (0.2, 0.2, 0.3, 0.3) yields 1.
    if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
        return 0;
    if (w[1] < w[2] && w[1] < w[3])
        return 1;
    if (w[3] > w[2])
        return 2;
    return 3;
}
} // namespace

LightProbeCells GetLightProbeCells(const LightProbes* probes)
{
    return probes != nullptr ? GetLightProbeCells(probes->GetData()) : LightProbeCells();
}

// The result points into data's arrays and copies nothing, so it is valid only until one of them
// reallocates or is destroyed.
LightProbeCells GetLightProbeCells(const LightProbeData& data)
{
    LightProbeCells cells;
    if (data.m_Tetrahedralization.m_Tetrahedra.empty())
        return cells;
    cells.positions = data.m_Positions.data();
    cells.hullRays = data.m_Tetrahedralization.m_HullRays.data();
    cells.tetrahedra = data.m_Tetrahedralization.m_Tetrahedra.data();
    cells.tetrahedronCount = int32_t(data.m_Tetrahedralization.m_Tetrahedra.size());
    return cells;
}

// Projects the triangle onto the coordinate plane where its area is largest and takes ratios of
// signed areas. A p off the triangle's plane is weighted as if moved along the dropped axis. With
// a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,2,0), nd is 16 and the weights are (0.25, 0.25,
// 0.5).
Vector3f TriangleBarycentricWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f n = Cross(b - a, c - a);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The remaining axes in the order that gives the dropped component of n as their 2D cross product.
    int u, v;
    float nd;
    if (ax >= ay && ax >= az)
    {
        u = 1, v = 2, nd = n.x;
    }
    else if (ay >= az)
    {
        u = 2, v = 0, nd = n.y;
    }
    else
    {
        u = 0, v = 1, nd = n.z;
    }
    // nd is the component of largest magnitude, so zero here means collinear or coincident
    // corners.
    if (nd == 0.0f || !std::isfinite(nd))
        return DegenerateTriangleWeights(a, b, c, p);
    const float wa = Area2D(p, b, c, u, v) / nd;
    const float wb = Area2D(a, p, c, u, v) / nd;
    return Vector3f(wa, wb, 1.0f - wa - wb);
}

// Solves t^3 + a t^2 + b t + c = 0. Substituting t = y - B leaves y^3 + 3Cy + 2E = 0, and the sign
// of F tells one real root from three. Of three, the smallest non-negative wins, otherwise the
// largest: roots -3, 1, 2 give 1, and -3, -2, -1 give -1. A single real root is returned even when
// negative.
float SolveOuterCellCubic(float a, float b, float c)
{
    const double A = a, Bc = b, Cc = c;
    const double B = A / 3.0;
    const double C = Bc / 3.0 - B * B;
    const double E = B * B * B - B * Bc / 2.0 + Cc / 2.0;
    const double F = C * C * C + E * E;
    if (F > 0.0)
    {
        // One real root. Of the two cube-root terms either may be taken; the other one then is -C / u.
        // When the first one vanishes the second cannot.
        const double s = std::sqrt(F);
        double u = std::cbrt(s - E);
        if (u == 0.0)
            u = std::cbrt(-s - E);
        return float(u - B - C / u);
    }
    // F <= 0 forces C <= 0, so the square root is real.
    const double r = std::sqrt(-C * C * C);
    // A triple root: the angle is undefined and every root is -B.
    if (!(r > 0.0))
        return float(-B);
    // Rounding can carry the cosine a little past 1.
    double cosine = -E / r;
    cosine = cosine < -1.0 ? -1.0 : cosine > 1.0 ? 1.0 : cosine;
    const double theta = std::acos(cosine);
    const double root = std::cbrt(r);
    // Equals 2 * sqrt(-C), the amplitude of the cosine form of the three roots.
    const double k = root - C / root;
    const double kTwoPi = 6.283185307179586;
    double smallestNonNegative = 0.0, largest = 0.0;
    bool anyNonNegative = false;
    for (int j = 0; j < 3; ++j)
    {
        const double t = std::cos((theta + kTwoPi * j) / 3.0) * k - B;
        if (j == 0 || t > largest)
            largest = t;
        if (t >= 0.0 && (!anyNonNegative || t < smallestNonNegative))
        {
            smallestNonNegative = t;
            anyNonNegative = true;
        }
    }
    return float(anyNonNegative ? smallestNonNegative : largest);
}

// Solves a t^2 + b t + c = 0, taking the root with the positive square root: (1, -3, 2) gives 2. A
// tiny a is treated as linear to avoid dividing by it; with no usable solution the result is 0.
float SolveOuterCellQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float d = b * b - 4.0f * a * c;
    if (d < 0.0f)
        return 0.0f;
    return (std::sqrt(d) - b) / (2.0f * a);
}

void ComputeOuterCellWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f* hullRays,
                             const Vector3f& position, const Tetrahedron& cell, float weights[4], float& outerParameter)
{
    const Vector3f& p = position;
    // Dot product of p - a with Cross(c - a, b - a): its sign tells which side of the triangle's
    // plane p is on.
    const float s = (p.x - a.x) * ((b.z - a.z) * (c.y - a.y) - (b.y - a.y) * (c.z - a.z)) +
                    (p.y - a.y) * ((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) +
                    (p.z - a.z) * ((b.y - a.y) * (c.x - a.x) - (b.x - a.x) * (c.y - a.y));
    outerParameter = s;
    if (s < 0.0f)
    {
        // Only the fourth weight is negative, so the walk rejects this cell and StepFace picks
        // neighbour 3. outerParameter keeps the plane value s in this case, not t.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    const float* f = cell.matrix.m_Data;
    const float ca = f[0] * p.x + f[3] * p.y + f[6] * p.z + f[9];
    const float cb = f[1] * p.x + f[4] * p.y + f[7] * p.z + f[10];
    const float cc = f[2] * p.x + f[5] * p.y + f[8] * p.z + f[11];
    const float t = cell.indices[3] == -1 ? SolveOuterCellCubic(ca, cb, cc) : SolveOuterCellQuadratic(ca, cb, cc);
    outerParameter = t;
    // Each corner moves by t along its own hull ray, and the position is then weighted within the
    // moved triangle.
    const Vector3f pa = a + hullRays[cell.indices[0]] * t;
    const Vector3f pb = b + hullRays[cell.indices[1]] * t;
    const Vector3f pc = c + hullRays[cell.indices[2]] * t;
    const Vector3f w = TriangleBarycentricWeights(pa, pb, pc, p);
    weights[0] = w.x;
    weights[1] = w.y;
    weights[2] = w.z;
    weights[3] = 0.0f;
}

// Walks from the hinted cell towards the position, stepping across the face of the lowest weight
// until no weight is negative. Hint changes only after every exit test has failed, so on return it
// names the cell the weights were computed for. A hint from a nearby earlier query shortens the
// walk.
void FindTetrahedronWeights(const LightProbeCells& cells, const Vector3f& position, int32_t& hint, float weights[4],
                            float& outerParameter)
{
    outerParameter = 0.0f;
    weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
    const int32_t count = cells.tetrahedronCount;
    if (count <= 0 || cells.tetrahedra == nullptr)
    {
        hint = -1;
        return;
    }
    // Covers the -1 left by a call without cells and an index kept from a larger set.
    if (hint < 0 || hint >= count)
        hint = 0;
    int32_t previous = -1, beforePrevious = -1;
    for (int32_t step = 0; step < count; ++step)
    {
        const Tetrahedron& cell = cells.tetrahedra[hint];
        if (cell.indices[3] >= 0)
        {
            // Relative to the fourth corner, so a position exactly on it gives (0, 0, 0, 1).
            const Vector3f d = position - cells.positions[cell.indices[3]];
            const float* f = cell.matrix.m_Data;
            weights[0] = f[0] * d.x + f[3] * d.y + f[6] * d.z;
            weights[1] = f[1] * d.x + f[4] * d.y + f[7] * d.z;
            weights[2] = f[2] * d.x + f[5] * d.y + f[8] * d.z;
            weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
            outerParameter = 0.0f;
        }
        else
        {
            ComputeOuterCellWeights(cells.positions[cell.indices[0]], cells.positions[cell.indices[1]],
                                    cells.positions[cell.indices[2]], cells.hullRays, position, cell, weights,
                                    outerParameter);
        }
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Bouncing between two cells: the point lies between them (or in neither), take this one.
        if (hint == beforePrevious || step == count - 1)
            return;
        const int32_t next = cell.neighbors[StepFace(weights)];
        if (next < 0 || next >= count)
            return;
        // After visiting cells 5, 8, 5, beforePrevious is 5 again and the test above ends the
        // walk.
        beforePrevious = previous;
        previous = hint;
        hint = next;
    }
}
