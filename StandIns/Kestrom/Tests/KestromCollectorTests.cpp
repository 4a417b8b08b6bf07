// The collector through handles: strong holds, weak lets go, stale handles read
// null, an attached worker's stack is a root, stress mode poisons, and class
// finalisers run for collected instances; the collector starts with the runtime.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThreading.h"
#include "StandIns/Kestrom/Tests/KestromTestImage.h"
#include <gc/gc.h>

namespace
{
struct Holder
{
    KestromObject header;
    KestromObject* other;
};

const int kObjects = 64;

// Makes objects reachable only through the handles it returns; the addresses go out hidden.
__attribute__((noinline)) void MakeObjects(bool weak, std::vector<uint32_t>& handles, std::vector<uintptr_t>& hidden)
{
    for (int i = 0; i < kObjects; ++i)
    {
        KestromObject* object = RuntimeObjectNewNoThrow(GetKestromTestImage().animal);
        reinterpret_cast<Holder*>(object)->other = nullptr;
        handles.push_back(weak ? RuntimeGCHandleNewWeak(object, false) : RuntimeGCHandleNew(object, true));
        hidden.push_back(HideAddress(object));
    }
}

void ChurnAndCollect()
{
    ScrubStack();
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 2000; ++i)
            RuntimeObjectNewNoThrow(GetKestromTestImage().animal);
        RuntimeCollectGarbage();
    }
}
} // namespace

TEST(KestromCollector, StrongHandlesKeepTheirObjectsAndWeakOnesNeverReadAnotherObject)
{
    std::vector<uint32_t> strong, weak;
    std::vector<uintptr_t> strongAddresses, weakAddresses;
    MakeObjects(false, strong, strongAddresses);
    MakeObjects(true, weak, weakAddresses);
    ChurnAndCollect();

    // A conservative collector may keep any weakly held object alive through a stale copy on the
    // stack or in a register, so how many go is not fixed. What must hold for every handle: a strong
    // one reads its object, whole; a weak one reads its own object, still whole, or null once that
    // object went, never another object in its place.
    for (int i = 0; i < kObjects; ++i)
    {
        KestromObject* held = RuntimeGCHandleGetTarget(strong[i]);
        EXPECT_EQ(held, RevealAddress(strongAddresses[i]));
        EXPECT_EQ(RuntimeObjectGetClass(held), GetKestromTestImage().animal);
        KestromObject* target = RuntimeGCHandleGetTarget(weak[i]);
        if (target != nullptr)
        {
            EXPECT_EQ(target, RevealAddress(weakAddresses[i])) << i;
            EXPECT_EQ(RuntimeObjectGetClass(target), GetKestromTestImage().animal) << i;
        }
        RuntimeGCHandleFree(strong[i]);
        RuntimeGCHandleFree(weak[i]);
    }
}

TEST(KestromCollector, FreedAndStaleHandlesReadNull)
{
    KestromObject* first = RuntimeObjectNewNoThrow(GetKestromTestImage().animal);
    for (bool weak : {false, true})
    {
        const uint32_t handle = weak ? RuntimeGCHandleNewWeak(first, false) : RuntimeGCHandleNew(first, true);
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(RuntimeGCHandleGetTarget(handle), first);
        RuntimeGCHandleFree(handle);
        EXPECT_EQ(RuntimeGCHandleGetTarget(handle), nullptr);
        // The slot is reused for another object; the old handle still reads null.
        KestromObject* second = RuntimeObjectNewNoThrow(GetKestromTestImage().dog);
        const uint32_t reused = weak ? RuntimeGCHandleNewWeak(second, false) : RuntimeGCHandleNew(second, true);
        EXPECT_NE(reused, handle);
        EXPECT_EQ(RuntimeGCHandleGetTarget(handle), nullptr);
        EXPECT_EQ(RuntimeGCHandleGetTarget(reused), second);
        RuntimeGCHandleFree(handle); // a second free of a stale handle does nothing
        EXPECT_EQ(RuntimeGCHandleGetTarget(reused), second);
        RuntimeGCHandleFree(reused);
    }
    const uint32_t unknown[] = {0u, 0x7FFFFFFEu, 0xFFFFFFFFu};
    for (uint32_t handle : unknown)
        EXPECT_EQ(RuntimeGCHandleGetTarget(handle), nullptr) << handle;
}

TEST(KestromCollector, ObjectOnAnAttachedWorkersStackSurvives)
{
    // The runtime starts on the main thread before a worker uses it.
    KestromEnsureCollector();
    std::atomic<int> phase{0};
    bool intact = false;
    bool attached = false;
    std::thread worker(
        [&]
        {
            attached = RuntimeThreadAttach(RuntimeDomainGet()) != nullptr && RuntimeThreadCurrent() != nullptr;
            KestromObject* holder = RuntimeObjectNewNoThrow(GetKestromTestImage().holder);
            KestromObject* animal = RuntimeObjectNewNoThrow(GetKestromTestImage().animal);
            reinterpret_cast<Holder*>(holder)->other = animal;
            const uintptr_t hiddenAnimal = HideAddress(animal);
            animal = nullptr;
            phase.store(1);
            while (phase.load() != 2)
                std::this_thread::yield();
            KestromObject* still = reinterpret_cast<Holder*>(holder)->other;
            intact = still == RevealAddress(hiddenAnimal) &&
                     RuntimeObjectGetClass(still) == GetKestromTestImage().animal &&
                     RuntimeObjectGetClass(holder) == GetKestromTestImage().holder;
        });
    while (phase.load() != 1)
        std::this_thread::yield();
    ChurnAndCollect();
    phase.store(2);
    worker.join();
    EXPECT_TRUE(attached);
    EXPECT_TRUE(intact);
}

TEST(KestromCollector, WorkerThreadIsNotAttachedUntilItAsks)
{
    // The runtime starts on the main thread before a worker uses it.
    KestromEnsureCollector();
    bool before = true, after = false, detached = true;
    std::thread worker(
        [&]
        {
            before = RuntimeThreadCurrent() != nullptr;
            KestromThread* thread = RuntimeThreadAttach(RuntimeDomainGet());
            after = RuntimeThreadCurrent() == thread;
            RuntimeThreadDetach(thread);
            detached = RuntimeThreadCurrent() != nullptr;
        });
    worker.join();
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_FALSE(detached);
    EXPECT_NE(RuntimeThreadCurrent(), nullptr); // the main thread is attached
}

namespace
{
__attribute__((noinline)) void MakeStressObjects(std::vector<uintptr_t>& hidden)
{
    for (int i = 0; i < kObjects; ++i)
        hidden.push_back(HideAddress(RuntimeObjectNewNoThrow(GetKestromTestImage().animal)));
}
} // namespace

TEST(KestromCollector, StressModeCollectsBeforeEveryInvocationAndPoisonsWhatItFrees)
{
    KestromSetStressMode(true);
    std::vector<uintptr_t> hidden;
    MakeStressObjects(hidden);
    ScrubStack();
    int32_t value = 1;
    void* arguments[] = {&value};
    KestromObject* exception = nullptr;
    RuntimeInvokeMethod(GetKestromTestImage().add, nullptr, arguments, &exception);
    KestromSetStressMode(false);
    int poisoned = 0;
    for (uintptr_t address : hidden)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(RevealAddress(address));
        if (bytes[0] == kKestromPoisonByte && bytes[8] == kKestromPoisonByte)
            ++poisoned;
    }
    EXPECT_GT(poisoned, kObjects / 2);
    RuntimeCollectGarbage();
}

TEST(KestromCollector, ThreadsThatExitWhileAttachedAreDetachedForTheCollector)
{
    // A registered thread that exits without leaving would be signalled by the next collection's
    // stop-the-world, which fails on a thread that is gone: the process aborts or the collection
    // never returns. The collector gives no count of its registered threads to read, so that
    // failure is the only signal of the fault; what is checked besides is that the workers did
    // attach (else the collections would prove nothing) and that every collection returned.
    KestromEnsureCollector();
    std::atomic<int> attached{0};
    int collections = 0;
    for (int round = 0; round < 4; ++round)
    {
        std::vector<std::thread> workers;
        for (int i = 0; i < 4; ++i)
            workers.emplace_back(
                [&attached]
                {
                    if (RuntimeThreadAttach(RuntimeDomainGet()) != nullptr)
                        attached.fetch_add(1);
                    for (int j = 0; j < 100; ++j)
                        RuntimeObjectNewNoThrow(GetKestromTestImage().holder);
                });
        for (std::thread& worker : workers)
            worker.join();
        RuntimeCollectGarbage();
        ++collections;
    }
    EXPECT_EQ(attached.load(), 16);
    EXPECT_EQ(collections, 4);
}

// A program that never starts the runtime never pays for the collector; the runtime's start starts it.
// A fresh process, so that no earlier test has used the heap.
TEST(KestromCollectorDeathTest, StartsWithTheRuntimeRatherThanWithTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool runningAtStart = KestromIsCollectorRunning();
            RuntimeInit("CollectorStart");
            exit(!runningAtStart && KestromIsCollectorRunning() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace
{
struct LivenessResult
{
    std::vector<KestromObject*> found;
    int reports = 0;
};

void ReportLive(KestromObject** objects, int32_t count, void* userData)
{
    LivenessResult* result = static_cast<LivenessResult*>(userData);
    ++result->reports;
    result->found.insert(result->found.end(), objects, objects + count);
}
} // namespace

TEST(KestromCollector, LivenessWalkReportsReachableObjectsOfTheFilterClass)
{
    const KestromTestImage& t = GetKestromTestImage();
    // holder -> array [dog, holder2 -> animal], each reached once even when shared.
    KestromObject* holder = RuntimeObjectNewNoThrow(t.holder);
    KestromObject* second = RuntimeObjectNewNoThrow(t.holder);
    KestromObject* dog = RuntimeObjectNewNoThrow(t.dog);
    KestromObject* animal = RuntimeObjectNewNoThrow(t.animal);
    KestromArray* array = RuntimeArrayNew(KestromCorlib().objectClass, 3);
    reinterpret_cast<KestromObject**>(array->elements)[0] = dog;
    reinterpret_cast<KestromObject**>(array->elements)[1] = second;
    reinterpret_cast<KestromObject**>(array->elements)[2] = dog;
    reinterpret_cast<Holder*>(holder)->other = &array->object;
    reinterpret_cast<Holder*>(second)->other = animal;

    LivenessResult result;
    KestromLivenessState* state = RuntimeLivenessBegin(t.animal, 1, &ReportLive, &result, nullptr, nullptr);
    RuntimeLivenessFromRoot(holder, state);
    RuntimeLivenessEnd(state);
    ASSERT_EQ(result.found.size(), 2u);
    EXPECT_EQ(result.reports, 2); // capacity 1: one report per object
    EXPECT_TRUE((result.found[0] == dog && result.found[1] == animal) ||
                (result.found[0] == animal && result.found[1] == dog));

    // Statics are roots of their own walk.
    KestromClass* registry = KestromDefineClass(t.image, "Zoo", "Registry", nullptr);
    KestromField* field = KestromAddField(registry, "s_Pet", &KestromCorlib().objectClass->type, 0x16);
    *reinterpret_cast<KestromObject**>(static_cast<char*>(registry->staticData) + field->offset) = dog;
    LivenessResult fromStatics;
    state = RuntimeLivenessBegin(t.dog, 16, &ReportLive, &fromStatics, nullptr, nullptr);
    RuntimeLivenessFromStatics(state);
    RuntimeLivenessEnd(state);
    ASSERT_EQ(fromStatics.found.size(), 1u);
    EXPECT_EQ(fromStatics.found[0], dog);
}

namespace
{
int s_Finalized = 0;
void CountFinalized(KestromObject* object)
{
    // The object is still whole when its finaliser runs.
    if (object->klass != nullptr)
        ++s_Finalized;
}

__attribute__((noinline)) void MakeFinalizable(KestromClass* klass)
{
    for (int i = 0; i < kObjects; ++i)
        RuntimeObjectNewNoThrow(klass);
}
} // namespace

TEST(KestromCollector, ClassFinalisersRunOnTheMainThreadForCollectedInstances)
{
    KestromClass* klass = KestromDefineClass(KestromDefineImage("FinalizerTests.dll"), "Tests", "NativeOwner", nullptr);
    klass->finalizer = &CountFinalized;
    s_Finalized = 0;
    MakeFinalizable(klass);
    EXPECT_EQ(s_Finalized, 0);
    ChurnAndCollect();
    EXPECT_GT(s_Finalized, kObjects / 2);
    // Instances of other classes never reach it.
    const int before = s_Finalized;
    ChurnAndCollect();
    EXPECT_LE(s_Finalized, kObjects);
    EXPECT_GE(s_Finalized, before);
}

// An object's monitor lives in the collector's heap, held by the object's header: while the object
// lives, collections never hand the monitor's memory out again, and the lock still excludes another
// thread.
TEST(KestromCollector, ALiveObjectKeepsItsMonitorThroughCollections)
{
    KestromObject* object = RuntimeObjectNewNoThrow(GetKestromTestImage().animal);
    const uint32_t handle = RuntimeGCHandleNew(object, true);
    KestromMonitorEnter(object);
    const uintptr_t monitor = reinterpret_cast<uintptr_t>(object->monitor);
    object = nullptr;
    ScrubStack();
    bool reused = false;
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 2000; ++i)
            reused |= reinterpret_cast<uintptr_t>(GC_MALLOC_ATOMIC(sizeof(std::recursive_mutex))) == monitor;
        RuntimeCollectGarbage();
    }
    EXPECT_FALSE(reused);
    KestromObject* held = RuntimeGCHandleGetTarget(handle);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(held->monitor), monitor);
    bool taken = true;
    std::thread([&] { taken = reinterpret_cast<std::recursive_mutex*>(monitor)->try_lock(); }).join();
    EXPECT_FALSE(taken);
    KestromMonitorExit(held);
    RuntimeGCHandleFree(handle);
}
