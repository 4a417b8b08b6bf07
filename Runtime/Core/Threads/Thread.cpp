// Starting, naming, prioritising and joining engine threads over POSIX threads.
#include "Runtime/Core/Threads/Thread.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicOps.h"

// Run stores the entry function in the Thread record, marks it running and starts ThreadEntry with
// the record as argument; the new thread sets up its allocator, takes its name, calls the entry
// function and clears the running flag. WaitForExit joins that thread from outside. Both threads
// use the same record, so it has to outlive the started thread. Quitting is cooperative: this code
// just sets a flag, and the entry function has to look at it. The main thread's identity is kept
// apart, in file statics.
typedef int (*SetQualityOfServiceClassFunc)(pthread_attr_t* attributes, int32_t qosClass, int relativePriority);

// Stands in when the symbol is not found, so CreatePlatformThread can call through the pointer
// without a null check.
static int SetQualityOfServiceClassUnavailable(pthread_attr_t*, int32_t, int)
{
    return 0;
}

// Looked up once: the call exists only on platforms with quality-of-service classes.
static SetQualityOfServiceClassFunc GetSetQualityOfServiceClass()
{
    static SetQualityOfServiceClassFunc s_Function = []()
    {
        void* symbol = dlsym(RTLD_DEFAULT, "pthread_attr_set_qos_class_np");
        return symbol ? reinterpret_cast<SetQualityOfServiceClassFunc>(symbol) : &SetQualityOfServiceClassUnavailable;
    }();
    return s_Function;
}

// The main thread, recorded on first use and by the static initialiser below, so
// that a query made from another translation unit's static initialiser is right too.
static pthread_t s_MainThreadID;
// Zero-initialised before any dynamic initialiser runs, so it reads false even when another
// translation unit asks first.
static bool s_MainThreadRecorded;

// The first caller is taken for the main thread if nothing was recorded yet, so that first call
// has to come from the main thread.
pthread_t Thread::GetMainThreadID()
{
    if (!s_MainThreadRecorded)
        SetCurrentThreadAsMainThread();
    return s_MainThreadID;
}

void Thread::SetCurrentThreadAsMainThread()
{
    s_MainThreadID = pthread_self();
    s_MainThreadRecorded = true;
}

static const pthread_t s_MainThreadAtStaticInitialisation = Thread::GetMainThreadID();

bool Thread::CurrentThreadIsMainThread()
{
    return pthread_equal(pthread_self(), GetMainThreadID()) != 0;
}

// A handle of 0 means there is no thread to join or to reprioritise; WaitForExit and SetPriority
// test for it.
Thread::Thread()
    : m_Thread(0), m_DefaultSchedulingPriority(0), m_ProcessorMask(0), m_UserData(nullptr), m_EntryFunction(nullptr),
      m_Running(false), m_QuitRequested(false), m_Priority(kNormalPriority), m_TempAllocatorSize(65536), m_Name(nullptr),
      m_QualityOfServiceClass(kQualityOfServiceNone)
{
}

// Does not join: call WaitForExit first, because the running thread still reads and writes this
// record.
Thread::~Thread() {}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int32_t processorMask)
{
    m_QuitRequested = false;
    m_EntryFunction = entry;
    m_UserData = userData;
    // Set before the thread exists: a short entry function may clear the flag before
    // pthread_create returns here, and setting it afterwards would leave it true for good.
    m_Running = true;
    CreatePlatformThread(stackSize, processorMask);
}

void Thread::CreatePlatformThread(size_t stackSize, int32_t processorMask)
{
    m_DefaultSchedulingPriority = 0;
    m_ProcessorMask = processorMask;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // An explicit stack size and a quality-of-service class exclude each other: the class is
    // requested only when the stack size is left to the platform.
    if (stackSize != 0)
    {
        pthread_attr_setstacksize(&attributes, stackSize);
        m_QualityOfServiceClass = kQualityOfServiceNone;
    }
    else
    {
        m_QualityOfServiceClass = GetQualityOfServiceClassForPriority(m_Priority);
        GetSetQualityOfServiceClass()(&attributes, m_QualityOfServiceClass, 0);
    }

    int result = pthread_create(&m_Thread, &attributes, &Thread::ThreadEntry, this);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        // Nothing will run: leave the record as if the body had returned, so a
        // waiter does not wait forever and a join does not touch a stale handle.
        char message[64];
        snprintf(message, sizeof(message), "Error creating thread: %d", result);
        ErrorString(message);
        m_Thread = 0;
        m_Running = false;
        return;
    }

    // Remembers the priority the platform gave the new thread; ComputeSchedulingPriority needs it
    // as the base for normal and below-normal.
    int policy = 0;
    sched_param parameters;
    if (pthread_getschedparam(m_Thread, &policy, &parameters) == 0)
        m_DefaultSchedulingPriority = parameters.sched_priority;

    // Normal priority maps to the default just read, so there would be nothing to change.
    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

// Works on m_Thread, so it needs a created thread that has not been joined yet. If the policy
// cannot be read, the priority stays as it was.
void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param parameters;
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return;
    int minimum = sched_get_priority_min(policy);
    int maximum = sched_get_priority_max(policy);
    int target = ComputeSchedulingPriority(m_Priority, minimum, maximum, m_DefaultSchedulingPriority);
    // Skips the system call when nothing changes; with a range of 0 to 0 the target is 0 for every
    // priority.
    if (target == parameters.sched_priority)
        return;
    parameters.sched_priority = target;
    pthread_setschedparam(m_Thread, policy, &parameters);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    // Before Run the value is only recorded, and CreatePlatformThread applies it once the thread
    // exists.
    if (m_Running && m_Thread != 0)
        ApplyPriority();
}

void* Thread::ThreadEntry(void* record)
{
    Thread* thread = static_cast<Thread*>(record);
    // The allocator has to be ready before the entry function runs, and is torn down only after it
    // has returned.
    MemoryManager::SetUpThread(thread->m_TempAllocatorSize);
    SetCurrentThreadName(thread);
    void* result = thread->m_EntryFunction(thread->m_UserData);
    // IsRunning can therefore report false while the thread is still tearing down its allocator;
    // only a join shows that it has really ended.
    thread->m_Running = false;
    MemoryManager::TearDownThread();
    return result;
}

// pthread_setname_np accepts at most 15 bytes; cut on a character boundary.
static void CopyPlatformThreadName(const char* name, char (&out)[16])
{
    // Stops at 15 so that the terminator still fits into the 16 bytes.
    size_t length = strnlen(name, 15);
    if (name[length] != '\0')
    {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to that
        // character's first byte. With 14 ASCII letters and then a two-byte character, length
        // starts at 15, name[15] is a continuation byte, and the cut ends at 14, dropping the
        // character whole.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    memcpy(out, name, length);
    out[length] = '\0';
}

void Thread::SetCurrentThreadName(const Thread* thread)
{
    if (thread->m_Name == nullptr)
        return;
    char name[16];
    CopyPlatformThreadName(thread->m_Name, name);
    pthread_setname_np(pthread_self(), name);
}

// Does not interrupt a blocked or sleeping thread; the entry function has to poll IsQuitSignaled
// and return.
void Thread::SignalQuit()
{
    m_QuitRequested = true;
}

bool Thread::IsRunning() const
{
    return m_Running;
}

bool Thread::IsQuitSignaled() const
{
    return m_QuitRequested;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running && signalQuit)
        SignalQuit();

    bool joiningItself = m_Thread != 0 && pthread_equal(m_Thread, pthread_self());
    if (joiningItself)
    {
        char message[256];
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
        ErrorString(message);
    }
    // The handle is 0 when the thread was never started, failed to start or was already joined,
    // and the call then does not block.
    if (m_Thread != 0)
    {
        // The entry function's return value is dropped here; results have to travel through the
        // user data.
        int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
        {
            char message[64];
            snprintf(message, sizeof(message), "Error joining threads: %d", result);
            ErrorString(message);
            // The handle is cleared below, so nobody could join this thread any
            // more: let it release its resources by itself when it ends.
            if (joiningItself)
                pthread_detach(m_Thread);
        }
        // A joined handle must not be used again; clearing it lets a second WaitForExit skip the
        // join and Run start a new thread.
        m_Thread = 0;
    }
    m_Running = false;
}

pthread_t Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(pthread_t thread)
{
    return pthread_equal(thread, pthread_self()) != 0;
}

// Splits the time into whole seconds and a remainder cut to whole microseconds: 1.5 gives 1 s and
// 500000000 ns.
timespec Thread::GetSleepInterval(double seconds)
{
    float wholeSeconds = static_cast<float>(seconds);
    // The cast below truncates towards zero, so negative times are first moved down by almost one
    // to keep the remainder positive: -0.25 becomes about -1.25, tv_sec is -1 and tv_nsec is
    // 750000000.
    if (wholeSeconds < 0.0f)
        wholeSeconds -= 0.99999994f;
    timespec interval;
    interval.tv_sec = static_cast<time_t>(wholeSeconds);
    interval.tv_nsec = static_cast<long>((seconds - static_cast<double>(interval.tv_sec)) * 1000000.0) * 1000;
    return interval;
}

void Thread::Sleep(double seconds)
{
    timespec interval = GetSleepInterval(seconds);
    nanosleep(&interval, nullptr);
}

void Thread::YieldProcessor()
{
    ProcessorYieldHint();
}
