// The per-thread forwarding of TempAlloc.
#include "Runtime/Core/Memory/TLSAllocator.h"

#include <atomic>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"

// Constant initialization means a thread's first read of the slot runs no setup code. Identifier 0
// with a null pointer is the unattached state, and DetachThreadAllocator puts the same pair back.
constinit thread_local TLSAllocatorSlot t_TLSAllocatorSlot = {0, nullptr};

static std::atomic<int> s_InstanceCount{0};

template <class T>
TLSAllocator<T>::TLSAllocator(const char* name, MemoryManager& manager)
    : BaseAllocator(name), m_ThreadAllocators(), m_Manager(manager)
{
    // fetch_add returns the count before this instance, so the first one sees 0 and a second live
    // one sees 1 and logs. Construction carries on either way. A thread has a single slot for all
    // instances, so attaching through a second one displaces what the first had there.
    if (s_InstanceCount.fetch_add(1) != 0)
        LogMessage("Only one instance of the TLS allocator is allowed because of TLS implementation", 0, "", __LINE__,
                   kLogModeError);
}

template <class T> TLSAllocator<T>::~TLSAllocator()
{
    // Reaches only the destroying thread's allocator. Other threads have to detach theirs
    // beforehand, because a slot is accessible only from its own thread.
    if (GetCurrentThreadAllocator() != nullptr)
        DetachThreadAllocator();
    s_InstanceCount.fetch_sub(1);
}

template <class T> void* TLSAllocator<T>::Allocate(size_t size, int alignment)
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
}

template <class T> void* TLSAllocator<T>::Reallocate(void* ptr, size_t size, int alignment)
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr ? allocator->Reallocate(ptr, size, alignment) : nullptr;
}

template <class T> bool TLSAllocator<T>::DeallocateIfOwned(void* ptr)
{
    T* allocator = GetCurrentThreadAllocator();
    // False also covers a thread with no allocator.
    return allocator != nullptr && allocator->DeallocateIfOwned(ptr);
}

template <class T> void TLSAllocator<T>::Deallocate(void* ptr)
{
    // Null is accepted silently. The error also appears when the thread has an allocator but that
    // allocator turns the block down.
    if (!DeallocateIfOwned(ptr) && ptr != nullptr)
        ErrorString("TLSAllocator: freeing a scratch block on a thread without a stack allocator.");
}

template <class T> bool TLSAllocator<T>::Owns(const void* ptr) const
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr && allocator->Owns(ptr);
}

template <class T> size_t TLSAllocator<T>::GetBlockSize(const void* ptr) const
{
    T* allocator = GetCurrentThreadAllocator();
    return allocator != nullptr ? allocator->GetBlockSize(ptr) : 0;
}

// Under the table's lock: a thread ending meanwhile destroys its allocator.
template <class T> size_t TLSAllocator<T>::Sum(size_t (BaseAllocator::*statistic)() const) const
{
    Mutex::AutoLock lock(m_TableMutex);
    size_t total = 0;
    for (const T* allocator : m_ThreadAllocators)
    {
        // Detached threads leave null holes in the table.
        if (allocator != nullptr)
            total += (allocator->*statistic)();
    }
    return total;
}

template <class T> size_t TLSAllocator<T>::GetUsedBytes() const
{
    return Sum(&BaseAllocator::GetUsedBytes);
}

template <class T> size_t TLSAllocator<T>::GetReservedBytes() const
{
    return Sum(&BaseAllocator::GetReservedBytes);
}

template <class T> size_t TLSAllocator<T>::GetOverheadBytes() const
{
    return Sum(&BaseAllocator::GetOverheadBytes);
}

template <class T> void TLSAllocator<T>::AttachThreadAllocator(BaseAllocator* allocator)
{
    T* threadAllocator = static_cast<T*>(allocator);
    // The slot belongs to the calling thread and needs no lock; only the shared table does.
    t_TLSAllocatorSlot.ownerIdentifier = m_Identifier;
    t_TLSAllocatorSlot.allocator = threadAllocator;
    Mutex::AutoLock lock(m_TableMutex);
    // Beyond the table's size an allocator still works; it is only missing from the statistics.
    for (T*& entry : m_ThreadAllocators)
    {
        // Takes the first hole. With all 128 entries in use the loop ends without storing
        // anything.
        if (entry == nullptr)
        {
            entry = threadAllocator;
            break;
        }
    }
}

template <class T> void TLSAllocator<T>::DetachThreadAllocator()
{
    T* allocator = GetCurrentThreadAllocator();
    if (allocator == nullptr)
        return;
    // Cleared first, so calls made on this thread during the teardown no longer find the
    // allocator.
    t_TLSAllocatorSlot.ownerIdentifier = 0;
    t_TLSAllocatorSlot.allocator = nullptr;
    {
        // The entry has to go before the destructor runs, or Sum on another thread could call into
        // a destroyed allocator.
        Mutex::AutoLock lock(m_TableMutex);
        for (T*& entry : m_ThreadAllocators)
        {
            if (entry == allocator)
            {
                entry = nullptr;
                break;
            }
        }
    }
    // Attaching hands over ownership: the object must have been constructed in memory allocated
    // under kMemManager, since it is destroyed in place and its memory returned under that label.
    allocator->~T();
    m_Manager.Deallocate(allocator, kMemManager);
}

template <class T> void TLSAllocator<T>::PerFrameMaintenance(bool final)
{
    if (T* allocator = GetCurrentThreadAllocator())
        allocator->PerFrameMaintenance(final);
}

// The member bodies are visible only here, so another T needs its own instantiation line.
template class TLSAllocator<StackAllocator>;
