// The factory, registration modes, lookups, type scans and the instance-ID map
// under many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/BaseClasses/Tests/ObjectTestClasses.h"

// Exercises the object factory, the instance-ID map and the ways of destroying an object. Produce
// takes an ID or, for 0, allocates a run-time one, and registers the object in the map, except
// when a given ID comes with the non-main-thread mode. Lookups and type scans then read the map,
// and destruction removes the entry. Tests that need the persistent manager install a
// FakePersistence and must put the previous one back before it leaves the stack.
TEST_F(ObjectModelTest, ProduceRegistersUnderTheModeGiven)
{
    const ObjectTypeInfo* type = TestObject::GetClassTypeRecord();
    const struct
    {
        int32_t instanceID;
        ObjectCreationMode mode;
        // The no-lock mode leaves locking to the caller, so those rows take the registry lock
        // around the call.
        bool holdLock;
        // False in one row only: a given ID with the non-main-thread mode. The same mode with ID 0
        // does register.
        bool expectRegistered;
    } cases[] = {
        {0, kCreateObjectDefault, false, true},
        {0, kCreateObjectFromNonMainThread, false, true},
        {0, kCreateObjectDefaultNoLock, true, true},
        {4000, kCreateObjectDefault, false, true},
        {4002, kCreateObjectFromNonMainThread, false, false},
        {4004, kCreateObjectDefaultNoLock, true, true},
    };
    for (const auto& c : cases)
    {
        if (c.holdLock)
            LockObjectRegistry();
        Object* object = Produce(type, c.instanceID, c.mode);
        if (c.holdLock)
            UnlockObjectRegistry();
        ASSERT_NE(object, nullptr);
        if (c.instanceID != 0)
            EXPECT_EQ(object->GetInstanceID(), c.instanceID);
        else
            EXPECT_LT(object->GetInstanceID(), 0);
        EXPECT_EQ(object->GetRuntimeTypeIndex(), type->runtimeTypeIndex);
        EXPECT_EQ(GetInstanceIDMap()->Find(object->GetInstanceID()) == object, c.expectRegistered)
            << c.instanceID << " mode " << c.mode;
        if (!c.expectRegistered)
            Object::RegisterInstanceID(object); // as the persistent manager does when it integrates
        DestroyAndFreeObject(object);
    }
    EXPECT_EQ(GetInstanceIDMap()->Size(), 0u);
}

TEST_F(ObjectModelTest, ProduceRefusesAbstractMissingAndWrongClasses)
{
    // Four refusals: no type, two abstract classes, and a type record that was added without a
    // class behind it.
    EXPECT_EQ(Produce(nullptr), nullptr);
    EXPECT_EQ(Produce(Object::GetClassTypeRecord()), nullptr);
    EXPECT_EQ(Produce(NamedObject::GetClassTypeRecord()), nullptr);
    const ObjectTypeInfo* placeholder = FindOrAddUnregisteredType(31337);
    EXPECT_EQ(Produce(placeholder), nullptr);

    // A produced class outside the requested type is reset, destroyed and not left in the map.
    Object* wrong = Object::Produce(TestObject::GetClassTypeRecord(), OtherTestObject::GetClassTypeRecord(), 0,
                                    kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(wrong, nullptr);
    EXPECT_EQ(GetInstanceIDMap()->Size(), 0u);

    // The first type is the one requested, the second the one produced. A derived class satisfies
    // a request for its base.
    Object* derived = Object::Produce(TestObject::GetClassTypeRecord(), DerivedTestObject::GetClassTypeRecord(), 0,
                                      kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(derived, nullptr);
    // An accepted object is handed over without a reset; the rejected TestObject below gets
    // exactly one, before it is destroyed.
    EXPECT_EQ(TestObject::s_SetDefaultValuesCalls, 0);
    Object* wrongTest = Object::Produce(OtherTestObject::GetClassTypeRecord(), TestObject::GetClassTypeRecord(), 0,
                                        kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(wrongTest, nullptr);
    EXPECT_EQ(TestObject::s_SetDefaultValuesCalls, 1);
    // Only the derived object is left; both rejected ones are out of the map.
    EXPECT_EQ(GetInstanceIDMap()->Size(), 1u);
}

TEST_F(ObjectModelTest, DuplicateInstanceIDKeepsTheFirstObjectMapped)
{
    Object* first = Produce(TestObject::GetClassTypeRecord(), 5000);
    // Recording starts after the first object exists, so the single entry stems from the
    // duplicate. The second object is still returned, but it is not in the map.
    LogRecorder log;
    Object* second = Produce(OtherTestObject::GetClassTypeRecord(), 5000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(Object::IDToPointer(5000), first);
    // Destroying the unmapped duplicate must not remove the first object's entry.
    DestroyAndFreeObject(second);
    EXPECT_EQ(Object::IDToPointer(5000), first);
}

TEST_F(ObjectModelTest, ScansByTypeFindDerivedObjectsSortedByID)
{
    // Run-time IDs count down by 2 from -12: a is -12, b is -14 and c is -16, while d keeps the
    // given 7000.
    Object* a = Produce(TestObject::GetClassTypeRecord());
    Object* b = Produce(OtherTestObject::GetClassTypeRecord());
    Object* c = Produce(DerivedTestObject::GetClassTypeRecord());
    Object* d = Produce(TestObject::GetClassTypeRecord(), 7000);

    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(TestObject::GetClassTypeRecord(), objects, true);
    // b is no TestObject and drops out. The others come in ascending ID order, so c, the last one
    // allocated at run time, is first.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], c); // -16
    EXPECT_EQ(objects[1], a); // -12
    EXPECT_EQ(objects[2], d); // 7000

    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(Object::GetClassTypeRecord(), ids, true);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], c->GetInstanceID());
    EXPECT_EQ(ids[1], b->GetInstanceID());
    EXPECT_EQ(ids[3], 7000);

    dynamic_array<Object*> none(kMemTempAlloc);
    Object::FindObjectsOfType(nullptr, none, true);
    EXPECT_TRUE(none.empty());

    int32_t toLoad[] = {a->GetInstanceID(), 8000, 0, d->GetInstanceID(), -9999};
    Object::ClearLoadedInstanceIDs(toLoad, 5);
    // IDs with a live object turn into 0. 8000 and -9999 name nothing loaded and stay, so what
    // remains is what still has to be loaded.
    const int32_t expected[] = {0, 8000, 0, 0, -9999};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(toLoad[i], expected[i]);
}

TEST_F(ObjectModelTest, LookupsAskThePersistentManagerOnlyForWhatIsNotLive)
{
    FakePersistence persistence;
    // The previous persistence is kept and set again at the end, as the fake lives on this stack
    // frame.
    ObjectPersistence* previous = SetObjectPersistence(&persistence);
    Object* live = Produce(TestObject::GetClassTypeRecord());
    persistence.inFile[9100] = true;

    EXPECT_TRUE(IsObjectAvailable(live->GetInstanceID()));
    EXPECT_TRUE(IsObjectAvailable(9100));
    EXPECT_FALSE(IsObjectAvailable(9101));
    EXPECT_FALSE(IsObjectAvailable(0));

    // Thread-safe lookup: the map under the lock, then the unintegrated objects.
    Object* unintegrated = Produce(OtherTestObject::GetClassTypeRecord(), 9200, kCreateObjectFromNonMainThread);
    persistence.unintegrated[9200] = unintegrated;
    EXPECT_EQ(Object::IDToPointerThreadSafe(live->GetInstanceID(), 1), live);
    EXPECT_EQ(Object::IDToPointerThreadSafe(9200, 1), unintegrated);
    // The map has no entry for 9200, since it was produced with a given ID in the non-main-thread
    // mode. Only the lookup with flag 1 finds it.
    EXPECT_EQ(Object::IDToPointerThreadSafe(9200, 0), nullptr);
    EXPECT_EQ(persistence.readCalls, 1);

    // Bit 0 of the flags selects the counter that moves: this call raises threadSafeReadCalls to
    // 1, the one with flags 0 raises readCalls from 1 to 2.
    Object* loaded = ResolveInstanceIDWithFlags(9100, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(persistence.threadSafeReadCalls, 1);
    EXPECT_EQ(ResolveInstanceIDWithFlags(9100, 0), loaded);
    EXPECT_EQ(persistence.readCalls, 2);

    // Enters the object in the map, so it can still be found by its ID once the fake is gone.
    Object::RegisterInstanceID(unintegrated);
    SetObjectPersistence(previous);
}

TEST_F(ObjectModelTest, DestroyingAPersistentObjectMakesItUnpersistentFirst)
{
    FakePersistence persistence;
    ObjectPersistence* previous = SetObjectPersistence(&persistence);
    Object* plain = Produce(TestObject::GetClassTypeRecord());
    Object* fromFile = Produce(TestObject::GetClassTypeRecord(), 9300);
    // The persistent flag is what counts: of the two objects destroyed below, only this one leads
    // to an unpersist call.
    fromFile->SetIsPersistent(true);
    DestroyAndFreeObject(plain);
    DestroyAndFreeObject(fromFile);
    ASSERT_EQ(persistence.unpersistCalls.size(), 1u);
    EXPECT_EQ(persistence.unpersistCalls[0], std::make_pair(9300, 1));
    SetObjectPersistence(previous);
}

namespace
{
std::vector<Object*> s_HandledByGameObjectLayer;

// Only records the object and does not destroy it, which is why the test can still look it up
// afterwards.
void RecordingHandler(Object* object, bool)
{
    s_HandledByGameObjectLayer.push_back(object);
}
} // namespace

TEST_F(ObjectModelTest, DestroyObjectImmediateRoutesByClass)
{
    s_HandledByGameObjectLayer.clear();
    // The handler is registered for TestObject but also receives the DerivedTestObject below, so
    // routing follows inheritance.
    ASSERT_TRUE(RegisterDestroyImmediateHandler(TestObject::GetClassTypeRecord(), &RecordingHandler));
    Object* handled = Produce(DerivedTestObject::GetClassTypeRecord());
    Object* plain = Produce(OtherTestObject::GetClassTypeRecord());
    Object* bundle = Produce(TestAssetBundle::GetClassTypeRecord());
    // Taken now, because plain must not be dereferenced once it has been destroyed.
    const int32_t plainID = plain->GetInstanceID();

    // Null is ignored and does not reach the handler: the record checked below holds just the one
    // object.
    DestroyObjectImmediate(nullptr, false);
    DestroyObjectImmediate(handled, false);
    EXPECT_EQ(s_HandledByGameObjectLayer, std::vector<Object*>{handled});
    EXPECT_EQ(Object::IDToPointer(handled->GetInstanceID()), handled);

    DestroyObjectImmediate(plain, false);
    EXPECT_EQ(Object::IDToPointer(plainID), nullptr);

    LogRecorder log;
    // Refused even with true as the second argument: one message is logged and the bundle stays
    // registered.
    DestroyObjectImmediate(bundle, true);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Destroying AssetBundle directly is not permitted.\nUse "
                                        "AssetBundle.UnloadBundle to destroy an AssetBundle.");
    EXPECT_EQ(Object::IDToPointer(bundle->GetInstanceID()), bundle);
}

TEST_F(ObjectModelTest, DisallowImmediateDestroyScopeRestoresThePreviousFlags)
{
    SetRestrictedOperationFlags(kDisallowSendMessage);
    {
        DisallowImmediateDestroyScope outer;
        // The scope adds bit 1 to the 4 already set, which gives 5.
        EXPECT_EQ(GetRestrictedOperationFlags(), 5u);
        {
            DisallowImmediateDestroyScope inner;
            EXPECT_EQ(GetRestrictedOperationFlags(), 5u);
        }
        // The inner scope found the bit already set, so leaving it must give back 5. Clearing the
        // bit instead would yield 4 and lift the outer scope's ban too early.
        EXPECT_EQ(GetRestrictedOperationFlags(), 5u);
    }
    EXPECT_EQ(GetRestrictedOperationFlags(), 4u);
    // The setter returns the flags it replaces, and this call also leaves none set for the next
    // test.
    EXPECT_EQ(SetRestrictedOperationFlags(0), 4u);
}

TEST_F(ObjectModelTest, InstanceIDCounterResetIsRefusedWhileObjectsLive)
{
    Object* object = NewTestObject();
    EXPECT_FALSE(ResetInstanceIDCounterForTests());
    DestroyAndFreeObject(object);
    EXPECT_TRUE(ResetInstanceIDCounterForTests());
    // The refusal depends on live objects, not on IDs already handed out: once the object is gone,
    // counting starts at -12 again.
    EXPECT_EQ(NewTestObject()->GetInstanceID(), -12);
}

// A later core start in the same process is a new run: its run-time objects get the first run's IDs again.
TEST_F(ObjectModelTest, RegistryRestartCountsRunTimeIDsFromTheStart)
{
    DestroyAndFreeObject(NewTestObject());
    DestroyAndFreeObject(NewTestObject());
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    // The two objects used -12 and -14, so without the restart the next ID would be -16.
    EXPECT_EQ(Object::AllocateInstanceID(), -12);
}

TEST_F(ObjectModelTest, MapStartsWithTheBucketsOfALoadedScene)
{
    EXPECT_EQ(GetInstanceIDMap()->BucketCount(), size_t(kInstanceIDMapBucketCount));
    // -1 and -2 must find nothing, and -1 is refused as a key. Run-time IDs begin at -12 and count
    // down, so they do not meet either value.
    EXPECT_EQ(GetInstanceIDMap()->Find(-1), nullptr);
    EXPECT_EQ(GetInstanceIDMap()->Find(-2), nullptr);
    EXPECT_FALSE(GetInstanceIDMap()->Insert(-1, nullptr));
}

TEST_F(ObjectModelTest, ManyThreadsCreatingAndDestroyingLeaveTheMapConsistent)
{
    const int kThreads = 8;
    const int kRounds = 300;
    const int kBatch = 16;
    const ObjectTypeInfo* types[] = {TestObject::GetClassTypeRecord(), DerivedTestObject::GetClassTypeRecord(),
                                     OtherTestObject::GetClassTypeRecord()};
    // One vector per thread, all created before the threads start, so each thread appends to its
    // own without a lock.
    std::vector<std::vector<int32_t>> issued(kThreads);
    std::atomic<int> failures(0);
    // Objects that live across the whole run must stay findable.
    Object* survivor = Produce(OtherTestObject::GetClassTypeRecord());

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value, since the loop goes on changing it while the thread runs.
        threads.emplace_back(
            [&, t]
            {
                Object* batch[kBatch];
                for (int round = 0; round < kRounds; ++round)
                {
                    for (int i = 0; i < kBatch; ++i)
                    {
                        const ObjectTypeInfo* type = types[(t + i) % 3];
                        // Odd slots use the default mode and even ones the non-main-thread mode.
                        // With ID 0 both register at once, so the lookup below must find every
                        // object.
                        batch[i] = Object::Produce(type, type, 0, kMemBaseObject,
                                                   i % 2 ? kCreateObjectDefault : kCreateObjectFromNonMainThread);
                        if (batch[i] == nullptr)
                        {
                            ++failures;
                            continue;
                        }
                        issued[t].push_back(batch[i]->GetInstanceID());
                    }
                    for (int i = 0; i < kBatch; ++i)
                    {
                        // Looked up under the registry lock, because the other threads are
                        // changing the map at the same time.
                        if (batch[i] != nullptr &&
                            Object::IDToPointerThreadSafe(batch[i]->GetInstanceID(), 1) != batch[i])
                            ++failures;
                        DestroyAndFreeObject(batch[i]);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    // Only the survivor is left after all threads have destroyed their batches.
    EXPECT_EQ(GetInstanceIDMap()->Size(), 1u);
    EXPECT_EQ(Object::IDToPointer(survivor->GetInstanceID()), survivor);
    std::set<int32_t> unique;
    for (const auto& ids : issued)
    {
        for (int32_t id : ids)
        {
            EXPECT_TRUE(id < 0 && id % 2 == 0);
            unique.insert(id);
        }
    }
    // 8 * 300 * 16 = 38400 different IDs: none was issued twice, not even after its first holder
    // was destroyed.
    EXPECT_EQ(unique.size(), size_t(kThreads * kRounds * kBatch));
}
