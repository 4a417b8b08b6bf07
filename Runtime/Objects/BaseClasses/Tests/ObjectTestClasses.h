/*
 * Test doubles for the object model and its services. The object classes count their defaults
 * calls and log their own awake and destruction, while the two fakes answer the persistence and
 * GC-handle interfaces from plain tables and keep track of what was asked. A test fills a table,
 * runs engine code and then compares the recorded calls or events. The event log and defaults
 * counter are static and so shared by every TestObject, and the fixture's Produce is the short way
 * to an object with a registry ID.
 */
#pragma once
// Test classes of the object model and a fixture that gives every test a fresh
// object registry with them registered and numbered:
//   Object > TestObject > DerivedTestObject, Object > OtherTestObject,
//   Object > AssetBundle, Object > EditorExtension > NamedObject > TestNamedObject.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Records what happens to it on the way out.
class TestObject : public Object
{
    DECLARE_OBJECT_CLASS(TestObject)
public:
    TestObject(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }

    void CleanupBeforeDestroy() override;
    // Counted so that the awake record can show that defaults were set before the object woke.
    void SetDefaultValues() override { ++s_SetDefaultValuesCalls; }
    // Records "id=<set|0> defaults=<calls so far> mode=<mode>".
    void AwakeAfterLoad(int32_t mode) override;

    // Static because the clean-up and destructor records are read after the object that wrote them
    // is gone.
    static std::vector<std::string> s_Events;
    static int s_SetDefaultValuesCalls;

protected:
    // Protected, so a test cannot put one on the stack or delete it directly; it has to go through
    // the destroy path.
    ~TestObject() override;
};

class DerivedTestObject : public TestObject
{
    DECLARE_OBJECT_CLASS(DerivedTestObject)
public:
    DerivedTestObject(MemoryLabel label, ObjectCreationMode mode) : TestObject(label, mode) {}
};

class OtherTestObject : public Object
{
    DECLARE_OBJECT_CLASS(OtherTestObject)
public:
    OtherTestObject(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
};

class TestAssetBundle : public Object
{
    DECLARE_OBJECT_CLASS(TestAssetBundle)
public:
    TestAssetBundle(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
};

class TestNamedObject : public NamedObject
{
    DECLARE_OBJECT_CLASS(TestNamedObject)
public:
    TestNamedObject(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// A persistent manager that serves objects from a table of file IDs and counts its calls.
class FakePersistence : public ObjectPersistence
{
public:
    void MakeObjectUnpersistent(int32_t instanceID, int32_t mode) override
    {
        unpersistCalls.push_back({instanceID, mode});
    }
    Object* ReadObject(int32_t instanceID) override;
    Object* ReadObjectThreadSafe(int32_t instanceID) override;
    Object* FindLoadedUnintegratedObject(int32_t instanceID) override
    {
        auto it = unintegrated.find(instanceID);
        return it != unintegrated.end() ? it->second : nullptr;
    }
    // The key alone decides: an entry mapped to false still counts as being in the file.
    bool IsObjectInFile(int32_t instanceID) override { return inFile.count(instanceID) != 0; }
    int32_t LocalFileReferenceToInstanceID(int32_t fileID, int64_t pathID) override
    {
        // File 3, path 7 becomes 3007. The mapping can only be reversed for path IDs from 0 to 999
        // and file IDs from 1 up.
        return fileID * 1000 + static_cast<int32_t>(pathID);
    }
    LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) override
    {
        // Anything below 1000, which includes the negative run-time IDs, belongs to no file. 3007
        // splits back into file 3, path 7.
        if (instanceID < 1000)
            return {0, 0};
        return {instanceID / 1000, instanceID % 1000};
    }

    std::vector<std::pair<int32_t, int32_t>> unpersistCalls;
    std::map<int32_t, Object*> unintegrated;
    std::map<int32_t, bool> inFile;
    int readCalls = 0;
    int threadSafeReadCalls = 0;
};

// GC handles over a table; a freed handle's target is gone.
class FakeGCHandles : public ScriptingGCHandleBackend
{
public:
    int64_t NewHandle(KestromObject* object, bool weak) override
    {
        // Handles count up from 100, so tests can expect 100 for the first one. A null object gets
        // a handle too.
        targets[next] = object;
        weakHandles[next] = weak;
        return next++;
    }
    KestromObject* GetTarget(int64_t handle) override
    {
        auto it = targets.find(handle);
        return it != targets.end() ? it->second : nullptr;
    }
    void FreeHandle(int64_t handle) override
    {
        // Logged before the lookup, so a second free of the same handle would show up as a second
        // entry. The weakHandles entry stays for later checks.
        freed.push_back(handle);
        targets.erase(handle);
    }

    std::map<int64_t, KestromObject*> targets;
    std::map<int64_t, bool> weakHandles;
    std::vector<int64_t> freed;
    int64_t next = 100;
};

// The managed wrapper's layout: a 16-byte header, then the native pointer.
struct FakeManagedWrapper
{
    void* klass = nullptr;
    void* monitor = nullptr;
    // Two 8-byte pointers put this at offset 16 on a 64-bit platform, so the order of the fields
    // must not change.
    Object* native = nullptr;

    KestromObject* AsManaged() { return reinterpret_cast<KestromObject*>(this); }
};

class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TestObject* NewTestObject(MemoryLabel label = kMemBaseObject);
    static Object* Produce(const ObjectTypeInfo* type, int32_t instanceID = 0,
                           ObjectCreationMode mode = kCreateObjectDefault)
    {
        // With the default ID of 0 the object gets a fresh negative run-time ID.
        return Object::Produce(type, type, instanceID, kMemBaseObject, mode);
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
};
