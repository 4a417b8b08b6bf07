// The object base: flags word, instance IDs, event callbacks, the managed
// wrapper link and named objects.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <thread>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/BaseClasses/Tests/ObjectTestClasses.h"

namespace
{
// Built in place without the factory, to look at a fresh object's fields.
class BareObject : public Object
{
public:
    explicit BareObject(MemoryLabel label) : Object(label) {}
    // Public, so that the tests can call it on an object built in their own storage.
    ~BareObject() override = default;
};
} // namespace

TEST(ObjectFlags, FreshObjectHoldsOnlyItsLabelAndTheUnsetTypeIndex)
{
    // The label field is eleven bits wide: 2047 is the largest value that fits, and 2048 + 51
    // loses its top bit and is stored as 51.
    const struct
    {
        MemoryLabel label;
        MemoryLabel stored;
    } cases[] = {{kMemBaseObject, kMemBaseObject}, {0, 0}, {2047, 2047}, {2048 + 51, 51}};
    for (const auto& c : cases)
    {
        alignas(16) unsigned char storage[sizeof(BareObject)];
        BareObject* object = new (storage) BareObject(c.label);
        EXPECT_EQ(object->GetInstanceID(), 0);
        EXPECT_EQ(object->GetMemoryLabel(), c.stored);
        EXPECT_EQ(object->GetRuntimeTypeIndex(), 0x7FFu);
        EXPECT_EQ(object->GetHideFlags(), 0u);
        EXPECT_FALSE(object->IsPersistent());
        // The word holds the label from bit 0, hide flags from bit 13, the persistent bit at 20
        // and the type index from bit 21. An index with all eleven bits set means the object has
        // no registered type yet.
        EXPECT_EQ(object->GetFlagsWord(), uint32_t(c.stored) | (0x7FFu << 21));
        EXPECT_FALSE(object->HasEventCallbacks());
        EXPECT_FALSE(object->GetManagedWrapperHandle().HasHandle());
        EXPECT_EQ(object->GetManagedWrapperHandle().m_Weakness, 0);
        // The object sits in a stack buffer, so only its destructor runs and nothing is freed.
        object->~BareObject();
    }
}

TEST(ObjectFlags, HideFlagsAndPersistentBitKeepTheOtherFields)
{
    alignas(16) unsigned char storage[sizeof(BareObject)];
    BareObject* object = new (storage) BareObject(kMemBaseObject);
    // Hide flags have seven bits: 200 is 128 + 72, and the 128 must be dropped rather than spill
    // into the persistent bit at 20.
    object->SetHideFlags(200);
    EXPECT_EQ(object->GetHideFlags(), 72u);
    EXPECT_EQ(object->GetFlagsWord(), uint32_t(kMemBaseObject) | (72u << 13) | (0x7FFu << 21));
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetFlagsWord(), uint32_t(kMemBaseObject) | (72u << 13) | (1u << 20) | (0x7FFu << 21));
    // Clearing both fields has to bring back the exact starting word, which proves that neither
    // setter touches the label or the type index.
    object->SetHideFlags(0);
    object->SetIsPersistent(false);
    EXPECT_EQ(object->GetFlagsWord(), uint32_t(kMemBaseObject) | (0x7FFu << 21));
    object->~BareObject();
}

TEST_F(ObjectModelTest, InstanceIDLiesAtByteEightAndRunTimeIDsCountDownFromMinusTwelve)
{
    TestObject* a = NewTestObject();
    TestObject* b = NewTestObject();
    // A different class on purpose: all classes draw from one counter, which goes down by 2 each
    // time.
    Object* c = Produce(OtherTestObject::GetClassTypeRecord());
    EXPECT_EQ(a->GetInstanceID(), -12);
    EXPECT_EQ(b->GetInstanceID(), -14);
    EXPECT_EQ(c->GetInstanceID(), -16);

    int32_t atEight;
    // Copies the raw bytes at the reported offset, so the check does not depend on the getter.
    memcpy(&atEight, reinterpret_cast<const char*>(a) + Object::GetOffsetOfInstanceIDInCPlusPlusObject(),
           sizeof(atEight));
    EXPECT_EQ(Object::GetOffsetOfInstanceIDInCPlusPlusObject(), 8);
    EXPECT_EQ(atEight, -12);

    // Destroyed IDs are not handed out again.
    DestroyAndFreeObject(a);
    // The next number is -18 although -12 has just become free.
    EXPECT_EQ(NewTestObject()->GetInstanceID(), -18);
}

TEST_F(ObjectModelTest, RegisteredObjectCarriesItsClassIndex)
{
    Object* derived = Produce(DerivedTestObject::GetClassTypeRecord());
    EXPECT_EQ(derived->GetRuntimeTypeIndex(), DerivedTestObject::GetClassTypeRecord()->runtimeTypeIndex);
    EXPECT_TRUE(derived->Is<TestObject>());
    EXPECT_TRUE(derived->Is<Object>());
    EXPECT_FALSE(derived->Is<OtherTestObject>());
    // The cast accepts the object's own class or a base of it, and gives null for a sibling class.
    EXPECT_EQ(dynamic_object_cast<TestObject>(derived), derived);
    EXPECT_EQ(dynamic_object_cast<OtherTestObject>(derived), nullptr);
    EXPECT_EQ(GetTypeByRuntimeTypeIndex(derived->GetRuntimeTypeIndex()), derived->GetTypeRecord());
}

namespace
{
// Counts the calls it gets and can remove a callback from inside one. With removeOnCall set, it
// removes the victim's registration, or its own when victim is null.
struct CallbackProbe
{
    int calls = 0;
    int lastKind = -1;
    Object* removeOnCall = nullptr;
    CallbackProbe* victim = nullptr;
};

void ProbeCallback(void* userData, Object* object, int32_t eventKind)
{
    CallbackProbe* probe = static_cast<CallbackProbe*>(userData);
    ++probe->calls;
    probe->lastKind = eventKind;
    if (probe->removeOnCall != nullptr)
        Object::RemoveEventCallback(object, &ProbeCallback, probe->victim != nullptr ? probe->victim : probe);
}
} // namespace

TEST_F(ObjectModelTest, EventCallbacksAddHasRemoveAndInvoke)
{
    TestObject* object = NewTestObject();
    // The pool is shared, so the counts below are compared with this starting value and not with
    // zero.
    const size_t baseline = GetEventCallbackPoolAllocatedBlockCount();
    CallbackProbe first, second;
    Object::AddEventCallback(object, &ProbeCallback, &first);
    Object::AddEventCallback(object, &ProbeCallback, &first);
    Object::AddEventCallback(object, &ProbeCallback, &second);
    // Three blocks for two distinct probes, because adding the same pair twice is not merged.
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), baseline + 3);
    EXPECT_TRUE(Object::HasEventCallback(object, &ProbeCallback, &first));

    Object::InvokeEventCallbacks(object, kObjectEventBecameVisible);
    EXPECT_EQ(first.calls, 2); // each addition is a node of its own
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.lastKind, 0);

    // Each removal takes off one matching node, so the pair added twice is still found after this
    // call and gone only after the next.
    Object::RemoveEventCallback(object, &ProbeCallback, &first);
    EXPECT_TRUE(Object::HasEventCallback(object, &ProbeCallback, &first));
    Object::RemoveEventCallback(object, &ProbeCallback, &first);
    EXPECT_FALSE(Object::HasEventCallback(object, &ProbeCallback, &first));
    Object::RemoveEventCallback(object, &ProbeCallback, &first); // absent: nothing happens
    // Both nodes of the first probe are back in the pool, and the removal that found nothing
    // returned no further block.
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), baseline + 1);

    Object::RemoveEventCallback(object, &ProbeCallback, &second);
    EXPECT_FALSE(object->HasEventCallbacks());
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), baseline);
}

TEST_F(ObjectModelTest, CallbacksRemovedDuringTheWalkAreSkippedAndReturnedToThePool)
{
    TestObject* object = NewTestObject();
    const size_t baseline = GetEventCallbackPoolAllocatedBlockCount();
    // The list is walked from the head, the latest addition first.
    CallbackProbe last, middle, selfRemoving, remover;
    Object::AddEventCallback(object, &ProbeCallback, &last);
    Object::AddEventCallback(object, &ProbeCallback, &middle);
    Object::AddEventCallback(object, &ProbeCallback, &selfRemoving);
    Object::AddEventCallback(object, &ProbeCallback, &remover);
    selfRemoving.removeOnCall = object;
    remover.removeOnCall = object;
    remover.victim = &last; // a node further down, not the next one

    // The walk goes remover, selfRemoving, middle, last. The remover takes out last before the
    // walk gets there, so last is never called, and selfRemoving unlinks the very node being
    // visited. Two of the four nodes remain.
    Object::InvokeEventCallbacks(object, kObjectEventBecameInvisible);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(selfRemoving.calls, 1);
    EXPECT_EQ(middle.calls, 1);
    EXPECT_EQ(last.calls, 0);
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), baseline + 2);

    // Its victim is already gone; from here on the remover only counts.
    remover.removeOnCall = nullptr;
    Object::InvokeEventCallbacks(object, kObjectEventBecameInvisible);
    EXPECT_EQ(selfRemoving.calls, 1);
    EXPECT_EQ(remover.calls, 2);

    // The destroy path tells the remaining watchers and returns their nodes.
    DestroyAndFreeObject(object);
    EXPECT_EQ(remover.lastKind, kObjectEventDestroy);
    // Two calls from the two walks and one from the destroy event.
    EXPECT_EQ(middle.calls, 3);
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), baseline);
}

namespace
{
// The events pointer leads to the log that TestObject itself writes, so callback and object
// records end up in one sequence. The flag starts as true so that the test also fails if the
// callback never runs.
struct DestroyWatch
{
    std::vector<std::string>* events;
    bool lockFreeForOthers = true;
};

void WatchDestroy(void* userData, Object* object, int32_t eventKind)
{
    DestroyWatch* watch = static_cast<DestroyWatch*>(userData);
    // Looked up during the callback, to show whether watchers can still find the dying object by
    // its ID.
    const bool inMap = GetInstanceIDMap()->Find(object->GetInstanceID()) == object;
    watch->events->push_back(std::string("event ") + std::to_string(eventKind) + (inMap ? " in map" : " not in map"));
    // The registry lock is held: another thread cannot take it.
    bool taken = true;
    std::thread other(
        [&taken]
        {
            taken = TryLockObjectRegistry();
            // Released on the thread that took it, so a successful attempt leaves no lock behind.
            if (taken)
                UnlockObjectRegistry();
        });
    // The other thread writes to a local by reference, so it must have finished before the value
    // is read.
    other.join();
    watch->lockFreeForOthers = taken;
}
} // namespace

TEST_F(ObjectModelTest, DestroyPathRunsItsStepsInOrder)
{
    FakeGCHandles handles;
    // The fake lives on this test's stack, so the previous backend has to be put back before the
    // function returns.
    ScriptingGCHandleBackend* previous = SetScriptingGCHandleBackend(&handles);
    TestObject* object = NewTestObject();
    const int32_t id = object->GetInstanceID();
    FakeManagedWrapper wrapper;
    // Linked by hand, so that the test can see destruction clear it.
    wrapper.native = object;
    object->SetManagedWrapper(wrapper.AsManaged());
    DestroyWatch watch = {&TestObject::s_Events};
    Object::AddEventCallback(object, &WatchDestroy, &watch);
    // Taken after the callback was added, so destruction must bring the count to one less.
    const size_t poolBlocks = GetEventCallbackPoolAllocatedBlockCount();

    DestroyAndFreeObject(object);
    // Watchers hear first, while the ID still leads to the object. Clean-up then runs with the ID
    // still set but no longer mapped, and by the time of the destructor the ID is 0.
    const std::vector<std::string> expected = {"event 2 in map", "cleanup id=set not in map", "destructor id=0"};
    EXPECT_EQ(TestObject::s_Events, expected);
    EXPECT_FALSE(watch.lockFreeForOthers);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(wrapper.native, nullptr);
    EXPECT_EQ(handles.freed, std::vector<int64_t>{100});
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), poolBlocks - 1);
    SetScriptingGCHandleBackend(previous);
}

TEST_F(ObjectModelTest, ManagedWrapperIsHeldStronglyAndDetachedOnRelease)
{
    FakeGCHandles handles;
    ScriptingGCHandleBackend* previous = SetScriptingGCHandleBackend(&handles);
    TestObject* object = NewTestObject();

    object->SetManagedWrapper(nullptr); // never had one: nothing changes
    EXPECT_FALSE(object->GetManagedWrapperHandle().HasHandle());
    EXPECT_TRUE(handles.targets.empty());

    FakeManagedWrapper wrapper;
    wrapper.native = object;
    object->SetManagedWrapper(wrapper.AsManaged());
    EXPECT_EQ(object->GetManagedWrapperHandle().m_Handle, 100);
    EXPECT_EQ(object->GetManagedWrapperHandle().m_Weakness, kGCHandleStrong);
    EXPECT_EQ(object->GetCachedManagedWrapper(), wrapper.AsManaged());
    // Handle 100 must have been requested as strong, since a weak one would let the wrapper be
    // collected while the object still refers to it.
    EXPECT_FALSE(handles.weakHandles[100]);

    object->SetManagedWrapper(nullptr);
    // The wrapper can outlive the native object, so releasing it must also clear its pointer back.
    EXPECT_EQ(wrapper.native, nullptr);
    EXPECT_FALSE(object->GetManagedWrapperHandle().HasHandle());
    EXPECT_EQ(object->GetManagedWrapperHandle().m_Weakness, kGCHandleNone);
    EXPECT_EQ(object->GetCachedManagedWrapper(), nullptr);
    EXPECT_EQ(handles.freed, std::vector<int64_t>{100});
    SetScriptingGCHandleBackend(previous);
}

TEST_F(ObjectModelTest, WeakHandlesResolveThroughTheBackend)
{
    FakeGCHandles handles;
    ScriptingGCHandleBackend* previous = SetScriptingGCHandleBackend(&handles);
    FakeManagedWrapper wrapper;
    ScriptingGCHandle weak;
    weak.Acquire(wrapper.AsManaged(), kGCHandleWeak);
    EXPECT_EQ(weak.m_Weakness, kGCHandleWeak);
    // A weak handle caches no target, because a cached pointer would go on answering after the
    // wrapper was collected.
    EXPECT_EQ(weak.m_CachedTarget, nullptr);
    EXPECT_EQ(weak.Resolve(), wrapper.AsManaged());
    handles.targets.erase(weak.m_Handle); // collected
    EXPECT_EQ(weak.Resolve(), nullptr);
    // Losing the target does not release the handle; that still has to be done explicitly.
    weak.ReleaseAndClear();
    EXPECT_FALSE(weak.HasHandle());

    ScriptingGCHandle none;
    // Acquiring null takes no handle at all, although the fake backend would have given one out.
    none.Acquire(nullptr, kGCHandleStrong);
    EXPECT_FALSE(none.HasHandle());
    SetScriptingGCHandleBackend(previous);
}

TEST_F(ObjectModelTest, WithoutAScriptingRuntimeNoWrapperIsHeld)
{
    ScriptingGCHandleBackend* previous = SetScriptingGCHandleBackend(nullptr);
    TestObject* object = NewTestObject();
    FakeManagedWrapper wrapper;
    // Created before the call, so that it catches the message logged there.
    LogRecorder log;
    object->SetManagedWrapper(wrapper.AsManaged());
    EXPECT_FALSE(object->GetManagedWrapperHandle().HasHandle());
    // An assertion that stops the test, because the next line reads the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Cannot hold a managed object: no scripting runtime is set up.");
    SetScriptingGCHandleBackend(previous);
}

TEST_F(ObjectModelTest, NamedObjectKeepsEqualNamesAndStoresNewOnesUnderItsLabel)
{
    Object* object = Produce(TestNamedObject::GetClassTypeRecord());
    ASSERT_NE(object, nullptr);
    NamedObject* named = static_cast<NamedObject*>(object);
    EXPECT_STREQ(named->GetName(), "");
    EXPECT_TRUE(named->Is<EditorExtension>());

    named->SetName("Player Ship 7");
    const char* storage = named->GetName();
    EXPECT_STREQ(storage, "Player Ship 7");
    // The object is the only holder of this string.
    EXPECT_EQ(named->GetInternedName().GetRefCount(), 1);
    // Equal text at another address: the pointer check below passes only if names are compared by
    // content.
    const std::string sameText = "Player Ship 7";
    named->SetName(sameText.c_str());
    EXPECT_EQ(named->GetName(), storage); // same storage, no reallocation
    // A null name is accepted and reads back as an empty string, not as null.
    named->SetName(nullptr);
    EXPECT_STREQ(named->GetName(), "");
}

TEST_F(ObjectModelTest, NewObjectOfClassHasItsIDAndDefaultsBeforeItWakes)
{
    // The argument is the awake mode, which comes back as mode=4 in the recorded event.
    TestObject* object = NewObjectOfClass<TestObject>(4);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetInstanceID(), 0);
    EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), object);
    EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
    // Comparing the whole log shows one awake and no other event. At that point the ID was set and
    // defaults had been applied exactly once.
    EXPECT_EQ(TestObject::s_Events, (std::vector<std::string>{"awake id=set defaults=1 mode=4"}));
}
