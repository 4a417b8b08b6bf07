// AnimationClip: its range, muscle-clip answers, events for the state machines, the packing of its
// rotation curves, its notifications and its class registration. The stored form is in
// AnimationClipTransfer.cpp.
#include "Modules/Animation/Clip/AnimationClip.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "Modules/Animation/Clip/GenericCurveNames.h"
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

// Answers motion queries mainly from the compiled muscle clip, and falls back to neutral values,
// or for human motion to the float curves, when there is none. A load or rename notifies the
// clip's users; a load also marks the cached range as unknown, and the next GetRange works it out
// from curves, events and muscle clip. The muscle clip lives in the clip's own block allocator, so
// the pointer is dropped wherever that allocator is reset. Event firing and range finding both
// rest on keys and events being sorted by time.
ObjectTypeInfo AnimationClip::s_TypeRecord;

MessageDescriptor kDidModifyMotionMessage("OnDidModifyMotion", 0);
MessageDescriptor kDidDeleteMotionMessage("OnDidDeleteMotion", 0);

namespace
{
// One slot for the whole process: installing a callback replaces the earlier one, and null means
// nobody is told.
AnimationClipChangedCallback s_ClipChangedCallback = nullptr;

const float kPositiveInfinity = std::numeric_limits<float>::infinity();
const float kNegativeInfinity = -std::numeric_limits<float>::infinity();

// Reads just the first and last key of each curve, which is enough because keys are in time order.
// Curves without keys leave the range untouched.
template <class Curves> void WidenRange(const Curves& curves, float& start, float& end)
{
    for (const auto& record : curves)
        if (record.curve.GetKeyCount() > 0)
        {
            start = std::min(start, record.curve.GetKey(0).time);
            end = std::max(end, record.curve.GetKey(record.curve.GetKeyCount() - 1).time);
        }
}
} // namespace

void SetAnimationClipChangedCallback(AnimationClipChangedCallback callback)
{
    s_ClipChangedCallback = callback;
}

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode)
    : Motion(label, mode), m_BlobAllocator(label, motivra::memory::ChainedAllocator::kDefaultBlockSize)
{
}

AnimationClip::~AnimationClip()
{
    // The muscle clip's memory belongs to the allocator, so it is never deleted by itself; the
    // reset releases it.
    m_MuscleClip = nullptr;
    m_BlobAllocator.Reset();
}

void AnimationClip::CleanupBeforeDestroy()
{
    // Must run before the list is emptied, so that the callback can still reach the states that
    // play this clip.
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(nullptr, m_States);
    // Each pass unlinks the first state, so the loop ends when none is left and no state stays
    // linked to a list head that is about to die.
    while (!m_States.IsEmpty())
        m_States.GetNext()->RemoveFromList();
    NotifyObjectUsers(kDidDeleteMotionMessage);
    Motion::CleanupBeforeDestroy();
}

void AnimationClip::AwakeAfterLoad(int32_t mode)
{
    Motion::AwakeAfterLoad(mode);
    NotifyObjectUsers(kDidModifyMotionMessage);
    // The reversed pair, start at plus infinity and end at minus infinity, marks the range as not
    // computed. It is set before the callback below, so a GetRange made from there sees the newly
    // loaded data.
    m_RangeStart = kPositiveInfinity;
    m_RangeEnd = kNegativeInfinity;
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(this, m_States);
}

void AnimationClip::SetName(const char* name)
{
    // Compared before the base class stores the new name, since afterwards both would match. Null
    // counts as the empty name, and setting the same name again notifies nobody.
    const bool same = std::strcmp(name != nullptr ? name : "", GetName()) == 0;
    Motion::SetName(name);
    if (!same)
        NotifyObjectUsers(kDidModifyMotionMessage);
}

// Returns the cached pair unless it is the reversed one set by AwakeAfterLoad. Otherwise it widens
// an empty range over every source of time and caches the result, so curves edited later do not
// change the answer until the next load.
std::pair<float, float> AnimationClip::GetRange()
{
    if (!(m_RangeStart == kPositiveInfinity && m_RangeEnd == kNegativeInfinity))
        return {m_RangeStart, m_RangeEnd};
    float start = kPositiveInfinity;
    float end = kNegativeInfinity;
    // A legacy clip ignores its muscle clip and takes its range from curves and events alone.
    if (!m_Legacy && m_MuscleClip != nullptr)
    {
        start = m_MuscleClip->m_StartTime;
        end = m_MuscleClip->m_StopTime;
    }
    WidenRange(m_RotationCurves, start, end);
    WidenRange(m_EulerCurves, start, end);
    WidenRange(m_PositionCurves, start, end);
    WidenRange(m_ScaleCurves, start, end);
    WidenRange(m_FloatCurves, start, end);
    for (const PPtrCurve& record : m_PPtrCurves)
        if (!record.curve.empty())
        {
            start = std::min(start, record.curve[0].time);
            // An object reference is held rather than blended, so the last key gets one sample of
            // its own. With a last key at 0.5 and a sample rate of 10, the end is 0.6.
            end = std::max(end, record.curve[record.curve.size() - 1].time + 1.0f / m_SampleRate);
        }
    if (!m_Events.empty())
    {
        const float first = m_Events[0].time;
        const float last = m_Events[m_Events.size() - 1].time;
        // An infinite or NaN event time is left out, as it would spoil the range; the two ends are
        // tested separately.
        if (std::isfinite(first))
            start = std::min(start, first);
        if (std::isfinite(last))
            end = std::max(end, last);
    }
    // Nothing contributed a time, so an empty clip gets the range 0 to 1. Storing it also replaces
    // the reversed pair, so it is not computed again.
    if (start == kPositiveInfinity && end == kNegativeInfinity)
    {
        start = 0.0f;
        end = 1.0f;
    }
    m_RangeStart = start;
    m_RangeEnd = end;
    return {start, end};
}

float AnimationClip::GetMuscleClipLength() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const motivra::math::float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x(), speed.y(), speed.z());
}

// Scales the linear speed by one plus the square of half the angular speed. An average speed of
// (3, 0, 4) gives s = 5; with an angular speed of 1, a is 0.5 and the result is 5 * 1.25 = 6.25.
// Without a muscle clip it is 0.
float AnimationClip::GetApparentSpeed() const
{
    const Vector3f speed = GetAverageSpeed();
    const float s = std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z);
    const float a = GetAverageAngularSpeed() * 0.5f;
    return s * (1.0f + a * a);
}

bool AnimationClip::IsHumanMotion()
{
    // A muscle clip settles the question alone; the float curves are searched just when there is
    // none.
    if (m_MuscleClip != nullptr)
        return motivra::IsHumanMotion(*m_MuscleClip);
    for (const FloatCurve& record : m_FloatCurves)
    {
        if (record.classID.type == nullptr || record.classID.type->classID != kClassIDAnimator)
            continue;
        // The attribute name is matched by its CRC32, and an index from kFirstHumanCurveIndex
        // upwards marks a human curve. One such curve on the Animator class is enough.
        const uint32_t hash = ComputeCRC32(record.attribute.c_str(), record.attribute.size());
        if (FindGenericCurveIndex(hash) >= kFirstHumanCurveIndex)
            return true;
    }
    return false;
}

bool AnimationClip::IsLooping() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

// Leaves m_MuscleClipSize alone, so while that is 0 GetMuscleClip still returns null even though
// the methods here that test the pointer use the new clip.
motivra::ClipMuscleConstant* AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip == nullptr)
        m_MuscleClip = motivra::CreateClipMuscleConstant(m_BlobAllocator, 0);
    return m_MuscleClip;
}

// Fires events with previousTime < t <= currentTime in rising order when time moves forward, and
// those strictly between the two times in falling order when it moves back. Times are not wrapped:
// each cycle shifts the events by one more clip length. For a looping clip of length 2 going from
// 1.5 to 4.5, an event at time 1 is tried at 1, 3 and 5, and fires at 3.
void AnimationClip::FireAnimationEvents(const AnimationClipPlayRecord& play, AnimationClipEventHandler fire,
                                        void* animator) const
{
    const float p = play.previousTime;
    const float c = play.currentTime;
    if (c == p || m_Events.empty())
        return;
    const float length = GetMuscleClipLength();
    const bool forward = c > p;
    // Time that advances while the speed is negative fires nothing.
    if (forward && play.speed < 0.0f)
        return;
    int32_t cycles = 1;
    // Counts cycles from time 0, not from the previous time: 4.5 over a length of 2 gives
    // floor(2.25) + 1 = 3. The length test avoids a division by zero, and a clip that does not
    // loop keeps a single cycle.
    if (c >= length && length != 0.0f && IsLooping())
        cycles = int32_t(std::floor(c / length)) + 1;
    const size_t count = m_Events.size();
    for (int32_t cycle = 0; cycle < cycles; ++cycle)
    {
        if (forward)
        {
            const bool lastOfSeveral = cycles > 1 && cycle == cycles - 1;
            for (size_t i = 0; i < count; ++i)
            {
                const AnimationEvent& event = m_Events[i];
                const float t = event.time + length * float(cycle);
                // Events are sorted, so the later ones in this cycle lie beyond the current time
                // too.
                if (t > c)
                    break;
                // An event at time 0 in the last cycle falls on the loop seam. With length 2 and a
                // current time of 4, it would land exactly on 4, so the play record decides
                // whether it fires.
                if (lastOfSeveral && event.time == 0.0f && !play.fireEventsAtTimeZeroInLastCycle)
                    continue;
                // Drops events already passed, including all those of cycles that ended before the
                // previous time.
                if (p < t)
                    fire(event, play, animator);
            }
        }
        else
        {
            for (size_t i = count; i-- > 0;)
            {
                const AnimationEvent& event = m_Events[i];
                const float t = event.time - length * float(cycle);
                if (t <= c)
                    break;
                if (t < p)
                    fire(event, play, animator);
            }
        }
    }
}

void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const
{
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        // Looking at the first key is enough, as it is the earliest. The small tolerance lets
        // rounding just below zero pass without a warning.
        if (!warned && record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < -0.00001f)
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Animation Clip %s contains negative time keys. This may cause your animation to look "
                          "wrong, as negative time keys are not supported in compressed animation clips!",
                          GetName());
            LogMessage(message, 0, "", __LINE__, kLogModeLog, GetInstanceID());
            warned = true;
        }
        compressed[i].CompressQuaternionCurve(record.curve);
        compressed[i].m_Path = record.path;
    }
}

void AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        QuaternionCurve& record = m_RotationCurves[i];
        record.path = compressed[i].m_Path;
        // A curve that cannot be unpacked is emptied but keeps its path and its place, so the
        // indices still match the packed array.
        if (!compressed[i].DecompressQuaternionCurve(record.curve))
            record.curve.Assign(nullptr, nullptr);
        record.curve.InvalidateCache();
    }
}

// Touches float curves bound to the Animator class and leaves other classes' attributes alone,
// even if they have the same name.
void AnimationClip::RenameOldRootCurves()
{
    static const char* const kOldNames[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x",
                                            "MotionQ.y", "MotionQ.z", "MotionQ.w"};
    for (FloatCurve& record : m_FloatCurves)
    {
        if (record.classID.type == nullptr || record.classID.type->classID != kClassIDAnimator)
            continue;
        for (const char* old : kOldNames)
            if (record.attribute == old)
            {
                // Skips the six letters of "Motion" and keeps the rest, so "MotionT.x" becomes
                // "RootT.x" and "MotionQ.w" becomes "RootQ.w".
                record.attribute = core::string("Root") + (old + 6);
                break;
            }
    }
}

void AnimationClip::ClearAfterFailedRead()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    m_Events.clear();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    // Pointer and size are cleared together with the reset below, which frees the memory the
    // pointer refers to.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_BlobAllocator.Reset();
}

// Older files name two fields as they were called before.
static void InitializeAnimationClipClass()
{
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void RegisterAnimationClipClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        AnimationClip::s_TypeRecord, Motion::GetClassTypeRecord(), "AnimationClip", "", kClassIDAnimationClip,
        sizeof(AnimationClip), &ProduceObjectOfClass<AnimationClip>, false);
    desc.initCallback = &InitializeAnimationClipClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialization, which hands over the registration function without an
// explicit call in this code.
static ClassRegistrar s_AnimationClipRegistrar(&RegisterAnimationClipClass);
