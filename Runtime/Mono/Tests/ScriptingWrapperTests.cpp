// Managed wrappers of engine objects over the runtime's GC handles.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScopedScriptingThreadAttach.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Checks that a native object and its managed wrapper stay paired through creation, garbage
// collection, racing threads and destruction. Two small native types are registered for each test,
// and a seam callback maps the first to a managed class while leaving the second without one. The
// tests then follow the link both ways: from the object through its handle to the wrapper, and
// from the wrapper's cached pointer back to the object. The last tests cover bare handles and
// constructors that throw.
class WrappedComponent : public Object
{
    DECLARE_OBJECT_CLASS(WrappedComponent)
public:
    WrappedComponent(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
};

// Has no managed class of its own: its wrapper is of the nearest base's class.
class WrappedBehaviour : public WrappedComponent
{
    DECLARE_OBJECT_CLASS(WrappedBehaviour)
public:
    WrappedBehaviour(MemoryLabel label, ObjectCreationMode mode) : WrappedComponent(label, mode) {}
};

ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    // The null answer for WrappedBehaviour is what makes the wrapper code go on to the base type.
    return type == WrappedComponent::GetClassTypeRecord() ? GetScriptingTestImages().component : nullptr;
}

// Gives each test a fresh registry scope, both native types, the GC handle backend and a seam.
// Objects come from Make, which needs its type registered in SetUp.
class ScriptingWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Scope = new ObjectRegistryTestScope();
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            WrappedComponent::s_TypeRecord, Object::GetClassTypeRecord(), "WrappedComponent", "", 9101,
            sizeof(WrappedComponent), &ProduceObjectOfClass<WrappedComponent>, false));
        // Registered after its base, whose type record it names as parent.
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            WrappedBehaviour::s_TypeRecord, WrappedComponent::GetClassTypeRecord(), "WrappedBehaviour", "", 9102,
            sizeof(WrappedBehaviour), &ProduceObjectOfClass<WrappedBehaviour>, false));
        // Runs after both registrations so that the indices cover both types.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InstallScriptingGCHandleBackend();
        // Has just the native type lookup; the managed classes come straight from the test images.
        ScriptingManagerSeam seam;
        seam.getClassForNativeType = &ClassForNativeType;
        SetScriptingManagerSeam(&seam);
    }
    void TearDown() override
    {
        // The scope goes first, while the seam and the handle backend are still installed, so
        // whatever its teardown does with wrappers can still use them.
        delete m_Scope;
        SetScriptingManagerSeam(nullptr);
        RemoveScriptingGCHandleBackend();
    }

    template <typename T> T* Make()
    {
        // The cast holds because each type was registered with the producer for that same class.
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
};
} // namespace

// One record per type, and its address is the type's identity: ClassForNativeType compares these
// pointers.
ObjectTypeInfo WrappedComponent::s_TypeRecord;
ObjectTypeInfo WrappedBehaviour::s_TypeRecord;

// Follows one pair through its whole life: first creation, repeated lookups, a rival wrapper, a
// collection and the object's destruction.
TEST_F(ScriptingWrapperTest, WrapperIsMadeOnceAndPointsBackAtItsObject)
{
    WrappedComponent* component = Make<WrappedComponent>();
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(component);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(wrapper), GetScriptingTestImages().component);
    EXPECT_EQ(GetOrCreateScriptingWrapper(component), wrapper);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(wrapper), component);
    EXPECT_EQ(GetInstanceIDFromScriptingObject(wrapper), component->GetInstanceID());
    EXPECT_EQ(GetScriptingWrapperForInstanceID(component->GetInstanceID()), wrapper);
    EXPECT_EQ(GetScriptingWrapperForInstanceID(0), nullptr);

    // A second wrapper bound to the same object gives way to the first.
    ScriptingObjectPtr second = CreateScriptingObject(GetScriptingTestImages().component);
    EXPECT_EQ(BindScriptingWrapperToObject(second, component), wrapper);
    // The losing wrapper never gets the native pointer, so two managed objects can't both claim
    // the component.
    EXPECT_EQ(GetCachedPtrFromScriptingObject(second), nullptr);

    // The wrapper survives a collection through the object's strong handle.
    CollectScriptingGarbage();
    EXPECT_EQ(GetOrCreateScriptingWrapper(component), wrapper);

    DestroyAndFreeObject(component);
    // The managed object outlives the native one. Its pointer is cleared, so it reads as destroyed
    // instead of pointing at freed memory, and its instance ID reads 0. From here on the component
    // pointer must not be used.
    EXPECT_EQ(GetCachedPtrFromScriptingObject(wrapper), nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingObject(wrapper), 0);
    EXPECT_EQ(GetInstanceIDFromScriptingObject(nullptr), 0);
}

TEST_F(ScriptingWrapperTest, TypeWithoutItsOwnClassGetsTheNearestBasesClass)
{
    WrappedBehaviour* behaviour = Make<WrappedBehaviour>();
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(behaviour);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(wrapper), GetScriptingTestImages().component);
    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);
}

// Races two threads to wrap the same object and expects both to get the wrapper that won. The race
// depends on timing, so it is repeated over 20 new objects.
TEST_F(ScriptingWrapperTest, TwoThreadsWrappingOneObjectGetOneWrapper)
{
    for (int round = 0; round < 20; ++round)
    {
        WrappedComponent* component = Make<WrappedComponent>();
        std::atomic<int> ready{0};
        ScriptingObjectPtr results[2] = {nullptr, nullptr};
        auto wrap = [&](int index)
        {
            // Each thread attaches to the scripting domain before it touches managed objects, and
            // the scope ends with the thread's work.
            ScopedScriptingThreadAttach attach(GetScriptingDomain());
            ready.fetch_add(1);
            // Each thread adds 1 and waits until the count is 2, so both reach the creation call
            // at nearly the same time. Without the wait the first thread could finish before the
            // second starts, and there would be no race.
            while (ready.load() < 2)
                std::this_thread::yield();
            // Each thread writes its own slot, and the slots are read after both joins, so the
            // array needs no lock.
            results[index] = CreateScriptingWrapperForObject(GetScriptingTestImages().component, component);
        };
        std::thread a(wrap, 0);
        std::thread b(wrap, 1);
        a.join();
        b.join();
        ASSERT_NE(results[0], nullptr);
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(GetOrCreateScriptingWrapper(component), results[0]);
        DestroyAndFreeObject(component);
    }
}

TEST_F(ScriptingWrapperTest, EmptyHandleReadsNullAndManagedTwinIsRemade)
{
    ScriptingGCHandle handle;
    handle.Acquire(nullptr, 0);
    EXPECT_EQ(handle.Resolve(), nullptr);
    handle.ReleaseAndClear();
    // -1 marks the empty handle, the state that releasing returns it to.
    EXPECT_EQ(handle.m_Handle, -1);

    // The address of this local stands in for a native record; the test compares it and expects
    // nothing of its contents.
    int record = 0;
    ScriptingObjectPtr twin = GetOrCreateManagedObjectForHandle(&record, handle, GetScriptingTestImages().engineObject);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(twin), reinterpret_cast<Object*>(&record));
    // The handle now holds the twin, so the second call returns it and creates no other.
    EXPECT_EQ(GetOrCreateManagedObjectForHandle(&record, handle, GetScriptingTestImages().engineObject), twin);
    // A null record gives null even though the handle still holds a live twin.
    EXPECT_EQ(GetOrCreateManagedObjectForHandle(nullptr, handle, GetScriptingTestImages().engineObject), nullptr);
    handle.ReleaseAndClear();
}

TEST_F(ScriptingWrapperTest, ConstructorsRunAndTheirExceptionsAreLogged)
{
    // Game.Script has no constructor of its own; a throwing one is added to a subclass.
    WrappedComponent* component = Make<WrappedComponent>();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr wrapper =
        CreateScriptingWrapperAndConstruct(GetScriptingTestImages().script, component, &exception);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(wrapper), component);

    {
        // Building the core class list can log. Doing it now, in a block that ends before the next
        // capture starts, keeps those messages out of the count below.
        ScopedLogCapture quiet; // the core list, empty without assemblies
        GetCoreScriptingClasses();
    }
    ScopedLogCapture log;
    ConstructScriptingObjectLogged(nullptr);
    ConstructScriptingObjectLogged(CreateScriptingObject(GetScriptingTestImages().failingConstructor));
    // Covers both calls: the null object logs nothing, and the throwing constructor logs once
    // without letting the exception reach the test.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].mode, 0x20100);
    // The object was created without a native one behind it, so the entry has no instance to name.
    EXPECT_EQ(log.entries[0].instanceID, 0);
    // Drops the list built above so that later tests don't inherit one made without assemblies.
    FreeCoreScriptingClasses();
}
