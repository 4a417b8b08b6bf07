#pragma once
// Where a cut on one outline may start and, with preset cuts, end: one guide edge per outline edge
// with its snap points (evenly spaced in free mode, preset-cut ends in preset mode) and the preset
// cuts themselves. The cutter rebuilds it whenever the outline changes and asks it while dragging.
#include <cstdint>
#include <span>
#include <vector>

#include "Game/Scripts/Common/PresetCut.h"
#include "Game/Scripts/Geometry/GuideEdge.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

class PolygonPath;
namespace OrvixEngine
{
struct GameObject;
}

// A validated drag: start and end piece-local; status 1 a cut from outline to outline, 0 a cut whose
// end is still inside.
struct CutResult
{
    Vector2 start;
    Vector2 end;
    int32_t status;
};

namespace CutStatus
{
enum : int32_t
{
    Partial = 0,
    Complete = 1,
};
}

// The guide's marker objects: a managed list, kept reachable for the collector while the native
// guide owns it (the guide itself lives outside the managed heap).
class GuideMarkerList
{
public:
    GuideMarkerList() = default;
    GuideMarkerList(GuideMarkerList&& other) noexcept;
    GuideMarkerList& operator=(GuideMarkerList&& other) noexcept;
    GuideMarkerList(const GuideMarkerList&) = delete;
    GuideMarkerList& operator=(const GuideMarkerList&) = delete;
    ~GuideMarkerList();

    // Null until created.
    ManagedList<OrvixEngine::GameObject>* Get() const;
    void Create();

private:
    uint32_t m_Handle = 0;
};

class CutGuide
{
public:
    static const char* const kMarkerName;
    static const char* const kPresetStartOffOutline;

    // One guide edge per outline edge, point i to point (i + 1) mod n; preset cuts forgotten.
    int32_t FromPath(std::span<const Vector2> outline);
    void AddPresetCuts(std::span<const PresetCut> cuts);
    // Each end goes to every edge it lies on (a vertex to both of its edges).
    void AddPresetCut(const PresetCut& cut);
    // Both ends and n evenly spaced inner points of every edge at least minLength long.
    void Subdivide(int32_t n, float minLength);
    void SortSnapPoints();

    // A drag that began inside or on the outline: the nearest snap point, or with preset cuts an end of
    // the nearest preset cut. Sets only result.start.
    bool SnapStart(std::span<const Vector2> outline, CutResult& result, Vector2 point) const;
    // A drag that entered through the edge: that edge's snap point nearest the crossing; without snap
    // points the crossing itself in free mode, nothing in preset mode.
    bool SnapStartOnEdge(bool presetMode, CutResult& result, Vector2 crossing, Vector2 edgeStart,
                         Vector2 edgeEnd) const;
    // With preset cuts: the nearest point to end on a preset cut that starts or ends at start.
    Vector2 SnapEnd(Vector2 start, Vector2 end) const;
    // Destroys the listed markers (the list is made empty on first use) and the children of parent
    // whose names hold the marker name.
    void ClearMarkers(OrvixEngine::GameObject* parent);
    // The guide display: nothing to show in a build.
    void Show(OrvixEngine::GameObject*) const {}

    const std::vector<GuideEdge>& get_GuideEdges() const { return m_GuideEdges; }
    const std::vector<PresetCut>& get_PresetCuts() const { return m_PresetCuts; }
    ManagedList<OrvixEngine::GameObject>* get_Markers() const { return m_Markers.Get(); }

private:
    std::vector<PresetCut> m_PresetCuts;
    std::vector<GuideEdge> m_GuideEdges;
    GuideMarkerList m_Markers;
};
