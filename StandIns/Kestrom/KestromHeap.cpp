// Allocation on the collector's heap, scanned root blocks, stress poisoning.
#include "StandIns/Kestrom/KestromHeap.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "Runtime/Core/Threads/Thread.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGC.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
std::once_flag s_CollectorStarted;
std::atomic<uint64_t> s_AllocationCount{0};
std::atomic<bool> s_StressMode{false};

void PoisonFinalizer(void* object, void* userData)
{
    (void)userData;
    memset(object, kKestromPoisonByte, GC_size(object));
}

void* AllocateManaged(size_t bytes, bool scanned)
{
    KestromEnsureCollector();
    void* memory = scanned ? GC_MALLOC(bytes) : GC_MALLOC_ATOMIC(bytes);
    if (memory == nullptr)
        return nullptr;
    // Atomic blocks come back uncleared; the runtime promises zero-filled objects.
    if (!scanned)
        memset(memory, 0, bytes);
    s_AllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (s_StressMode.load(std::memory_order_relaxed))
        GC_REGISTER_FINALIZER_NO_ORDER(memory, &PoisonFinalizer, nullptr, nullptr, nullptr);
    return memory;
}
// The collector must start on the main thread, whichever thread first touches
// the managed heap: static initialisation runs there.
const bool s_StartedAtLoad = (KestromEnsureCollector(), true);
} // namespace

void KestromEnsureCollector()
{
    std::call_once(s_CollectorStarted, [] {
        GC_INIT();
        GC_allow_register_threads();
        // Finalisers run where the engine expects them: on the main thread.
        GC_set_finalize_on_demand(1);
    });
}

KestromObject* KestromAllocateObject(KestromClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    const size_t size = klass->instanceSize > static_cast<int32_t>(kKestromObjectHeaderSize)
                            ? static_cast<size_t>(klass->instanceSize)
                            : kKestromObjectHeaderSize;
    KestromObject* object = static_cast<KestromObject*>(AllocateManaged(size, klass->hasReferences));
    if (object != nullptr)
        object->klass = klass;
    return object;
}

KestromString* KestromAllocateString(int32_t length)
{
    if (length < 0)
        return nullptr;
    // Room for a terminator the runtime keeps but no caller relies on.
    const size_t bytes = kKestromStringHeaderSize + (static_cast<size_t>(length) + 1) * sizeof(uint16_t);
    KestromString* string = static_cast<KestromString*>(AllocateManaged(bytes, false));
    if (string == nullptr)
        return nullptr;
    string->object.klass = KestromCorlib().stringClass;
    string->length = length;
    return string;
}

KestromArray* KestromAllocateArray(KestromClass* arrayClass, uint64_t length)
{
    if (arrayClass == nullptr || arrayClass->elementClass == nullptr)
        return nullptr;
    const KestromClass* element = arrayClass->elementClass;
    const uint64_t elementSize =
        static_cast<uint64_t>(KestromElementSizeForTypeCode(element->type.code, KestromClassValueSize(element)));
    uint64_t bytes;
    if (__builtin_mul_overflow(length, elementSize, &bytes) ||
        __builtin_add_overflow(bytes, static_cast<uint64_t>(kKestromArrayHeaderSize), &bytes) ||
        bytes > (uint64_t(1) << 40))
        return nullptr;
    KestromArray* array = static_cast<KestromArray*>(AllocateManaged(static_cast<size_t>(bytes),
                                                                     arrayClass->hasReferences));
    if (array == nullptr)
        return nullptr;
    array->object.klass = arrayClass;
    array->length = length;
    return array;
}

void* KestromAllocateRoots(size_t bytes)
{
    KestromEnsureCollector();
    return GC_MALLOC_UNCOLLECTABLE(bytes);
}

void* KestromReallocateRoots(void* block, size_t oldBytes, size_t newBytes)
{
    void* grown = KestromAllocateRoots(newBytes);
    if (grown != nullptr && block != nullptr)
        memcpy(grown, block, oldBytes < newBytes ? oldBytes : newBytes);
    KestromFreeRoots(block);
    return grown;
}

void KestromFreeRoots(void* block)
{
    if (block != nullptr)
        GC_FREE(block);
}

uint64_t KestromGetAllocationCount()
{
    return s_AllocationCount.load(std::memory_order_relaxed);
}

void KestromCollect()
{
    KestromEnsureCollector();
    GC_gcollect();
    KestromRunPendingFinalizers();
}

void KestromRunPendingFinalizers()
{
    if (KestromIsMainThread())
        GC_invoke_finalizers();
}

void KestromSetStressMode(bool enabled)
{
    s_StressMode.store(enabled, std::memory_order_relaxed);
}

bool KestromGetStressMode()
{
    return s_StressMode.load(std::memory_order_relaxed);
}

bool KestromIsMainThread()
{
    return Thread::CurrentThreadIsMainThread();
}
