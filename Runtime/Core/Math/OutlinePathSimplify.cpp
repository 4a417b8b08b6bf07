// Reducing an outline to a requested detail: tight vertex removal that only ever
// grows the outline (sprites must not lose pixels), or farthest-point splitting.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/OutlinePath.h"

namespace
{
// Reduces an outline to a target point count and may then clip it to its stored bounds. Simplify
// restores the prepared points and picks one of two ways. CollapseToTarget repeatedly deletes the
// cheapest vertex that causes no crossing, recomputing only the points queued by the previous
// deletion. SplitToTarget begins with two distant points and adds more from a heap of chains. Both
// treat the points as a closed ring, so indices wrap around.
uint32_t FloatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

// Within 10 units in the last place of zero (either sign).
bool IsAlmostZero(float v)
{
    return (FloatBits(v) & 0x7FFFFFFFu) <= 10u;
}

bool IsAlmostOne(float v)
{
    // For positive floats, neighbouring values have neighbouring bit patterns, so the difference
    // counts representable steps. The 64-bit subtraction cannot wrap.
    const int64_t diff = int64_t(FloatBits(v)) - int64_t(FloatBits(1.0f));
    return diff >= -10 && diff <= 10;
}

Vector2f Position(const OutlinePoint& p)
{
    return Vector2f(p.x, p.y);
}

Vector2f Normal(const OutlinePoint& p)
{
    return Vector2f(p.normalX, p.normalY);
}

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

struct Neighbours
{
    int pp, p, n, nn;
};

// Adding count before subtracting keeps the indices from going negative: index 0 of 6 gives 4, 5,
// 1, 2.
Neighbours NeighboursOf(int index, int count)
{
    return Neighbours{(index + count - 2) % count, (index + count - 1) % count, (index + 1) % count,
                      (index + 2) % count};
}

int TurnSign(const Vector2f& p, const Vector2f& x, const Vector2f& n)
{
    // Positive when x lies to the left of the line from p to n with y up: p (0, 0), x (2, 1), n
    // (4, 0) gives 4.
    const float c = Cross(n - p, x - p);
    if (c > 0.0f)
        return 1;
    // Collinear points are decided by the chord's heading, upwards or level towards smaller x, so
    // reversing the chord reverses the answer.
    if (c == 0.0f && (n.y > p.y || (n.y == p.y && n.x < p.x)))
        return 1;
    return -1;
}

// Removal of a +1 point: the chord P N replaces it, adding the triangle's area.
float ConvexRemovalCost(const Vector2f& p, const Vector2f& x, const Vector2f& n)
{
    // The cross product is twice the triangle's area. ConcaveRemovalCost sums in the same doubled
    // unit, so the two kinds of cost can be compared.
    const float a = Cross(n - p, x - p);
    if (a >= 0.0f)
        return a;
    if (IsAlmostZero(a))
        return 0.0f;
    return -1.0f; // negative or NaN
}

// Removal of a -1 point: P and N slide outwards along their normals by the same
// distance s until X lies on the line P' N'. Returns the area gained, -1 when the
// slide does not exist.
float ConcaveRemovalCost(const Vector2f& pp, const Vector2f& p, const Vector2f& x, const Vector2f& n,
                         const Vector2f& nn, const Vector2f& np, const Vector2f& nq, float& slide)
{
    slide = 0.0f;
    const float d = Dot(np, nq);
    // Accepts only normals strictly between perpendicular and parallel; the negated comparison
    // also refuses NaN.
    if (!(d >= 0.0f) || std::signbit(d) || IsAlmostZero(d) || IsAlmostOne(d))
        return -1.0f;

    // Putting X on the line P' N' gives e*s*s - f*s + g = 0. With p (0, 0), x (2, -1), n (4, 0)
    // and normals (-0.6, -0.8) and (0.6, -0.8), e is -0.96, f is 2 and g is 4; the roots are about
    // -3.33 and 1.25. Sliding by 1.25 puts both points at y = -1, level with x.
    const float e = np.y * nq.x - nq.y * np.x;
    const float f = np.y * (p.x - n.x) - (p.y - n.y) * np.x + (nq.x - np.x) * (x.y - p.y) - (nq.y - np.y) * (x.x - p.x);
    const float g = (p.x - n.x) * (x.y - p.y) - (p.y - n.y) * (x.x - p.x);
    float s;
    // With e near zero the equation is linear, and dividing by 2e would blow up.
    if (std::fabs(e) < 0.00001f)
    {
        if (!(std::fabs(f) > 0.00001f))
            return -1.0f;
        s = g / f;
    }
    else
    {
        const float discriminant = f * f - 4.0f * e * g;
        if (!(discriminant >= 0.0f))
            return -1.0f;
        const float root = std::sqrt(discriminant);
        const float s1 = (f + root) / (2.0f * e);
        const float s2 = (f - root) / (2.0f * e);
        // Takes the shorter slide if both are positive, otherwise the larger root, which is the
        // only one that can still be usable.
        s = (s1 > 0.0f && s2 > 0.0f) ? std::min(s1, s2) : std::max(s1, s2);
    }
    if (!(s >= 0.0f) && !IsAlmostZero(s))
        return -1.0f; // negative or NaN

    const Vector2f p2 = p + np * s;
    const Vector2f n2 = n + nq * s;
    slide = s;
    // Sums the strips gained on both sides of X and along the outer edges to PP and NN, as the
    // slide moves those edges too.
    return Cross(n2 - x, n - x) + Cross(x - p2, p - p2) + Cross(p2 - pp, p - pp) + Cross(nn - n2, n - n2);
}

// Whether segment a b crosses an edge of the outline. Edges touching the
// segment's end points (by index) and near-parallel edges do not count.
bool SegmentCrossesOutline(const OutlinePointArray& points, const Vector2f& a, const Vector2f& b, int ia, int ib)
{
    const int count = int(points.size());
    const Vector2f r = b - a;
    for (int j = 0; j < count; ++j)
    {
        const int k = (j + 1) % count;
        // Edges that share an end with the segment would always meet it there.
        if (j == ia || j == ib || k == ia || k == ib)
            continue;
        const Vector2f c = Position(points[j]);
        const Vector2f s = Position(points[k]) - c;
        const float denominator = Cross(r, s);
        if (std::fabs(denominator) < 0.00001f)
            continue;
        const Vector2f ac = c - a;
        // Solves a + t*r = c + u*s; both parameters within 0 to 1 mean that the two segments meet,
        // touching included.
        const float t = Cross(ac, s) / denominator;
        const float u = Cross(ac, r) / denominator;
        if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)
            return true;
    }
    return false;
}

int FindCheapestRemoval(const OutlinePointArray& points)
{
    int best = -1;
    float bestCost = 0.0f;
    for (int i = 0; i < int(points.size()); ++i)
    {
        if (!(points[i].removalCost >= 0.0f))
            continue;
        // The accumulated part makes a point dearer once its neighbours have been removed, which
        // spreads removals around the outline. On a tie the lower index wins.
        const float cost = points[i].removalCost + points[i].accumulatedCost;
        if (best < 0 || cost < bestCost)
        {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

struct SplitChain
{
    int first, last, farthest, count;
};

bool FewerPoints(const SplitChain& a, const SplitChain& b)
{
    return a.count < b.count;
}

SplitChain MakeChain(const OutlinePointArray& points, int first, int last)
{
    SplitChain chain{first, last, -1, 0};
    if (first == last)
        return chain;
    const int count = int(points.size());
    const Vector2f a = Position(points[first]);
    const Vector2f b = Position(points[last]);
    float best = -1.0f;
    // Counts first but not last, wrapping at the end: from 6 to 1 in a ring of 8 it visits 6, 7
    // and 0, so count is 3.
    for (int i = first; i != last; i = (i + 1) % count)
    {
        ++chain.count;
        const float distance = PointSegmentDistance(Position(points[i]), a, b);
        // On equal distances the later point wins. The first point is measured too, at distance 0.
        if (distance >= best)
        {
            best = distance;
            chain.farthest = i;
        }
    }
    return chain;
}

int FarthestPointFrom(const OutlinePointArray& points, int from)
{
    const Vector2f origin = Position(points[from]);
    int farthest = from;
    float best = -1.0f;
    for (int i = 0; i < int(points.size()); ++i)
    {
        const float distance = Magnitude(Position(points[i]) - origin);
        if (distance >= best)
        {
            best = distance;
            farthest = i;
        }
    }
    return farthest;
}

OutlinePoint ClipPoint(double x, double y)
{
    OutlinePoint p;
    // Clears the normals, sign and costs, so a point made by clipping carries no simplification
    // state.
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    p.x = float(x);
    p.y = float(y);
    return p;
}

// One side of the Sutherland-Hodgman clip. The side is x = limit (vertical) or
// y = limit; keepGreater tells which half is inside.
void ClipSide(const OutlinePointArray& in, OutlinePointArray& out, bool vertical, bool keepGreater, float limit)
{
    // The output is emptied before the input is read, so the two arrays must be different objects.
    out.clear();
    const int count = int(in.size());
    for (int i = 0; i < count; ++i)
    {
        const OutlinePoint& from = in[i];
        const OutlinePoint& to = in[(i + 1) % count];
        const float fromValue = vertical ? from.x : from.y;
        const float toValue = vertical ? to.x : to.y;
        // A point exactly on the limit is inside, whichever half is kept.
        const bool fromInside = keepGreater ? fromValue >= limit : fromValue <= limit;
        const bool toInside = keepGreater ? toValue >= limit : toValue <= limit;
        if (fromInside != toInside)
        {
            // For a vertical side the ends differ in x, so this division is never by zero. For a
            // horizontal side they differ in y, so the slope is not an exact zero but is infinite
            // for an upright edge, which is handled apart.
            const double slope = (double(to.y) - double(from.y)) / (double(to.x) - double(from.x));
            if (vertical)
                out.push_back(ClipPoint(limit, double(from.y) + slope * (double(limit) - double(from.x))));
            else if (std::isinf(slope))
                out.push_back(ClipPoint(from.x, limit));
            else
            {
                const double intercept = double(from.y) - slope * double(from.x);
                out.push_back(ClipPoint((double(limit) - intercept) / slope, limit));
            }
        }
        // The crossing is written before the end point, which keeps the ring in order.
        if (toInside)
            out.push_back(to);
    }
}
} // namespace

void OutlinePath::Simplify(int mode, float detail)
{
    m_Points = m_PreparedPoints;
    const int count = GetPointCount();
    if (count >= 5)
    {
        // Written so that a NaN detail keeps every point.
        const float keep = detail >= 0.0f ? 1.0f - (detail < 1.0f ? detail : 1.0f) : 1.0f;
        // Truncates: 12 points at detail 0.25 give a target of 9.
        int target = int(keep * float(count));
        if (mode == kOutlineSimplifyTight)
            CollapseToTarget(std::max(target, 5));
        else
            SplitToTarget(target);
    }
    // Clips even when there were too few points to reduce. The bounds are those of the last
    // UpdateBounds call, not of the reduced points.
    if (mode == kOutlineSimplifyTight && m_Sign == '+')
        ClipToBounds();
}

void OutlinePath::CollapseToTarget(int target)
{
    // The first round evaluates every point; later rounds only those queued by the last removal.
    m_WorkList.clear();
    for (int i = 0; i < GetPointCount(); ++i)
        m_WorkList.push_back(i);

    while (GetPointCount() > target)
    {
        const int count = GetPointCount();
        // Fetched anew each round, after the previous erase has changed the array.
        OutlinePoint* points = m_Points.data();
        for (int32_t i : m_WorkList)
        {
            const Vector2f normal = ComputeOutlineNormal(points, count, i);
            points[i].normalX = normal.x;
            points[i].normalY = normal.y;
            const Neighbours nb = NeighboursOf(i, count);
            points[i].sign = TurnSign(Position(points[nb.p]), Position(points[i]), Position(points[nb.n]));
        }
        // A second pass is needed because the cost of a -1 point reads its neighbours' normals,
        // which the first pass has to finish.
        for (int32_t i : m_WorkList)
        {
            const Neighbours nb = NeighboursOf(i, count);
            OutlinePoint& x = points[i];
            if (x.sign > 0)
            {
                x.removalCost = ConvexRemovalCost(Position(points[nb.p]), Position(x), Position(points[nb.n]));
                x.slide = 0.0f;
            }
            else if (count > 4)
                x.removalCost = ConcaveRemovalCost(Position(points[nb.pp]), Position(points[nb.p]), Position(x),
                                                   Position(points[nb.n]), Position(points[nb.nn]),
                                                   Normal(points[nb.p]), Normal(points[nb.n]), x.slide);
            else
                x.removalCost = -1.0f;
        }
        m_WorkList.clear();

        bool removed = false;
        // A rejected candidate gets cost -1 and is not picked again, so the tries run out after at
        // most count rejections.
        for (int tried = 0; tried <= count && !removed; ++tried)
        {
            const int c = FindCheapestRemoval(m_Points);
            if (c < 0)
                break;
            const Neighbours nb = NeighboursOf(c, count);
            OutlinePoint& x = points[c];
            const Vector2f p = Position(points[nb.p]);
            const Vector2f n = Position(points[nb.n]);
            Vector2f p2 = p, n2 = n;
            bool crosses;
            if (x.sign > 0)
                crosses = SegmentCrossesOutline(m_Points, p, n, nb.p, nb.n);
            else
            {
                p2 = p + Normal(points[nb.p]) * x.slide;
                n2 = n + Normal(points[nb.n]) * x.slide;
                // Sliding P and N replaces three edges, PP P', P' N' and N' NN, so each is tested
                // against the outline as it stands.
                crosses = SegmentCrossesOutline(m_Points, Position(points[nb.pp]), p2, nb.pp, nb.p) ||
                          SegmentCrossesOutline(m_Points, p2, n2, nb.p, nb.n) ||
                          SegmentCrossesOutline(m_Points, n2, Position(points[nb.nn]), nb.n, nb.nn);
            }
            if (crosses)
            {
                x.removalCost = -1.0f;
                continue;
            }

            // Saved now because x refers to a slot that holds a different point after the erase.
            const float cost = x.removalCost;
            const bool concave = x.sign < 0;
            // These writes use the old indices and so must come before the erase.
            points[nb.p].x = p2.x;
            points[nb.p].y = p2.y;
            points[nb.n].x = n2.x;
            points[nb.n].y = n2.y;
            points[nb.p].accumulatedCost += cost;
            points[nb.n].accumulatedCost += cost;
            m_Points.erase(m_Points.begin() + c);
            removed = true;

            const int queued[4] = {nb.p, nb.n, nb.pp, nb.nn};
            // Indices above the erased one drop by one: removing 3 of 8 queues 2 and 3, and for a
            // -1 point also 1 and 4. PP and NN are included there because moving P and N changes
            // the turn at both.
            for (int q = 0; q < (concave ? 4 : 2); ++q)
                m_WorkList.push_back(queued[q] > c ? queued[q] - 1 : queued[q]);
        }
        // No removal is possible without a crossing or a missing slide, so the outline stays above
        // the target.
        if (!removed)
            break;
    }
    m_WorkList.clear();
}

void OutlinePath::SplitToTarget(int target)
{
    const int count = GetPointCount();
    dynamic_array<uint8_t> kept(size_t(count), uint8_t(0), kMemTempAlloc);
    dynamic_array<SplitChain> heap(kMemTempAlloc);

    // Two sweeps find a pair of points far apart. If all points coincide, both are the last index,
    // no chain is pushed and one point remains.
    const int a = FarthestPointFrom(m_Points, 0);
    const int b = FarthestPointFrom(m_Points, a);
    kept[a] = kept[b] = 1;
    auto push = [&](int first, int last)
    {
        if (first == last)
            return;
        heap.push_back(MakeChain(m_Points, first, last));
        std::push_heap(heap.begin(), heap.end(), FewerPoints);
    };
    push(a, b);
    push(b, a);

    // Two points are already kept, so a target of 9 allows 7 more; targets under 4 still allow 2
    // more.
    for (int remaining = target < 4 ? 2 : target - 2; remaining > 0 && !heap.empty(); --remaining)
    {
        // Moves the chain with the most points to the back. The choice goes by point count;
        // distance only decides where that chain is split.
        std::pop_heap(heap.begin(), heap.end(), FewerPoints);
        const SplitChain chain = heap[heap.size() - 1];
        heap.pop_back();
        if (chain.farthest < 0)
            continue;
        kept[chain.farthest] = 1;
        // After the last split the two halves would never be read.
        if (remaining != 1)
        {
            push(chain.first, chain.farthest);
            push(chain.farthest, chain.last);
        }
    }

    OutlinePointArray reduced(m_Points.get_memory_label());
    // Points were marked in split order; walking by index restores their order along the outline.
    for (int i = 0; i < count; ++i)
        if (kept[i])
            reduced.push_back(m_Points[i]);
    m_Points = reduced;
}

void OutlinePath::ClipToBounds()
{
    // Each pass reads what the one before wrote, and the even number of passes leaves the final
    // result in m_Points.
    OutlinePointArray scratch(kMemTempAlloc);
    ClipSide(m_Points, scratch, true, true, m_MinX);
    ClipSide(scratch, m_Points, true, false, m_MaxX);
    ClipSide(m_Points, scratch, false, true, m_MinY);
    ClipSide(scratch, m_Points, false, false, m_MaxY);
}
