// Monitors, the object queue, the current synchronization context and thread identifiers.
#include "StandIns/Kestrom/KestromThreading.h"

#include <atomic>
#include <mutex>
#include <new>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromGC.h"
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

namespace
{
// A monitor lives in the collector's heap, held by its object's header word, so it goes when the
// object goes (the mutex needs no destruction on this system). An object the collector does not scan
// (one without references, or one outside its heap) cannot hold it that way: its monitor is made
// uncollectable and lives as long as the process.
bool HeaderIsScanned(KestromObject* object)
{
    // Implements locks on arbitrary objects, a ring-buffer queue, an array stack, the per-thread
    // context and thread numbers, and atomic access to references. Monitors are created on demand
    // and published in the object's header with one compare-exchange, so no global lock is
    // involved. Queue and stack keep their items in managed object arrays and replace the array
    // when it is full. They do no locking of their own, so callers sharing one between threads
    // must hold a lock around each use.
    return GC_base(object) != nullptr && GC_get_kind_and_size(object, nullptr) != GC_I_PTRFREE;
}

std::recursive_mutex& MonitorOf(KestromObject* object)
{
    if (object == nullptr)
        KestromThrowCorlib("ArgumentNullException", "obj");
    auto* slot = reinterpret_cast<std::atomic<std::recursive_mutex*>*>(&object->monitor);
    // Acquire pairs with the release half of the exchange below, so a thread that sees the pointer
    // also sees a fully constructed mutex.
    std::recursive_mutex* monitor = slot->load(std::memory_order_acquire);
    if (monitor != nullptr)
        return *monitor;
    const bool collectable = HeaderIsScanned(object);
    // The atomic kinds tell the collector not to scan the block, as a mutex holds no managed
    // references.
    void* memory = collectable ? GC_MALLOC_ATOMIC(sizeof(std::recursive_mutex))
                               : GC_MALLOC_ATOMIC_UNCOLLECTABLE(sizeof(std::recursive_mutex));
    auto* made = new (memory) std::recursive_mutex();
    // If two threads race here, one stores its mutex. For the other the exchange fails and loads
    // the winner's pointer into monitor, which is returned at the end, so both lock the same
    // mutex.
    if (slot->compare_exchange_strong(monitor, made, std::memory_order_acq_rel))
        return *made;
    // The loser's collectable block is simply left to the collector; an uncollectable one would
    // stay forever unless freed here.
    if (!collectable)
        GC_FREE(memory);
    return *monitor;
}

KestromArray* NewItems(int32_t capacity)
{
    return KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1),
                                static_cast<uint64_t>(capacity > 0 ? capacity : 0));
}

KestromObject** Items(KestromArray* array)
{
    return reinterpret_cast<KestromObject**>(array->elements);
}

// The current context of the thread, held by a strong handle (0 for none).
thread_local uint32_t t_CurrentContext = 0;
// Numbering starts at 1 so that 0 in t_ThreadId can mean "not assigned yet".
std::atomic<int32_t> s_NextThreadId{1};
thread_local int32_t t_ThreadId = 0;
} // namespace

void KestromMonitorEnter(KestromObject* object)
{
    MonitorOf(object).lock();
}

void KestromMonitorExit(KestromObject* object)
{
    MonitorOf(object).unlock();
}

KestromClass* KestromQueueClass()
{
    return KestromCorlib().queueClass;
}

KestromQueue* KestromQueueNew(int32_t capacity)
{
    auto* queue = static_cast<KestromQueue*>(KestromAllocateObject(KestromQueueClass()));
    // A negative capacity gives an empty array here, whereas the stack raises an exception. The
    // indexes and size are not set, so this depends on new objects being zeroed.
    queue->_array = NewItems(capacity);
    return queue;
}

void KestromQueueEnqueue(KestromQueue* queue, KestromObject* item)
{
    const int32_t capacity = KestromQueueCapacity(queue);
    if (queue->_size == capacity)
    {
        // Twice as large, at least 4 more, the oldest first.
        const int32_t grown = capacity * 2 > capacity + 4 ? capacity * 2 : capacity + 4;
        KestromArray* larger = NewItems(grown);
        // Unrolls the ring: with capacity 4 and head 3, slots 3, 0, 1, 2 land in 0 to 3. Head then
        // restarts at 0 and tail at 4, the first free slot.
        for (int32_t i = 0; i < queue->_size; ++i)
            Items(larger)[i] = Items(queue->_array)[(queue->_head + i) % capacity];
        queue->_array = larger;
        queue->_head = 0;
        queue->_tail = queue->_size;
    }
    Items(queue->_array)[queue->_tail] = item;
    // The capacity is read again because the array may just have been replaced. In an array of 4,
    // tail 3 wraps to 0.
    queue->_tail = (queue->_tail + 1) % KestromQueueCapacity(queue);
    ++queue->_size;
}

KestromObject* KestromQueueDequeue(KestromQueue* queue)
{
    if (queue->_size == 0)
        KestromThrowCorlib("InvalidOperationException", "Queue empty.");
    KestromObject*& slot = Items(queue->_array)[queue->_head];
    KestromObject* item = slot;
    // Clears the slot so that the queue no longer keeps the removed item alive.
    slot = nullptr;
    queue->_head = (queue->_head + 1) % KestromQueueCapacity(queue);
    --queue->_size;
    return item;
}

int32_t KestromQueueCount(const KestromQueue* queue)
{
    return queue->_size;
}

int32_t KestromQueueCapacity(const KestromQueue* queue)
{
    return static_cast<int32_t>(queue->_array->length);
}

KestromClass* KestromSynchronizationContextClass()
{
    return KestromCorlib().synchronizationContextClass;
}

KestromObject* KestromSynchronizationContextCurrent()
{
    return t_CurrentContext != 0 ? KestromHandleGetTarget(t_CurrentContext) : nullptr;
}

void KestromSynchronizationContextSetCurrent(KestromObject* context)
{
    // Each thread owns one handle at a time; without this, the previous context would be held
    // forever.
    if (t_CurrentContext != 0)
        KestromHandleFree(t_CurrentContext);
    t_CurrentContext = context != nullptr ? KestromHandleNew(context) : 0;
}

int32_t KestromManagedThreadId()
{
    // Only the calling thread touches its own t_ThreadId, so the shared counter is the only part
    // that must be atomic.
    if (t_ThreadId == 0)
        t_ThreadId = s_NextThreadId.fetch_add(1);
    return t_ThreadId;
}

KestromObject* KestromInterlockedCompareExchange(KestromObject** location, KestromObject* value,
                                                 KestromObject* comparand)
{
    if (location == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // A failed exchange writes the value found into comparand, and a successful one leaves it
    // equal to the old value, so returning comparand is right in both cases. The strong form
    // matters: a spurious failure would look like success to the caller.
    __atomic_compare_exchange_n(location, &comparand, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

KestromObject* KestromVolatileRead(KestromObject* const* location)
{
    if (location == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return __atomic_load_n(location, __ATOMIC_ACQUIRE);
}

KestromClass* KestromStackClass()
{
    return KestromCorlib().stackClass;
}

KestromStack* KestromStackNew(int32_t capacity)
{
    auto* stack = static_cast<KestromStack*>(KestromAllocateObject(KestromStackClass()));
    KestromStackConstruct(stack, capacity);
    return stack;
}

void KestromStackConstruct(KestromStack* stack, int32_t capacity)
{
    // Checked here rather than in KestromStackNew, so objects the caller allocated itself get the
    // same check.
    if (capacity < 0)
        KestromThrowCorlib("ArgumentOutOfRangeException", "Non-negative number required.");
    stack->_array = NewItems(capacity);
    stack->_size = 0;
    stack->_version = 0;
}

void KestromStackPush(KestromStack* stack, KestromObject* item)
{
    const int32_t capacity = KestromStackCapacity(stack);
    if (stack->_size == capacity)
    {
        // Capacities run 0, 4, 8, 16; starting from 5 gives 10.
        KestromArray* larger = NewItems(capacity > 0 ? capacity * 2 : 4);
        for (int32_t i = 0; i < stack->_size; ++i)
            Items(larger)[i] = Items(stack->_array)[i];
        stack->_array = larger;
    }
    Items(stack->_array)[stack->_size++] = item;
    // Push and pop both advance the version, while peek leaves it alone.
    ++stack->_version;
}

KestromObject* KestromStackPop(KestromStack* stack)
{
    if (stack->_size == 0)
        KestromThrowCorlib("InvalidOperationException", "Stack empty.");
    // The size drops first, so with 3 items index 2 is taken, and that slot is then cleared to
    // release the reference.
    KestromObject*& slot = Items(stack->_array)[--stack->_size];
    KestromObject* item = slot;
    slot = nullptr;
    ++stack->_version;
    return item;
}

KestromObject* KestromStackPeek(const KestromStack* stack)
{
    if (stack->_size == 0)
        KestromThrowCorlib("InvalidOperationException", "Stack empty.");
    return Items(stack->_array)[stack->_size - 1];
}

int32_t KestromStackCount(const KestromStack* stack)
{
    return stack->_size;
}

int32_t KestromStackCapacity(const KestromStack* stack)
{
    return static_cast<int32_t>(stack->_array->length);
}
