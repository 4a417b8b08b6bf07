// The kit's allocator, error stream and CPU dispatcher, one process-wide instance each.
#include "Modules/Physics/PhysicsKitAdapters.h"

#include <atomic>
#include <cstdio>

#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
NovodexAllocator s_Allocator;
ErrorStream s_ErrorStream;
PhysxJobDispatcher s_Dispatcher;
std::atomic<bool> s_Initialized{false};

const size_t kErrorTextSize = 10240;

// The task must not be touched after release: CompletionTask marks itself done there, and the
// waiting thread may then set it up for the next step.
void RunKitTask(void* userData)
{
    physx::PxBaseTask* task = static_cast<physx::PxBaseTask*>(userData);
    task->run();
    task->release();
}
} // namespace

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    // PhysX requires blocks aligned to 16 bytes. The label has to match the one deallocate passes.
    return AllocateMemory(size, 16, kMemPhysics, 0, "", __LINE__);
}

void NovodexAllocator::deallocate(void* ptr)
{
    FreeMemory(ptr, kMemPhysics);
}

void ErrorStream::reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (code == physx::PxErrorCode::eDEBUG_WARNING || code == physx::PxErrorCode::ePERF_WARNING)
        return;
    // Before start-up completes and once shutdown has begun the manager's switch is not asked, so
    // errors from those phases are still logged.
    if (IsPhysicsInitialized())
    {
        const PhysicsManager* manager = GetPhysicsManager();
        if (manager != nullptr && !manager->IsErrorReportEnabled())
            return;
    }
    // snprintf cuts an over-long text and terminates it in the last byte.
    char text[kErrorTextSize];
    // The prefix takes 16 characters, which leaves 10223 for the message beside the terminator.
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    if (code == physx::PxErrorCode::eDEBUG_INFO)
        LogMessage(text, 0, "", 0, kLogModeLog);
    LogMessage(text, 0, file != nullptr ? file : "", line, kLogModeErrorDefault);
}

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    // Nothing here waits on the fence; the end of a step is signalled through the completion task.
    JobFence fence;
    ScheduleJob(fence, &RunKitTask, &task);
}

physx::PxU32 PhysxJobDispatcher::getWorkerCount() const
{
    // The extra one stands for the thread in WaitUntilDone, which runs queued jobs too: with no
    // workers the kit is told 1, not 0.
    return static_cast<physx::PxU32>(GetJobQueueWorkerCount()) + 1;
}

NovodexAllocator& GetNovodexAllocator()
{
    return s_Allocator;
}

ErrorStream& GetPhysicsErrorStream()
{
    return s_ErrorStream;
}

PhysxJobDispatcher& GetPhysxJobDispatcher()
{
    return s_Dispatcher;
}

bool IsPhysicsInitialized()
{
    return s_Initialized;
}

void SetPhysicsInitialized(bool initialized)
{
    s_Initialized = initialized;
}
