// Route curves: the control lists of open and closed routes, points on the curve, the sampled
// length, and the fractions that have no section. Expected values are the documented ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

using OrvixEngine::Vector3;

namespace
{
ManagedArray<Vector3>* ListOf(const std::vector<Vector3>& points)
{
    ManagedArray<Vector3>* list = ManagedArray<Vector3>::New(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        list->Elements()[i] = points[i];
    return list;
}

std::vector<Vector3> Points(ManagedArray<Vector3>* list)
{
    return std::vector<Vector3>(list->Elements(), list->Elements() + list->Length());
}

void ExpectPoints(const std::vector<Vector3>& expected, const std::vector<Vector3>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, actual[i].x, 1e-5) << "point " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, 1e-5) << "point " << i;
        EXPECT_NEAR(expected[i].z, actual[i].z, 1e-5) << "point " << i;
    }
}

const Vector3 A{0, 0, 0}, B{4, 2, 0}, C{6, -2, 1};

TEST(TweenRouteTest, ControlListsMirrorTheEndsOrCloseTheLoop)
{
    ManagedArray<Vector3>* route = ListOf({A, B});
    ExpectPoints({{-4, -2, 0}, A, B, {8, 4, 0}}, Points(TweenEngine::MakeControlPoints(route)));
    ExpectPoints({A, B}, Points(route));
    ExpectPoints({C, A, B, C, A, B}, Points(TweenEngine::MakeControlPoints(ListOf({A, B, C, A}))));
}

TEST(TweenRouteTest, PointsOnTheCurve)
{
    ManagedArray<Vector3>* straight = TweenEngine::MakeControlPoints(ListOf({A, B}));
    ExpectPoints({A, {2, 1, 0}, B},
                 {TweenEngine::InterpolateRoute(straight, 0.0f), TweenEngine::InterpolateRoute(straight, 0.5f),
                  TweenEngine::InterpolateRoute(straight, 1.0f)});
    const Vector3 D{1, 5, 2};
    TweenEngine::RouteCurve* curve = TweenEngine::RouteCurve::New(TweenEngine::MakeControlPoints(ListOf({A, B, C, D})));
    ExpectPoints({B, D}, {curve->Interpolate(1.0f / 3.0f), curve->Interpolate(1.0f)});
    // Four control points at fraction 1: the one section, at its end.
    ExpectPoints({B}, {TweenEngine::InterpolateRoute(ListOf({{9, 9, 9}, A, B, {7, 7, 7}}), 1.0f)});
}

TEST(TweenRouteTest, TheCurveKeepsItsOwnCopy)
{
    ManagedArray<Vector3>* control = TweenEngine::MakeControlPoints(ListOf({A, B}));
    TweenEngine::RouteCurve* curve = TweenEngine::RouteCurve::New(control);
    control->Elements()[2] = Vector3{100, 100, 100};
    ExpectPoints({B}, {curve->Interpolate(1.0f)});
}

TEST(TweenRouteTest, StraightRouteLengthIsItsDistance)
{
    EXPECT_NEAR(10.0f, TweenEngine::RouteLength(ListOf({{0, 0, 0}, {10, 0, 0}})), 1e-4);
}

// Fractions below 0 have no section, nor has a fraction that is not a number (its conversion to a
// section index is undefined); lists too short for one section have none either.
TEST(TweenRouteTest, FractionsAndListsWithoutASectionRaiseIndexOutOfRange)
{
    ManagedArray<Vector3>* control = TweenEngine::MakeControlPoints(ListOf({A, B}));
    const struct
    {
        ManagedArray<Vector3>* list;
        float fraction;
    } cases[] = {
        {control, -0.5f},
        {control, std::numeric_limits<float>::quiet_NaN()},
        {TweenEngine::MakeControlPoints(ListOf({A})), 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_EQ("IndexOutOfRangeException",
                  CatchRaised([&] { TweenEngine::InterpolateRoute(c.list, c.fraction); }).className)
            << c.fraction;
    EXPECT_EQ("IndexOutOfRangeException", CatchRaised([&] { TweenEngine::MakeControlPoints(ListOf({})); }).className);
    EXPECT_EQ("NullReferenceException", CatchRaised([&] { TweenEngine::RouteLength(nullptr); }).className);
    // Past the end the last section is extrapolated, not refused.
    EXPECT_NEAR(6.0f, TweenEngine::InterpolateRoute(control, 1.5f).x, 1e-4);
}
} // namespace
