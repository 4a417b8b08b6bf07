/*
 * Advances one clip's playback for a legacy Animation: its time, wrapping, events, fades and
 * stopping. UpdateAnimationState turns the global time passed since the last update into a step,
 * moves the unwrapped running time, derives the wrapped time inside the clip, fires the events
 * crossed and then updates the fade. The setters keep the wrapped time, the stop time and the
 * event cursor consistent with time, speed and wrap mode, so these fields should not be changed
 * separately. Each state with a clip is linked into that clip's list, through which OnClipChanged
 * refreshes or detaches it.
 */
#include "Modules/Animation/Legacy/AnimationState.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
LegacyAnimationTimeSource s_TimeSource = nullptr;

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// floor for cycle numbers: truncation, with negative values pulled down by just under one.
float CycleOf(float x)
{
    // For example -0.25 becomes about -1.25 and truncates to cycle -1, where plain truncation
    // would give 0 and merge the cycles on both sides of the start.
    return x >= 0.0f ? std::trunc(x) : std::trunc(x - 0.99999994f);
}
} // namespace

float WrapTime(float start, float end, int32_t mode, float time)
{
    // The end is excluded, so a time exactly at the end goes on to the switch: looping turns it
    // into the start, while once, clamp and ping-pong give the end.
    if (start <= time && time < end)
        return time;
    const float length = end - start;
    const float u = time - start;
    switch (mode)
    {
    case kWrapModeOnce:
    case kWrapModeClampForever:
        return time >= end ? end : start;
    case kWrapModeLoop:
        // A clip without length has nowhere to loop to: it stays at its start.
        if (!(length > 0.0f))
            return start;
        // floor, unlike truncation, also wraps times before the start: with a range of 0 to 2, 5
        // gives 1 and -0.5 gives 1.5.
        return start + (u - length * std::floor(u / length));
    case kWrapModePingPong:
        if (!(length > 0.0f))
            return start;
        // A triangle wave with a period of two lengths. With a range of 0 to 2, time 3 gives 2 -
        // |3 - 0 - 2| = 1, on the way back from the end.
        return start + (length - std::fabs(u - 2.0f * length * std::floor(u / (2.0f * length)) - length));
    default:
        return time;
    }
}

void SetLegacyAnimationTimeSource(LegacyAnimationTimeSource source)
{
    s_TimeSource = source;
}

double GetLegacyAnimationTime()
{
    // An installed source takes precedence over the time manager; with neither, the time is 0.
    if (s_TimeSource != nullptr)
        return s_TimeSource();
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

AnimationState::AnimationState()
{
    m_ClipLink.state = this;
}

AnimationState::~AnimationState()
{
    ReleaseCurves();
    // Unlinks the state from its clip's list, which would otherwise keep a link into freed memory.
    m_ClipLink.RemoveFromList();
}

void AnimationState::CopyClipRange()
{
    const std::pair<float, float> range = m_Clip->GetRange();
    m_ClipStart = range.first;
    m_ClipEnd = range.second;
}

void AnimationState::Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone,
                          double globalTime)
{
    SetFlag(kIsClone, isClone);
    m_Clip = clip;
    if (clip != nullptr)
    {
        // The range is copied before the wrap mode is set further down, because both the wrapped
        // time and the stop time are computed from it.
        CopyClipRange();
        clip->GetStateList().PushBack(m_ClipLink);
        m_Name = name;
        if (!clip->m_Events.empty())
            SetFlag(kClipHasEvents, true);
    }
    m_BlendMode = kAnimationBlendModeBlend;
    m_Weight = 0.0f;
    m_WrappedTime = 0.0f;
    m_Time = 0.0;
    m_FadeOutLength = 0.0f;
    m_EventIndex = -1;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_SyncedSpeed = 1.0f;
    // Drops every flag but these three, so enabling, fading and cleanup marks from earlier use do
    // not survive. The clip and clone flags set above have to be in the mask to be kept.
    m_Flags &= uint16_t(kOwnsCurves | kClipHasEvents | kIsClone);
    SetCursor(kCursorMustSeek);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_ClipStart, m_ClipEnd, m_WrapMode, 0.0f);
    SetCursor(kCursorMustSeek);
    m_DirtyMask = 3;
}

void AnimationState::RecomputeStopTime()
{
    // Speed 0 counts as forward. Modes that do not end by themselves get an infinite stop time,
    // which no running time reaches.
    const bool forward = m_Speed >= 0.0f;
    if (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce)
        m_StopTime = forward ? m_ClipEnd : m_ClipStart;
    else
        m_StopTime = forward ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(m_ClipStart, m_ClipEnd, m_WrapMode, time);
    SetCursor(kCursorMustSeek);
}

void AnimationState::SetSpeed(float speed)
{
    // The cursor rests on an event that has already fired, so starting again must step past it or
    // it would fire twice. In any other case a change of sign, including to or from 0, makes the
    // cursor seek anew.
    if (GetCursor() == kCursorStoppedOnEvent && speed != 0.0f)
    {
        bool forward = speed > 0.0f;
        const float length = m_ClipEnd - m_ClipStart;
        if (m_WrapMode == kWrapModePingPong && length > 0.0f)
        {
            // On odd ping-pong passes the clip runs against the sign of the speed. With a range of
            // 0 to 2 and time 3 the pass is 1, so a positive speed moves the event index down.
            const double cycle = std::floor((m_Time - m_ClipStart) / length);
            if (std::fmod(std::fabs(cycle), 2.0) == 1.0)
                forward = !forward;
        }
        SetCursor(kCursorValid);
        m_EventIndex += forward ? 1 : -1;
    }
    else if (Sign(m_Speed) != Sign(speed))
        SetCursor(kCursorMustSeek);
    m_Speed = speed;
    m_SyncedSpeed = speed;
    RecomputeStopTime();
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(m_ClipStart, m_ClipEnd, mode, float(m_Time));
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // The clock restarts only when the state goes from disabled to enabled, so the time spent
    // disabled does not appear as one large step. Enabling an enabled state must not touch it, or
    // the time since its last update would be lost.
    if (enabled && !IsEnabled())
        m_LastGlobalTime = GetLegacyAnimationTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetWeight(float weight, bool stopWhenFaded)
{
    // Setting a weight directly cancels a running fade, which would otherwise overwrite it at the
    // next update.
    m_Weight = weight;
    SetFlag(kFading, false);
    SetFlag(kAutoFadeOutBegun, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::Fade(float target, float length, bool stopWhenFaded)
{
    const float newSpeed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // Repeating a fade to the same target must not slow it down. At weight 0.5, moving to 1 at
    // speed 2, a new fade of length 1 would need only 0.5, so 2 is kept.
    const bool keepFaster =
        IsFading() && std::fabs(m_FadeTarget - target) <= 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
    if (!keepFaster)
        m_FadeSpeed = newSpeed;
    // A fade that starts at its target has no speed and would never pass it, so it would never
    // end. The large speed makes the next update with time in it arrive.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_FadeTarget = target;
    SetFlag(kAutoFadeOutBegun, false);
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

bool AnimationState::UpdateFade(bool immediate, float deltaTime)
{
    m_Weight += m_FadeSpeed * deltaTime;
    // Arrival means having passed the target; the weight is then set exactly to it, so an
    // overshoot does not remain.
    const bool arrived = immediate || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) ||
                         (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!arrived)
        return false;
    m_Weight = m_FadeTarget;
    SetFlag(kFading, false);
    SetFlag(kAutoFadeOutBegun, false);
    if (!HasFlag(kStopWhenFaded))
        return false;
    // Saved before Stop, which resets the wrapped time. SetupUnstoppedState later uses it to show
    // the pose the state had when it stopped.
    m_SavedStopTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    if (!HasFlag(kAutoFadeOutBegun) && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        // How far playback is past the point where the closing fade should begin. With stop time
        // 2, fade length 0.5 and time 1.75 this is 0.25, so a weight of 1 is first taken down to
        // 0.5. With a fade length of 0 the state stops as soon as it has passed its stop time.
        const double over = m_Speed >= 0.0f ? m_Time - (double(m_StopTime) - m_FadeOutLength)
                                            : (double(m_StopTime) + m_FadeOutLength) - m_Time;
        if (over > 0.0)
        {
            Fade(0.0f, m_FadeOutLength, true);
            // Set after Fade, which clears this flag. It keeps later updates from starting the
            // closing fade again.
            SetFlag(kAutoFadeOutBegun, true);
            const bool stopped = UpdateFade(m_FadeOutLength == 0.0f, float(over));
            if (IsFading())
                return UpdateFade(false, deltaTime);
            return stopped;
        }
    }
    return IsFading() ? UpdateFade(false, deltaTime) : false;
}

void AnimationState::Stop()
{
    // Tested before the flags below are cleared, so only a state that was still enabled is marked.
    if (HasFlag(kEnabled) && HasFlag(kAutoCleanup))
        SetFlag(kMarkedForDestruction, true);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_ClipStart, m_ClipEnd, m_WrapMode, 0.0f);
    m_Flags &= uint16_t(~(kFading | kEnabled | kStopWhenFaded));
    SetCursor(kCursorMustSeek);
}

bool AnimationState::Fire(bool forward, Animation* owner, bool reversed, float limit, float referenceWrapped,
                          double referenceRunning)
{
    // A clip without events reports success, so callers that fire in two legs carry on to the
    // second.
    if (!HasFlag(kClipHasEvents))
        return true;
    return FireEvents(forward, owner, reversed, limit, referenceWrapped, referenceRunning);
}

bool AnimationState::UpdateAnimationState(double globalTime, Animation* owner)
{
    // Subtracted in double and only then narrowed, so small steps stay exact when the global time
    // is large.
    const float delta = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = delta * m_SyncedSpeed;
    // A paused state fires no events but still fades: fades run on the unscaled time, not on the
    // step scaled by speed.
    if (step == 0.0f)
        return UpdateFading(delta);

    const double oldTime = m_Time;
    m_Time += step;
    const float candidate = m_WrappedTime + step;
    const float oldWrapped = m_WrappedTime;
    const bool forward = m_SyncedSpeed >= 0.0f;
    const float start = m_ClipStart;
    const float end = m_ClipEnd;
    const float length = end - start;
    const double time = m_Time;
    float newWrapped = candidate;

    // The loop wrapping of WrapTime, done in double because the running time can grow far beyond
    // what a float holds precisely.
    auto loopWrap = [&]
    {
        if (!(length > 0.0f))
            return start;
        const double u = time - start;
        return float(start + (u - length * std::floor(u / length)));
    };

    switch (m_WrapMode)
    {
    case kWrapModeDefault:
        Fire(forward, owner, false, candidate, start, start);
        break;
    case kWrapModeOnce:
    case kWrapModeClampForever:
        newWrapped = float(std::min(std::max(time, double(start)), double(end)));
        Fire(forward, owner, false, float(time), start, start);
        break;
    case kWrapModeLoop:
        if (candidate >= end)
        {
            newWrapped = loopWrap();
            // The running time at which the ending pass began. With a range of 0 to 2 and a step
            // from 3.75 to 4.25, the new wrapped time is 0.25 and r is 2. The first leg fires up
            // to the end, the second from the first event up to 0.25 with reference 4.
            const double r = time - (newWrapped - start) - length;
            if (Fire(forward, owner, false, end, start, r))
            {
                m_EventIndex = 0;
                SetCursor(kCursorValid);
                Fire(forward, owner, false, newWrapped, start, r + length);
            }
        }
        else if (candidate >= start)
            Fire(forward, owner, false, candidate, start, time - (candidate - start));
        else
        {
            newWrapped = loopWrap();
            // Backwards over the start: from 2.25 to 1.75 in a range of 0 to 2, r is 2, the
            // running time of the crossing. The second leg begins at the last event and refers to
            // 0, where the earlier pass starts.
            const double r = time + (end - newWrapped);
            if (Fire(forward, owner, false, start, start, r))
            {
                m_EventIndex = m_Clip != nullptr ? int32_t(m_Clip->m_Events.size()) - 1 : -1;
                SetCursor(kCursorValid);
                Fire(forward, owner, false, newWrapped, start, r - length);
            }
        }
        break;
    case kWrapModePingPong:
    {
        newWrapped = WrapTime(start, end, m_WrapMode, float(time));
        if (!(length > 0.0f))
            break;
        const float oldCycle = CycleOf(float((oldTime - start) / length));
        const float newCycle = CycleOf(float((time - start) / length));
        const bool newCycleEven = std::fmod(std::fabs(newCycle), 2.0f) == 0.0f;
        const bool speedForward = m_SyncedSpeed >= 0.0f;
        // Even passes follow the sign of the speed and odd ones run against it, so a negative
        // speed on an odd pass moves forward through the clip.
        const bool movingForward = newCycleEven == speedForward;
        const int32_t eventCount = m_Clip != nullptr ? int32_t(m_Clip->m_Events.size()) : 0;
        if (oldCycle == newCycle)
            Fire(movingForward, owner, false, newWrapped, start, time - (newWrapped - start));
        else if (movingForward)
        {
            const double r = speedForward ? time - (newWrapped - start) : time + (newWrapped - start);
            if (Fire(false, owner, speedForward, start, start, r))
            {
                // An event exactly at the start belongs to the leg that ran into it, so the way
                // back out begins with the next one.
                const bool firstAtStart = eventCount > 0 && m_Clip->m_Events[0].time == start;
                m_EventIndex = firstAtStart ? 1 : 0;
                SetCursor(kCursorValid);
                Fire(true, owner, !speedForward, newWrapped, end, r);
            }
        }
        else
        {
            // The running time of the turn at the end. With a range of 0 to 2 and a step from 1.5
            // to 2.5, the wrapped time is 1.5 and r is 2.5 - 0.5 = 2.
            const double r = speedForward ? time - (end - newWrapped) : time + (end - newWrapped);
            if (Fire(true, owner, !speedForward, end, end, r))
            {
                const bool lastAtEnd = eventCount > 0 && m_Clip->m_Events[eventCount - 1].time == end;
                // The last event is skipped on the way back if it lies exactly at the end, since
                // the first leg already covered it. With three events the index is then 1,
                // otherwise 2.
                m_EventIndex = eventCount - (lastAtEnd ? 2 : 1);
                SetCursor(kCursorValid);
                Fire(false, owner, speedForward, newWrapped, start, r);
            }
        }
        break;
    }
    default:
        LogMessage("Unknown wrapMode", 0, "", __LINE__, kLogModeError, 0);
        break;
    }

    // Event handlers can set this state's time while the events fire. A wrapped time that has
    // changed since the update began is kept and not overwritten with the one computed here.
    if (m_WrappedTime == oldWrapped)
        m_WrappedTime = newWrapped;
    return UpdateFading(delta);
}

bool AnimationState::ShouldMixTransform(const Transform* transform) const
{
    // Without mixing transforms the state affects every transform. Otherwise an entry matches its
    // own transform or, when its flag is set, that transform's descendants too.
    if (m_MixingTransforms.empty())
        return true;
    if (transform == nullptr)
        return false;
    for (const auto& entry : m_MixingTransforms)
    {
        if (!entry.second)
        {
            if (transform->GetInstanceID() == entry.first)
                return true;
            continue;
        }
        for (const Transform* t = transform; t != nullptr; t = t->GetParent())
            if (t->GetInstanceID() == entry.first)
                return true;
    }
    return false;
}

void AnimationState::SetupUnstoppedState()
{
    m_SavedWeight = m_Weight;
    // Swapping keeps the current wrapped time in the saved slot, so the same swap in
    // CleanupUnstoppedState puts both back. The calls must come in pairs: a second setup would
    // overwrite the saved weight.
    std::swap(m_WrappedTime, m_SavedStopTime);
    m_Weight = kUnstoppedWeight;
    // Sets the flag directly, not through SetEnabled, so the last global time stays untouched.
    SetFlag(kEnabled, true);
}

void AnimationState::CleanupUnstoppedState()
{
    m_Weight = m_SavedWeight;
    std::swap(m_WrappedTime, m_SavedStopTime);
    SetFlag(kEnabled, false);
}

void AnimationState::AllocateCurves(int count)
{
    // Must come before the flag changes, since ReleaseCurves reads it to decide whether the old
    // array is this state's to delete. The new array starts with null entries.
    ReleaseCurves();
    SetFlag(kOwnsCurves, true);
    m_Curves = count > 0 ? new void*[size_t(count)]() : nullptr;
}

void AnimationState::ShareCurves(AnimationState& other)
{
    ReleaseCurves();
    SetFlag(kOwnsCurves, false);
    // The array still belongs to the other state, so this one must drop it before the other
    // releases or replaces its curves.
    m_Curves = other.m_Curves;
}

void AnimationState::ReleaseCurves()
{
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
}

void AnimationState::OnClipChanged(AnimationClip* clip, ListHead& states)
{
    for (ListElement* e = states.GetNext(); e != &states; e = e->GetNext())
    {
        AnimationState& state = *static_cast<ClipLink*>(e)->state;
        if (clip != nullptr)
        {
            state.CopyClipRange();
            state.SetFlag(kClipHasEvents, !clip->m_Events.empty());
        }
        else
        {
            // A null clip means it is going away, so the state keeps its copied range but no
            // longer points at the clip.
            state.m_Clip = nullptr;
            state.SetFlag(kClipHasEvents, false);
        }
        state.m_DirtyMask |= 1;
    }
    // Unlinking waits until the walk is over, because removing a link during it would break the
    // step to the next one.
    if (clip == nullptr)
        while (!states.IsEmpty())
            states.GetNext()->RemoveFromList();
}
