// Parameters, state queries and speed of an animator: forwarded to the controller playables
// collected from its bound outputs, which own the values.
#include "Modules/Animation/Animator/Animator.h"

#include <cstdio>
#include <cstring>

#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// The controller playable's success code is 0; the animator's is 1.
int32_t AnimatorResult(int32_t playableResult)
{
    return playableResult == kParameterOK ? int32_t(kAnimatorParameterSuccess) : playableResult;
}
} // namespace

// The hash is a CRC-32 whose bits are kept in a signed integer, so ids can be negative. The
// setters cast back to unsigned and recover the same bits: 0x80000000 travels as -2147483648.
int32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr)
        return 0;
    const size_t length = std::strlen(name);
    // The standard CRC of the empty text is 0 as well.
    return int32_t(ComputeCRC32(name, length));
}

// Results are combined with OR. Two successes give 1 | 1 = 1, while a failure that sets other bits
// still shows beside a success. Bound outputs without any controller give 0, which is not the
// success code 1 either.
template <class F> static int32_t ForEachControllerPlayable(const Animator& animator, F&& set)
{
    if (animator.GetOutputs().empty())
        return kAnimatorParameterNotBound;
    int32_t result = 0;
    for (AnimatorControllerPlayable* playable : animator.GetControllerPlayables())
        result |= AnimatorResult(set(*playable));
    return result;
}

int32_t Animator::SetBool(int32_t id, bool value)
{
    return ForEachControllerPlayable(*this,
                                     [&](AnimatorControllerPlayable& p) { return p.SetBool(uint32_t(id), value); });
}

int32_t Animator::SetTrigger(int32_t id)
{
    return ForEachControllerPlayable(*this, [&](AnimatorControllerPlayable& p) { return p.SetTrigger(uint32_t(id)); });
}

int32_t Animator::ResetTrigger(int32_t id)
{
    return ForEachControllerPlayable(*this,
                                     [&](AnimatorControllerPlayable& p) { return p.ResetTrigger(uint32_t(id)); });
}

// Only the first collected controller answers, even when several are bound. On false the caller
// must not rely on info.
bool Animator::GetCurrentAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info) const
{
    if (m_Outputs.empty() || m_ControllerPlayables.empty())
        return false;
    return m_ControllerPlayables[0]->GetAnimatorStateInfo(layer, kStateCurrent, info);
}

// Every collected controller gets the same request. Without an assigned controller, its playable
// or a collected one, the call is dropped, not queued.
void Animator::Play(int32_t layer, int32_t stateHash, float normalizedTime, float transitionDuration,
                    float transitionTime)
{
    if (m_Stored.m_Controller.m_InstanceID == 0 || m_ControllerPlayable == nullptr || m_ControllerPlayables.empty())
        return;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->GotoState(layer, uint32_t(stateHash), false, normalizedTime, transitionDuration, transitionTime);
}

void Animator::SetSpeed(float speed)
{
    // NaN fails the comparison and becomes 0 as well.
    const float stored = m_PlaybackMode != kPlaybackNormal ? speed : (speed > 0.0f ? speed : 0.0f);
    // In normal mode -1 is stored as 0; in the other modes it stays -1. The value is kept even
    // when no valid playable can take it yet.
    m_Speed = stored;
    if (m_Stored.m_Controller.m_InstanceID != 0 && m_ControllerPlayable != nullptr && m_ControllerPlayable->IsValid())
        m_ControllerPlayable->SetSpeed(stored);
}

// Normal mode holds no negative speed, so one left over from another mode is raised to 0, while
// 1.5 stays. The negated test catches NaN too.
void Animator::StopPlayback()
{
    m_PlaybackMode = kPlaybackNormal;
    if (!(m_Speed > 0.0f))
        m_Speed = 0.0f;
}

// Returns true only when a warning was logged. A code without a text leaves before the name is
// recorded, so it does not use up that name's one warning.
bool Animator::ReportParameterError(int32_t result, const char* name)
{
    const char* format = nullptr;
    if (result == kParameterIsControlledByCurve)
        format = "Parameter '%s' is controlled by a curve.";
    else if (result == kParameterDoesNotExist)
        format = "Parameter '%s' does not exist.";
    else if (result == kParameterTypeMismatch)
        format = "Parameter type '%s' does not match.";
    if (format == nullptr)
        return false;
    // Once per animator and name: a script setting a missing parameter every frame would flood the log.
    const uint32_t key = uint32_t(StringToHash(name));
    // The key holds the name but not the kind of error, so after a type mismatch a later curve
    // error on the same name stays silent.
    for (uint32_t known : m_ReportedParameterErrors)
        if (known == key)
            return false;
    m_ReportedParameterErrors.push_back(key);
    // A long name is cut to fit, as snprintf never writes past the buffer and always terminates
    // it.
    char message[512];
    std::snprintf(message, sizeof(message), format, name != nullptr ? name : "");
    LogMessage(message, 0, "", __LINE__, kLogModeWarning, GetInstanceID());
    return true;
}
