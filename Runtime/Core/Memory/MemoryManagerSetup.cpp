// Construction of the memory manager in its arena, creation and destruction of the
// allocator set, the custom label table and the per-thread set-up.
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/DebugAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/OrvixDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

// Builds a manager inside one fixed arena and gives it two stages of life. The constructor creates
// the fallback allocator alone and routes every fixed label to it, so allocation works before any
// set-up. The main thread's first SetUpCurrentThread then creates the regular or the debug set
// plus the thread allocator and reroutes the labels; other threads only attach a stack afterwards.
// The main thread's teardown destroys the set, apart from the new/delete allocator, and sends the
// labels back to the fallback. m_AllocatorsCreated stays true after that, so a manager builds its
// set once.
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocatorType;
typedef OrvixDefaultAllocator<LowLevelAllocator> DefaultAllocatorType;
typedef ThreadsafeLinearAllocator TempJobAllocatorType;
typedef IphoneNewLabelAllocator NewDeleteAllocatorType;
typedef DebugAllocator DebugAllocatorType;
typedef TLSAllocator<StackAllocator> ThreadAllocatorType;

static const uint32_t kFallbackPoolSize = 1048576;
// A frame's largest job scratch (a camera's render nodes and forward loop records for a few
// thousand renderers) fits one block: requests bigger than a block go to the system heap.
static const int kTempJobBlockSize = 1048576;
static const int kTempBackgroundJobBlockSize = 1048576;
static const int kTempJobMaxBlocks = 64;

static constexpr size_t kArenaAlignment = 64;

// Rounds up to a multiple of 64: 1 gives 64, 64 stays 64, and 100 becomes 163 & ~63 = 128. The
// mask works only while the alignment is a power of two.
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
// A manager builds one of the two sets, so the larger is reserved, not their sum. An allocator
// added to either set needs its slot counted here as well, or PlaceInArena may abort.
static constexpr size_t kArenaBytes = ArenaSlot(sizeof(MemoryManager)) + ArenaSlot(sizeof(FallbackAllocatorType)) +
                                      (kRegularSetBytes > kDebugSetBytes ? kRegularSetBytes : kDebugSetBytes) +
                                      ArenaSlot(sizeof(ThreadAllocatorType));

// Static storage exists before any dynamic initialiser runs, so the very first allocation can
// already build the manager here.
alignas(kArenaAlignment) static unsigned char s_ProcessArena[kArenaBytes];

size_t MemoryManager::GetArenaSize()
{
    return kArenaBytes;
}

MemoryManager* MemoryManager::CreateInArena(void* arena, size_t size)
{
    // A null, short or misaligned arena gives null and leaves the memory untouched; a larger one
    // is accepted, and the surplus stays behind the cursor.
    if (arena == nullptr || size < kArenaBytes || reinterpret_cast<uintptr_t>(arena) % kArenaAlignment != 0)
        return nullptr;
    char* start = static_cast<char*>(arena);
    return new (start) MemoryManager(start + ArenaSlot(sizeof(MemoryManager)), start + size);
}

MemoryManager& MemoryManager::CreateProcessManager()
{
    // A function-local static makes a racing first use from two threads safe.
    static MemoryManager* manager = CreateInArena(s_ProcessArena, sizeof(s_ProcessArena));
    // Racing threads may each store here, but they store the same pointer. The static above is a
    // plain pointer, so process exit does not run ~MemoryManager and late static destructors can
    // still free through it.
    __atomic_store_n(&s_ProcessManager, manager, __ATOMIC_RELEASE);
    return *manager;
}

MemoryManager::MemoryManager(char* arenaCursor, char* arenaEnd)
    : m_Allocators(), m_NumAllocators(0), m_AllocatorsCreated(false), m_Initialized(false),
      m_DebugAllocatorInUse(false), m_ThreadAllocator(nullptr), m_ThreadStacks(nullptr), m_FallbackAllocator(nullptr),
      m_DebugAllocator(nullptr), m_NewDeleteAllocator(nullptr), m_CustomTableMutex(), m_CustomTable(),
      m_CustomFreeHead(0), m_CustomAllocatorCount(0), m_Routes(), m_RoutePools(), m_ArenaCursor(arenaCursor),
      m_ArenaEnd(arenaEnd)
{
    // Chains the free words: word 0 links to 1, word 1 to 2, and the last word holds
    // kMemLabelCustomCount, an index past the table that marks the end of the list.
    for (int i = 0; i < kMemLabelCustomCount; ++i)
        m_CustomTable[i] = static_cast<uintptr_t>(i + 1);
    // The fallback stays out of m_Allocators, so the loops that detach or destroy the set pass it
    // by and it can serve the labels again after the teardown.
    m_FallbackAllocator = CreateInArena<FallbackAllocatorType>(kFallbackPoolSize, size_t(0), true, "ALLOC_FALLBACK");
    RouteAllFixedLabels(m_FallbackAllocator);
}

MemoryManager::~MemoryManager()
{
    // The calling thread's stack allocator lives in this manager's memory.
    if (m_ThreadAllocator != nullptr)
        m_ThreadAllocator->DetachThreadAllocator();
    // Runs in reverse order of creation, so the thread allocator, added last, goes first. After a
    // main-thread teardown the count is 0 and the loop does nothing.
    for (int i = m_NumAllocators - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    // A zero count with this pointer set means the teardown spared the new/delete allocator.
    // Without the count test, a manager that was never torn down would destroy it twice, as the
    // loop has already reached it.
    if (m_NumAllocators == 0 && m_NewDeleteAllocator != nullptr)
        m_NewDeleteAllocator->~BaseAllocator();
    m_FallbackAllocator->~BaseAllocator();
}

// Hands out slots by moving the cursor forward; nothing gives a slot back, so destroying an
// allocator does not free its arena space.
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

// Objects placed here are never deleted: their owner calls the destructor explicitly and the bytes
// remain part of the arena.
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

static const char kDebugAllocatorSwitch[] = "debugallocator";

void MemoryManager::CreateAllocators()
{
    if (m_AllocatorsCreated)
        return;
    // The inner test keeps a debug allocator that was created by a direct call earlier, even
    // without the switch.
    if (CommandLineHasArgument(kDebugAllocatorSwitch))
        CreateDebugAllocator();
    else if (!m_DebugAllocatorInUse)
        CreateRegularAllocators();

    // The per-thread stack allocators attach to this allocator.
    m_ThreadStacks = CreateInArena<ThreadAllocatorType>("ALLOC_TEMP_THREAD", *this);
    m_ThreadAllocator = m_ThreadStacks;
    // Must follow the creation of the set, since both creators route every fixed label and would
    // overwrite this entry.
    m_Routes[kMemTempAlloc].allocator = m_ThreadAllocator;
    m_Routes[kMemTempAlloc].substituteLabel = kMemTempJobAlloc;
    AddAllocator(m_ThreadAllocator);

    // Set last because both creators return at once when it is already true.
    m_AllocatorsCreated = true;
    m_Initialized = true;
}

void MemoryManager::CreateRegularAllocators()
{
    if (m_AllocatorsCreated || m_NumAllocators != 0)
        return;
    BaseAllocator* defaultAllocator = AddAllocator(CreateInArena<DefaultAllocatorType>("ALLOC_DEFAULT"));
    // Gives every label a default first; the assignments further down then override only the
    // labels with an allocator of their own. Seven allocators are added here, and the thread
    // allocator makes eight of the 16 places.
    RouteAllFixedLabels(defaultAllocator);

    BaseAllocator* tempJob = AddAllocator(
        CreateInArena<TempJobAllocatorType>(kTempJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_JOB", *this));
    BaseAllocator* tempBackgroundJob = AddAllocator(CreateInArena<TempJobAllocatorType>(
        kTempBackgroundJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_BACKGROUND_JOB", *this));
    BaseAllocator* newDelete = AddAllocator(CreateInArena<NewDeleteAllocatorType>("IOS new_delete"));
    m_NewDeleteAllocator = newDelete;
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
    // Takes this label back from the default allocator, so its route is the fallback before,
    // during and after the life of the set.
    m_Routes[kMemBootstrap].allocator = m_FallbackAllocator;

    DefaultAllocatorType* const defaults[] = {
        static_cast<DefaultAllocatorType*>(defaultAllocator), static_cast<DefaultAllocatorType*>(gameObject),
        static_cast<DefaultAllocatorType*>(gfx), static_cast<DefaultAllocatorType*>(profiler)};
    // Reads the finished routes, so it must stay after the last reassignment. A label whose
    // allocator is none of the four, such as kMemNewDelete, keeps a null pool.
    for (int label = kMemRegularLabels; label < kMemLabelFixedCount; ++label)
    {
        for (DefaultAllocatorType* allocator : defaults)
        {
            if (m_Routes[label].allocator == allocator)
                m_RoutePools[label] = &allocator->GetSmallBlockPool();
        }
    }
}

void MemoryManager::CreateDebugAllocator()
{
    // Only the first set counts: once any allocator has been added, this does nothing. The pools
    // in m_RoutePools stay null in this configuration.
    if (m_AllocatorsCreated || m_NumAllocators != 0)
        return;
    const core::string value = CommandLine::GetArgumentValue(kDebugAllocatorSwitch);
    m_DebugAllocator = AddAllocator(
        CreateInArena<DebugAllocatorType>("ALLOC_DEBUG", DebugAllocator::GuardModeFromSwitchValue(value.c_str())));
    RouteAllFixedLabels(m_DebugAllocator);
    m_DebugAllocatorInUse = true;
}

// Pops the head of the free list. In a fresh table the head is 0 and word 0 holds 1, so the first
// caller gets kMemLabelCustomFirst and the head becomes 1. The table stores only the pointer; the
// allocator must stay alive until it is unregistered.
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
    // The subtraction is unsigned, so a label below the custom range wraps to a huge index and one
    // comparison rejects both sides.
    const uint32_t index = static_cast<uint32_t>(label) - static_cast<uint32_t>(kMemLabelCustomFirst);
    if (index >= static_cast<uint32_t>(kMemLabelCustomCount))
        return;
    Mutex::AutoLock lock(m_CustomTableMutex);
    // A value this small is a link, not a pointer, so the word is already free. Pushing it twice
    // would make a loop in the list.
    if (m_CustomTable[index] <= kMemLabelCustomCount)
        return;
    // The word freed last is reused first, so an old label may soon name another allocator.
    // Freeing words 0 and then 1 of a two-entry table leaves word 0 = 2, word 1 = 0 and head 1.
    m_CustomTable[index] = static_cast<uintptr_t>(m_CustomFreeHead);
    m_CustomFreeHead = static_cast<int32_t>(index);
    m_CustomAllocatorCount.fetch_sub(1);
}

void MemoryManager::SetUpCurrentThread(size_t stackBlockSize)
{
    const bool mainThread = Thread::CurrentThreadIsMainThread();
    // Comes before the checks below, which read fields that CreateAllocators sets.
    if (mainThread && !m_AllocatorsCreated)
        CreateAllocators();
    // The debug configuration gives no thread a stack allocator; before the main thread's set-up
    // there is nothing to attach to; a thread set up twice keeps the allocator it has.
    if (m_DebugAllocatorInUse || m_ThreadAllocator == nullptr || m_ThreadAllocator->IsReady())
        return;
    void* memory = Allocate(sizeof(StackAllocator), alignof(StackAllocator), kMemManager, 0, "", __LINE__);
    // Nothing has been attached yet, so the thread simply goes on without a stack and a later call
    // can try again.
    if (memory == nullptr)
        return;
    // A full stack spills to the job-temporary allocator on the main thread, to TempOverflow elsewhere.
    StackAllocator* stack = new (memory)
        StackAllocator(stackBlockSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD", *this);
    m_ThreadAllocator->AttachThreadAllocator(stack);
}

void MemoryManager::TearDownCurrentThread()
{
    // Every thread detaches from the whole set; only the main thread goes on to destroy it, so the
    // other threads must have finished with these allocators by then.
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->DetachThreadAllocator();
    if (!Thread::CurrentThreadIsMainThread())
        return;
    m_ThreadAllocator = nullptr;
    m_ThreadStacks = nullptr;
    m_Initialized = false;
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        // Spared here and destroyed in ~MemoryManager. The pointer stays set although the
        // allocator leaves the list.
        if (m_Allocators[i] != m_NewDeleteAllocator)
            m_Allocators[i]->~BaseAllocator();
    }
    m_NumAllocators = 0;
    m_DebugAllocator = nullptr;
    RouteAllFixedLabels(m_FallbackAllocator);
    // The pools live inside the default allocators just destroyed, so a pointer kept here would
    // dangle.
    for (SmallBlockPool*& pool : m_RoutePools)
        pool = nullptr;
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
    // Called from another thread before the main thread's set-up, this changes nothing, because
    // only the main thread creates the set.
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
    // Null before the set-up and again after the teardown, when there is nothing to maintain.
    if (manager.m_ThreadAllocator != nullptr)
        manager.m_ThreadAllocator->PerFrameMaintenance(false);
}
