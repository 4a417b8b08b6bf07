#pragma once
// The class library's threading pieces that managed code here uses: monitors (System.Threading.
// Monitor: re-entrant locks on any object), a first-in first-out queue of objects
// (System.Collections.Queue) and its last-in first-out sibling (System.Collections.Stack), the
// per-thread current synchronization context
// (System.Threading.SynchronizationContext), the managed thread identifier, and the atomic
// reference exchange and read (System.Threading.Interlocked, System.Threading.Volatile).
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// Monitor.Enter and Monitor.Exit: the lock is made on first use and kept in the object's header;
// the thread that holds it may enter again. Exit by a thread that does not hold it is undefined.
void KestromMonitorEnter(KestromObject* object);
void KestromMonitorExit(KestromObject* object);

// Interlocked.CompareExchange on a reference: stores value when the location holds comparand and
// returns what it held before, as one atomic step with a full barrier. A null location raises
// NullReferenceException.
KestromObject* KestromInterlockedCompareExchange(KestromObject** location, KestromObject* value,
                                                 KestromObject* comparand);
// Volatile.Read: the reference with acquire ordering (what a compare-exchange loop starts from).
KestromObject* KestromVolatileRead(KestromObject* const* location);

// The generic forms over a location of a managed reference type.
template <class T> T* KestromInterlockedCompareExchange(T** location, T* value, T* comparand)
{
    return static_cast<T*>(
        KestromInterlockedCompareExchange(reinterpret_cast<KestromObject**>(location), value, comparand));
}
template <class T> T* KestromVolatileRead(T* const* location)
{
    return static_cast<T*>(KestromVolatileRead(reinterpret_cast<KestromObject* const*>(location)));
}

// System.Collections.Queue: fields in order _array (object[]), _head, _tail, _size.
struct KestromQueue : KestromObject
{
    KestromArray* _array;
    int32_t _head;
    int32_t _tail;
    int32_t _size;
};
KestromClass* KestromQueueClass();
KestromQueue* KestromQueueNew(int32_t capacity);
void KestromQueueEnqueue(KestromQueue* queue, KestromObject* item);
// The oldest item; an empty queue raises InvalidOperationException "Queue empty.".
KestromObject* KestromQueueDequeue(KestromQueue* queue);
int32_t KestromQueueCount(const KestromQueue* queue);
int32_t KestromQueueCapacity(const KestromQueue* queue);

// System.Collections.Stack: fields in order _array (object[]), _size, _version.
struct KestromStack : KestromObject
{
    KestromArray* _array;
    int32_t _size;
    int32_t _version;
};
KestromClass* KestromStackClass();
// An empty stack of the capacity; a negative one raises ArgumentOutOfRangeException.
KestromStack* KestromStackNew(int32_t capacity);
// Fills a stack made of a subclass as the class library's constructor does.
void KestromStackConstruct(KestromStack* stack, int32_t capacity);
void KestromStackPush(KestromStack* stack, KestromObject* item);
// The newest item; an empty stack raises InvalidOperationException "Stack empty.".
KestromObject* KestromStackPop(KestromStack* stack);
KestromObject* KestromStackPeek(const KestromStack* stack);
int32_t KestromStackCount(const KestromStack* stack);
int32_t KestromStackCapacity(const KestromStack* stack);

// System.Threading.SynchronizationContext, the base of contexts; the current one is per thread.
KestromClass* KestromSynchronizationContextClass();
KestromObject* KestromSynchronizationContextCurrent();
void KestromSynchronizationContextSetCurrent(KestromObject* context);

// The calling thread's managed thread identifier: 1 for the first thread that asks, then counting.
int32_t KestromManagedThreadId();
