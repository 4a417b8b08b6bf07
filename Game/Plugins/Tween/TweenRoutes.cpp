// Routes: a list of points turned into a control list with an extra point at each end, sampled as a
// uniform Catmull-Rom spline whose sections take equal shares of the fraction.
#include <cmath>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenVectors.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"

using namespace OrvixEngine;
using namespace TweenVectors;

namespace
{
void RequireList(const KestromArray* list)
{
    if (list == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
}
} // namespace

// Turns n points into n + 2 entries, with the points in slots 1 to n and the two outer slots
// filled last. A single point gives three entries, which InterpolateRoute refuses because a
// section needs four.
ManagedArray<Vector3>* TweenEngine::MakeControlPoints(ManagedArray<Vector3>* route)
{
    RequireList(route);
    const uint64_t n = route->Length();
    if (n == 0)
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    ManagedArray<Vector3>* control = ManagedArray<Vector3>::New(n + 2);
    Vector3* c = control->Elements();
    for (uint64_t i = 0; i < n; ++i)
        c[i + 1] = route->Elements()[i];
    CompleteControlEnds(control);
    return control;
}

// The inner slots must be filled first, since both ends are worked out from them. The list needs
// at least three entries: the elements are reached through a bare pointer, and the length less one
// is unsigned.
void TweenEngine::CompleteControlEnds(ManagedArray<Vector3>* control)
{
    Vector3* c = control->Elements();
    const uint64_t last = control->Length() - 1;
    // Each end mirrors the inner neighbour across the outermost point: if the points start 0, 2 on
    // an axis, the extra one is -2, and if they finish 4, 6, it is 8.
    c[0] = Plus(c[1], Minus(c[1], c[2]));
    c[last] = Plus(c[last - 1], Minus(c[last - 1], c[last - 2]));
    // The points A, B, C, A give the list C, A, B, C, A, B, so the curve leaves the closing point
    // in the direction in which it arrives.
    if (Vector3::OperatorEqual(c[1], c[last - 1]))
    {
        // A closed loop: the ends borrow their neighbours across the closing point.
        c[0] = c[last - 2];
        c[last] = c[2];
    }
}

// A list of L entries has L - 3 sections, each ruled by four neighbouring entries. With six
// entries and a fraction of 0.5, s is 1.5, so section 1 is used with u at 0.5 and entries 1 to 4.
Vector3 TweenEngine::InterpolateRoute(ManagedArray<Vector3>* controlPoints, float fraction)
{
    RequireList(controlPoints);
    // Signed on purpose of the arithmetic below: a list of three entries gives a last section of
    // -1, which the check catches, where an unsigned length would wrap.
    const int64_t length = int64_t(controlPoints->Length());
    const int64_t lastSection = length - 4;
    const float s = float(length - 3) * fraction;
    // A NaN fraction has no section, like a negative one; a large one extrapolates the last.
    if (std::isnan(s) || lastSection < 0 || std::floor(s) < 0.0f)
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    // The comparison is made in floats before the conversion, so a huge s is never cast to an
    // integer that cannot hold it. A fraction of 1 also lands here: with three sections s is 3,
    // the section stays 2 and u becomes 1.
    const int64_t i = std::floor(s) >= float(lastSection) ? lastSection : int64_t(std::floor(s));
    const float u = s - float(i);
    const Vector3* c = controlPoints->Elements();
    const Vector3 a = c[i], b = c[i + 1], cc = c[i + 2], d = c[i + 3];
    // The coefficients of u cubed, u squared and u, each twice its real size until the final half.
    // At u = 0 only 2b remains, giving b; at u = 1 the sum is 2cc, giving cc. Neighbouring
    // sections therefore meet exactly on the route's points.
    const Vector3 cubic = Plus(Minus(Plus(Vector3::OperatorNegate(a), Times(b, 3.0f)), Times(cc, 3.0f)), d);
    const Vector3 square = Minus(Plus(Minus(Times(a, 2.0f), Times(b, 5.0f)), Times(cc, 4.0f)), d);
    const Vector3 linear = Plus(Vector3::OperatorNegate(a), cc);
    const float u2 = u * u;
    const float u3 = u * u2;
    return Times(Plus(Plus(Plus(Times(cubic, u3), Times(square, u2)), Times(linear, u)), Times(b, 2.0f)), 0.5f);
}

KestromClass* TweenEngine::RouteCurve::ManagedClass()
{
    // The engine's record names this class in a field: made first, it makes this one too.
    ManagedClassOf<TweenEngine>();
    // Built once, on the first call. The engine's class is requested before this line so that
    // making it does not come back into this initialiser while it is still running, which C++
    // leaves undefined.
    static KestromClass* s_Class =
        ManagedClassDefinition<RouteCurve>(ManagedClassOf<TweenEngine>(), "RouteCurve", nullptr)
            .Field<&RouteCurve::points>("points", kKestromFieldPrivate)
            .Method<&RouteCurve::Interpolate>("Interpolate")
            .Done();
    return s_Class;
}

// Takes a copy of the control list, so later writes to the caller's array do not bend the curve.
// The list must already have its ends completed, because nothing here adds them.
TweenEngine::RouteCurve* TweenEngine::RouteCurve::New(ManagedArray<Vector3>* controlPoints)
{
    RequireList(controlPoints);
    auto* curve = static_cast<RouteCurve*>(KestromAllocateObject(ManagedClass()));
    curve->points = ManagedArray<Vector3>::New(controlPoints->Length());
    for (uint64_t i = 0; i < controlPoints->Length(); ++i)
        curve->points->Elements()[i] = controlPoints->Elements()[i];
    return curve;
}

Vector3 TweenEngine::RouteCurve::Interpolate(float fraction)
{
    return InterpolateRoute(points, fraction);
}

namespace
{
// Adds up straight steps between samples, so the result approaches the curve's length from below.
// Three points give 60 steps over two sections. A route of one point raises in the first
// InterpolateRoute call.
float SampledLength(ManagedArray<Vector3>* route)
{
    ManagedArray<Vector3>* control = TweenEngine::MakeControlPoints(route);
    const int64_t samples = 20 * int64_t(route->Length());
    Vector3 previous = TweenEngine::InterpolateRoute(control, 0.0f);
    float length = 0.0f;
    for (int64_t k = 1; k <= samples; ++k)
    {
        // Dividing the counter, instead of adding a small step each time, gathers no rounding
        // error: the last fraction is exactly 1 and the last sample is the route's end.
        const Vector3 point = TweenEngine::InterpolateRoute(control, float(k) / float(samples));
        length += Vector3::Distance(previous, point);
        previous = point;
    }
    return length;
}
} // namespace

float TweenEngine::RouteLength(ManagedArray<Vector3>* route)
{
    RequireList(route);
    return SampledLength(route);
}

// Reads each transform's world position once and measures those points. A null entry raises, even
// if the rest of the list is good.
float TweenEngine::RouteLengthOfTransforms(ManagedArray<Transform*>* route)
{
    RequireList(route);
    ManagedArray<Vector3>* points = ManagedArray<Vector3>::New(route->Length());
    for (uint64_t i = 0; i < route->Length(); ++i)
    {
        Transform* transform = route->Elements()[i];
        if (transform == nullptr)
            KestromThrowCorlib("NullReferenceException", nullptr);
        points->Elements()[i] = transform->get_position();
    }
    return SampledLength(points);
}
