// Routes without animating: the point at a fraction of a route (the travel tweens' own curve),
// placing an object there, and drawing a polyline or a smoothed route with gizmo lines. Gizmos
// draw only in an editor; in the player the lines go nowhere.
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Drawing.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromException.h"

using namespace OrvixEngine;

namespace
{
// The modes are matched by text in DrawSegment; a string that equals neither draws nothing and
// logs nothing.
const char kDrawGizmo[] = "drawgizmo";
const char kDrawHandle[] = "drawhandle";
const char kHandleLineMessage[] = "Tween: handle lines are drawn only in the editor.";
const char kHandlePathMessage[] = "Tween: handle paths are drawn only in the editor.";
// Sets how finely a smoothed route is drawn: a route of 4 points becomes 4 * 20 = 80 straight
// pieces.
const int32_t kSegmentsPerPoint = 20;

// Turns a null array into a managed exception before its length is read. It takes a plain pointer
// so arrays of either element type fit. An empty array passes, so callers that cannot use one test
// for that themselves.
void RequireArray(const void* array)
{
    if (array == nullptr)
        KestromThrowCorlib("NullReferenceException", "A route is null.");
}

KestromString* Mode(const char* text)
{
    return KestromStringFromUTF8(text);
}

// A segment in the mode: a gizmo line, the handle mode's error, or nothing.
void DrawSegment(KestromString* mode, Vector3 from, Vector3 to, const char* handleMessage)
{
    if (ManagedTextEquals(mode, kDrawGizmo))
        Gizmos::DrawLine(from, to);
    else if (ManagedTextEquals(mode, kDrawHandle))
        TweenTable::LogError(handleMessage);
}
} // namespace

// Takes a snapshot of world positions: moving a transform afterwards does not change the returned
// array. One null element fails the whole call, so the result has the same length and order as the
// input.
ManagedArray<Vector3>* TweenEngine::PositionsOf(ManagedArray<Transform*>* transforms)
{
    RequireArray(transforms);
    ManagedArray<Vector3>* points = ManagedArray<Vector3>::New(transforms->Length());
    for (uint64_t i = 0; i < transforms->Length(); ++i)
    {
        if (transforms->Elements()[i] == nullptr)
            KestromThrowCorlib("NullReferenceException", "A route transform is null.");
        points->Elements()[i] = transforms->Elements()[i]->get_position();
    }
    return points;
}

// Accepts a route whose type is known only at run time and tries a Vector3 array first, then a
// Transform array. Either way the caller gets a new array, so changing it leaves the argument
// alone.
ManagedArray<Vector3>* TweenEngine::RoutePoints(KestromObject* route)
{
    if (ManagedArray<Vector3>* points = ManagedAsArray<Vector3>(route))
    {
        ManagedArray<Vector3>* copy = ManagedArray<Vector3>::New(points->Length());
        for (uint64_t i = 0; i < points->Length(); ++i)
            copy->Elements()[i] = points->Elements()[i];
        return copy;
    }
    ManagedArray<Transform*>* transforms = ManagedAsArray<Transform*>(route, true);
    // Neither type matched. The error is raised against the one-dimensional Transform array class,
    // the last type tried.
    if (transforms == nullptr)
        ManagedRaiseUnboxFailure(route, KestromArrayClass(ManagedClassOf<Transform>(), 1));
    return PositionsOf(transforms);
}

// The control points are rebuilt on each call, which suits a single sample; to sample a route many
// times, build them once as TracePathSegments does. The fraction is handed on as given, without
// clamping here.
Vector3 TweenEngine::PathPoint(ManagedArray<Vector3>* route, float fraction)
{
    RequireArray(route);
    return InterpolateRoute(MakeControlPoints(route), fraction);
}

Vector3 TweenEngine::PathPoint(ManagedArray<Transform*>* route, float fraction)
{
    return PathPoint(PositionsOf(route), fraction);
}

void TweenEngine::PlaceOnPath(Transform* target, ManagedArray<Vector3>* route, float fraction)
{
    // The point is worked out before the target is checked, so with both a null route and a null
    // target the route's error is the one raised, and a failing route leaves the target unmoved.
    const Vector3 point = PathPoint(route, fraction);
    if (target == nullptr)
        KestromThrowCorlib("NullReferenceException", "Nothing to place.");
    target->set_position(point);
}

void TweenEngine::PlaceOnPath(Transform* target, ManagedArray<Transform*>* route, float fraction)
{
    PlaceOnPath(target, PositionsOf(route), fraction);
}

void TweenEngine::PlaceOnPath(GameObject* target, ManagedArray<Vector3>* route, float fraction)
{
    // Checked here as well because get_transform is called on the target before the Transform form
    // can make its own check. In this form a null target is therefore reported ahead of a null
    // route.
    if (target == nullptr)
        KestromThrowCorlib("NullReferenceException", "Nothing to place.");
    PlaceOnPath(target->get_transform(), route, fraction);
}

void TweenEngine::PlaceOnPath(GameObject* target, ManagedArray<Transform*>* route, float fraction)
{
    // PositionsOf runs first, so here a bad route is reported before a null target.
    PlaceOnPath(target, PositionsOf(route), fraction);
}

void TweenEngine::TraceLineSegments(ManagedArray<Vector3>* points, Color color, KestromString* mode)
{
    RequireArray(points);
    // Leaves before set_color, so an empty array does not disturb the current gizmo colour.
    if (points->Length() == 0)
        return;
    Gizmos::set_color(color);
    // Joins neighbours only and does not close the loop: 4 points give 3 segments and 1 point
    // gives none. Writing i + 1 < Length also avoids subtracting from an unsigned length.
    for (uint64_t i = 0; i + 1 < points->Length(); ++i)
        DrawSegment(mode, points->Elements()[i], points->Elements()[i + 1], kHandleLineMessage);
}

// Draws the smoothed curve as short straight pieces, sampling it evenly by fraction from 0 to 1.
// The gizmo colour it sets is not restored afterwards.
void TweenEngine::TracePathSegments(ManagedArray<Vector3>* route, Color color, KestromString* mode)
{
    RequireArray(route);
    // An empty route has to stop here, before control points are made from it and sampled.
    if (route->Length() == 0)
        return;
    ManagedArray<Vector3>* control = MakeControlPoints(route);
    Vector3 previous = InterpolateRoute(control, 0.0f);
    Gizmos::set_color(color);
    const int32_t steps = int32_t(route->Length()) * kSegmentsPerPoint;
    // Starts at 1 because fraction 0 is already in previous. For 3 points there are 60 steps, and
    // the last is 60 / 60, exactly 1, so the line reaches the end of the route.
    for (int32_t i = 1; i <= steps; ++i)
    {
        // Both sides are converted to float first; integer division would give 0 for each step but
        // the last.
        const Vector3 current = InterpolateRoute(control, float(i) / float(steps));
        DrawSegment(mode, current, previous, kHandlePathMessage);
        // The next piece starts where this one ended, so the line has no gaps and each point is
        // computed once.
        previous = current;
    }
}

// The drawing forms: a colour or the default one, vectors or transforms' positions.
#define TWEEN_TRACE_FORMS(Name, Segments, ModeText)                                                                    \
    void TweenEngine::Name(ManagedArray<Vector3>* points, Color color)                                                 \
    {                                                                                                                  \
        Segments(points, color, Mode(ModeText));                                                                       \
    }                                                                                                                  \
    void TweenEngine::Name(ManagedArray<Vector3>* points)                                                              \
    {                                                                                                                  \
        Name(points, TweenDefaults::drawColor());                                                                      \
    }                                                                                                                  \
    void TweenEngine::Name(ManagedArray<Transform*>* points, Color color)                                              \
    {                                                                                                                  \
        Name(PositionsOf(points), color);                                                                              \
    }                                                                                                                  \
    void TweenEngine::Name(ManagedArray<Transform*>* points)                                                           \
    {                                                                                                                  \
        Name(PositionsOf(points), TweenDefaults::drawColor());                                                         \
    }

// Each use defines four overloads. The one taking vectors and a colour does the drawing; the other
// three fill in the default colour, convert transforms to positions, or both, and then call it.
// The default colour is read at each call, so a change to it shows in the next drawing. The plain
// and Gizmo names behave alike, and the Handle names differ only in the mode they pass.
TWEEN_TRACE_FORMS(TraceLine, TraceLineSegments, kDrawGizmo)
TWEEN_TRACE_FORMS(TraceLineGizmo, TraceLineSegments, kDrawGizmo)
TWEEN_TRACE_FORMS(TraceLineHandle, TraceLineSegments, kDrawHandle)
TWEEN_TRACE_FORMS(TracePath, TracePathSegments, kDrawGizmo)
TWEEN_TRACE_FORMS(TracePathGizmo, TracePathSegments, kDrawGizmo)
TWEEN_TRACE_FORMS(TracePathHandle, TracePathSegments, kDrawHandle)
#undef TWEEN_TRACE_FORMS
