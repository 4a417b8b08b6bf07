// The stopwatch's record and its clock.
#include "Runtime/Mono/ManagedApi/ClassLibrary/Stopwatch.h"

#include <atomic>
#include <chrono>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace SystemDiagnostics
{
namespace
{
int64_t MonotonicTicks()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

std::atomic<Stopwatch::Clock> s_Clock{&MonotonicTicks};
} // namespace

KestromClass* Stopwatch::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Stopwatch>(CoreModuleImage(), "System.Diagnostics", "Stopwatch", nullptr)
            .Field<&Stopwatch::elapsed>("elapsed", kKestromFieldPrivate)
            .Field<&Stopwatch::started>("started", kKestromFieldPrivate)
            .Field<&Stopwatch::isRunning>("isRunning", kKestromFieldPrivate)
            .Method<&Stopwatch::Start>("Start")
            .Method<&Stopwatch::Stop>("Stop")
            .Method<&Stopwatch::Reset>("Reset")
            .Method<&Stopwatch::get_IsRunning>("get_IsRunning")
            .Method<&Stopwatch::get_ElapsedTicks>("get_ElapsedTicks")
            .Method<&Stopwatch::get_ElapsedMilliseconds>("get_ElapsedMilliseconds")
            .Done();
    return s_Class;
}

Stopwatch* Stopwatch::New()
{
    return static_cast<Stopwatch*>(KestromAllocateObject(ManagedClass()));
}

Stopwatch* Stopwatch::StartNew()
{
    Stopwatch* stopwatch = New();
    stopwatch->Start();
    return stopwatch;
}

void Stopwatch::Start()
{
    if (isRunning)
        return;
    started = GetTimestamp();
    isRunning = true;
}

void Stopwatch::Stop()
{
    if (!isRunning)
        return;
    elapsed += GetTimestamp() - started;
    isRunning = false;
}

void Stopwatch::Reset()
{
    elapsed = 0;
    isRunning = false;
}

int64_t Stopwatch::get_ElapsedTicks() const
{
    return isRunning ? elapsed + GetTimestamp() - started : elapsed;
}

void Stopwatch::SetClock(Clock clock)
{
    s_Clock.store(clock != nullptr ? clock : &MonotonicTicks);
}

int64_t Stopwatch::GetTimestamp()
{
    return s_Clock.load()();
}

namespace
{
const KestromImageRegistrar s_StopwatchRegistrar([] { Stopwatch::ManagedClass(); });
} // namespace
} // namespace SystemDiagnostics
