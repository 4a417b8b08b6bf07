#pragma once
// Thread is the engine's only way to start an operating-system thread: each
// engine thread gets its own temporary allocator, its name and its priority
// through it. Also the thread-wide queries: current and main thread identity,
// sleeping and the processor's yield hint.
//
// Linux: names are cut to the 15 bytes pthread_setname_np accepts; the
// quality-of-service class a priority selects has no Linux counterpart and is
// only recorded (GetQualityOfServiceClass); scheduling priorities are mapped onto
// the SCHED_OTHER range, whose minimum and maximum are both 0. The processor mask
// is stored and not applied.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <pthread.h>

#include "Runtime/Core/Threads/ThreadPriority.h"

class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Stack size 0 = the platform default (and a quality-of-service class from the priority).
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int32_t processorMask = -1);
    // Sets the quit flag (when asked and running) and joins the thread.
    void WaitForExit(bool signalQuit = false);
    void SignalQuit();

    bool IsRunning() const;
    bool IsQuitSignaled() const;

    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    // The text must stay valid until the thread has started.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    void SetTempAllocatorSize(size_t size) { m_TempAllocatorSize = size; }
    size_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }

    int32_t GetProcessorMask() const { return m_ProcessorMask; }
    int32_t GetDefaultSchedulingPriority() const { return m_DefaultSchedulingPriority; }
    // The class chosen at creation; kQualityOfServiceNone when a stack size was given.
    int32_t GetQualityOfServiceClass() const { return m_QualityOfServiceClass; }
    pthread_t GetPlatformHandle() const { return m_Thread; }

    static pthread_t GetCurrentThreadID();
    static bool EqualsCurrentThreadID(pthread_t thread);

    // The main thread is recorded during static initialisation and again by the core start.
    static pthread_t GetMainThreadID();
    static bool CurrentThreadIsMainThread();
    static void SetCurrentThreadAsMainThread();

    // Negative times ask for a negative interval, which the platform rejects at once.
    static void Sleep(double seconds);
    static timespec GetSleepInterval(double seconds);
    static void YieldProcessor();

private:
    void CreatePlatformThread(size_t stackSize, int32_t processorMask);
    void ApplyPriority();
    static void* ThreadEntry(void* record);
    static void SetCurrentThreadName(const Thread* thread);

    pthread_t m_Thread;
    int32_t m_DefaultSchedulingPriority;
    int32_t m_ProcessorMask;
    void* m_UserData;
    EntryFunction m_EntryFunction;
    // Set and read from both sides of the thread start and end.
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    ThreadPriority m_Priority;
    size_t m_TempAllocatorSize;
    const char* m_Name;
    int32_t m_QualityOfServiceClass;
};
