#pragma once
// TweenEngine: the tweening engine. Its class-wide side is what scripts call (launchers, follow
// functions, stop, pause and count, curves and routes); each instance is one running tween on the
// game object it animates, driven by its argument table. In the image "GamePlugins.dll".
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"

namespace OrvixEngine
{
struct Transform;
}

// TweenRepeat: what happens at the end of a run.
enum class TweenRepeat : int32_t
{
    None = 0,
    Restart = 1,
    Reverse = 2,
};

// TweenColorSlot: the material colour property a tint writes, by its value name.
enum class TweenColorSlot : int32_t
{
    _Color = 0,
    _TintColor = 1,
    _SpecColor = 2,
    _EmissionColor = 3,
};

// TweenCurve: 0 to 31 select the easing curves in the order of TweenEngine::kCurveTable (their value
// names); any other value selects none.
enum class TweenCurve : int32_t
{
};

KestromClass* TweenCurveClass();
KestromClass* TweenRepeatClass();
KestromClass* TweenColorSlotClass();

template <> struct ManagedTypeOf<TweenCurve>
{
    static KestromClass* Class() { return TweenCurveClass(); }
    static std::string Name() { return "TweenCurve"; }
};
template <> struct ManagedTypeOf<TweenRepeat>
{
    static KestromClass* Class() { return TweenRepeatClass(); }
    static std::string Name() { return "TweenRepeat"; }
};
template <> struct ManagedTypeOf<TweenColorSlot>
{
    static KestromClass* Class() { return TweenColorSlotClass(); }
    static std::string Name() { return "TweenColorSlot"; }
};

// The engine-wide defaults.
struct TweenDefaults
{
    static constexpr float duration = 1.0f;
    static constexpr float startDelay = 0.0f;
    static constexpr int32_t colorSlot = 0;
    static constexpr int32_t curve = 16;
    static constexpr bool useLocal = false;
    static constexpr int32_t space = 1;
    static constexpr float lookTimeFactor = 0.05f;
    static constexpr float lookTime = 0.05f;
    static constexpr int32_t fadeDepth = 999999;
    static constexpr float aimAhead = 0.05f;
    static constexpr bool useRealTime = false;
    static OrvixEngine::Vector3 upVector() { return OrvixEngine::Vector3{0.0f, 1.0f, 0.0f}; }
    static OrvixEngine::Color drawColor() { return OrvixEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}; }
};

struct TweenEngine : OrvixEngine::MonoBehaviour
{
    struct RouteCurve;
    // The easing curve and the kind's apply step, as plain function pointers bound to the
    // component when called (no boxing, no delegate).
    typedef float (*CurveFunction)(float start, float end, float value);
    typedef void (*ApplyStep)(TweenEngine* tween);

    KestromString* tweenId;
    KestromString* family;
    KestromString* variant;
    int32_t curve;
    float duration;
    float startDelay;
    int32_t repeat;
    bool running;
    bool paused;
    KestromString* label;
    float elapsed;
    float percentage;
    float delayStartTime;
    bool useLocal;
    bool restarted;
    bool reversed;
    bool resumedInDelay;
    bool physics;
    ManagedHashtable* arguments;
    int32_t space;
    CurveFunction curveFunction;
    ApplyStep applyStep;
    OrvixEngine::AudioSource* soundSource;
    ManagedArray<OrvixEngine::Vector3>* vectorValues;
    ManagedArray<OrvixEngine::Vector2>* pairValues;
    // Rows of three (start, end, current), one row per coloured target.
    ManagedArray<OrvixEngine::Color>* colorValues;
    ManagedArray<float>* numberValues;
    ManagedArray<OrvixEngine::Rect>* rectValues;
    RouteCurve* routeCurve;
    OrvixEngine::Vector3 beforeStep;
    OrvixEngine::Vector3 afterStep;
    int32_t colorSlot;
    float lastRealTime;
    bool useRealTime;

    static KestromClass* ManagedClass();

    // The running list: the tables of the live tweens, newest first.
    static ManagedArrayList* RunningList();

    // Argument tables and launching.
    static ManagedHashtable* BuildArgumentTable(ManagedArray<KestromObject*>* arguments);
    // The table of the key and value pairs, as the values launchers build theirs.
    static ManagedHashtable* PairsTable(std::initializer_list<std::pair<const char*, KestromObject*>> pairs);
    static ManagedHashtable* CleanArguments(ManagedHashtable* arguments);
    static TweenEngine* Launch(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static KestromString* MakeTweenId();

    // Launchers, a table form and a values form each.
    static void StartTypedTween(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTintToEnd(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTintToEndFromValues(OrvixEngine::GameObject* target, OrvixEngine::Color color, float time);
    static void StartFadeToEnd(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTweenFromPairs(OrvixEngine::GameObject* target, float alpha, float time);
    static void StartTransformTweenA(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTransformTweenAFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 position,
                                               float time);
    static void StartTravelOffset(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTravelOffsetFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartTravelMultiple(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTravelMultipleFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartZeroTravel(OrvixEngine::GameObject* target);
    static void StartTransformTweenB(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTransformTweenBFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 scale, float time);
    static void StartSizeOffset(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartSizeOffsetFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartSizeMultiple(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartSizeMultipleFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartTransformTweenC(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTransformTweenCFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 angles,
                                               float time);
    static void StartTurnOffset(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTurnOffsetFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartTurnMultiple(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTurnMultipleFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartFaceToEnd(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartFaceToEndFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 point, float time);
    static void StartTweenB(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTweenBFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartJitterSize(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartJitterSizeFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartJitterOrientation(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartJitterOrientationFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount,
                                                 float time);
    static void StartKickLocation(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartKickLocationFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartKickOrientation(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartKickOrientationFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount,
                                               float time);
    static void StartTweenA(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartTweenAFromValues(OrvixEngine::GameObject* target, OrvixEngine::Vector3 amount, float time);
    static void StartSoundToEnd(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartSoundToEndFromValues(OrvixEngine::GameObject* target, float volume, float pitch, float time);
    static void StartSoundReturn(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartSoundReturnFromValues(OrvixEngine::GameObject* target, float volume, float pitch, float time);
    static void StartPlayClip(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void StartPlayClipFromValues(OrvixEngine::GameObject* target, OrvixEngine::AudioClip* clip, float delay);

    // The component's life.
    void Awake();
    ManagedEnumerator* Start();
    ManagedEnumerator* WaitStartDelay();
    ManagedEnumerator* RestartAfterDelay();
    void Update();
    void FixedUpdate();
    void LateUpdate();
    void OnEnable();
    void OnDisable() {}
    void OnDestroy();
    void RetrieveArguments();
    void SelectCurve();
    void BeginRun();
    void ResolveConflicts();
    void Advance();
    void StepRun();
    void AdvancePercentage();
    void FinishRun();
    void HandleRepeat();
    void SendCallback(const char* key);
    void Retire();
    void RestartDelayWait();

    // The setups by kind, each installing its apply step.
    void PrepareByKind();
    void PrepareScalarValue();
    void PrepareVec2Value();
    void PrepareVec3Value();
    void PrepareColorValue();
    void PrepareRectValue();
    void PrepareTintEnd();
    void PrepareTravelEnd();
    void PrepareTravelRoute();
    void PrepareTravelOffset();
    void PrepareSizeEnd();
    void PrepareSizeMultiple();
    void PrepareSizeOffset();
    void PrepareTurnEnd();
    void PrepareTurnOffset();
    void PrepareTurnMultiple();
    void PrepareFaceEnd();
    void PrepareJitterLocation();
    void PrepareJitterSize();
    void PrepareJitterOrientation();
    void PrepareKickLocation();
    void PrepareKickOrientation();
    void PrepareKickSize();
    void PrepareSoundEnd();
    void PreparePlayClip();
    // The sound setup found no source: the tween retired and its run does not begin.
    bool SoundStartAbandoned();
    // A play-clip run begins with its clip played once on its source.
    void PlayClipOnce();

    // The apply steps.
    void ApplyScalarValue();
    void ApplyVec2Value();
    void ApplyVec3Value();
    void ApplyTintValue();
    void ApplyRectangleValue();
    void ApplyTint();
    void ApplyTravelEnd();
    void ApplyTravelRoute();
    void ApplyTravelOffset();
    void ApplySize();
    void ApplyFace();
    void ApplyTurnEnd();
    void ApplyTurnOffset();
    void ApplyJitterLocation();
    void ApplyJitterSize();
    void ApplyJitterOrientation();
    void ApplyKickLocation();
    void ApplyKickOrientation();
    void ApplyKickSize();
    void ApplySound();
    void ApplyPlayClip() {}

    // Follow functions: one smoothing step toward a target, no state kept.
    static void FollowTravel(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void FollowTravel(OrvixEngine::GameObject* target, OrvixEngine::Vector3 position, float time);
    static void FollowSize(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void FollowSize(OrvixEngine::GameObject* target, OrvixEngine::Vector3 scale, float time);
    static void FollowTurn(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void FollowTurn(OrvixEngine::GameObject* target, OrvixEngine::Vector3 angles, float time);
    static void FollowFace(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void FollowFace(OrvixEngine::GameObject* target, OrvixEngine::Vector3 point, float time);
    static void FollowSound(OrvixEngine::GameObject* target, ManagedHashtable* arguments);
    static void FollowSound(OrvixEngine::GameObject* target, float volume, float pitch, float time);

    // Stop, pause, resume and count.
    static int32_t CountAll();
    static int32_t CountAllByKind(KestromString* kind);
    static int32_t CountOnObject(OrvixEngine::GameObject* target);
    static int32_t CountOnObjectByKind(OrvixEngine::GameObject* target, KestromString* kind);
    static void StopAll();
    static void StopOnObject(OrvixEngine::GameObject* target);
    static void StopOnObject(OrvixEngine::GameObject* target, bool withChildren);
    static void StopAllByKind(KestromString* kind);
    static void StopOnObjectByKind(OrvixEngine::GameObject* target, KestromString* kind);
    static void StopOnObjectByKind(OrvixEngine::GameObject* target, KestromString* kind, bool withChildren);
    static void StopAllByLabel(KestromString* label);
    static void StopOnObjectByLabel(OrvixEngine::GameObject* target, KestromString* label);
    static void StopOnObjectByLabel(OrvixEngine::GameObject* target, KestromString* label, bool withChildren);
    static void PauseAll();
    static void PauseAllByKind(KestromString* kind);
    static void PauseOnObject(OrvixEngine::GameObject* target);
    static void PauseOnObject(OrvixEngine::GameObject* target, bool withChildren);
    static void PauseOnObjectByKind(OrvixEngine::GameObject* target, KestromString* kind);
    static void PauseOnObjectByKind(OrvixEngine::GameObject* target, KestromString* kind, bool withChildren);
    static void ResumeAll();
    static void ResumeAllByKind(KestromString* kind);
    static void ResumeOnObject(OrvixEngine::GameObject* target);
    static void ResumeOnObject(OrvixEngine::GameObject* target, bool withChildren);
    static void ResumeOnObjectByKind(OrvixEngine::GameObject* target, KestromString* kind);
    static void ResumeOnObjectByKind(OrvixEngine::GameObject* target, KestromString* kind, bool withChildren);
    void Pause();
    void Resume();
    bool KindMatches(KestromString* kind);

    // An apply operation as an ApplyStep.
    template <void (TweenEngine::*Step)()> static void Bound(TweenEngine* tween) { (tween->*Step)(); }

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
    // Entries 0 and L-1 of a control list from its inner points: mirrored, or across a loop's close.
    static void CompleteControlEnds(ManagedArray<OrvixEngine::Vector3>* control);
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
