/*
 * Runs a real time manager from a clock value that only Start and Advance change. That value and
 * the saved time source are shared file-wide, so only one clock may run at a time.
 */
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"

#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
double s_Now = 0.0;
ElapsedTimeSource s_PreviousSource = nullptr;

double ReadTestClock()
{
    return s_Now;
}
} // namespace

void FixedFrameClock::Start(float frameTime)
{
    s_Now = 100.0;
    s_PreviousSource = SetElapsedTimeSource(&ReadTestClock);
    m_Time = static_cast<TimeManager*>(::Object::Produce(
        TimeManager::GetClassTypeRecord(), TimeManager::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Time->SetDefaultValues();
    // The test clock must already be installed, since the reset reads the time.
    m_Time->ResetTime(true);
    SetManagerInTable(kTimeManagerSlot, m_Time);
    for (int settle = 0; settle < 2; ++settle)
        Advance(frameTime);
}

void FixedFrameClock::Advance(float frameTime)
{
    // The clock moves first, so that Update sees the new time.
    s_Now += frameTime;
    m_Time->Update();
}

void FixedFrameClock::Stop()
{
    // The slot is emptied first so the table never holds a destroyed manager.
    SetManagerInTable(kTimeManagerSlot, nullptr);
    DestroyObjectImmediate(m_Time, false);
    m_Time = nullptr;
    SetElapsedTimeSource(s_PreviousSource);
}
