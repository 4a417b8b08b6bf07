// The cut guide's building and snap queries.
#include "Game/Scripts/Cutting/CutGuide.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Geometry/VectorUtil.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

const char* const CutGuide::kMarkerName = "GuideMarker";
const char* const CutGuide::kPresetStartOffOutline = "The nearest preset cut does not start on the outline";

// Starts the guide over for a new outline. Snap points live in the edges and go with them, so
// preset cuts and subdivisions have to be added again afterwards; the marker list is left alone.
// Returns the number of edges, 0 for an empty outline.
int32_t CutGuide::FromPath(std::span<const Vector2> outline)
{
    m_GuideEdges.clear();
    m_PresetCuts.clear();
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2 a = outline[i];
        // The modulo closes the outline: with 4 points, edge 3 runs from point 3 back to point 0.
        const Vector2 b = outline[(i + 1) % n];
        m_GuideEdges.emplace_back(a.x, a.y, b.x, b.y);
    }
    return int32_t(n);
}

void CutGuide::AddPresetCuts(std::span<const PresetCut> cuts)
{
    for (const PresetCut& cut : cuts)
        AddPresetCut(cut);
}

// Needs the edges from FromPath, since snap points are added only to edges that exist by now. A
// cut whose ends lie on no edge adds no snap point but is still stored, and its presence alone
// switches SnapStart and SnapEnd to preset behaviour.
void CutGuide::AddPresetCut(const PresetCut& cut)
{
    for (GuideEdge& edge : m_GuideEdges)
    {
        if (PolygonMath::IsPointOnSegment(cut.start, edge.get_Start(), edge.get_End()))
            edge.AddSnapPoint(cut.start);
        if (PolygonMath::IsPointOnSegment(cut.end, edge.get_Start(), edge.get_End()))
            edge.AddSnapPoint(cut.end);
    }
    m_PresetCuts.push_back(cut);
}

void CutGuide::Subdivide(int32_t n, float minLength)
{
    // Below 1 nothing is added, not even the two ends of each edge.
    if (n < 1)
        return;
    for (GuideEdge& edge : m_GuideEdges)
    {
        const Vector2 start = edge.get_Start();
        const Vector2 delta = Subtract(edge.get_End(), start);
        const float length = delta.GetMagnitude();
        if (length < minLength)
            continue;
        const Vector2 direction = delta.GetNormalized();
        const float step = length / float(n + 1);
        // Both bounds are included, so the edge's ends become snap points too. An edge of length 6
        // with n = 2 has step 2, and i from 0 to 3 gives points at 0, 2, 4 and 6.
        for (int32_t i = 0; i <= n + 1; ++i)
            edge.AddSnapPoint(Add(start, Times(direction, step * float(i))));
    }
}

void CutGuide::SortSnapPoints()
{
    for (GuideEdge& edge : m_GuideEdges)
        edge.SortSnapPoints();
}

bool CutGuide::SnapStart(std::span<const Vector2> outline, CutResult& result, Vector2 point) const
{
    // Free mode: the best of each edge's own nearest point. The comparison is strict, so of two
    // equally near points the one on the earlier edge stays.
    if (m_PresetCuts.empty())
    {
        float best = FLT_MAX;
        bool found = false;
        for (const GuideEdge& edge : m_GuideEdges)
        {
            // Edges that Subdivide found too short have no points to offer. If that is true of
            // every edge, found stays false and the drag gets no start.
            if (!edge.HasSnapPoints())
                continue;
            const Vector2 candidate = edge.NearestSnapPoint(point);
            const float distance = VectorUtil::Distance(candidate, point);
            if (distance < best)
            {
                result.start = candidate;
                best = distance;
                found = true;
            }
        }
        return found;
    }
    const PresetCut* nearest = nullptr;
    float best = FLT_MAX;
    for (const PresetCut& cut : m_PresetCuts)
    {
        // Measured to the closest point along the cut, not to its ends, so a long cut passing
        // right by the point beats a short one whose end is a little farther off.
        const float distance = VectorUtil::Distance(cut.ClosestPoint(point), point);
        if (distance < best)
        {
            best = distance;
            nearest = &cut;
        }
    }
    if (nearest == nullptr)
        return false;
    // Ends are tested against the outline passed in, because AddPresetCut stores cuts without
    // requiring either end to lie on an edge.
    const bool startOn = PolygonOps::IsOnOutline(outline, nearest->start);
    const bool endOn = PolygonOps::IsOnOutline(outline, nearest->end);
    if (startOn && endOn)
        result.start = VectorUtil::Distance(nearest->start, point) < VectorUtil::Distance(nearest->end, point)
                           ? nearest->start
                           : nearest->end;
    else if (startOn)
        result.start = nearest->start;
    else
        OrvixEngine::Debug::LogMessage(&KestromStringFromUTF8(kPresetStartOffOutline)->object);
    return true;
}

bool CutGuide::SnapStartOnEdge(bool presetMode, CutResult& result, Vector2 crossing, Vector2 edgeStart,
                               Vector2 edgeEnd) const
{
    // The first edge that matches settles the search: either its snap point is used, or the loop
    // is left and the mode decides below. An edge that matches nothing ends up there as well.
    for (const GuideEdge& edge : m_GuideEdges)
    {
        if (!edge.Matches(edgeStart, edgeEnd))
            continue;
        if (edge.HasSnapPoints())
        {
            result.start = edge.NearestSnapPoint(crossing);
            return true;
        }
        break;
    }
    if (presetMode)
        return false;
    result.start = crossing;
    return true;
}

// Depends on the start chosen before it: a preset cut counts only if one of its ends equals start,
// which holds when SnapStart copied that end into the result. When no cut qualifies, end comes
// back unchanged.
Vector2 CutGuide::SnapEnd(Vector2 start, Vector2 end) const
{
    if (m_PresetCuts.empty())
        return end;
    Vector2 snapped = end;
    float best = 2147483648.0f;
    for (const PresetCut& cut : m_PresetCuts)
    {
        if (!Vector2::OperatorEqual(cut.start, start) && !Vector2::OperatorEqual(cut.end, start))
            continue;
        // The closest point may lie partway along the cut, so a drag that stops early follows the
        // preset line without jumping to its far end.
        const Vector2 candidate = cut.ClosestPoint(end);
        const float distance = VectorUtil::Distance(candidate, end);
        if (distance < best)
        {
            best = distance;
            snapped = candidate;
        }
    }
    return snapped;
}

// The handle moves over and the source is left with 0, so just one of the two lists frees it. This
// is what lets a guide be moved without losing its markers.
GuideMarkerList::GuideMarkerList(GuideMarkerList&& other) noexcept : m_Handle(std::exchange(other.m_Handle, 0u)) {}

GuideMarkerList& GuideMarkerList::operator=(GuideMarkerList&& other) noexcept
{
    // Without this test a self-assignment would free the handle and then keep the freed value.
    if (this != &other)
    {
        if (m_Handle != 0)
            RuntimeGCHandleFree(m_Handle);
        m_Handle = std::exchange(other.m_Handle, 0u);
    }
    return *this;
}

// Lets go of the list only. The marker objects in it are not destroyed here; ClearMarkers does
// that.
GuideMarkerList::~GuideMarkerList()
{
    if (m_Handle != 0)
        RuntimeGCHandleFree(m_Handle);
}

ManagedList<OrvixEngine::GameObject>* GuideMarkerList::Get() const
{
    return m_Handle != 0 ? static_cast<ManagedList<OrvixEngine::GameObject>*>(RuntimeGCHandleGetTarget(m_Handle))
                         : nullptr;
}

void GuideMarkerList::Create()
{
    // A second call keeps the existing list and its contents, and no handle is overwritten while
    // still held.
    if (m_Handle == 0)
        m_Handle = RuntimeGCHandleNew(ManagedList<OrvixEngine::GameObject>::New(), false);
}

void CutGuide::ClearMarkers(OrvixEngine::GameObject* parent)
{
    if (ManagedList<OrvixEngine::GameObject>* markers = m_Markers.Get())
    {
        for (int32_t i = 0; i < markers->Count(); ++i)
            OrvixEngine::Object::Destroy((*markers)[i]);
        // Emptied after the destroy calls so that the next ClearMarkers does not destroy the same
        // objects again.
        markers->Clear();
    }
    else
        m_Markers.Create();
    OrvixEngine::Transform* transform = NotNull(parent)->get_transform();
    // Catches markers that are under the parent but not in this guide's list. Counting down keeps
    // the indices still to be visited right even if a destroyed child leaves its parent at once.
    for (int32_t i = transform->get_childCount() - 1; i >= 0; --i)
    {
        OrvixEngine::Transform* child = transform->GetChild(i);
        // A substring match, so a name with something added, such as "GuideMarker(Clone)", is
        // found too.
        if (KestromStringToUTF8(child->get_gameObject()->get_name()).find(kMarkerName) != std::string::npos)
            OrvixEngine::Object::Destroy(child->get_gameObject());
    }
}
