// Placing on routes and drawing them: gizmo calls go to recording stand-ins registered under the
// engine's names (the player's draw nothing). Expected counts and points are the documented ones.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"

using OrvixEngine::Color;
using OrvixEngine::Transform;
using OrvixEngine::Vector3;
// Runs the engine's route functions and checks the lines they draw and the places they give. The
// fixture points the gizmo calls at two recording functions, which append to s_Lines and s_Colors;
// the tests then read those lists. Both lists are shared by the whole fixture and emptied in
// SetUp, so within one test the counts add up over successive calls.
typedef OrvixEngine::GameObject Thing;

namespace
{
struct Line
{
    Vector3 from, to;
};
std::vector<Line> s_Lines;
std::vector<Color> s_Colors;

// The arguments arrive as pointers, so the values are copied here; keeping the pointers would tie
// the record to the caller's variables.
void RecordLine(Vector3* from, Vector3* to)
{
    s_Lines.push_back({*from, *to});
}
void RecordColor(Color* color)
{
    s_Colors.push_back(*color);
}

class TweenPathTest : public TweenWorld
{
protected:
    void SetUp() override
    {
        TweenWorld::SetUp();
        RegisterInternalCall("OrvixEngine.Gizmos::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&RecordLine));
        RegisterInternalCall("OrvixEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&RecordColor));
        // A call that was resolved earlier would keep the function found then. Forgetting after
        // the registration makes the next gizmo call look its name up again and reach the
        // recorders.
        InternalCallSlot::ForgetAllResolved();
        s_Lines.clear();
        s_Colors.clear();
    }
};

// The array gets its length at allocation and is filled in order. An empty list gives an array of
// length 0, not null, which the empty case of TraceLine relies on.
ManagedArray<Vector3>* Points(std::initializer_list<Vector3> points)
{
    ManagedArray<Vector3>* route = ManagedArray<Vector3>::New(points.size());
    size_t at = 0;
    for (const Vector3& point : points)
        route->Elements()[at++] = point;
    return route;
}

void ExpectAt(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

TEST_F(TweenPathTest, LinesJoinNeighboursInWhiteAndOnePointDrawsNothing)
{
    // Three points make two lines, 0 to 1 and 1 to 2, while the colour is set once for the whole
    // call.
    TweenEngine::TraceLine(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    ASSERT_EQ(s_Lines.size(), 2u);
    ExpectAt(s_Lines[1].from, Vector3{1, 0, 0}, "second line's start");
    ExpectAt(s_Lines[1].to, Vector3{1, 1, 0}, "second line's end");
    ASSERT_EQ(s_Colors.size(), 1u);
    EXPECT_EQ(s_Colors[0].r + s_Colors[0].g + s_Colors[0].b + s_Colors[0].a, 4.0f) << "white";

    // The counts go on from the first call: one point adds a second colour but no third line.
    TweenEngine::TraceLine(Points({{0, 0, 0}}), Color{1, 0, 0, 1});
    EXPECT_EQ(s_Lines.size(), 2u);
    EXPECT_EQ(s_Colors.size(), 2u) << "the colour is still set";
    TweenEngine::TraceLine(Points({}));
    EXPECT_EQ(s_Colors.size(), 2u) << "an empty array does nothing";
}

// n points make n x 20 segments, each from the route point at i / steps back to the one before.
TEST_F(TweenPathTest, ARouteOfFourPointsDrawsEightySegmentsAlongItsCurve)
{
    // 4 points x 20 give 80 segments. Segment 0 runs from 1/80 back to 0, and segment 79 starts at
    // 80/80, which is the last point.
    ManagedArray<Vector3>* route = Points({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
    TweenEngine::TracePath(route);
    ASSERT_EQ(s_Lines.size(), 80u);
    ExpectAt(s_Lines[0].to, TweenEngine::PathPoint(route, 0.0f), "first segment ends at the start");
    ExpectAt(s_Lines[0].from, TweenEngine::PathPoint(route, 1.0f / 80.0f), "from the point at 1/80");
    ExpectAt(s_Lines[79].from, Vector3{4, 0, 0}, "the last reaches the route's end");
}

TEST_F(TweenPathTest, TheHandleModeLogsOneErrorASegmentAndDrawsNothing)
{
    // Five points have four neighbouring pairs, hence four errors.
    TweenEngine::TraceLineHandle(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(s_Lines.size(), 0u);
    EXPECT_EQ(CountLogged("handle lines"), 4);
}

TEST_F(TweenPathTest, PlacingStandsOnTheEndsAndReadsTransformsAtTheCall)
{
    Thing* a = NewObject("A");
    Thing* b = NewObject("B");
    Thing* c = NewObject("C");
    a->get_transform()->set_position(Vector3{-2, 0, 0});
    b->get_transform()->set_position(Vector3{0, 3, 0});
    c->get_transform()->set_position(Vector3{2, 0, 0});
    ManagedArray<Transform*>* route = ManagedArray<Transform*>::New(3);
    route->Elements()[0] = a->get_transform();
    route->Elements()[1] = b->get_transform();
    route->Elements()[2] = c->get_transform();
    Thing* walker = NewObject("Walker");
    TweenEngine::PlaceOnPath(walker, route, 0.0f);
    ExpectAt(walker->get_transform()->get_position(), Vector3{-2, 0, 0}, "at 0: the first point");
    TweenEngine::PlaceOnPath(walker->get_transform(), route, 1.0f);
    ExpectAt(walker->get_transform()->get_position(), Vector3{2, 0, 0}, "at 1: the last point");
    // With three points the curve has two sections, so 0.5 falls on the joint between them,
    // exactly at B's place (0, 3, 0). The result is a plain value, which is why moving B
    // afterwards cannot change it.
    const Vector3 middle = TweenEngine::PathPoint(route, 0.5f);
    b->get_transform()->set_position(Vector3{0, 9, 0});
    ExpectAt(middle, Vector3{0, 3, 0}, "a point already returned does not move");
}
} // namespace
