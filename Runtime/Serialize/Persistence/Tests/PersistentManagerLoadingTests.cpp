// Loading file objects end to end: on demand through references, whole files,
// the awakening order, threaded reading beside main-thread integration, scene
// ranges, preallocation, progress and reloading.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// The alias gives these tests a suite name of their own while they use the common fixture
// unchanged.
typedef PersistentManagerTest PersistentManagerLoading;

// Keeps the order of the log but drops instance IDs and modes, so a test can write the expected
// awakening as plain class and value pairs.
std::vector<std::pair<std::string, int32_t>> ClassesAndValues(const std::vector<AwakeRecord>& log)
{
    std::vector<std::pair<std::string, int32_t>> result;
    for (const AwakeRecord& record : log)
        result.emplace_back(record.className, record.value);
    return result;
}

const PMFields& FieldsOf(Object& object)
{
    // PMMesh has to be told apart because it does not share PMObject's layout by inheritance here.
    // Anything else is cast to PMObject unchecked, so callers may pass only these two types.
    if (object.Is<PMMesh>())
        return static_cast<PMMesh&>(object).fields;
    return static_cast<PMObject&>(object).fields;
}

// Fails and stops the process when work does not finish: a deadlock would
// otherwise hang the test run.
void FinishesWithin(std::future<void>& work, int seconds)
{
    if (work.wait_for(std::chrono::seconds(seconds)) == std::future_status::timeout)
    {
        ADD_FAILURE() << "did not finish: a deadlock or an endless loop";
        // Returning would not help: the destructor of a future made by std::async waits for its
        // thread, so the test would hang there instead. The failure is recorded first so that the
        // reason is reported.
        std::abort();
    }
    // Rethrows an exception the work ended with, and leaves the future empty, so it can be waited
    // for only once.
    work.get();
}
} // namespace

TEST_F(PersistentManagerLoading, ReferencesLoadOnDemandInsideAndAcrossFiles)
{
    // The numbers after the class are the value, the file index and the local ID of the reference.
    // File index 0 is the same file and 1 is the first entry of the list of external files, so
    // object 1 points to object 2 here and object 2 points to object 7 in b.asset.
    WriteFile("a.asset", {{1, kPMObjectClassID, 10, 0, 2}, {2, kPMObjectClassID, 20, 1, 7}}, {"b.asset"});
    WriteFile("b.asset", {{7, kPMObjectClassID, 70}});
    PPtr<PMObject> first(IDOf("a.asset", 1));
    // Converting the PPtr to a pointer is what loads the object.
    PMObject* a1 = first;
    ASSERT_NE(nullptr, a1);
    EXPECT_EQ(10, a1->fields.value);
    EXPECT_TRUE(a1->IsPersistent());
    EXPECT_EQ(1, a1->prepared);
    // The reference got its ID at once; its object waits until it is resolved.
    EXPECT_EQ(IDOf("a.asset", 2), a1->fields.reference.GetInstanceID());
    // Only object 1 has awakened so far. Taking the log also empties it, so the next check starts
    // from zero.
    EXPECT_EQ(1u, TakeAwakeLog().size());

    PMObject* a2 = static_cast<PMObject*>(static_cast<Object*>(a1->fields.reference));
    ASSERT_NE(nullptr, a2);
    EXPECT_EQ(20, a2->fields.value);
    EXPECT_EQ(IDOf("b.asset", 7), a2->fields.reference.GetInstanceID());
    Object* b7 = a2->fields.reference;
    ASSERT_NE(nullptr, b7);
    EXPECT_EQ(70, static_cast<PMObject*>(b7)->fields.value);
    const std::vector<AwakeRecord> log = TakeAwakeLog();
    // Resolving the two references one after the other gives one record each, object 2 first and
    // then object 7 of the other file.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(kAwakeLoadedFromFile, log[0].mode);
    EXPECT_EQ(b7->GetInstanceID(), log[1].instanceID);
    // Resolving the same ID again returns the object already in memory, not a second copy.
    EXPECT_EQ(a1, static_cast<PMObject*>(first));
}

TEST_F(PersistentManagerLoading, WholeFileAwakensListByListInAscendingIDs)
{
    WriteFile("level.asset", {{1, kPMBoxCollider2DClassID, 1},
                              {2, kPMMeshClassID, 2},
                              {3, kPMRectTransformClassID, 3},
                              {4, kPMMeshClassID, 4},
                              {5, kPMBoxCollider2DClassID, 5}});
    // Numbered out of file order, so ascending IDs differ from local IDs.
    for (int64_t local : {4, 5, 3, 2, 1})
        IDOf("level.asset", local);
    // The return value is 0 on success and 1 for a file that cannot be opened, as the end of this
    // test shows.
    EXPECT_EQ(0, Manager().LoadFileCompletely(PathOf("level.asset")));
    // A whole-file load on the main thread integrates what it read before it returns, so nothing
    // waits in the queue.
    EXPECT_EQ(0u, Manager().GetActivationQueueCount());
    // The class decides first and the instance ID second. The IDs were handed out in the order 4,
    // 5, 3, 2, 1, so mesh 4 comes before mesh 2 and collider 5 before collider 1, although the
    // file lists them the other way round.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"RectTransform", 3}, {"Mesh", 4}, {"Mesh", 2}, {"BoxCollider2D", 5}, {"BoxCollider2D", 1}};
    EXPECT_EQ(expected, ClassesAndValues(TakeAwakeLog()));
    for (int64_t local = 1; local <= 5; ++local)
        EXPECT_NE(nullptr, PPtrResolveInstanceID(IDOf("level.asset", local)));
    // The objects were in memory already, so resolving them must not awaken them a second time.
    EXPECT_TRUE(TakeAwakeLog().empty());

    EXPECT_EQ(1, Manager().LoadFileCompletely(PathOf("missing.asset")));
}

TEST_F(PersistentManagerLoading, LoadInsideAReadIsRefused)
{
    // The flag makes object 1 dereference its reference to object 2 while it is being read, which
    // asks for a load inside a load.
    WriteFile("a.asset", {{1, kPMObjectClassID, 10, 0, 2, kPMDereferenceOnRead}, {2, kPMObjectClassID, 20}});
    LogCapture log;
    PMObject* a1 = static_cast<PMObject*>(PPtrResolveInstanceID(IDOf("a.asset", 1)));
    ASSERT_NE(nullptr, a1);
    // Only the inner load is refused and yields null; the outer object is still read and returned.
    EXPECT_EQ(nullptr, a1->fields.resolvedOnRead);
    EXPECT_TRUE(log.Contains("Recursive Serialization is not supported."));
    // The refusal leaves nothing behind: once the outer read is over, the same object loads
    // normally.
    EXPECT_NE(nullptr, PPtrResolveInstanceID(IDOf("a.asset", 2)));
}

TEST_F(PersistentManagerLoading, ThreadedReadsPreallocateWhatTheyResolve)
{
    // Unlike a dereference, this flag only asks for the target's object during the read. The
    // target can be produced at once and filled in later, so no nested read is needed, even with
    // the target in another file.
    WriteFile("a.asset", {{1, kPMObjectClassID, 10, 1, 7, kPMResolveReferenceOnRead}}, {"b.asset"});
    WriteFile("b.asset", {{7, kPMMeshClassID, 70}});
    PMObject* a1 = static_cast<PMObject*>(PPtrResolveInstanceID(IDOf("a.asset", 1)));
    ASSERT_NE(nullptr, a1);
    ASSERT_NE(nullptr, a1->fields.resolvedOnRead);
    EXPECT_EQ(IDOf("b.asset", 7), a1->fields.resolvedOnRead->GetInstanceID());
    // Produced during the read, read and integrated before the load returned.
    EXPECT_EQ(a1->fields.resolvedOnRead, PPtrResolveInstanceID(IDOf("b.asset", 7)));
    EXPECT_EQ(70, static_cast<PMMesh*>(a1->fields.resolvedOnRead)->fields.value);
    // Both objects awaken within the one load, the requested one and the one it resolved.
    EXPECT_EQ(2u, TakeAwakeLog().size());
    EXPECT_EQ(0u, Manager().GetActivationQueueCount());
}

TEST_F(PersistentManagerLoading, QueuedObjectsIntegrateWithoutTheFile)
{
    WriteFile("a.asset", {{1, kPMObjectClassID, 10}, {2, kPMRectTransformClassID, 20}, {3, kPMMeshClassID, 30}});
    const int32_t ids[3] = {IDOf("a.asset", 1), IDOf("a.asset", 2), IDOf("a.asset", 3)};
    LoadProgress progress;
    float value = -1.0f;
    progress.target = &value;
    // With a total of 3 each object advances the progress by a third, so the value ends at exactly
    // 1.
    progress.total = 3;
    int called = 0;
    progress.callbacks.push_back(
        LoadProgress::Callback{[](Object*, void* user) { ++*static_cast<int*>(user); }, &called});
    // This reads the objects but does not integrate them. All three stay in the activation queue
    // and none has awakened, which the checks below rely on.
    Manager().LoadObjectsThreaded(ids, 3, progress, true);
    EXPECT_EQ(3, called);
    EXPECT_EQ(1.0f, value);
    EXPECT_EQ(3u, Manager().GetActivationQueueCount());
    EXPECT_TRUE(TakeAwakeLog().empty());

    dynamic_array<int32_t> order(kMemTempAlloc);
    // Reports the queued IDs in the order they are to be integrated and removes none of them. The
    // RectTransform comes first although it is second in the file.
    Manager().QueueThreadedObjectIDs(order);
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(ids[1], order[0]);
    EXPECT_EQ(3u, Manager().GetActivationQueueCount());

    // The stream is closed before the file is deleted, as some platforms refuse to remove an open
    // file. From here on a second read is impossible, so whatever still loads must come from the
    // queue.
    Manager().UnloadStream(PathOf("a.asset"), true);
    ASSERT_EQ(0, std::remove(At("a.asset").c_str()));
    // LoadObject finds the queued object and integrates it, which takes it out of the queue.
    Object* first = Manager().LoadObject(ids[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(10, static_cast<PMObject*>(first)->fields.value);

    AwakeFromLoadQueue scene(kMemTempAlloc);
    // All three IDs are passed, but the first has left the queue already, so only two objects move
    // to the scene's queue.
    Manager().ExtractThreadedObjects(ids, 3, scene);
    EXPECT_EQ(2u, scene.GetCount());
    EXPECT_EQ(0u, Manager().GetActivationQueueCount());
    // The instance IDs are registered before the objects awaken, so that an object can be found by
    // its ID while others awaken.
    scene.RegisterObjectInstanceIDs();
    scene.PersistentManagerAwakeFromLoad();
    // One record comes from LoadObject and two from the scene's queue.
    EXPECT_EQ(3u, TakeAwakeLog().size());
}

TEST_F(PersistentManagerLoading, LoadingThreadReadsWhileMainThreadIntegrates)
{
    const int kCount = 200;
    std::vector<PMFileObject> objects;
    // Each object refers to the next one and the last has a null reference. Every seventh resolves
    // its reference while being read, which can reach past its batch: object 140 ends a batch of
    // 20 and resolves object 141 of the next.
    for (int i = 1; i <= kCount; ++i)
        objects.push_back(PMFileObject{i, i % 3 == 0 ? kPMMeshClassID : kPMObjectClassID, i * 10, 0,
                                       i < kCount ? i + 1 : 0, i % 7 == 0 ? kPMResolveReferenceOnRead : 0});
    WriteFile("big.asset", objects);
    std::vector<int32_t> ids;
    // The IDs are all handed out before the loading thread starts; afterwards both threads only
    // read this vector.
    for (int i = 1; i <= kCount; ++i)
        ids.push_back(IDOf("big.asset", i));

    std::future<void> loading = std::async(std::launch::async,
                                           [this, &ids]()
                                           {
                                               // Each step passes 20 IDs by pointer, so the count
                                               // must stay a multiple of 20 or the last batch would
                                               // read past the end of the vector.
                                               for (size_t at = 0; at < ids.size(); at += 20)
                                               {
                                                   LoadProgress progress;
                                                   Manager().LoadObjectsThreaded(&ids[at], 20, progress, true);
                                               }
                                           });
    std::vector<bool> integrated(kCount, false);
    int remaining = kCount;
    // The deadline bounds the polling, so an object that never arrives ends in a failed check
    // below and not in an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (remaining > 0 && std::chrono::steady_clock::now() < deadline)
    {
        for (int i = 0; i < kCount; ++i)
        {
            // The order of the two tests matters. The lock is tried only for an object not yet
            // integrated; the other way round, a successful try followed by continue would leave
            // the lock held. On success the lock is handed on to IntegrateThreadedObject, and this
            // loop does not unlock it.
            if (integrated[i] || !Manager().GetIntegrationLock().TryLock())
                continue;
            // Null means the object is not ready in the queue yet; it is tried again on the next
            // round.
            if (Manager().IntegrateThreadedObject(ids[i]) != nullptr)
            {
                integrated[i] = true;
                --remaining;
            }
        }
    }
    FinishesWithin(loading, 60);
    // Objects the loading thread preallocated ahead of their batch were
    // integrated there; anything left is integrated now.
    Manager().IntegrateAllThreadedObjects();
    for (int i = 0; i < kCount; ++i)
    {
        Object* object = PPtrResolveInstanceID(ids[i]);
        ASSERT_NE(nullptr, object) << i;
        // Index i holds the object with local ID i + 1, so index 0 expects the value 10.
        EXPECT_EQ((i + 1) * 10, FieldsOf(*object).value);
    }
    std::vector<AwakeRecord> log = TakeAwakeLog();
    std::vector<int32_t> awakened;
    for (const AwakeRecord& record : log)
        awakened.push_back(record.instanceID);
    // The order of awakening depends on how the threads interleave, so both lists are sorted.
    // Comparing lists and not sets also catches an object that awakened twice.
    std::sort(awakened.begin(), awakened.end());
    std::vector<int32_t> expected = ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, awakened);
}

// A whole file read on a loading thread: the main thread integrates between the objects, and the
// progress callbacks run with the integration lock free (a callback that waits for the main thread
// would otherwise deadlock with it).
TEST_F(PersistentManagerLoading, WholeFileOnALoadingThreadLeavesTheIntegrationLockFree)
{
    const int kCount = 120;
    std::vector<PMFileObject> objects;
    // Every fifth object resolves the next one during its read, so object 5 has object 6 produced
    // before its own turn in the file.
    for (int i = 1; i <= kCount; ++i)
        objects.push_back(PMFileObject{i, i % 3 == 0 ? kPMMeshClassID : kPMObjectClassID, i * 10, 0,
                                       i < kCount ? i + 1 : 0, i % 5 == 0 ? kPMResolveReferenceOnRead : 0});
    WriteFile("whole.asset", objects);
    std::vector<int32_t> ids;
    for (int i = 1; i <= kCount; ++i)
        ids.push_back(IDOf("whole.asset", i));

    // While a callback tries the lock from a thread of its own, the main thread leaves it alone, so
    // only the loading thread could hold it then: the try succeeds at once unless the loading thread
    // holds the lock over its callbacks (the cap is only reached then).
    struct CallbackState
    {
        PathNamePersistentManager* manager;
        int calls;
        int lockedOut;
        // The main thread reads this flag while the loading thread writes it, so it is atomic. The
        // two counters are plain because only the loading thread changes them and the main thread
        // reads them after that thread has finished.
        std::atomic<bool> trying;
    } state{&Manager(), 0, 0, {false}};
    std::future<void> loading = std::async(
        std::launch::async,
        [this, &state]()
        {
            LoadProgress progress;
            progress.callbacks.push_back(LoadProgress::Callback{
                [](Object*, void* user)
                {
                    CallbackState& callbackState = *static_cast<CallbackState*>(user);
                    ++callbackState.calls;
                    if (callbackState.lockedOut > 0)
                        return; // one is enough, and each costs the wait below
                    Mutex& lock = callbackState.manager->GetIntegrationLock();
                    // Set before the try, so the main thread stops taking the lock. It may have
                    // passed its check just before and still hold the lock for a moment, which the
                    // retries below allow for.
                    callbackState.trying = true;
                    // The try runs on another thread because the calling thread could be let in
                    // again by a lock it already holds. Waiting for the result here keeps the
                    // callback, and with it any lock held around it, in place during the try.
                    const bool taken = std::async(std::launch::async,
                                                  [&lock]()
                                                  {
                                                      // Only reached when the lock stays held.
                                                      const auto until =
                                                          std::chrono::steady_clock::now() + std::chrono::seconds(20);
                                                      while (!lock.TryLock())
                                                          if (std::chrono::steady_clock::now() > until)
                                                              return false;
                                                      // The lock was taken only to show that it is free,
                                                      // so it is given back at once.
                                                      lock.Unlock();
                                                      return true;
                                                  })
                                           .get();
                    callbackState.trying = false;
                    callbackState.lockedOut += taken ? 0 : 1;
                },
                &state});
            dynamic_array<int32_t> loaded(kMemTempAlloc);
            // A null list with a count of -1 asks for every loadable object of the file.
            Manager().LoadFileCompletelyThreaded(PathOf("whole.asset"), nullptr, -1, loaded, false, progress);
        });
    std::vector<bool> integrated(kCount, false);
    // Polls without waiting and integrates between the checks. An object is marked only when
    // IntegrateThreadedObject returned it, and the lock is tried last, so it is taken only when
    // the call that receives it follows. The loop ends with the loading thread, so some objects
    // may still be queued afterwards.
    while (loading.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        for (int i = 0; i < kCount; ++i)
            if (!integrated[size_t(i)] && !state.trying.load() && Manager().GetIntegrationLock().TryLock())
                integrated[size_t(i)] = Manager().IntegrateThreadedObject(ids[size_t(i)]) != nullptr;
    FinishesWithin(loading, 60);
    Manager().IntegrateAllThreadedObjects();

    // The callback runs once for each object in the file, including those produced early through a
    // reference.
    EXPECT_EQ(kCount, state.calls);
    EXPECT_EQ(0, state.lockedOut);
    for (int i = 0; i < kCount; ++i)
    {
        Object* object = PPtrResolveInstanceID(ids[size_t(i)]);
        ASSERT_NE(nullptr, object) << i;
        EXPECT_EQ((i + 1) * 10, FieldsOf(*object).value);
    }
    std::vector<int32_t> awakened;
    for (const AwakeRecord& record : TakeAwakeLog())
        awakened.push_back(record.instanceID);
    std::sort(awakened.begin(), awakened.end());
    std::vector<int32_t> expected = ids;
    std::sort(expected.begin(), expected.end());
    // Whichever thread or call integrated an object, it must have awakened exactly once.
    EXPECT_EQ(expected, awakened);
}

TEST_F(PersistentManagerLoading, PreallocationFromBothThreadsDoesNotDeadlock)
{
    std::vector<PMFileObject> objects;
    // Objects 1 to 100 each resolve the object 100 above them while being read: object 1 asks for
    // 101 and object 100 for 200.
    for (int i = 1; i <= 100; ++i)
        objects.push_back(PMFileObject{i, kPMObjectClassID, i, 0, 100 + i, kPMResolveReferenceOnRead});
    for (int i = 101; i <= 200; ++i)
        objects.push_back(PMFileObject{i, kPMMeshClassID, i});
    WriteFile("pairs.asset", objects);
    std::vector<int32_t> readers, targets;
    for (int i = 1; i <= 100; ++i)
    {
        readers.push_back(IDOf("pairs.asset", i));
        targets.push_back(IDOf("pairs.asset", 100 + i));
    }
    std::future<void> loading = std::async(std::launch::async,
                                           [this, &readers]()
                                           {
                                               for (int32_t id : readers)
                                               {
                                                   LoadProgress progress;
                                                   Manager().LoadObjectsThreaded(&id, 1, progress, false);
                                               }
                                           });
    std::future<void> preallocating = std::async(std::launch::async,
                                                 [this, &targets]()
                                                 {
                                                     // Walks the targets from the last to the first while
                                                     // the other thread reaches them from the first to
                                                     // the last. Every target is thus asked for by both
                                                     // threads, and the two cross somewhere in between.
                                                     for (auto it = targets.rbegin(); it != targets.rend(); ++it)
                                                         Manager().PreallocateObjectThreaded(*it);
                                                 });
    FinishesWithin(loading, 60);
    FinishesWithin(preallocating, 60);
    // A target may have been produced without being read. This reads those first, so that the
    // integration that follows finds them complete.
    Manager().LoadRemainingPreallocatedObjects();
    Manager().IntegrateAllThreadedObjects();
    // The value of a target equals its local ID, so the first one expects 101.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(101 + i, static_cast<PMMesh*>(PPtrResolveInstanceID(targets[i]))->fields.value);
}

TEST_F(PersistentManagerLoading, SceneModeNumbersFromARangeAndLeavesObjectsUnpersistent)
{
    WriteFile("scene.asset", {{1, kPMObjectClassID, 1}, {3, kPMObjectClassID, 3}, {5, kPMMeshClassID, 5}});
    // Deliberately not in file order: the IDs returned must follow this list.
    const int64_t local[3] = {1, 5, 3};
    dynamic_array<int32_t> ids(kMemTempAlloc);
    LoadProgress progress;
    EXPECT_EQ(0, Manager().LoadFileCompletelyThreaded(PathOf("scene.asset"), local, 3, ids, true, progress));
    ASSERT_EQ(3u, ids.size());
    // Within the range an instance ID advances by 2 for each local ID. Local IDs 1 and 5 are 4
    // apart and so give a distance of 8, and 1 and 3 give 4.
    EXPECT_EQ(ids[0] + 8, ids[1]);
    EXPECT_EQ(ids[0] + 4, ids[2]);
    Manager().IntegrateAllThreadedObjects();
    for (int32_t id : ids)
    {
        Object* object = PPtrResolveInstanceID(id);
        ASSERT_NE(nullptr, object);
        // Scene objects belong to no file once loaded: they are not persistent, and their IDs lead
        // back to no file and local ID.
        EXPECT_FALSE(object->IsPersistent());
        SerializedObjectIdentifier identifier{};
        EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(id, identifier));
    }

    // A scene whose local IDs the range cannot number still loads, through the maps.
    WriteFile("wide.asset", {{int64_t(1) << 40, kPMObjectClassID, 40}});
    // This local ID does not fit into 32 bits, so no offset in a range of instance IDs can stand
    // for it.
    const int64_t wide[1] = {int64_t(1) << 40};
    EXPECT_EQ(0, Manager().LoadFileCompletelyThreaded(PathOf("wide.asset"), wide, 1, ids, true, progress));
    Manager().IntegrateAllThreadedObjects();
    // The list is filled anew by each load, so the first entry is now the object of the second
    // file.
    Object* object = PPtrResolveInstanceID(ids[0]);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(40, static_cast<PMObject*>(object)->fields.value);
    EXPECT_GT(ids[0], 0);
}

TEST_F(PersistentManagerLoading, ProgressOfWholeFileLoads)
{
    WriteFile("a.asset", {{1, kPMObjectClassID, 1}, {2, kPMObjectClassID, 2}});
    dynamic_array<int32_t> ids(kMemTempAlloc);
    LoadProgress progress;
    float value = -1.0f;
    progress.target = &value;
    progress.scale = 0.9f;
    EXPECT_EQ(1, Manager().LoadFileCompletelyThreaded(PathOf("missing.asset"), nullptr, -1, ids, false, progress));
    // A file that cannot be opened fails before any progress is made, so the target keeps its
    // starting value and the total stays 0.
    EXPECT_EQ(-1.0f, value);
    EXPECT_EQ(0.0f, progress.total);
    EXPECT_EQ(0, Manager().LoadFileCompletelyThreaded(PathOf("a.asset"), nullptr, -1, ids, false, progress));
    // The load sets the total itself from the number of objects. Two steps of two, scaled by 0.9,
    // end at 0.9 and not at 1.
    EXPECT_EQ(2.0f, progress.total);
    EXPECT_EQ(0.9f, value);

    LoadProgress empty;
    empty.target = &value;
    // With a total of 0 a step reports completion instead of dividing by zero.
    empty.Step();
    EXPECT_EQ(1.0f, value);
    // The whole-file load left its objects in the queue; they are integrated before the test ends.
    Manager().IntegrateAllThreadedObjects();
}

TEST_F(PersistentManagerLoading, ReloadFromDisk)
{
    WriteFile("a.asset", {{1, kPMObjectClassID, 10}});
    PMObject* object = static_cast<PMObject*>(PPtrResolveInstanceID(IDOf("a.asset", 1)));
    ASSERT_NE(nullptr, object);
    // Drops the record of the first load, so the count below is that of the reload alone.
    TakeAwakeLog();
    object->fields.value = 99;
    // The reload reads into the existing object: the same pointer shows the file's value 10 again
    // in place of 99, and the object awakens once more.
    EXPECT_TRUE(Manager().ReloadFromDisk(*object));
    EXPECT_EQ(10, object->fields.value);
    EXPECT_EQ(1u, TakeAwakeLog().size());

    // An object made at run time has no file behind it, so there is nothing to reload from.
    PMObject* runtime = static_cast<PMObject*>(Object::Produce(
        PMObject::GetClassTypeRecord(), PMObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    LogCapture log;
    EXPECT_FALSE(Manager().ReloadFromDisk(*runtime));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
    // No file load made this object, so the test destroys it itself.
    DestroyAndFreeObject(runtime);
}

namespace
{
// A registered class without a factory: its objects cannot be produced.
class PMAbstract : public PMObjectBase
{
    DECLARE_OBJECT_CLASS(PMAbstract)
public:
    PMAbstract(MemoryLabel label, ObjectCreationMode mode) : PMObjectBase(label, mode) {}
};
ObjectTypeInfo PMAbstract::s_TypeRecord;

class PersistentManagerProduction : public PersistentManagerTest
{
protected:
    void RegisterExtraClasses() override
    {
        // The null argument is the factory. The class is known by its ID 9207, but no instance can
        // be made from it.
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(PMAbstract::s_TypeRecord,
                                                                        Object::GetClassTypeRecord(), "PMAbstract", "",
                                                                        9207, sizeof(PMAbstract), nullptr, false));
    }
};
} // namespace

TEST_F(PersistentManagerProduction, ObjectsThatCannotBeProducedAreSkippedWithAnError)
{
    WriteFile("a.asset", {{1, 9207, 1}, {2, kPMObjectClassID, 2}});
    LogCapture log;
    EXPECT_EQ(nullptr, PPtrResolveInstanceID(IDOf("a.asset", 1)));
    EXPECT_TRUE(log.Contains("Could not produce class with ID 9207.\nThis could be caused by a class being stripped"));
    // The failed load leaves no entry behind that a later integration would run into.
    EXPECT_EQ(0u, Manager().GetActivationQueueCount());
    // The whole-file list holds producible objects only.
    dynamic_array<int64_t> ids(kMemTempAlloc);
    Manager().GetLoadableFileIDs(PathOf("a.asset"), ids);
    // Object 1 has the class without a factory, so only local ID 2 is listed.
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(2, ids[0]);
}

TEST_F(PersistentManagerLoading, PreallocatedObjectsThatCannotBeReadEndTheLoadingPass)
{
    WriteFile("a.asset", {{1, kPMObjectClassID, 1}});
    const int32_t id = IDOf("a.asset", 1);
    // Producing the object puts it in the activation queue, but its data has not been read yet.
    Object* produced = Manager().PreallocateObjectThreaded(id);
    ASSERT_NE(nullptr, produced);
    // Forgotten before its read: nothing can resolve it any more.
    Manager().MakeObjectUnpersistent(id, 1);
    // The pass runs on a thread of its own so that a time limit can be put on it: a pass that kept
    // retrying the unreadable object would never return.
    std::future<void> pass = std::async(std::launch::async, [this]() { Manager().LoadRemainingPreallocatedObjects(); });
    FinishesWithin(pass, 30);
    // The object could not be read, so its entry is still queued after the pass has given up on
    // it.
    EXPECT_EQ(1u, Manager().GetActivationQueueCount());
}

TEST_F(PersistentManagerLoading, PreallocatedObjectsAreReadAfterEveryWayOutOfTheQueue)
{
    // An entry leaves the queue read or only preallocated, by extraction or by integration; an
    // object preallocated afterwards must still be read by the next loading pass.
    enum Way
    {
        kExtract,
        kIntegrateAll,
        kIntegrateOne,
    };
    struct Case
    {
        Way way;
        bool readFirst;
    };
    // Integration is covered only for objects already read, while extraction is covered for both
    // states.
    const Case cases[] = {{kExtract, false}, {kExtract, true}, {kIntegrateAll, true}, {kIntegrateOne, true}};
    std::vector<PMFileObject> objects;
    // Each case uses two objects, one that leaves the queue and one preallocated afterwards, so
    // four cases need local IDs 1 to 8. The value of each object is its local ID.
    for (int64_t local = 1; local <= 2 * int64_t(std::size(cases)); ++local)
        objects.push_back({local, kPMObjectClassID, int32_t(local)});
    WriteFile("a.asset", objects);
    int64_t local = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "way " << c.way << " read first " << c.readFirst);
        const int32_t leaving = IDOf("a.asset", local++);
        const int32_t later = IDOf("a.asset", local++);
        ASSERT_NE(nullptr, Manager().PreallocateObjectThreaded(leaving));
        if (c.readFirst)
        {
            Manager().LoadRemainingPreallocatedObjects();
            // An object can be fetched from the activation queue only once it has been read, so
            // this confirms the state the case asks for.
            ASSERT_NE(nullptr, Manager().GetFromActivationQueue(leaving));
        }
        // Stays empty unless the case extracts, so the two calls on it further down do nothing for
        // the other ways.
        AwakeFromLoadQueue extracted(kMemTempAlloc);
        if (c.way == kExtract)
            Manager().ExtractThreadedObjects(&leaving, 1, extracted);
        else if (c.way == kIntegrateAll)
            Manager().IntegrateAllThreadedObjects();
        else
            EXPECT_NE(nullptr, Manager().LoadObject(leaving));
        extracted.RegisterObjectInstanceIDs();
        extracted.PersistentManagerAwakeFromLoad();
        // Whichever way was taken, the queue must be empty here; otherwise the next part would not
        // start from the state under test.
        ASSERT_EQ(0u, Manager().GetActivationQueueCount());

        ASSERT_NE(nullptr, Manager().PreallocateObjectThreaded(later));
        EXPECT_EQ(nullptr, Manager().GetFromActivationQueue(later)) << "produced, not read yet";
        Manager().LoadRemainingPreallocatedObjects();
        Object* read = Manager().GetFromActivationQueue(later);
        ASSERT_NE(nullptr, read);
        // The counter already stands one past the later object's local ID, so subtracting 1 gives
        // the expected value, which is 2 in the first case.
        EXPECT_EQ(int32_t(local - 1), FieldsOf(*read).value);
        Manager().IntegrateAllThreadedObjects();
        // Integration registers the same object that was read, so its ID resolves to the same
        // pointer.
        EXPECT_EQ(read, PPtrResolveInstanceID(later));
    }
}
