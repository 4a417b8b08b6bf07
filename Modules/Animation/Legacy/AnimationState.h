#pragma once
// The playback record of one clip inside a legacy Animation component: local time and its wrapped
// form, speed, weight and fades, layer and blend mode, the event cursor along the clip's events, and
// the curve table the component shares with it. The component owns and drives its states.
#include <cstdint>
#include <map>

#include "Modules/Animation/Director/ListElement.h"
#include "Runtime/Core/Strings/CoreString.h"

class Animation;
class AnimationClip;
class ListHead;
class Transform;
struct AnimationEvent;

// The legacy wrap modes; every other value is an unknown mode.
enum WrapMode : int32_t
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

enum AnimationBlendMode : int32_t
{
    kAnimationBlendModeBlend = 0,
    kAnimationBlendModeAdditive = 1,
};

// The time the clip range and mode make of a running time.
float WrapTime(float start, float end, int32_t mode, float time);

// The clock states read when they are enabled; the time manager's current time unless a test
// replaces it (null restores it).
typedef double (*LegacyAnimationTimeSource)();
void SetLegacyAnimationTimeSource(LegacyAnimationTimeSource source);
double GetLegacyAnimationTime();

// Calls an event's method on the behaviours of the owner's game object; false when the game object
// is not active. The managed dispatch installs itself here; without one nothing is called.
typedef bool (*AnimationEventDispatcher)(AnimationEvent& event, Animation* owner, class AnimationState* sender);
void SetAnimationEventDispatcher(AnimationEventDispatcher dispatcher);

class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kAutoCleanup = 1 << 3,
        kOwnsCurves = 1 << 4,
        kAutoFadeOutBegun = 1 << 5,
        kMarkedForDestruction = 1 << 6,
        kClipHasEvents = 1 << 7,
        kIsClone = 1 << 8,
        kCursorMask = 0x600,
    };
    enum EventCursor : uint16_t
    {
        kCursorValid = 0,
        kCursorMustSeek = 0x200,
        kCursorSeekFoundNothing = 0x400,
        kCursorStoppedOnEvent = 0x600,
    };
    // The weight a state stopped in this update is sampled with one last time.
    static constexpr float kUnstoppedWeight = 0.0001001f;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime);

    void SetTime(float time);
    void SetSpeed(float speed);
    void SetWrapMode(int32_t mode);
    void SetEnabled(bool enabled);
    void SetWeight(float weight, bool stopWhenFaded);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    // The weight alone, leaving any running fade as it is (a network snapshot).
    void AssignWeight(float weight) { m_Weight = weight; }
    void SetLayer(int32_t layer) { m_Layer = layer; }
    void SetBlendMode(AnimationBlendMode mode) { m_BlendMode = mode; }

    // Moves the weight to the target over the length; a length of 0.001 or less arrives at once.
    void Fade(float target, float length, bool stopWhenFaded);
    // Returns true when the fade arrived and stopped the state.
    bool UpdateFade(bool immediate, float deltaTime);
    // The automatic fade-out before the stop time, then the running fade.
    bool UpdateFading(float deltaTime);
    void Stop();
    // Advances to the global time: wraps, fires the clip's events and fades. True when a fade
    // stopped the state in this update.
    bool UpdateAnimationState(double globalTime, Animation* owner);

    // Walks the clip's events from the cursor up to the limit; false when a handler changed the
    // time or the direction of play.
    bool FireEvents(bool forward, Animation* owner, bool reversed, float limit, float referenceWrappedTime,
                    double referenceRunningTime);

    // Whether the state animates the transform: every one without mixing transforms, else those
    // named (a recursive entry also covers the transform's descendants).
    bool ShouldMixTransform(const Transform* transform) const;

    void SetupUnstoppedState();
    void CleanupUnstoppedState();

    void AllocateCurves(int count);
    void ShareCurves(AnimationState& other);
    void ReleaseCurves();

    // Refreshes (clip given) or drops (null) the clip of every state in the clip's list.
    static void OnClipChanged(AnimationClip* clip, ListHead& states);

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    EventCursor GetCursor() const { return EventCursor(m_Flags & kCursorMask); }
    void SetCursor(EventCursor cursor) { m_Flags = uint16_t((m_Flags & ~kCursorMask) | cursor); }

    float GetWeight() const { return m_Weight; }
    float GetWrappedTime() const { return m_WrappedTime; }
    double GetTime() const { return m_Time; }
    float GetSpeed() const { return m_Speed; }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetSavedStopTime() const { return m_SavedStopTime; }
    int32_t GetLayer() const { return m_Layer; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    AnimationBlendMode GetBlendMode() const { return m_BlendMode; }
    int32_t GetEventIndex() const { return m_EventIndex; }
    void SetEventIndex(int32_t index) { m_EventIndex = index; }
    int32_t GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    float GetClipStart() const { return m_ClipStart; }
    float GetClipEnd() const { return m_ClipEnd; }
    AnimationClip* GetClip() const { return m_Clip; }
    void** GetCurves() const { return m_Curves; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const core::string& name) { m_ParentName = name; }
    // Transform instance ID to the recursive flag; empty animates every transform.
    std::map<int32_t, bool>& GetMixingTransforms() { return m_MixingTransforms; }

private:
    struct ClipLink : ListElement
    {
        AnimationState* state = nullptr;
    };

    void RecomputeStopTime();
    void CopyClipRange();
    bool Fire(bool forward, Animation* owner, bool reversed, float limit, float referenceWrapped,
              double referenceRunning);

    void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_SyncedSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_FadeTarget = 0.0f;
    uint16_t m_Flags = 0;
    int32_t m_EventIndex = -1;
    int32_t m_DirtyMask = 3;
    int32_t m_WrapMode = kWrapModeDefault;
    AnimationBlendMode m_BlendMode = kAnimationBlendModeBlend;
    float m_FadeSpeed = 0.0f;
    float m_SavedStopTime = 0.0f;
    float m_SavedWeight = 0.0f;
    float m_ClipStart = 0.0f;
    float m_ClipEnd = 0.0f;
    AnimationClip* m_Clip = nullptr;
    ClipLink m_ClipLink;
    core::string m_Name;
    core::string m_ParentName;
    std::map<int32_t, bool> m_MixingTransforms;
};
