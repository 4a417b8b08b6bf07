// The 2D queries: ray casts through the world's tree with one hit per collider, point and box
// overlaps through its broad phase, and the depth ray that turns a 3D ray into a 2D cast.
#include "Modules/Physics2D/PhysicsQuery2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Collision/b2Distance.h"
#include "Modules/Physics2D/Solver/Collision/b2QueryCallbacks.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Answers 2D queries by handing callback objects to the solver world, which offers fixtures to be
// filtered, tested and listed at most once per collider. The public functions follow one course:
// QueryWorld yields the world or null, the caller's filter is copied and normalised, a query
// object collects, and the list is sorted. The ray functions all build on RaycastToList, which
// itself uses OverlapPointAll for colliders round the start. Result lists are appended to from
// their size at entry, except by GetRayIntersectionAll, which clears its list.
const float kMaxFloat = std::numeric_limits<float>::max();
const float kMaxNormalAngle = 359.9999f;
// Squared segment lengths at or below this (2^-46) cast nothing.
const float kMinSegmentLengthSquared = 1.4210855e-14f;
const float kDegreesPerRadian = 57.29578f;
const float kRadiansPerDegree = 0.017453292f;

// Gives null for a missing manager or an empty world, which the callers turn into 0 results. The
// sync must precede the query, since fixtures are tested at their bodies' current transforms.
b2World* QueryWorld()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr || manager->IsWorldEmpty())
        return nullptr;
    manager->SyncTransformsIfAuto();
    return manager->GetWorld();
}

float DepthOf(const Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

bool InRange(float value, float minimum, float maximum, bool outside)
{
    // Both ends belong to the range, so for 0 to 5 the value 5 passes normally and fails with
    // outside set. NaN is not inside, so it passes only with outside set.
    const bool inside = value >= minimum && value <= maximum;
    return outside ? !inside : inside;
}

bool QueriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->m_QueriesHitTriggers;
}

// The tests every query runs before its exact test: triggers, layer and depth.
bool PassesFilter(const b2Fixture& fixture, const Collider2D& collider, const ContactFilter2D& filter, bool hitTriggers)
{
    // A trigger needs the consent of both the filter and the settings; either one can keep it out.
    if (fixture.IsSensor() && !(filter.useTriggers && hitTriggers))
        return false;
    if (filter.useLayerMask)
    {
        const GameObject* gameObject = collider.GetGameObjectPtr();
        const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
        if (layer >= 32 || (uint32_t(filter.layerMask) & (1u << layer)) == 0)
            return false;
    }
    if (filter.useDepth && !InRange(DepthOf(collider), filter.minDepth, filter.maxDepth, filter.useOutsideDepth))
        return false;
    return true;
}

// A collider of one single-child fixture is reported at most once per query, so it needs no search
// of the results for an earlier entry.
bool MayReportTwice(const Collider2D& collider)
{
    // Of the solver's shapes only chains have more than one child.
    const dynamic_array<b2Fixture*>& fixtures = collider.GetFixtures();
    // The size test has to come first: it keeps fixtures[0] from being read when the list is
    // empty.
    return fixtures.size() != 1 || fixtures[0]->GetShape()->GetType() == b2Shape::e_chain;
}

// Keeps the nearest hit of each collider. The solver reads the returned number: -1 skips the
// fixture and 1 goes on with the ray at full length, so a hit does not hide those behind it. Hits
// arrive in the tree's order and are sorted later by RaycastToList.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const ContactFilter2D& filter, const Collider2D* ignored, const b2Vec2& start,
                   dynamic_array<RaycastHit2D>& results, size_t first)
        : m_Filter(filter), m_Ignored(ignored), m_Start(start), m_Results(results), m_First(first),
          m_HitTriggers(QueriesHitTriggers())
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
        if (collider == nullptr)
            return -1.0f;
        if (fixture->IsSensor() && !(m_Filter.useTriggers && m_HitTriggers))
            return -1.0f;
        if (collider == m_Ignored)
            return 1.0f;
        if (!PassesFilter(*fixture, *collider, m_Filter, m_HitTriggers))
            return -1.0f;
        if (m_Filter.useNormalAngle)
        {
            float angle = std::atan2(normal.y, normal.x) * kDegreesPerRadian;
            // atan2 gives -180 to 180, while the filter's angles start at 0, so negative angles
            // are wrapped. A normal pointing straight down gives -90, the floor is -1, and the
            // angle becomes 269.9999.
            angle -= kMaxNormalAngle * std::floor(angle / kMaxNormalAngle);
            if (!InRange(angle, m_Filter.minNormalAngle, m_Filter.maxNormalAngle, m_Filter.useOutsideNormalAngle))
                return -1.0f;
        }
        RaycastHit2D hit;
        hit.centroid = Vector2f(point.x, point.y);
        hit.point = hit.centroid;
        hit.normal = Vector2f(normal.x, normal.y);
        hit.fraction = fraction;
        hit.distance = fraction > 0.0f ? b2Distance(point, m_Start) : 0.0f;
        hit.m_Collider = collider;
        if (m_StartOverlaps || MayReportTwice(*collider))
        {
            // Entries before m_First belong to the caller and are not searched. A chain hit at 0.6
            // and then at 0.3 keeps the 0.3 hit; a start overlap has fraction 0 and so is not
            // replaced.
            for (size_t i = m_First; i < m_Results.size(); ++i)
            {
                if (m_Results[i].m_Collider != collider)
                    continue;
                if (fraction < m_Results[i].fraction)
                    m_Results[i] = hit;
                return 1.0f;
            }
        }
        m_Results.push_back(hit);
        return 1.0f;
    }

    // Start overlaps are listed before the cast: then every hit must be checked against them.
    void SetStartOverlapsListed() { m_StartOverlaps = true; }

private:
    const ContactFilter2D& m_Filter;
    const Collider2D* m_Ignored;
    b2Vec2 m_Start;
    dynamic_array<RaycastHit2D>& m_Results;
    size_t m_First;
    bool m_HitTriggers;
    bool m_StartOverlaps = false;
};

// The subclass supplies the box for the broad phase and the exact test per fixture, and Run drives
// both. m_First is the list's size at construction, so nothing else may add to or shorten the list
// until Run returns.
class Overlap2DQueryBase : public b2QueryCallback
{
public:
    Overlap2DQueryBase(const ContactFilter2D& filter, const Collider2D* ignored, dynamic_array<Collider2D*>& results)
        : m_Filter(filter), m_Ignored(ignored), m_Results(results), m_First(results.size()),
          m_HitTriggers(QueriesHitTriggers())
    {
    }

    // Returns true on every path, so neither a hit nor a rejection ends the query early.
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
        if (collider == nullptr || collider == m_Ignored || !PassesFilter(*fixture, *collider, m_Filter, m_HitTriggers))
            return true;
        // Looking up the list first saves the exact test. A collider is listed only after one of
        // its fixtures passes, so a miss on one leaves the others their chance.
        if (MayReportTwice(*collider) &&
            std::find(m_Results.begin() + m_First, m_Results.end(), collider) != m_Results.end())
            return true;
        if (TestFixture(*fixture))
            m_Results.push_back(collider);
        return true;
    }

    virtual b2AABB ComputeQueryAABB() const = 0;
    virtual bool TestFixture(const b2Fixture& fixture) const = 0;

    // Runs the query and orders what it listed by depth.
    int32_t Run(const b2World& world)
    {
        world.QueryAABB(this, ComputeQueryAABB());
        const size_t count = m_Results.size() - m_First;
        if (count > 1)
        {
            // Depths are read once per collider instead of in each comparison. The lowest z comes
            // first, and equal depths keep the order in which they were found.
            dynamic_array<std::pair<float, Collider2D*>> byDepth(kMemTempAlloc);
            byDepth.reserve(count);
            for (size_t i = m_First; i < m_Results.size(); ++i)
                byDepth.push_back(std::make_pair(DepthOf(*m_Results[i]), m_Results[i]));
            std::stable_sort(byDepth.begin(), byDepth.end(),
                             [](const std::pair<float, Collider2D*>& a, const std::pair<float, Collider2D*>& b)
                             { return a.first < b.first; });
            for (size_t i = 0; i < count; ++i)
                m_Results[m_First + i] = byDepth[i].second;
        }
        return int32_t(count);
    }

protected:
    const ContactFilter2D& m_Filter;
    const Collider2D* m_Ignored;
    dynamic_array<Collider2D*>& m_Results;
    size_t m_First;
    bool m_HitTriggers;
};

class OverlapPointQuery2D : public Overlap2DQueryBase
{
public:
    OverlapPointQuery2D(const Vector2f& point, const ContactFilter2D& filter, const Collider2D* ignored,
                        dynamic_array<Collider2D*>& results)
        : Overlap2DQueryBase(filter, ignored, results), m_Point(point.x, point.y)
    {
    }
    b2AABB ComputeQueryAABB() const override
    {
        b2AABB box;
        box.lowerBound = box.upperBound = m_Point;
        return box;
    }
    bool TestFixture(const b2Fixture& fixture) const override { return fixture.TestPoint(m_Point); }

private:
    b2Vec2 m_Point;
};

class OverlapBoxQuery2D : public Overlap2DQueryBase
{
public:
    OverlapBoxQuery2D(const Vector2f& centre, const Vector2f& size, float angle, const ContactFilter2D& filter,
                      const Collider2D* ignored, dynamic_array<Collider2D*>& results)
        : Overlap2DQueryBase(filter, ignored, results)
    {
        // The floor of 0.0001 lets a zero or negative size still form a polygon: a size of 2 by 0
        // gets half sizes 1 and 0.0001. The angle is in radians here.
        m_Box.SetAsBox(std::max(size.x * 0.5f, 0.0001f), std::max(size.y * 0.5f, 0.0001f), b2Vec2(centre.x, centre.y),
                       angle);
        m_Box.m_Radius = b2_defaultContactOffset;
    }
    b2AABB ComputeQueryAABB() const override
    {
        // The box was built at its world position and angle, so its own transform is the identity.
        b2Transform identity;
        identity.SetIdentity();
        b2AABB box;
        m_Box.ComputeAABB(&box, identity, 0, false);
        return box;
    }
    bool TestFixture(const b2Fixture& fixture) const override
    {
        b2Transform identity;
        identity.SetIdentity();
        const b2Shape* shape = fixture.GetShape();
        const b2Transform& xf = fixture.GetBody()->GetTransform();
        const int32_t children = shape->GetType() == b2Shape::e_chain ? shape->GetChildCount() : 1;
        for (int32_t child = 0; child < children; ++child)
        {
            if (b2TestOverlap(&m_Box, 0, shape, child, identity, xf))
                return true;
        }
        return false;
    }

private:
    b2PolygonShape m_Box;
};

// Stable, so that hits of equal fraction (the start overlaps) keep their order. Short lists, the
// usual case, are sorted by (fraction, position) keys on the stack and then gathered: the standard
// stable sort would allocate a buffer per query, and moving the 40-byte hits themselves costs more.
void SortByFraction(dynamic_array<RaycastHit2D>& results, size_t first)
{
    const size_t count = results.size() - first;
    RaycastHit2D* hits = results.data() + first;
    const auto nearer = [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; };
    if (count < 2 || std::is_sorted(hits, hits + count, nearer))
        return;
    const size_t kOnStack = 64;
    if (count > kOnStack)
    {
        std::stable_sort(hits, hits + count, nearer);
        return;
    }
    struct Key
    {
        float fraction;
        uint32_t index;
    };
    Key keys[kOnStack];
    for (size_t i = 0; i < count; ++i)
        keys[i] = Key{hits[i].fraction, uint32_t(i)};
    // Insertion on the small keys: for a few dozen hits it beats the general sort.
    for (size_t i = 1; i < count; ++i)
    {
        // The strict comparison stops at an equal fraction, which keeps the sort stable: fractions
        // 0.5, 0.2, 0.5 give the index order 1, 0, 2.
        const Key key = keys[i];
        size_t j = i;
        for (; j > 0 && key.fraction < keys[j - 1].fraction; --j)
            keys[j] = keys[j - 1];
        keys[j] = key;
    }
    // A second array is needed because gathering in place would overwrite hits still to be read.
    RaycastHit2D sorted[kOnStack];
    for (size_t i = 0; i < count; ++i)
        sorted[i] = hits[keys[i].index];
    std::copy(sorted, sorted + count, hits);
}

Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0f, 0.0f);
}
} // namespace

// Makes infinite depths finite, clamps the angles and puts each pair in order, as InRange fails
// every value when the minimum is above the maximum. The queries call it on their own copy, so the
// caller's filter is unchanged.
void ContactFilter2D::Normalise()
{
    if (std::isinf(minDepth))
        minDepth = -kMaxFloat;
    if (std::isinf(maxDepth))
        maxDepth = kMaxFloat;
    if (minDepth > maxDepth)
        std::swap(minDepth, maxDepth);
    if (!std::isfinite(minNormalAngle) || minNormalAngle < 0.0f)
        minNormalAngle = 0.0f;
    else if (minNormalAngle > kMaxNormalAngle)
        minNormalAngle = kMaxNormalAngle;
    if (!std::isfinite(maxNormalAngle) || maxNormalAngle > kMaxNormalAngle)
        maxNormalAngle = kMaxNormalAngle;
    else if (maxNormalAngle < 0.0f)
        maxNormalAngle = 0.0f;
    // Swapped only after clamping: 400 and 90 first become 359.9999 and 90, then 90 and 359.9999.
    if (minNormalAngle > maxNormalAngle)
        std::swap(minNormalAngle, maxNormalAngle);
}

namespace PhysicsQuery2D
{
int32_t RaycastToList(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter,
                      const Collider2D* ignored, bool startOverlap, dynamic_array<RaycastHit2D>& results)
{
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    ContactFilter2D normalised = filter;
    normalised.Normalise();
    const size_t first = results.size();
    const Vector2f segment = end - start;
    const float lengthSquared = segment.x * segment.x + segment.y * segment.y;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (startOverlap || (settings != nullptr && settings->m_QueriesStartInColliders))
    {
        // These come back in depth order, and since each gets fraction 0, the stable sort keeps
        // that order at the front of the list.
        dynamic_array<Collider2D*> inside(kMemTempAlloc);
        OverlapPointAll(start, normalised, ignored, inside);
        // Inside a collider there is no crossed surface to take a normal from, so it points back
        // along the ray: a cast to the right gives (-1, 0).
        const Vector2f normal =
            lengthSquared > kMinSegmentLengthSquared ? NormalizedOrZero(start - end) : Vector2f(0.0f, 0.0f);
        for (Collider2D* collider : inside)
            results.push_back(RaycastHit2D{start, start, normal, 0.0f, 0.0f, collider});
    }
    // A segment too short to cast can still have reported its start overlaps above.
    if (lengthSquared > kMinSegmentLengthSquared)
    {
        Raycast2DQuery query(normalised, ignored, b2Vec2(start.x, start.y), results, first);
        // Has to come before the cast: otherwise a collider with one single-child fixture would
        // skip the search for an earlier entry and could be listed twice.
        if (results.size() != first)
            query.SetStartOverlapsListed();
        world->RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
        SortByFraction(results, first);
    }
    return int32_t(results.size() - first);
}

// The direction's length does not matter. A zero direction gives a segment of no length, which can
// report only start overlaps.
int32_t RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
                   const Collider2D* ignored, bool startOverlap, dynamic_array<RaycastHit2D>& results)
{
    const Vector2f unit = NormalizedOrZero(direction);
    const bool infinite = std::isinf(distance);
    const float length = infinite ? kInfiniteRayDistance : distance;
    Vector2f end = origin + unit * length;
    const Vector2f segment = end - origin;
    // Catches lengths whose square overflows a float: 1e20 squared is 1e40, beyond the limit of
    // about 3.4e38, so the end falls back to kInfiniteRayDistance.
    if (!std::isfinite(std::sqrt(segment.x * segment.x + segment.y * segment.y)))
        end = origin + unit * kInfiniteRayDistance;
    const size_t first = results.size();
    const int32_t count = RaycastToList(origin, end, filter, ignored, startOverlap, results);
    // For an infinite distance the fraction is turned from a share of the segment into a length
    // along it. Only the entries this call added are scaled; earlier ones belong to the caller.
    if (infinite)
    {
        for (size_t i = first; i < results.size(); ++i)
            results[i].fraction *= kInfiniteRayDistance;
    }
    return count;
}

int32_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const ContactFilter2D& filter,
                const Collider2D* ignored, bool startOverlap, RaycastHit2D* hits, int32_t capacity)
{
    if (capacity <= 0 || hits == nullptr)
        return 0;
    // Everything is collected and sorted before the cut to capacity. Stopping the query at
    // capacity hits could lose nearer ones, as the tree does not report by distance.
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    const int32_t count =
        std::min(RaycastAll(origin, direction, distance, filter, ignored, startOverlap, all), capacity);
    std::copy(all.begin(), all.begin() + count, hits);
    return count;
}

// Casts the ray's projection on the xy plane to find candidates, then checks each one where the
// ray reaches its depth. Hits are ordered along the ray, and the early returns leave results
// empty.
int32_t GetRayIntersectionAll(const Ray& ray, float distance, int32_t layerMask, const Collider2D* ignored,
                              dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    if (QueryWorld() == nullptr)
        return 0;
    const Vector3f& direction = ray.GetDirection();
    const float directionLength = Magnitude(direction);
    const Vector3f unit = directionLength > 0.0f ? direction / directionLength : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f& origin = ray.GetOrigin();
    const bool infinite = std::isinf(distance);
    const float length = infinite ? kInfiniteRayDistance : distance;
    const float endDepth = origin.z + unit.z * length;
    // A ray that stays at one depth passes through no collider's plane, and its unit.z could not
    // serve as the divisor below.
    if (std::fabs(origin.z - endDepth) <= 0.000001f)
        return 0;

    ContactFilter2D filter = {};
    filter.useTriggers = QueriesHitTriggers();
    filter.useLayerMask = true;
    filter.layerMask = layerMask;
    filter.useDepth = true;
    filter.minDepth = std::min(origin.z, endDepth);
    filter.maxDepth = std::max(origin.z, endDepth);
    dynamic_array<RaycastHit2D> candidates(kMemTempAlloc);
    const Vector2f start(origin.x, origin.y);
    // Start overlaps are forced on: a ray straight along z has a 2D segment of no length, and they
    // are then its only candidates.
    RaycastToList(start, Vector2f(origin.x + unit.x * length, origin.y + unit.y * length), filter, ignored, true,
                  candidates);

    // Towards higher z the lowest depth is met first, towards lower z the highest, so the sort
    // direction follows the ray.
    const bool forward = endDepth > origin.z;
    dynamic_array<std::pair<float, RaycastHit2D>> byDepth(kMemTempAlloc);
    byDepth.reserve(candidates.size());
    for (const RaycastHit2D& hit : candidates)
        byDepth.push_back(std::make_pair(DepthOf(*hit.m_Collider), hit));
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [forward](const std::pair<float, RaycastHit2D>& a, const std::pair<float, RaycastHit2D>& b)
                     { return forward ? a.first < b.first : a.first > b.first; });
    for (const std::pair<float, RaycastHit2D>& candidate : byDepth)
    {
        // Where the ray crosses the plane of the collider's depth.
        const float t = (candidate.first - origin.z) / unit.z;
        // From z = -10 along (0, 0, 1), a collider at depth 0 gives t = 10. The negated comparison
        // drops NaN together with negative values.
        if (!(t >= 0.0f) || !std::isfinite(t))
            continue;
        const Vector2f point(origin.x + unit.x * t, origin.y + unit.y * t);
        // The 2D cast shows only that the projection meets the collider somewhere; this asks
        // whether the ray is over it on reaching its depth.
        if (!candidate.second.m_Collider->OverlapPoint(point))
            continue;
        RaycastHit2D hit = candidate.second;
        // The centroid and normal stay as the 2D cast gave them; point, distance and fraction are
        // replaced.
        hit.point = point;
        hit.distance = t;
        // With t = 10 and a distance of 20 this is 0.5; an infinite ray reports t itself.
        hit.fraction = infinite ? t : t / distance;
        results.push_back(hit);
    }
    return int32_t(results.size());
}

int32_t GetRayIntersection(const Ray& ray, float distance, int32_t layerMask, const Collider2D* ignored,
                           RaycastHit2D* hits, int32_t capacity)
{
    if (capacity <= 0 || hits == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> all(kMemTempAlloc);
    const int32_t count = std::min(GetRayIntersectionAll(ray, distance, layerMask, ignored, all), capacity);
    std::copy(all.begin(), all.begin() + count, hits);
    return count;
}

int32_t OverlapPointAll(const Vector2f& point, const ContactFilter2D& filter, const Collider2D* ignored,
                        dynamic_array<Collider2D*>& results)
{
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    // The query holds a reference to this copy, so it has to live until Run returns.
    ContactFilter2D normalised = filter;
    normalised.Normalise();
    OverlapPointQuery2D query(point, normalised, ignored, results);
    return query.Run(*world);
}

int32_t OverlapBoxAll(const Vector2f& centre, const Vector2f& size, float angle, const ContactFilter2D& filter,
                      const Collider2D* ignored, dynamic_array<Collider2D*>& results)
{
    b2World* world = QueryWorld();
    if (world == nullptr)
        return 0;
    ContactFilter2D normalised = filter;
    normalised.Normalise();
    // The angle comes in degrees and the solver takes radians: 90 becomes about 1.5708.
    OverlapBoxQuery2D query(centre, size, angle * kRadiansPerDegree, normalised, ignored, results);
    return query.Run(*world);
}
} // namespace PhysicsQuery2D
