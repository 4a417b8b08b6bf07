// Construction of the memory manager in its arena, creation and destruction of the
// allocator set, the custom label table and the per-thread set-up.
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/EmptyThreadAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/SystemHeapAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

// Until their own classes exist, the pooled default allocators, the job-temporary
// allocators, the new/delete allocator, the debug allocator and the fallback heap
// are system-heap allocators under their own names.
typedef SystemHeapAllocator FallbackAllocatorType;
typedef SystemHeapAllocator DefaultAllocatorType;
typedef SystemHeapAllocator TempJobAllocatorType;
typedef SystemHeapAllocator NewDeleteAllocatorType;
typedef SystemHeapAllocator DebugAllocatorType;
typedef EmptyThreadAllocator ThreadAllocatorType;

static constexpr size_t kArenaAlignment = 64;

static constexpr size_t ArenaSlot(size_t size)
{
    return (size + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
}

// The arena holds the manager, the fallback allocator and the largest allocator set
// CreateAllocators can build: the regular set (or the debug allocator) and the
// thread allocator. Allocators are created once per manager, so it cannot run out.
static constexpr size_t kRegularSetBytes = ArenaSlot(sizeof(DefaultAllocatorType)) * 4 + // default, gameobject, gfx,
                                                                                         // profiler
                                           ArenaSlot(sizeof(TempJobAllocatorType)) * 2 +
                                           ArenaSlot(sizeof(NewDeleteAllocatorType));
static constexpr size_t kDebugSetBytes = ArenaSlot(sizeof(DebugAllocatorType));
static constexpr size_t kArenaBytes = ArenaSlot(sizeof(MemoryManager)) + ArenaSlot(sizeof(FallbackAllocatorType)) +
                                      (kRegularSetBytes > kDebugSetBytes ? kRegularSetBytes : kDebugSetBytes) +
                                      ArenaSlot(sizeof(ThreadAllocatorType));

alignas(kArenaAlignment) static unsigned char s_ProcessArena[kArenaBytes];

size_t MemoryManager::GetArenaSize()
{
    return kArenaBytes;
}

MemoryManager* MemoryManager::CreateInArena(void* arena, size_t size)
{
    if (arena == nullptr || size < kArenaBytes || reinterpret_cast<uintptr_t>(arena) % kArenaAlignment != 0)
        return nullptr;
    char* start = static_cast<char*>(arena);
    return new (start) MemoryManager(start + ArenaSlot(sizeof(MemoryManager)), start + size);
}

MemoryManager& MemoryManager::CreateProcessManager()
{
    // A function-local static makes a racing first use from two threads safe.
    static MemoryManager* manager = CreateInArena(s_ProcessArena, sizeof(s_ProcessArena));
    s_ProcessManager = manager;
    return *manager;
}

MemoryManager::MemoryManager(char* arenaCursor, char* arenaEnd)
    : m_Allocators(), m_NumAllocators(0), m_AllocatorsCreated(false), m_Initialized(false),
      m_DebugAllocatorInUse(false), m_ThreadAllocator(nullptr), m_FallbackAllocator(nullptr), m_DebugAllocator(nullptr),
      m_CustomTableMutex(), m_CustomTable(), m_CustomFreeHead(0), m_CustomAllocatorCount(0), m_Routes(),
      m_ArenaCursor(arenaCursor), m_ArenaEnd(arenaEnd)
{
    for (int i = 0; i < kMemLabelCustomCount; ++i)
        m_CustomTable[i] = static_cast<uintptr_t>(i + 1);
    m_FallbackAllocator = CreateInArena<FallbackAllocatorType>("ALLOC_FALLBACK");
    RouteAllFixedLabels(m_FallbackAllocator);
}

MemoryManager::~MemoryManager()
{
    for (int i = m_NumAllocators - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    m_FallbackAllocator->~BaseAllocator();
}

void* MemoryManager::PlaceInArena(size_t size)
{
    const size_t slot = ArenaSlot(size);
    if (static_cast<size_t>(m_ArenaEnd - m_ArenaCursor) < slot)
    {
        // The arena is sized for every allocator the manager can create; running out is a build fault.
        fputs("Memory manager arena exhausted.\n", stderr);
        abort();
    }
    void* result = m_ArenaCursor;
    m_ArenaCursor += slot;
    return result;
}

template <typename T, typename... Args> T* MemoryManager::CreateInArena(Args&&... args)
{
    static_assert(alignof(T) <= kArenaAlignment, "arena slots are 64-byte aligned");
    return new (PlaceInArena(sizeof(T))) T(static_cast<Args&&>(args)...);
}

BaseAllocator* MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
    {
        fputs("Memory manager allocator list is full.\n", stderr);
        abort();
    }
    m_Allocators[m_NumAllocators++] = allocator;
    return allocator;
}

void MemoryManager::RouteAllFixedLabels(BaseAllocator* allocator)
{
    for (int label = 0; label < kMemLabelFixedCount; ++label)
        m_Routes[label].allocator = allocator;
}

// The "debugallocator" command-line switch; the start-up options answer it once they exist.
static bool DebugAllocatorSwitchGiven()
{
    return false;
}

void MemoryManager::CreateAllocators()
{
    if (m_AllocatorsCreated)
        return;
    if (DebugAllocatorSwitchGiven())
        CreateDebugAllocator();
    else if (!m_DebugAllocatorInUse)
        CreateRegularAllocators();

    // The seam of the per-thread stack allocators: they attach to this allocator.
    m_ThreadAllocator = CreateInArena<ThreadAllocatorType>();
    m_Routes[kMemTempAlloc].allocator = m_ThreadAllocator;
    m_Routes[kMemTempAlloc].substituteLabel = kMemTempJobAlloc;
    AddAllocator(m_ThreadAllocator);

    m_AllocatorsCreated = true;
    m_Initialized = true;
}

void MemoryManager::CreateRegularAllocators()
{
    if (m_AllocatorsCreated || m_NumAllocators != 0)
        return;
    BaseAllocator* defaultAllocator = AddAllocator(CreateInArena<DefaultAllocatorType>("ALLOC_DEFAULT"));
    RouteAllFixedLabels(defaultAllocator);

    BaseAllocator* tempJob = AddAllocator(CreateInArena<TempJobAllocatorType>("ALLOC_TEMP_JOB"));
    BaseAllocator* tempBackgroundJob = AddAllocator(CreateInArena<TempJobAllocatorType>("ALLOC_TEMP_BACKGROUND_JOB"));
    BaseAllocator* newDelete = AddAllocator(CreateInArena<NewDeleteAllocatorType>("IOS new_delete"));
    BaseAllocator* gameObject = AddAllocator(CreateInArena<DefaultAllocatorType>("ALLOC_GAMEOBJECT"));
    BaseAllocator* gfx = AddAllocator(CreateInArena<DefaultAllocatorType>("ALLOC_GFX"));
    BaseAllocator* profiler = AddAllocator(CreateInArena<DefaultAllocatorType>("ALLOC_PROFILER"));

    m_Routes[kMemTempJobAlloc].allocator = tempJob;
    m_Routes[kMemTempBackgroundJobAlloc].allocator = tempBackgroundJob;
    m_Routes[kMemNewDelete].allocator = newDelete;
    m_Routes[kMemBaseObject].allocator = gameObject;
    const MemoryLabel gfxLabels[] = {kMemDynamicGeometry, kMemVertexData,      kMemImmediateGeometry,
                                     kMemGeometry,        kMemBatchedGeometry, kMemTexture};
    for (MemoryLabel label : gfxLabels)
        m_Routes[label].allocator = gfx;
    const MemoryLabel profilerLabels[] = {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString};
    for (MemoryLabel label : profilerLabels)
        m_Routes[label].allocator = profiler;
    m_Routes[kMemBootstrap].allocator = m_FallbackAllocator;
}

void MemoryManager::CreateDebugAllocator()
{
    if (m_AllocatorsCreated || m_NumAllocators != 0)
        return;
    m_DebugAllocator = AddAllocator(CreateInArena<DebugAllocatorType>("ALLOC_DEBUG"));
    RouteAllFixedLabels(m_DebugAllocator);
    m_DebugAllocatorInUse = true;
}

MemoryLabel MemoryManager::RegisterCustomAllocator(BaseAllocator* allocator)
{
    if (allocator == nullptr)
        return -1;
    Mutex::AutoLock lock(m_CustomTableMutex);
    const int32_t index = m_CustomFreeHead;
    if (index >= kMemLabelCustomCount)
        return -1;
    m_CustomFreeHead = static_cast<int32_t>(m_CustomTable[index]);
    m_CustomTable[index] = reinterpret_cast<uintptr_t>(allocator);
    m_CustomAllocatorCount.fetch_add(1);
    return kMemLabelCustomFirst + index;
}

void MemoryManager::UnregisterCustomAllocator(MemoryLabel label)
{
    const uint32_t index = static_cast<uint32_t>(label) - static_cast<uint32_t>(kMemLabelCustomFirst);
    if (index >= static_cast<uint32_t>(kMemLabelCustomCount))
        return;
    Mutex::AutoLock lock(m_CustomTableMutex);
    if (m_CustomTable[index] <= kMemLabelCustomCount)
        return;
    m_CustomTable[index] = static_cast<uintptr_t>(m_CustomFreeHead);
    m_CustomFreeHead = static_cast<int32_t>(index);
    m_CustomAllocatorCount.fetch_sub(1);
}

void MemoryManager::SetUpCurrentThread(size_t stackBlockSize)
{
    if (Thread::CurrentThreadIsMainThread() && !m_AllocatorsCreated)
        CreateAllocators();
    // The debug configuration gives no thread a stack allocator.
    if (m_DebugAllocatorInUse)
        return;
    // The calling thread's stack allocator (stackBlockSize bytes; fallback label TempJobAlloc on the main
    // thread, TempOverflow elsewhere) is created under kMemManager and attached here once it exists.
    (void)stackBlockSize;
}

void MemoryManager::TearDownCurrentThread()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->DetachThreadAllocator();
    if (!Thread::CurrentThreadIsMainThread())
        return;
    m_ThreadAllocator = nullptr;
    m_Initialized = false;
    for (int i = m_NumAllocators - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    m_NumAllocators = 0;
    m_DebugAllocator = nullptr;
    RouteAllFixedLabels(m_FallbackAllocator);
}

void MemoryManager::SetUpThread(size_t stackBlockSize)
{
    GetMemoryManager().SetUpCurrentThread(stackBlockSize);
}

void MemoryManager::TearDownThread()
{
    GetMemoryManager().TearDownCurrentThread();
}

void MemoryManager::InitializeMainThreadAllocators()
{
    if (!GetMemoryManager().AreAllocatorsCreated())
        SetUpThread(kMainThreadStackSize);
}

void MemoryManager::ShutdownMainThread()
{
    if (Thread::CurrentThreadIsMainThread())
        TearDownThread();
}

void MemoryManager::MaintainThreadAllocator()
{
    MemoryManager& manager = GetMemoryManager();
    if (manager.m_ThreadAllocator != nullptr)
        manager.m_ThreadAllocator->PerFrameMaintenance(false);
}
