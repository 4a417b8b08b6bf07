// The one foundation of the process; while it lives every Bullet allocation goes through its
// allocator callback.
#include "StandIns/PhysicsKit/PxFoundation.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>

#include "StandIns/PhysicsKit/KitReport.h"
#include "StandIns/PhysicsKit/PxTask.h"

namespace physx
{
namespace
{
// Set by PxCreateFoundation and cleared by release(). The Bullet hooks below dereference it
// without a null test, so they may only be installed while it is set.
PxFoundation* s_Foundation = nullptr;

// Every aligned block keeps the callback's own pointer just in front of it, so that any alignment
// Bullet asks for is met and the free finds the callback's block.
void* BulletAlignedAllocate(size_t size, int alignment)
{
    const size_t align = alignment < 16 ? 16 : static_cast<size_t>(alignment);
    // Room for the worst shift plus the pointer slot. With 8-byte pointers, size 100 and alignment
    // 16, extra is 24: a raw block at 0x1000 gives (0x1000 + 8 + 15) & ~15 = 0x1010, with the slot
    // at 0x1008. The mask works only for power-of-two alignments.
    const size_t extra = align + sizeof(void*);
    char* raw =
        static_cast<char*>(s_Foundation->getAllocatorCallback().allocate(size + extra, "Bullet", __FILE__, __LINE__));
    if (raw == nullptr)
        return nullptr;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + sizeof(void*) + align - 1) & ~(align - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

void BulletAlignedFree(void* block)
{
    if (block != nullptr)
        s_Foundation->getAllocatorCallback().deallocate(static_cast<void**>(block)[-1]);
}

// Unlike the aligned pair, these blocks carry no pointer in front, so a block must go back through
// the free function of its own pair.
void* BulletAllocate(size_t size)
{
    return s_Foundation->getAllocatorCallback().allocate(size, "Bullet", __FILE__, __LINE__);
}

void BulletFree(void* block)
{
    if (block != nullptr)
        s_Foundation->getAllocatorCallback().deallocate(block);
}
} // namespace

PxFoundation::PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errors)
    : m_Allocator(allocator), m_Errors(errors), m_ErrorLevel(PxErrorCode::eMASK_ALL)
{
}

void PxFoundation::release()
{
    // A foundation that is not the current one leaves the hooks and the global alone. Null
    // functions put Bullet's default allocators back, so Bullet blocks taken from the callback
    // must be freed before this point.
    if (s_Foundation == this)
    {
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
        btAlignedAllocSetCustom(nullptr, nullptr);
        s_Foundation = nullptr;
    }
    delete this;
}

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors)
{
    if (version != PX_PHYSICS_VERSION)
    {
        // Goes to the caller's callback directly, because ReportKitError drops everything while no
        // foundation exists.
        errors.reportError(PxErrorCode::eINVALID_PARAMETER, "Wrong version: foundation version is 0x03030300", __FILE__,
                           __LINE__);
        return nullptr;
    }
    if (s_Foundation != nullptr)
    {
        errors.reportError(PxErrorCode::eINVALID_OPERATION,
                           "Foundation object exists already. Only one instance per process can be created.", __FILE__,
                           __LINE__);
        return nullptr;
    }
    // Must come before the hooks are installed, since they reach the allocator through this
    // pointer.
    s_Foundation = new PxFoundation(allocator, errors);
    btAlignedAllocSetCustomAligned(&BulletAlignedAllocate, &BulletAlignedFree);
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    return s_Foundation;
}

PxFoundation* PxGetFoundation()
{
    return s_Foundation;
}

void ReportKitError(PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (s_Foundation == nullptr)
        return;
    // The level is a bit mask: a level of 12 lets codes 4 and 8 through and drops 2, while
    // eMASK_ALL (-1) has every bit set.
    if ((static_cast<int>(s_Foundation->getErrorLevel()) & static_cast<int>(code)) == 0)
        return;
    s_Foundation->getErrorCallback().reportError(code, message, file, line);
}

void PxTaskManager::dispatch(PxBaseTask& task)
{
    if (m_Dispatcher != nullptr)
    {
        m_Dispatcher->submitTask(task);
        return;
    }
    // Without a dispatcher the task runs to its end on the calling thread before dispatch returns,
    // and release() follows the run as its completion step.
    task.run();
    task.release();
}
} // namespace physx
