// The time manager's clocks, its frame and fixed-step advance and its
// serialized form.
#include "Runtime/Player/Time/TimeManager.h"

#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace
{
// Stands in for the measured step when none is usable: in the channel right after a playing reset,
// and on the first frame that advances after a reset or level load.
const float kNominalDeltaTime = 0.02f;
const float kMinimumDeltaTime = 0.00001f;
const float kDefaultFixedTimestep = 0.02f;
const float kDefaultMaximumTimestep = 1.0f / 3.0f;
const float kDefaultMaximumParticleTimestep = 0.03f;
// Keeps the repaired fixed step above zero, so its reciprocal stays finite.
const float kMinimumFixedTimestep = 0.0001f;
const float kMaximumFixedTimestep = 10.0f;
const float kMaximumTimeScale = 100.0f;
} // namespace

ObjectTypeInfo TimeManager::s_TypeRecord;

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SkipNextUpdate(false), m_UseNominalDelta(false), m_FirstFixedStep(false),
      m_FrameCount(0), m_SecondFrameCount(0), m_ZeroTime(0.0), m_RealtimeOffset(0.0), m_LevelLoadOffset(0.0),
      m_InFixedStep(false), m_TimeScale(1.0f), m_MaximumTimestep(kDefaultMaximumTimestep),
      m_MaximumParticleTimestep(kDefaultMaximumParticleTimestep)
{
    // Has to precede ResetTime, which copies this step and divides by it.
    m_FixedChannel.deltaTime = kDefaultFixedTimestep;
    ResetTime(IsPlaying());
}

TimeManager::~TimeManager()
{
    // The frame clock is shared, and a manager loaded later may have replaced this one. Clearing
    // it without the check would detach that newer clock.
    if (&GetFrameClock() == static_cast<const FrameClock*>(this))
        SetFrameClock(nullptr);
}

void TimeManager::SetDefaultValues()
{
    m_FixedChannel.deltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

void TimeManager::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Loading replaces the step but not its stored reciprocal. CheckConsistency must have run by
    // now, or a loaded step of 0 would be the divisor.
    m_FixedChannel.inverseDeltaTime = 1.0f / m_FixedChannel.deltaTime;
    // From here on timed engine work reads these clocks.
    SetFrameClock(this);
}

// The fixed step is clamped first because both maximums are raised to the clamped value. With a
// fixed step of 50 and a maximum of 0.1, both end at 10; in the reverse order the maximum would
// stay at 50.
void TimeManager::CheckConsistency()
{
    float& fixed = m_FixedChannel.deltaTime;
    fixed = fixed < kMinimumFixedTimestep ? kMinimumFixedTimestep : fixed;
    fixed = fixed > kMaximumFixedTimestep ? kMaximumFixedTimestep : fixed;
    if (m_MaximumTimestep < fixed)
        m_MaximumTimestep = fixed;
    if (m_MaximumParticleTimestep < fixed)
        m_MaximumParticleTimestep = fixed;
}

// Restarts the clocks at the current instant but keeps the settings: time scale, maximum steps and
// fixed step.
void TimeManager::ResetTime(bool playing)
{
    m_DynamicChannel = TimeChannel();
    if (playing)
    {
        m_DynamicChannel.deltaTime = kNominalDeltaTime;
        m_DynamicChannel.unscaledDeltaTime = kNominalDeltaTime;
        m_DynamicChannel.inverseDeltaTime = 1.0f / kNominalDeltaTime;
    }

    m_FixedChannel.curTime = 0.0;
    m_FixedChannel.lastTime = 0.0;
    m_FixedChannel.unscaledTime = 0.0;
    m_FixedChannel.unscaledDeltaTime = m_FixedChannel.deltaTime;
    m_FixedChannel.inverseDeltaTime = 1.0f / m_FixedChannel.deltaTime;

    m_ActiveChannel = m_DynamicChannel;
    // Together these flags shape the next two updates: the first leaves game time alone, the
    // second advances by the nominal step, and from the third on the real elapsed time is used.
    m_SkipNextUpdate = true;
    m_UseNominalDelta = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_SecondFrameCount = 0;

    m_ZeroTime = GetElapsedTimeSinceStart();
    m_RealtimeOffset = m_ZeroTime;
    m_LevelLoadOffset = 0.0;
}

// Advances the dynamic channel by one frame and makes it active. Real time is recorded before the
// skip test, so a skipped frame still updates the unscaled values and the frame counts.
void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_SecondFrameCount;

    const double now = GetElapsedTimeSinceStart();
    const double unscaled = now - m_RealtimeOffset;
    m_DynamicChannel.unscaledDeltaTime = static_cast<float>(unscaled - m_DynamicChannel.unscaledTime);
    m_DynamicChannel.unscaledTime = unscaled;

    // The frame after a reset or a level load carries the time spent loading.
    if (m_SkipNextUpdate)
    {
        m_SkipNextUpdate = false;
        return;
    }

    const double old = m_DynamicChannel.curTime;
    double next;
    if (m_UseNominalDelta)
        next = old + kNominalDeltaTime * m_TimeScale;
    else
    {
        // m_ZeroTime is the clock reading at which game time would have been 0, so this is the
        // unscaled time since the last frame that advanced. With now 101.1, zero 100.98 and old
        // 0.02 it gives 0.1.
        const double elapsed = now - m_ZeroTime - old;
        if (elapsed > m_MaximumTimestep)
            next = old + m_MaximumTimestep * m_TimeScale;
        else if (elapsed < kMinimumDeltaTime)
            next = old + kMinimumDeltaTime * m_TimeScale;
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            // Taken from the clock, not summed, so no rounding accumulates over frames.
            next = now - m_ZeroTime;
        else
            next = old + static_cast<float>(elapsed) * m_TimeScale;
    }

    const float delta = static_cast<float>(next - old);
    m_DynamicChannel.lastTime = old;
    m_DynamicChannel.curTime = next;
    m_DynamicChannel.deltaTime = delta;
    m_DynamicChannel.inverseDeltaTime = delta > kMinimumDeltaTime ? 1.0f / delta : 1.0f;
    m_ActiveChannel = m_DynamicChannel;
    // Moves the origin so that the next frame measures from now. Without this, time cut off by the
    // maximum step would return as elapsed time: after a 2 s frame limited to 0.33 s, the other
    // 1.67 s would show up again.
    m_ZeroTime = now - next;
    m_UseNominalDelta = false;
}

bool TimeManager::IsFixedStepDue() const
{
    // Makes the same decision as StepFixedTime without changing any state.
    return m_FixedChannel.curTime + m_FixedChannel.deltaTime <= m_DynamicChannel.curTime || m_FirstFixedStep;
}

// Meant to be called repeatedly after Update until it returns false. The final call matters too,
// since it hands the active channel back to the dynamic clock.
bool TimeManager::StepFixedTime()
{
    const double next = m_FixedChannel.curTime + m_FixedChannel.deltaTime;
    if (next > m_DynamicChannel.curTime && !m_FirstFixedStep)
    {
        m_ActiveChannel = m_DynamicChannel;
        m_InFixedStep = false;
        return false;
    }

    m_FixedChannel.lastTime = m_FixedChannel.curTime;
    // The first step after a reset runs at fixed time 0, so the clock is not moved for it.
    if (!m_FirstFixedStep)
        m_FixedChannel.curTime = next;

    // At scale 0 game time can't be converted to real time, so the unscaled values keep their last
    // state instead of dividing by zero.
    if (m_TimeScale != 0.0f)
    {
        // Converts the fixed clock's distance from the dynamic clock into real seconds. At scale
        // 0.5, with fixed time 0.04, dynamic time 0.05 and unscaled time 10, it gives 10 - 0.01 /
        // 0.5 = 9.98.
        const double unscaled =
            m_DynamicChannel.unscaledTime + (m_FixedChannel.curTime - m_DynamicChannel.curTime) / m_TimeScale;
        m_FixedChannel.unscaledDeltaTime = static_cast<float>(unscaled - m_FixedChannel.unscaledTime);
        m_FixedChannel.unscaledTime = unscaled;
    }

    m_ActiveChannel = m_FixedChannel;
    m_InFixedStep = true;
    m_FirstFixedStep = false;
    return true;
}

// A rejected value is logged and the previous scale stays in force. Zero is accepted and freezes
// game time.
void TimeManager::SetTimeScale(float scale)
{
    // Written so that NaN fails the test as well.
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
        m_TimeScale = scale;
    else
        ErrorStringObject("Time.timeScale is out of range. Needs to be between 0 and 100.", GetInstanceID());
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Reads the clock directly, so the result can grow between two updates and ignores scale and
    // step limits.
    return GetElapsedTimeSinceStart() - m_RealtimeOffset;
}

void TimeManager::NotifyLevelLoaded()
{
    // Stored negated, so adding it to game time gives the time since the load: at 0.22 it is -0.22
    // and the sum starts at 0. Game time itself keeps running on.
    m_LevelLoadOffset = -m_DynamicChannel.curTime;
    m_SkipNextUpdate = true;
    m_UseNominalDelta = true;
}

// The names and their order define the serialized layout, four floats after the base class data,
// so changing either affects how existing data is read.
template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_FixedChannel.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetManagerFromTable(kTimeManagerSlot));
}

void RegisterTimeManagerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        TimeManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "TimeManager", "", kClassIDTimeManager,
        sizeof(TimeManager), &ProduceObjectOfClass<TimeManager>, false, true));
}

static ClassRegistrar s_TimeManagerRegistrar(&RegisterTimeManagerClass);
