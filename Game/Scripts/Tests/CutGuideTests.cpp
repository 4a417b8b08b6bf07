// The cut guide and the cut validation on plain outlines: guide edges, subdivision, preset-cut ends,
// the three snap queries, drags turned into cut lines and preset cuts filtered for an outline; and
// the clearing of the guide's markers over game objects.
// Expected values are the documented rules worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Scripts/Cutting/CutGuide.h"
#include "Game/Scripts/Cutting/CutLogic.h"
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The 4 x 4 square about the origin, counter-clockwise from the lower left.
const Outline kSquare = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};

bool Same(Vector2 a, Vector2 b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

CutGuide FreeGuide(const Outline& outline, int32_t subdivisions)
{
    CutGuide guide;
    guide.FromPath(outline);
    guide.Subdivide(subdivisions, 0.1f);
    guide.SortSnapPoints();
    return guide;
}

CutGuide PresetGuide(const Outline& outline, std::vector<PresetCut> cuts)
{
    CutGuide guide;
    guide.FromPath(outline);
    guide.AddPresetCuts(cuts);
    guide.SortSnapPoints();
    return guide;
}

TEST(CutGuideTest, GuideEdgesFollowTheOutlineAndCloseIt)
{
    CutGuide guide;
    const Outline triangle = {{0, 0}, {4, 0}, {0, 3}};
    EXPECT_EQ(guide.FromPath(triangle), 3);
    ASSERT_EQ(guide.get_GuideEdges().size(), 3u);
    EXPECT_TRUE(Same(guide.get_GuideEdges()[2].get_Start(), {0, 3}));
    EXPECT_TRUE(Same(guide.get_GuideEdges()[2].get_End(), {0, 0}));
}

TEST(CutGuideTest, SubdivisionAddsBothEndsAndEvenlySpacedInnerPoints)
{
    struct Case
    {
        int32_t n;
        float minimum;
        Outline expected;
    };
    const Case cases[] = {
        {1, 0.0f, {{0, 0}, {2, 0}, {4, 0}}},
        {3, 0.0f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {0, 0.0f, {}},
        {-1, 0.0f, {}},
        {1, 5.0f, {}}, // shorter than the minimum
    };
    for (const Case& c : cases)
    {
        CutGuide guide;
        guide.FromPath(Outline{{0, 0}, {4, 0}, {4, 3}});
        guide.Subdivide(c.n, c.minimum);
        const Outline& points = guide.get_GuideEdges()[0].get_SnapPoints();
        ASSERT_EQ(points.size(), c.expected.size()) << c.n << " " << c.minimum;
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(Same(points[i], c.expected[i])) << c.n << " point " << i;
    }
    // The closing edge of length 5 passes a minimum of 5; the edge of length 3 does not.
    CutGuide guide;
    guide.FromPath(Outline{{0, 0}, {4, 0}, {4, 3}});
    guide.Subdivide(1, 5.0f);
    EXPECT_FALSE(guide.get_GuideEdges()[1].HasSnapPoints());
    EXPECT_EQ(guide.get_GuideEdges()[2].get_SnapPoints().size(), 3u);
    // Neighbouring edges each get their shared vertex.
    const CutGuide square = FreeGuide(kSquare, 1);
    for (const GuideEdge& edge : square.get_GuideEdges())
        EXPECT_EQ(edge.get_SnapPoints().size(), 3u);
}

TEST(CutGuideTest, APresetEndAtAVertexJoinsBothEdges)
{
    // From the lower left corner to the middle of the right edge.
    const CutGuide guide = PresetGuide(kSquare, {{{-2, -2}, {2, 0}}});
    const std::vector<GuideEdge>& edges = guide.get_GuideEdges();
    // Edges: bottom, right, top, left (closing).
    EXPECT_EQ(edges[0].get_SnapPoints().size(), 1u);
    EXPECT_EQ(edges[1].get_SnapPoints().size(), 1u);
    EXPECT_EQ(edges[2].get_SnapPoints().size(), 0u);
    EXPECT_EQ(edges[3].get_SnapPoints().size(), 1u);
    EXPECT_TRUE(Same(edges[3].get_SnapPoints()[0], {-2, -2}));
    EXPECT_EQ(guide.get_PresetCuts().size(), 1u);
}

TEST(CutGuideTest, SnapQueries)
{
    // Free mode without any snap point: false, the result untouched.
    CutResult untouched{{7, 7}, {7, 7}, 5};
    EXPECT_FALSE(FreeGuide(kSquare, 0).SnapStart(kSquare, untouched, {0, 0}));
    EXPECT_TRUE(Same(untouched.start, {7, 7}));
    EXPECT_EQ(untouched.status, 5);

    CutResult result{};
    const CutGuide free = FreeGuide(kSquare, 1);
    EXPECT_TRUE(free.SnapStart(kSquare, result, {1.6f, 0.3f}));
    EXPECT_TRUE(Same(result.start, {2, 0}));
    // Entering through an edge given with its ends swapped: that edge's snap point nearest the crossing.
    EXPECT_TRUE(free.SnapStartOnEdge(false, result, {2, 1.2f}, {2, 2}, {2, -2}));
    EXPECT_TRUE(Same(result.start, {2, 2}));
    // An edge without snap points: the crossing itself in free mode, refused in preset mode.
    const CutGuide bare = FreeGuide(kSquare, 0);
    EXPECT_TRUE(bare.SnapStartOnEdge(false, result, {2, 1.2f}, {2, -2}, {2, 2}));
    EXPECT_TRUE(Same(result.start, {2, 1.2f}));
    EXPECT_FALSE(bare.SnapStartOnEdge(true, result, {-2, 1}, {-2, 2}, {-2, -2}));
    EXPECT_FALSE(free.SnapStartOnEdge(true, result, {2, 9}, {5, 5}, {6, 6}));

    // Preset mode: an end of the nearest preset cut, the nearer end when both lie on the outline.
    const CutGuide preset = PresetGuide(kSquare, {{{0, -2}, {0, 2}}, {{-2, 1}, {0.5f, 1}}});
    EXPECT_TRUE(preset.SnapStart(kSquare, result, {0.1f, 1.5f}));
    EXPECT_TRUE(Same(result.start, {0, 2}));
    // The second cut is nearest; its end lies inside, so its start is taken.
    EXPECT_TRUE(preset.SnapStart(kSquare, result, {0.4f, 0.9f}));
    EXPECT_TRUE(Same(result.start, {-2, 1}));
    // The end snaps onto a preset cut through the start; without one through it, the end stays.
    EXPECT_TRUE(Same(preset.SnapEnd({0, -2}, {0.7f, 3}), {0, 2}));
    EXPECT_TRUE(Same(preset.SnapEnd({0, -2}, {0.7f, 1}), {0, 1}));
    EXPECT_TRUE(Same(preset.SnapEnd({2, 0}, {0.7f, 3}), {0.7f, 3}));
    EXPECT_TRUE(Same(free.SnapEnd({0, -2}, {0.7f, 3}), {0.7f, 3}));
}

TEST(CutGuideTest, DragsBecomeCutLines)
{
    const PolygonPath square(kSquare);
    struct Case
    {
        const char* what;
        bool preset;
        int32_t subdivisions;
        Vector2 from, to;
        bool valid;
        int32_t status;
        Vector2 start, end;
    };
    const Case cases[] = {
        // The end is the exit crossing, not the pointer far outside.
        {"through", false, 1, {-3, 0.3f}, {9, 0.3f}, true, 1, {-2, 0}, {2, 0.3f * 4 / 11}},
        {"partial", false, 1, {-1.8f, 0.1f}, {0.5f, 0.5f}, true, 0, {-2, 0}, {0.5f, 0.5f}},
        {"starts on the outline", false, 1, {2, 1.1f}, {-5, 1.1f}, true, 1, {2, 2}, {-2, 2 - 0.9f * 4 / 7}},
        {"no crossing", false, 1, {3, 3}, {5, 5}, false, 0, {}, {}},
        {"no snap points inside", false, 0, {0, 0}, {5, 0}, false, 0, {}, {}},
        {"enters where there are no snap points", false, 0, {-3, 1}, {5, 1}, true, 1, {-2, 1}, {2, 1}},
        {"ends outside without leaving", false, 1, {-3, 3}, {-2.5f, -3}, false, 0, {}, {}},
        {"preset through an edge without ends", true, 0, {-3, 0.5f}, {5, 0.5f}, false, 0, {}, {}},
        {"preset along its cut", true, 0, {0.2f, -3}, {0.6f, 3}, true, 1, {0, -2}, {0, 2}},
    };
    for (const Case& c : cases)
    {
        const CutGuide guide =
            c.preset ? PresetGuide(kSquare, {{{0, -2}, {0, 2}}}) : FreeGuide(kSquare, c.subdivisions);
        CutResult result{};
        const bool valid = CutLogic::ValidateDrag(c.from, c.to, square, c.preset, guide, result);
        EXPECT_EQ(valid, c.valid) << c.what;
        if (!valid || !c.valid)
            continue;
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_TRUE(Same(result.start, c.start)) << c.what << ": " << result.start.x << "," << result.start.y;
        EXPECT_TRUE(Same(result.end, c.end)) << c.what << ": " << result.end.x << "," << result.end.y;
    }
}

TEST(CutGuideTest, PresetCutsAreFilteredForTheOutline)
{
    const PolygonPath square(kSquare);
    const std::vector<PresetCut> cuts = {
        {{0, -3}, {0, 3}},   // crosses twice: cut back to the outline
        {{-2, -2}, {2, -2}}, // along an edge: dropped
        {{5, 5}, {6, 6}},    // misses the piece: dropped
        {{1, 0}, {3, 0}},    // crosses once, its start inside: from the crossing to the start
        {{3, 1}, {2.5f, 1}}, // no crossing: dropped
    };
    const std::vector<PresetCut> kept = CutLogic::FilterPresetCuts(square, cuts, 1.0);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(Same(kept[0].start, {0, -2}));
    EXPECT_TRUE(Same(kept[0].end, {0, 2}));
    EXPECT_TRUE(Same(kept[1].start, {2, 0}));
    EXPECT_TRUE(Same(kept[1].end, {1, 0}));
}
class CutGuideMarkersTest : public GameWorld
{
};

TEST_F(CutGuideMarkersTest, ClearingDestroysListedMarkersAndMarkerNamedChildren)
{
    namespace oe = OrvixEngine;
    CutGuide guide;
    EXPECT_EQ(guide.get_Markers(), nullptr) << "not made with the guide";
    oe::GameObject* parent = NewObject("piece");
    oe::GameObject* named = NewObject("GuideMarker 3", parent);
    oe::GameObject* inside = NewObject("oldGuideMarker", parent);
    oe::GameObject* other = NewObject("Preview", parent);
    guide.ClearMarkers(parent);
    ASSERT_NE(guide.get_Markers(), nullptr);
    EXPECT_EQ(guide.get_Markers()->Count(), 0);
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(named));
    EXPECT_FALSE(oe::Object::op_Implicit(inside));
    EXPECT_TRUE(oe::Object::op_Implicit(other));
    EXPECT_EQ(parent->get_transform()->get_childCount(), 1);

    // Listed markers go wherever they are, and the list stays, empty.
    oe::GameObject* listedA = NewObject("a");
    oe::GameObject* listedB = NewObject("b", other);
    ManagedList<oe::GameObject>* markers = guide.get_Markers();
    markers->Add(listedA);
    markers->Add(listedB);
    guide.ClearMarkers(parent);
    EXPECT_EQ(guide.get_Markers(), markers);
    EXPECT_EQ(markers->Count(), 0);
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(listedA));
    EXPECT_FALSE(oe::Object::op_Implicit(listedB));
    EXPECT_TRUE(oe::Object::op_Implicit(other));

    // A guide moved into another keeps its list.
    CutGuide moved = std::move(guide);
    EXPECT_EQ(moved.get_Markers(), markers);
    EXPECT_EQ(CatchRaised([&] { moved.ClearMarkers(nullptr); }).className, "NullReferenceException");
}
} // namespace
