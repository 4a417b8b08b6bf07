#pragma once
// The class library's threading pieces that managed code here uses: monitors (System.Threading.
// Monitor: re-entrant locks on any object), a first-in first-out queue of objects
// (System.Collections.Queue), the per-thread current synchronization context
// (System.Threading.SynchronizationContext) and the managed thread identifier.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// Monitor.Enter and Monitor.Exit: the lock is made on first use and kept in the object's header;
// the thread that holds it may enter again. Exit by a thread that does not hold it is undefined.
void KestromMonitorEnter(KestromObject* object);
void KestromMonitorExit(KestromObject* object);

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

// System.Threading.SynchronizationContext, the base of contexts; the current one is per thread.
KestromClass* KestromSynchronizationContextClass();
KestromObject* KestromSynchronizationContextCurrent();
void KestromSynchronizationContextSetCurrent(KestromObject* context);

// The calling thread's managed thread identifier: 1 for the first thread that asks, then counting.
int32_t KestromManagedThreadId();
