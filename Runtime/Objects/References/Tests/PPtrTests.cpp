// References: dereferencing live, destroyed and file objects, and the
// translation to and from file references.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/Tests/ObjectTestClasses.h"
#include "Runtime/Objects/References/PPtr.h"

// The reference keeps only the instance ID, so it can outlive its target. A negative ID is looked
// up among live objects and never passed to the persistent manager.
TEST_F(ObjectModelTest, ReferenceToADestroyedRunTimeObjectIsNullWithoutALoad)
{
    FakePersistence persistence;
    ObjectPersistence* previous = SetObjectPersistence(&persistence);
    TestObject* object = NewTestObject();
    PPtr<TestObject> reference(object);
    EXPECT_EQ(reference.GetInstanceID(), -12);
    EXPECT_EQ(static_cast<TestObject*>(reference), object);
    DestroyAndFreeObject(object);
    EXPECT_EQ(static_cast<TestObject*>(reference), nullptr);
    EXPECT_EQ(static_cast<TestObject*>(PPtr<TestObject>()), nullptr);
    // Neither the dead object's ID -12 nor the null reference's 0 may cause a read.
    EXPECT_EQ(persistence.readCalls, 0);
    SetObjectPersistence(previous);
}

// The first dereference loads the object and the second finds it alive, so one read is counted in
// all.
TEST_F(ObjectModelTest, ReferenceToAFileObjectLoadsItOnce)
{
    FakePersistence persistence;
    ObjectPersistence* previous = SetObjectPersistence(&persistence);
    persistence.inFile[4100] = true;
    PPtr<TestObject> reference(4100);
    TestObject* loaded = reference;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 4100);
    EXPECT_EQ(static_cast<TestObject*>(reference), loaded);
    EXPECT_EQ(persistence.readCalls, 1);

    // The manager does not know this ID, so the load yields null.
    PPtr<TestObject> missing(4102);
    EXPECT_EQ(static_cast<TestObject*>(missing), nullptr);
    SetObjectPersistence(previous);

    // Without a persistent manager nothing can be loaded.
    EXPECT_EQ(static_cast<TestObject*>(missing), nullptr);
}

// The fake's numbers combine as file ID * 1000 + path ID: (3, 7) is 3007, and 2005 splits into (2,
// 5).
TEST_F(ObjectModelTest, FileReferencesTranslateThroughThePersistentManager)
{
    FakePersistence persistence;
    ObjectPersistence* previous = SetObjectPersistence(&persistence);
    // Path ID 0 means null whatever the file ID, and is answered before the manager is asked.
    EXPECT_EQ(FileReferenceToInstanceID(3, 0), 0);
    EXPECT_EQ(FileReferenceToInstanceID(3, 7), 3007);
    const LocalFileReference none = InstanceIDToFileReference(0);
    EXPECT_EQ(none.fileID, 0);
    EXPECT_EQ(none.pathID, 0);
    const LocalFileReference known = InstanceIDToFileReference(2005);
    EXPECT_EQ(known.fileID, 2);
    EXPECT_EQ(known.pathID, 5);
    SetObjectPersistence(previous);

    // The pair that gave 3007 above now gives 0, as no manager is installed to translate it.
    EXPECT_EQ(FileReferenceToInstanceID(3, 7), 0);
    EXPECT_EQ(InstanceIDToFileReference(2005).pathID, 0);
}
