// The 32 easing curves in single precision. Apart from linear and spring, none clamps its fraction,
// so overshooting callers extrapolate.
#include "Game/Plugins/Tween/TweenEngine.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"

using OrvixEngine::Mathf;

namespace
{
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
const float kTwoPi = 6.2831855f;
const float kElasticPeriod = 0.3f;
// A quarter of the period, so the wave is at -1 when its argument is 0, which makes the elastic
// curves meet their ends.
const float kElasticShift = 0.075f;
// The second constant is the first plus 1, so the cubic t * t * (2.70158 * t - 1.70158) comes to
// exactly 1 at t = 1.
const float kBackOvershoot = 1.70158f, kBackOvershootPlusOne = 2.70158f;
// The overshoot above times 1.525, for the curve that pulls back at both ends.
const float kBackInOutOvershoot = 2.5949094f, kBackInOutOvershootPlusOne = 3.5949094f;

// Takes a fraction of the change, not a value: from 10 to 20, 0.25 gives 12.5 and 1.1 gives 21.
float Eased(float start, float end, float f)
{
    return start + (end - start) * f;
}

// Four parabolas of equal steepness that meet at height 1, where the ball touches the end. Their
// low points rise from 0 through 0.75 and 0.9375 to 0.984375, so each rebound is smaller. At x = 1
// the last gives 0.015625 + 0.984375 = 1.
float Bounce(float x)
{
    const float a = 7.5625f;
    if (x < 0.36363637f)
        return a * x * x;
    if (x < 0.72727275f)
    {
        const float y = x - 0.54545456f;
        return a * y * y + 0.75f;
    }
    if (double(x) < 2.5 / 2.75)
    {
        const float y = x - 0.8181818f;
        return a * y * y + 0.9375f;
    }
    const float y = x - 0.95454544f;
    return a * y * y + 0.984375f;
}

float PowerOfTwo(float exponent)
{
    return Mathf::Power(2.0f, exponent);
}

float ElasticWave(float e)
{
    return Mathf::SinRadians((e - kElasticShift) * kTwoPi / kElasticPeriod);
}
} // namespace

// A fraction of 1.5 gives the end itself.
float TweenEngine::CurveLinear(float start, float end, float value)
{
    return Mathf::LerpClamped(start, end, value);
}

float TweenEngine::CurveSpring(float start, float end, float value)
{
    // The clamp is needed by the power below: beyond 1, 1 - u would be negative and have no real
    // power of 2.2. At u = 1 the sine term and the stretch both drop out, which leaves a fraction
    // of 1.
    const float u = Mathf::ClampToUnit(value);
    const float f = (u + Mathf::SinRadians(kPi * u * (0.2f + 2.5f * u * u * u)) * Mathf::Power(1.0f - u, 2.2f)) *
                    (1.0f + 1.2f * (1.0f - u));
    return Eased(start, end, f);
}

float TweenEngine::CurveQuadIn(float start, float end, float t)
{
    return Eased(start, end, t * t);
}

// Rises fast and then slows: halfway in time gives -0.5 * -1.5 = 0.75 of the change.
float TweenEngine::CurveQuadOut(float start, float end, float t)
{
    return Eased(start, end, -t * (t - 2.0f));
}

float TweenEngine::CurveQuadInOut(float start, float end, float t)
{
    // Doubling t gives each half of the curve its own 0 to 1 run. Both branches give 0.5 at s = 1,
    // so there is no jump; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    const float s = 2.0f * t;
    if (s < 1.0f)
        return Eased(start, end, s * s / 2.0f);
    return Eased(start, end, -((s - 1.0f) * (s - 3.0f) - 1.0f) / 2.0f);
}

float TweenEngine::CurveCubicIn(float start, float end, float t)
{
    return Eased(start, end, t * t * t);
}

float TweenEngine::CurveCubicOut(float start, float end, float t)
{
    // v runs from -1 to 0, and adding 1 turns the negative cube into a rise: t = 0.5 gives -0.125
    // + 1 = 0.875.
    const float v = t - 1.0f;
    return Eased(start, end, v * v * v + 1.0f);
}

float TweenEngine::CurveCubicInOut(float start, float end, float t)
{
    const float s = 2.0f * t;
    if (s < 1.0f)
        return Eased(start, end, s * s * s / 2.0f);
    // The second half measures from its end, so w runs from -1 to 0; t = 0.75 gives w = -0.5 and
    // (2 - 0.125) / 2 = 0.9375.
    const float w = s - 2.0f;
    return Eased(start, end, (w * w * w + 2.0f) / 2.0f);
}

float TweenEngine::CurveQuartIn(float start, float end, float t)
{
    return Eased(start, end, t * t * t * t);
}

float TweenEngine::CurveQuartOut(float start, float end, float t)
{
    const float v = t - 1.0f;
    // An even power loses the sign of v, so the term is negated here, unlike in the cubic and
    // quintic forms: t = 0.5 gives 1 - 0.0625 = 0.9375.
    return Eased(start, end, -(v * v * v * v - 1.0f));
}

float TweenEngine::CurveQuartInOut(float start, float end, float t)
{
    const float s = 2.0f * t;
    if (s < 1.0f)
        return Eased(start, end, s * s * s * s / 2.0f);
    const float w = s - 2.0f;
    return Eased(start, end, -(w * w * w * w - 2.0f) / 2.0f);
}

float TweenEngine::CurveQuintIn(float start, float end, float t)
{
    return Eased(start, end, t * t * t * t * t);
}

float TweenEngine::CurveQuintOut(float start, float end, float t)
{
    const float v = t - 1.0f;
    // The odd power keeps v's sign, so adding 1 is enough: t = 0.5 gives 0.96875.
    return Eased(start, end, v * v * v * v * v + 1.0f);
}

float TweenEngine::CurveQuintInOut(float start, float end, float t)
{
    const float s = 2.0f * t;
    if (s < 1.0f)
        return Eased(start, end, s * s * s * s * s / 2.0f);
    const float w = s - 2.0f;
    return Eased(start, end, (w * w * w * w * w + 2.0f) / 2.0f);
}

float TweenEngine::CurveSineIn(float start, float end, float t)
{
    // A quarter of a cosine wave, turned over so that it begins flat: t = 0.5 gives about 0.293,
    // and CurveSineOut gives about 0.707.
    return Eased(start, end, 1.0f - Mathf::CosRadians(t * kHalfPi));
}

float TweenEngine::CurveSineOut(float start, float end, float t)
{
    return Eased(start, end, Mathf::SinRadians(t * kHalfPi));
}

float TweenEngine::CurveSineInOut(float start, float end, float t)
{
    // Half a cosine wave from 1 to -1, scaled to run from 0 to 1; t = 0.25 gives about 0.146.
    return Eased(start, end, -(Mathf::CosRadians(kPi * t) - 1.0f) / 2.0f);
}

// The exponential curves only approach their ends (by 2^-10 of the change); the ends themselves are
// given exactly, so a route or a turn of many runs lands where it was sent.
float TweenEngine::CurveExpoIn(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    // Each tenth of t doubles the fraction: t = 0.9 gives 0.5 and t = 0.8 gives 0.25.
    return Eased(start, end, PowerOfTwo(10.0f * (t - 1.0f)));
}

float TweenEngine::CurveExpoOut(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    return Eased(start, end, 1.0f - PowerOfTwo(-10.0f * t));
}

float TweenEngine::CurveExpoInOut(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return end;
    const float s = 2.0f * t;
    // The halves meet at s = 1, where both branches give 0.5.
    if (s < 1.0f)
        return Eased(start, end, PowerOfTwo(10.0f * (s - 1.0f)) / 2.0f);
    return Eased(start, end, (2.0f - PowerOfTwo(-10.0f * (s - 1.0f))) / 2.0f);
}

float TweenEngine::CurveCircIn(float start, float end, float t)
{
    // The root needs t between -1 and 1; past that there is no real result. t = 0.6 gives 1 - 0.8
    // = 0.2.
    return Eased(start, end, -(Mathf::SquareRoot(1.0f - t * t) - 1.0f));
}

float TweenEngine::CurveCircOut(float start, float end, float t)
{
    // Shifting by 1 moves the range the root accepts to t from 0 to 2; t = 0.4 gives v = -0.6 and
    // a fraction of 0.8.
    const float v = t - 1.0f;
    return Eased(start, end, Mathf::SquareRoot(1.0f - v * v));
}

float TweenEngine::CurveCircInOut(float start, float end, float t)
{
    const float s = 2.0f * t;
    if (s < 1.0f)
        return Eased(start, end, -(Mathf::SquareRoot(1.0f - s * s) - 1.0f) / 2.0f);
    const float w = s - 2.0f;
    return Eased(start, end, (Mathf::SquareRoot(1.0f - w * w) + 1.0f) / 2.0f);
}

float TweenEngine::CurveBounceOut(float start, float end, float t)
{
    return Eased(start, end, Bounce(t));
}

float TweenEngine::CurveBounceIn(float start, float end, float t)
{
    const float d = end - start;
    // The bounce out played backwards and taken from the whole change d, so the small bounces come
    // first. It runs from 0 to d, and start is added once at the end.
    return d - CurveBounceOut(0.0f, d, 1.0f - t) + start;
}

float TweenEngine::CurveBounceInOut(float start, float end, float t)
{
    const float d = end - start;
    // The first half is a bounce in and the second a bounce out, each over half the change; both
    // come to start + d / 2 at t = 0.5.
    if (t < 0.5f)
        return (d - CurveBounceOut(0.0f, d, 1.0f - 2.0f * t)) * 0.5f + start;
    return CurveBounceOut(0.0f, d, 2.0f * t - 1.0f) * 0.5f + d * 0.5f + start;
}

float TweenEngine::CurveBackIn(float start, float end, float t)
{
    // The fraction is negative until t is about 0.63, so the value first moves away from the end:
    // t = 0.5 gives about -0.088. CurveBackOut mirrors this, passing the end at about 1.088.
    return Eased(start, end, t * t * (kBackOvershootPlusOne * t - kBackOvershoot));
}

float TweenEngine::CurveBackOut(float start, float end, float t)
{
    const float v = t - 1.0f;
    return Eased(start, end, v * v * (kBackOvershootPlusOne * v + kBackOvershoot) + 1.0f);
}

float TweenEngine::CurveBackInOut(float start, float end, float t)
{
    const float s = 2.0f * t;
    if (s < 1.0f)
        return Eased(start, end, s * s * (kBackInOutOvershootPlusOne * s - kBackInOutOvershoot) / 2.0f);
    const float w = s - 2.0f;
    return Eased(start, end, (w * w * (kBackInOutOvershootPlusOne * w + kBackInOutOvershoot) + 2.0f) / 2.0f);
}

float TweenEngine::CurveElasticIn(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    // Written as start + (end - start), which is what Eased gives for a fraction of 1; float
    // rounding can make it differ slightly from end.
    if (t == 1.0f)
        return start + (end - start);
    const float e = t - 1.0f;
    return Eased(start, end, -PowerOfTwo(10.0f * e) * ElasticWave(e));
}

float TweenEngine::CurveElasticOut(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    if (t == 1.0f)
        return start + (end - start);
    // The wave starts at -1, so the fraction begins at 0 and then swings around 1 as the power
    // shrinks.
    return Eased(start, end, PowerOfTwo(-10.0f * t) * ElasticWave(t) + 1.0f);
}

float TweenEngine::CurveElasticInOut(float start, float end, float t)
{
    if (t == 0.0f)
        return start;
    const float s = 2.0f * t;
    if (s == 2.0f)
        return start + (end - start);
    // e runs from -1 to 1 and is 0 at the middle, where the wave is -1 and both branches give 0.5.
    const float e = s - 1.0f;
    if (s < 1.0f)
        return Eased(start, end, -PowerOfTwo(10.0f * e) * ElasticWave(e) / 2.0f);
    return Eased(start, end, PowerOfTwo(-10.0f * e) * ElasticWave(e) / 2.0f + 1.0f);
}

// A curve's number is its position here, so inserting or moving an entry changes what stored
// numbers mean; index 2 is QuadIn.
const TweenEngine::NamedCurve TweenEngine::kCurveTable[TweenEngine::kCurveCount] = {
    {"Linear", &TweenEngine::CurveLinear},         {"Spring", &TweenEngine::CurveSpring},
    {"QuadIn", &TweenEngine::CurveQuadIn},         {"QuadOut", &TweenEngine::CurveQuadOut},
    {"QuadInOut", &TweenEngine::CurveQuadInOut},   {"CubicIn", &TweenEngine::CurveCubicIn},
    {"CubicOut", &TweenEngine::CurveCubicOut},     {"CubicInOut", &TweenEngine::CurveCubicInOut},
    {"QuartIn", &TweenEngine::CurveQuartIn},       {"QuartOut", &TweenEngine::CurveQuartOut},
    {"QuartInOut", &TweenEngine::CurveQuartInOut}, {"QuintIn", &TweenEngine::CurveQuintIn},
    {"QuintOut", &TweenEngine::CurveQuintOut},     {"QuintInOut", &TweenEngine::CurveQuintInOut},
    {"SineIn", &TweenEngine::CurveSineIn},         {"SineOut", &TweenEngine::CurveSineOut},
    {"SineInOut", &TweenEngine::CurveSineInOut},   {"ExpoIn", &TweenEngine::CurveExpoIn},
    {"ExpoOut", &TweenEngine::CurveExpoOut},       {"ExpoInOut", &TweenEngine::CurveExpoInOut},
    {"CircIn", &TweenEngine::CurveCircIn},         {"CircOut", &TweenEngine::CurveCircOut},
    {"CircInOut", &TweenEngine::CurveCircInOut},   {"BounceOut", &TweenEngine::CurveBounceOut},
    {"BounceIn", &TweenEngine::CurveBounceIn},     {"BounceInOut", &TweenEngine::CurveBounceInOut},
    {"BackIn", &TweenEngine::CurveBackIn},         {"BackOut", &TweenEngine::CurveBackOut},
    {"BackInOut", &TweenEngine::CurveBackInOut},   {"ElasticIn", &TweenEngine::CurveElasticIn},
    {"ElasticOut", &TweenEngine::CurveElasticOut}, {"ElasticInOut", &TweenEngine::CurveElasticInOut},
};

// A number outside the table gives null, so callers have to test before calling. The kicks depend
// on this, since LaunchCleaned gives them kCurveCount.
TweenEngine::Curve TweenEngine::CurveOf(int32_t curve)
{
    return curve >= 0 && curve < kCurveCount ? kCurveTable[curve].curve : nullptr;
}
