#pragma once
// The allocation entry points every container, string and object uses, and the
// process-wide manager behind them. Each request names a label (which picks the
// allocator), an alignment (raised to at least 16), and a call site used only in
// reports.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Threads/Mutex.h"

void* AllocateMemory(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void* AllocateMemoryForObject(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void* ReallocateMemory(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line);
void FreeMemory(void* ptr, MemoryLabel label);
void FreeMemoryNoThrow(void* ptr, MemoryLabel label) noexcept;

class MemoryManager;
// Created on first use, possibly from a static initialiser.
inline MemoryManager& GetMemoryManager();
inline MemoryManager* LoadProcessManager();

// Engine call sites name an empty file and their own line.
#define ENGINE_MALLOC(label, size) AllocateMemory((size), 16, (label), 0, "", __LINE__)
#define ENGINE_MALLOC_ALIGNED(label, size, align) AllocateMemory((size), (align), (label), 0, "", __LINE__)
#define ENGINE_MALLOC_NULL(label, size)                                                                                \
    AllocateMemory((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__)
#define ENGINE_REALLOC(label, ptr, size) ReallocateMemory((ptr), (size), 16, (label), 0, "", __LINE__)
#define ENGINE_REALLOC_ALIGNED(label, ptr, size, align)                                                                \
    ReallocateMemory((ptr), (size), (align), (label), 0, "", __LINE__)
#define ENGINE_FREE(label, ptr) FreeMemory((ptr), (label))

// Typed construction and destruction under a label.
template <typename T, typename... Args> T* EngineNew(MemoryLabel label, Args&&... args)
{
    void* memory = AllocateMemory(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), label, 0, "", 0);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T> void EngineDelete(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeMemory(object, label);
}

class BaseAllocator;
class SmallBlockPool;
class StackAllocator;
template <class T> class TLSAllocator;

struct LabelRoute
{
    BaseAllocator* allocator;
    MemoryLabel substituteLabel; // 0 = none
};

// Routes every label to its allocator. Not copyable; lives in an arena together
// with the allocators it creates (the process-wide one in a static arena).
class MemoryManager
{
public:
    enum
    {
        kMaxAllocators = 16,
        kMainThreadStackSize = 1048576,
    };

    // Bytes an arena needs for a manager and every allocator it may create.
    static size_t GetArenaSize();
    // Constructs a manager at the start of `arena` (GetArenaSize() bytes, 64-byte aligned).
    static MemoryManager* CreateInArena(void* arena, size_t size);
    ~MemoryManager();

    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    // The free functions try these first: scratch memory from the calling thread's stack, small blocks from
    // (and back onto) the calling thread's free lists of the label's default allocator, without any call.
    // Null / false when the request needs the general path (nothing is done then).
    void* TryAllocateFromThreadLists(size_t size, size_t alignment, MemoryLabel label);
    bool TryDeallocateToThreadLists(void* ptr, MemoryLabel label);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                     int line);
    void Deallocate(void* ptr, MemoryLabel label);
    void DeallocateByOwner(void* ptr);

    BaseAllocator* GetAllocator(MemoryLabel label) const;
    MemoryLabel GetSubstituteLabel(MemoryLabel label) const;
    BaseAllocator* FindOwningAllocator(const void* ptr);

    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

    void PerFrameMaintenance(bool final);
    // Hooks the frame code calls around one section of its update.
    void FrameBegin() {}
    void FrameEnd() {}

    // Run once, from the main thread's set-up.
    void CreateAllocators();
    void CreateRegularAllocators();
    void CreateDebugAllocator();

    // Custom labels: the first free word of the custom table; -1 when the table is full.
    MemoryLabel RegisterCustomAllocator(BaseAllocator* allocator);
    void UnregisterCustomAllocator(MemoryLabel label);

    // Set-up and tear-down of the calling thread's allocators on this manager.
    void SetUpCurrentThread(size_t stackBlockSize);
    void TearDownCurrentThread();

    // The same on the process-wide manager; engine threads call these.
    static void SetUpThread(size_t stackBlockSize);
    static void TearDownThread();
    static void InitializeMainThreadAllocators();
    static void ShutdownMainThread();
    static void MaintainThreadAllocator();

    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    BaseAllocator* GetThreadAllocator() const { return m_ThreadAllocator; }
    bool AreAllocatorsCreated() const { return m_AllocatorsCreated; }
    bool IsInitialized() const { return m_Initialized; }
    bool IsDebugAllocatorInUse() const { return m_DebugAllocatorInUse; }

private:
    friend MemoryManager& GetMemoryManager();
    friend MemoryManager* LoadProcessManager();
    friend void* AllocateMemory(size_t, size_t, MemoryLabel, int, const char*, int);
    friend void* ReallocateMemory(void*, size_t, size_t, MemoryLabel, int, const char*, int);
    friend void FreeMemory(void*, MemoryLabel);
    friend void FreeMemoryNoThrow(void*, MemoryLabel) noexcept;

    void* AllocateInline(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void DeallocateInline(void* ptr, MemoryLabel label);
    void* TryAllocateFromThreadListsInline(size_t size, size_t alignment, MemoryLabel label);
    bool TryDeallocateToThreadListsInline(void* ptr, MemoryLabel label);
    // The free functions past their scratch-memory shortcut, on the process-wide manager.
    static void* AllocateGeneral(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                                 int line);
    static void DeallocateGeneral(void* ptr, MemoryLabel label);
    void* AllocateSlow(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void* AllocationFailed(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);

    MemoryManager(char* arenaCursor, char* arenaEnd);
    static MemoryManager& CreateProcessManager();

    void* PlaceInArena(size_t size);
    template <typename T, typename... Args> T* CreateInArena(Args&&... args);
    BaseAllocator* AddAllocator(BaseAllocator* allocator);
    void RouteAllFixedLabels(BaseAllocator* allocator);
    BaseAllocator* TempRouteAllocator(MemoryLabel label) const;

    static MemoryManager* s_ProcessManager;

    BaseAllocator* m_Allocators[kMaxAllocators];
    int32_t m_NumAllocators;
    bool m_AllocatorsCreated;
    bool m_Initialized;
    bool m_DebugAllocatorInUse;
    BaseAllocator* m_ThreadAllocator;
    // The same allocator, for the TempAlloc paths that go straight to the calling thread's stack.
    TLSAllocator<StackAllocator>* m_ThreadStacks;
    BaseAllocator* m_FallbackAllocator;
    // Set in the debug configuration, where it serves every fixed label.
    BaseAllocator* m_DebugAllocator;
    // The new/delete allocator of the regular set. Its blocks are system-heap blocks of their own,
    // and objects made during a run may be deleted after the teardown (the composition root's run
    // state, statics a later run replaces): it outlives the teardown to free those, serving nothing.
    BaseAllocator* m_NewDeleteAllocator;

    Mutex m_CustomTableMutex;
    // A word is a free-list link (1..512: index of the next free word) or an allocator pointer.
    uintptr_t m_CustomTable[kMemLabelCustomCount];
    int32_t m_CustomFreeHead;
    // Read without the lock: the owner search skips the table while it is empty.
    std::atomic<int32_t> m_CustomAllocatorCount;

    LabelRoute m_Routes[kMemLabelFixedCount];
    // The small-block pool of each label's allocator when that is a default allocator (labels 5 and up),
    // for the shortcut to the calling thread's free lists; null otherwise.
    SmallBlockPool* m_RoutePools[kMemLabelFixedCount];

    char* m_ArenaCursor;
    char* m_ArenaEnd;
};

// The process manager once created, else null. Threads other than its creator
// may get here first (workers allocating while every label is on the system
// heap): the acquire pairs with the release in CreateProcessManager, so they see
// a fully constructed manager.
inline MemoryManager* LoadProcessManager()
{
    return __atomic_load_n(&MemoryManager::s_ProcessManager, __ATOMIC_ACQUIRE);
}

inline MemoryManager& GetMemoryManager()
{
    if (MemoryManager* manager = LoadProcessManager())
        return *manager;
    return MemoryManager::CreateProcessManager();
}
