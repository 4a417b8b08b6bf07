// Profile laying: sample along x, turn the x axis onto the edge, move to its start.
#include "Game/Scripts/Geometry/EdgeProfileBuilder.h"

#include <cmath>

#include "Game/Scripts/Common/GameException.h"
#include "Game/Scripts/Geometry/ProfileTable.h"

EdgeProfileBuilder::EdgeProfileBuilder() : m_Table(&ProfileTable::get_Instance()) {}

namespace
{
// The most profile points one edge takes. A profile whose points never carry an edge to its end (a
// first point out of float range or far beyond the period, a period tiny beside the edge) would be
// sampled for ever and grow the outline without bound; it is refused once an edge has taken this many.
const int32_t kMaxPointsPerEdge = 65536;

[[noreturn]] void RefuseProfile(const std::string& profileName)
{
    GameException::Throw(("The edge profile " + profileName + " does not advance along x").c_str());
}
} // namespace

int32_t EdgeProfileBuilder::Sample(const std::string& profileName, int32_t index, std::vector<Vector3>& segment,
                                   float length) const
{
    // A profile that does not move on along x would be sampled for ever: the document's data is
    // refused instead.
    if (length > 0.0f && !(m_Table->GetPeriod(profileName) > 0.0f))
        RefuseProfile(profileName);
    const Vector2 first = m_Table->GetPoint(profileName, index++);
    segment.push_back({first.x, first.y, 0.0f});
    float covered = 0.0f;
    int32_t taken = 1;
    do
    {
        if (taken++ == kMaxPointsPerEdge)
            RefuseProfile(profileName);
        const Vector2 p = m_Table->GetPoint(profileName, index++);
        segment.push_back({p.x, p.y, 0.0f});
        covered = p.x - first.x;
    } while (covered < length);
    const float excess = covered - length;
    if (excess > 0.0f)
    {
        // Back along the last piece of the profile to the edge's end.
        Vector3& last = segment.back();
        const Vector3 before = segment[segment.size() - 2];
        const float x = last.x - excess;
        const float t = (x - before.x) / (last.x - before.x);
        last = {x, before.y + (last.y - before.y) * t, 0.0f};
    }
    return index;
}

int32_t EdgeProfileBuilder::LayEdge(const std::string& profileName, int32_t index, std::vector<Vector3>& segment,
                                    Vector2 start, Vector2 end) const
{
    const Vector2 direction = Subtract(end, start);
    const float length = std::sqrt(Dot(direction, direction));
    index = Sample(profileName, index, segment, length);
    const float firstX = segment.front().x;
    if (firstX != 0.0f)
        for (Vector3& p : segment)
            p.x -= firstX;
    // Unsigned angle from (1, 0) to the edge, made a full turn by the sign of the cross product's z.
    float cosine = length > 0.0f ? direction.x / length : 1.0f;
    cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
    float angle = std::acos(cosine) * 57.29578f;
    if (direction.y < 0.0f)
        angle = 360.0f - angle;
    if (angle != 0.0f)
    {
        const float radians = angle * 0.017453292f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        for (Vector3& p : segment)
            p = {p.x * c - p.y * s, p.x * s + p.y * c, 0.0f};
    }
    for (Vector3& p : segment)
        p = {p.x + start.x, p.y + start.y, p.z};
    return index;
}

Outline EdgeProfileBuilder::Decorate(OutlineView points, const std::string& profileName, int32_t startIndex) const
{
    std::vector<Vector3> outline;
    std::vector<Vector3> segment;
    int32_t index = startIndex;
    const size_t n = points.size();
    for (size_t i = 1; i <= n; ++i)
    {
        index = LayEdge(profileName, index, segment, points[i - 1], points[i == n ? 0 : i]);
        if (outline.size() > 1)
            segment.front() = outline.back();
        outline.insert(outline.end(), segment.begin(), segment.end());
        segment.clear();
    }
    // The closing edge ends where the first began: its end stands for the first point.
    if (outline.size() > 1)
        outline.front() = outline.back();
    Outline decorated;
    decorated.reserve(outline.size());
    for (const Vector3& p : outline)
        decorated.push_back({p.x, p.y});
    return decorated;
}
