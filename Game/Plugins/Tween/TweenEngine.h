#pragma once
// TweenEngine: the tweening engine's class-wide operations that scripts call (curves, routes, the
// follow maths), in the image "GamePlugins.dll".
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Transform;
}

struct TweenEngine : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();

    // A route's control points, sampled as a uniform Catmull-Rom spline; it keeps its own copy.
    struct RouteCurve : KestromObject
    {
        ManagedArray<OrvixEngine::Vector3>* points;

        static KestromClass* ManagedClass();
        static RouteCurve* New(ManagedArray<OrvixEngine::Vector3>* controlPoints);
        OrvixEngine::Vector3 Interpolate(float fraction);
    };

    // Easing curves: (start, end, fraction) to the eased value.
    typedef float (*Curve)(float start, float end, float value);
    static float CurveLinear(float start, float end, float value);
    static float CurveSpring(float start, float end, float value);
    static float CurveQuadIn(float start, float end, float value);
    static float CurveQuadOut(float start, float end, float value);
    static float CurveQuadInOut(float start, float end, float value);
    static float CurveCubicIn(float start, float end, float value);
    static float CurveCubicOut(float start, float end, float value);
    static float CurveCubicInOut(float start, float end, float value);
    static float CurveQuartIn(float start, float end, float value);
    static float CurveQuartOut(float start, float end, float value);
    static float CurveQuartInOut(float start, float end, float value);
    static float CurveQuintIn(float start, float end, float value);
    static float CurveQuintOut(float start, float end, float value);
    static float CurveQuintInOut(float start, float end, float value);
    static float CurveSineIn(float start, float end, float value);
    static float CurveSineOut(float start, float end, float value);
    static float CurveSineInOut(float start, float end, float value);
    static float CurveExpoIn(float start, float end, float value);
    static float CurveExpoOut(float start, float end, float value);
    static float CurveExpoInOut(float start, float end, float value);
    static float CurveCircIn(float start, float end, float value);
    static float CurveCircOut(float start, float end, float value);
    static float CurveCircInOut(float start, float end, float value);
    static float CurveBounceOut(float start, float end, float value);
    static float CurveBounceIn(float start, float end, float value);
    static float CurveBounceInOut(float start, float end, float value);
    static float CurveBackIn(float start, float end, float value);
    static float CurveBackOut(float start, float end, float value);
    static float CurveBackInOut(float start, float end, float value);
    static float CurveElasticIn(float start, float end, float value);
    static float CurveElasticOut(float start, float end, float value);
    static float CurveElasticInOut(float start, float end, float value);

    static const int32_t kCurveCount = 32;
    struct NamedCurve
    {
        const char* name;
        Curve curve;
    };
    // In TweenCurve order: a curve's number is its index, its value name the name.
    static const NamedCurve kCurveTable[kCurveCount];
    // The curve a TweenCurve value selects; null outside 0..31.
    static Curve CurveOf(int32_t curve);

    // Routes: the control list of a route (one extra point at each end; loops closed), a point on
    // it at a fraction, and the length by sampling 20 points per route point.
    static ManagedArray<OrvixEngine::Vector3>* MakeControlPoints(ManagedArray<OrvixEngine::Vector3>* route);
    static OrvixEngine::Vector3 InterpolateRoute(ManagedArray<OrvixEngine::Vector3>* controlPoints, float fraction);
    static float RouteLength(ManagedArray<OrvixEngine::Vector3>* route);
    static float RouteLengthOfTransforms(ManagedArray<OrvixEngine::Transform*>* route);

    // The angle from a toward b the shorter way round, at fraction t (degrees).
    static float LerpAngleShortest(float a, float b, float t);
    // The kick's damped wave: 0 at t = 0 and t = 1.
    static float KickCurve(float amplitude, float t);
    // One critically damped step from start toward end from rest, over the frame time (smoothing
    // time at least 0.0001); angles first take the shorter way.
    static float FollowStep(float start, float end, float smoothTime, float frameTime);
    static float FollowAngleStep(float start, float end, float smoothTime, float frameTime);

    // current + (target - current) x speed x frame time, unclamped.
    static float ApproachFloat(float current, float target, float speed);
    static OrvixEngine::Vector2 ApproachVector2(OrvixEngine::Vector2 current, OrvixEngine::Vector2 target, float speed);
    static OrvixEngine::Vector3 ApproachVector3(OrvixEngine::Vector3 current, OrvixEngine::Vector3 target, float speed);
    static OrvixEngine::Rect ApproachRect(OrvixEngine::Rect current, OrvixEngine::Rect target, float speed);
};
