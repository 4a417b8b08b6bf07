// The tweening engine's small maths: the shorter way between angles, the kick's damped wave, the
// follow functions' smoothing step and the approach functions.
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"

#include <limits>

using namespace OrvixEngine;

// Angles are in degrees, and at most one full turn is taken off the gap. From 350 to 10 the gap is
// -340, so the first branch moves by 20 * t and ends at 370, not 10: the result can lie outside 0
// to 360. A gap of exactly 180 either way takes the plain line.
float TweenEngine::LerpAngleShortest(float a, float b, float t)
{
    const float d = b - a;
    if (d < -180.0f)
        return a + (360.0f - a + b) * t;
    if (d > 180.0f)
        return a - (360.0f - b + a) * t;
    return a + d * t;
}

float TweenEngine::KickCurve(float amplitude, float t)
{
    // The formula does not reach zero by itself: at t = 1 it would leave about 0.00085 of the
    // amplitude, so both ends are pinned.
    if (t == 0.0f || t == 1.0f)
        return 0.0f;
    const float e = Mathf::Power(2.0f, -10.0f * t);
    const float s = Mathf::SinRadians(t * 6.2831855f / 0.3f);
    return (e * amplitude) * s;
}

float TweenEngine::FollowStep(float start, float end, float smoothTime, float frameTime)
{
    // Each call starts from rest: no velocity survives between frames.
    float velocity = 0.0f;
    return Mathf::DampTowards(start, end, &velocity, smoothTime, std::numeric_limits<float>::infinity(), frameTime);
}

float TweenEngine::FollowAngleStep(float start, float end, float smoothTime, float frameTime)
{
    float velocity = 0.0f;
    return Mathf::DampTowardsAngle(start, end, &velocity, smoothTime, std::numeric_limits<float>::infinity(),
                                   frameTime);
}

float TweenEngine::ApproachFloat(float current, float target, float speed)
{
    // speed times the frame time is the share of the gap closed: from 0 to 10 at speed 5 with a
    // 0.02 s frame, the step is 10 * 0.1 = 1.
    return current + (target - current) * speed * Time::get_deltaTime();
}

Vector2 TweenEngine::ApproachVector2(Vector2 current, Vector2 target, float speed)
{
    return Vector2{ApproachFloat(current.x, target.x, speed), ApproachFloat(current.y, target.y, speed)};
}

Vector3 TweenEngine::ApproachVector3(Vector3 current, Vector3 target, float speed)
{
    return Vector3{ApproachFloat(current.x, target.x, speed), ApproachFloat(current.y, target.y, speed),
                   ApproachFloat(current.z, target.z, speed)};
}

Rect TweenEngine::ApproachRect(Rect current, Rect target, float speed)
{
    return Rect{
        ApproachFloat(current.m_XMin, target.m_XMin, speed), ApproachFloat(current.m_YMin, target.m_YMin, speed),
        ApproachFloat(current.m_Width, target.m_Width, speed), ApproachFloat(current.m_Height, target.m_Height, speed)};
}
