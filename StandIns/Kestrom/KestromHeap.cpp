// Allocation on the collector's heap, scanned root blocks, stress poisoning.
#include "StandIns/Kestrom/KestromHeap.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGC.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include <gc/gc_inline.h>

namespace
{
const size_t kInitialHeapBytes = 32u << 20;
std::once_flag s_CollectorStarted;
std::atomic<bool> s_CollectorRunning{false};
// Per thread: counting must not cost a shared cache line per allocation.
thread_local uint64_t t_AllocationCount = 0;

void PoisonFinalizer(void* object, void* userData)
{
    (void)userData;
    memset(object, kKestromPoisonByte, GC_size(object));
}

void ClassFinalizer(void* object, void* userData)
{
    (void)userData;
    KestromObject* managed = static_cast<KestromObject*>(object);
    managed->klass->finalizer(managed);
    // Registering this finaliser replaced the stress poisoning one.
    if (KestromGetStressMode())
        PoisonFinalizer(object, nullptr);
}

// The byte the collector's own allocations add past every object when it takes
// interior pointers (set once, at its start): a pointer just past an object
// then still points into it, and the marker leaves the block's last word
// unread, taking it for that byte.
size_t s_EndBytes = 0;

// Per-thread free lists of small scanned objects, refilled a batch at a time, so
// the common allocation is a pop without the collector's lock or its own
// thread-local lookup. The lists are roots while the thread lives: the objects
// on them are allocated as far as the collector knows, and each links the next
// through its first word. Pointer-free objects are not cached: the collector
// would not follow their links.
struct ThreadFreeLists
{
    void* normal[GC_TINY_FREELISTS] = {};
    bool rooted = false;

    ~ThreadFreeLists()
    {
        if (rooted)
            GC_remove_roots(normal, normal + GC_TINY_FREELISTS);
    }
};

thread_local ThreadFreeLists t_FreeLists;

void* AllocateScanned(size_t bytes)
{
    ThreadFreeLists& lists = t_FreeLists;
    if (!lists.rooted)
    {
        GC_add_roots(lists.normal, lists.normal + GC_TINY_FREELISTS);
        lists.rooted = true;
    }
    // Lists are indexed by the block's granules, and the batch refill takes the
    // size as given: the end byte is this caller's to add. Without it an object
    // of whole granules (a two-field instance, a four-slot array) would have its
    // last reference unread by the marker and its target freed under it.
    const size_t granules = (bytes + s_EndBytes + GC_GRANULE_BYTES - 1) / GC_GRANULE_BYTES;
    void* memory;
    GC_FAST_MALLOC_GRANS(memory, granules, lists.normal, 0, GC_I_NORMAL, GC_MALLOC(bytes),
                         *static_cast<void**>(memory) = nullptr);
    return memory;
}

void* AllocateManaged(size_t bytes, bool scanned)
{
    KestromEnsureCollector();
    void* memory = scanned ? AllocateScanned(bytes) : GC_MALLOC_ATOMIC(bytes);
    if (memory == nullptr)
        return nullptr;
    // Atomic blocks come back uncleared; the runtime promises zero-filled objects.
    if (!scanned)
        memset(memory, 0, bytes);
    ++t_AllocationCount;
    if (KestromGetStressMode())
        GC_REGISTER_FINALIZER_NO_ORDER(memory, &PoisonFinalizer, nullptr, nullptr, nullptr);
    return memory;
}
} // namespace

void KestromEnsureCollector()
{
    if (s_CollectorRunning.load(std::memory_order_acquire))
        return;
    std::call_once(s_CollectorStarted,
                   []
                   {
                       // The collector takes the thread that starts it for the main thread, whose
                       // stack it then scans: the runtime's start makes sure that is the main thread.
                       if (!KestromIsMainThread())
                           ErrorString("Kestrom: the managed heap was first used off the main thread; "
                                       "start the runtime on the main thread before any other uses it");
                       // Helper marker threads only add hand-offs on a machine shared with the
                       // engine's own workers; the main thread marks alone.
                       GC_set_markers_count(1);
                       // Nothing is on the heap yet: a collection now would only scan the data of
                       // every loaded library, page by page.
                       GC_set_dont_precollect(1);
#if defined(__SANITIZE_THREAD__)
                       // ThreadSanitizer delivers an asynchronous signal only inside a call it
                       // intercepts, so a thread spinning on atomics never sees the default suspend
                       // signal; it delivers SIGSYS at once.
                       GC_set_suspend_signal(SIGSYS);
#endif
                       GC_INIT();
                       s_EndBytes = GC_get_all_interior_pointers() ? 1 : 0;
                       GC_allow_register_threads();
                       // Finalisers run where the engine expects them: on the main thread.
                       GC_set_finalize_on_demand(1);
                       // Start with room for a frame's garbage so short runs do not collect at every step.
                       GC_expand_hp(kInitialHeapBytes);
                       s_CollectorRunning.store(true, std::memory_order_release);
                   });
}

bool KestromIsCollectorRunning()
{
    return s_CollectorRunning.load(std::memory_order_acquire);
}

KestromObject* KestromAllocateObject(KestromClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    const size_t size = klass->instanceSize > static_cast<int32_t>(kKestromObjectHeaderSize)
                            ? static_cast<size_t>(klass->instanceSize)
                            : kKestromObjectHeaderSize;
    KestromObject* object = static_cast<KestromObject*>(AllocateManaged(size, klass->hasReferences));
    if (object == nullptr)
        return nullptr;
    object->klass = klass;
    if (klass->finalizer != nullptr)
        GC_REGISTER_FINALIZER_NO_ORDER(object, &ClassFinalizer, nullptr, nullptr, nullptr);
    return object;
}

KestromObject* KestromMemberwiseClone(const KestromObject* object)
{
    if (object == nullptr)
        return nullptr;
    KestromObject* copy = KestromAllocateObject(object->klass);
    const int32_t size = object->klass->instanceSize;
    if (copy != nullptr && size > static_cast<int32_t>(kKestromObjectHeaderSize))
        memcpy(reinterpret_cast<char*>(copy) + kKestromObjectHeaderSize,
               reinterpret_cast<const char*>(object) + kKestromObjectHeaderSize,
               static_cast<size_t>(size) - kKestromObjectHeaderSize);
    return copy;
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
    KestromArray* array =
        static_cast<KestromArray*>(AllocateManaged(static_cast<size_t>(bytes), arrayClass->hasReferences));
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
    return t_AllocationCount;
}

void KestromCollect()
{
    KestromEnsureCollector();
    GC_gcollect();
    KestromRunPendingFinalizers();
}

void KestromSuppressFinalize(KestromObject* object)
{
    if (object == nullptr || object->klass == nullptr || object->klass->finalizer == nullptr)
        return;
    // Stress mode still poisons what it frees.
    if (KestromGetStressMode())
        GC_REGISTER_FINALIZER_NO_ORDER(object, &PoisonFinalizer, nullptr, nullptr, nullptr);
    else
        GC_REGISTER_FINALIZER_NO_ORDER(object, nullptr, nullptr, nullptr, nullptr);
}

void KestromRunPendingFinalizers()
{
    if (KestromIsMainThread())
        GC_invoke_finalizers();
}

void KestromSetStressMode(bool enabled)
{
    g_KestromStressMode.store(enabled, std::memory_order_relaxed);
}

bool KestromIsMainThread()
{
    return Thread::CurrentThreadIsMainThread();
}
