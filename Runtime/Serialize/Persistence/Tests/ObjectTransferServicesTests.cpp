// Whole-object services: in-memory write, read and copy, type trees of live
// objects and the collection of strongly referenced objects.
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Serialize/Persistence/ObjectTransferServices.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
class SerializedTestObject : public Object
{
    DECLARE_OBJECT_CLASS(SerializedTestObject)
public:
    SerializedTestObject(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()

    void CheckConsistency() override { ++consistencyChecks; }
    void AwakeAfterLoad(int32_t mode) override { awakeModes.push_back(mode); }

    int32_t value = 0;
    core::string name;
    TestReference owner;  // a hierarchy link: left out of live copies
    TestReference strong; // followed when collecting
    TestReference weak;
    int consistencyChecks = 0;
    std::vector<int32_t> awakeModes;
};

template <class V> void SerializedTestObject::Transfer(V& transfer)
{
    if (!transfer.HasFlag(kTransferCopyLiveObject))
        transfer.Transfer(owner, "m_Owner");
    transfer.Transfer(value, "m_Value");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(strong, "m_Strong", kStrongReferenceFlag);
    transfer.Transfer(weak, "m_Weak");
}

class OtherTestObject : public Object
{
    DECLARE_OBJECT_CLASS(OtherTestObject)
public:
    OtherTestObject(MemoryLabel label, ObjectCreationMode) : Object(label) {}
};

template <class T> T* MakeObject()
{
    T* object = static_cast<T*>(ProduceObjectOfClass<T>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateAndRegisterInstanceID(object);
    return object;
}
} // namespace

ObjectTypeInfo SerializedTestObject::s_TypeRecord = []
{
    ObjectTypeInfo info;
    info.className = "SerializedTestObject";
    info.size = sizeof(SerializedTestObject);
    return info;
}();
ObjectTypeInfo OtherTestObject::s_TypeRecord = []
{
    ObjectTypeInfo info;
    info.className = "OtherTestObject";
    info.size = sizeof(OtherTestObject);
    return info;
}();

IMPLEMENT_OBJECT_SERIALIZE(SerializedTestObject)

TEST(ObjectTransferServices, WriteAndReadThroughAByteArray)
{
    ObjectRegistryTestScope scope;
    SerializedTestObject* source = MakeObject<SerializedTestObject>();
    source->value = 42;
    source->name = "crate";
    source->owner.instanceID = 7;
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    // No root wrapper in binary streams: owner (12), value (4), name (4 + 5 + 3), two references (24).
    EXPECT_EQ(bytes.size(), 52u);

    SerializedTestObject* destination = MakeObject<SerializedTestObject>();
    ASSERT_TRUE(ReadObjectFromVector(*destination, bytes));
    EXPECT_EQ(destination->value, 42);
    EXPECT_EQ(destination->name, core::string("crate"));
    EXPECT_EQ(destination->owner.instanceID, 7);

    LogCapture log;
    ByteArray shorter(bytes.begin(), bytes.begin() + 14, kMemTempAlloc);
    SerializedTestObject* partial = MakeObject<SerializedTestObject>();
    partial->name = "kept?";
    ReadObjectFromVector(*partial, shorter);
    EXPECT_TRUE(log.Contains("'MemoryStream' is corrupted"));
    EXPECT_EQ(partial->owner.instanceID, 7);
    EXPECT_TRUE(partial->name.empty());
}

TEST(ObjectTransferServices, CopySerializedDataKeepsHierarchyLinks)
{
    ObjectRegistryTestScope scope;
    SerializedTestObject* source = MakeObject<SerializedTestObject>();
    source->value = 5;
    source->name = "from";
    source->owner.instanceID = 100;
    SerializedTestObject* destination = MakeObject<SerializedTestObject>();
    destination->owner.instanceID = 200;
    CopySerializedData(*source, *destination);
    EXPECT_EQ(destination->value, 5);
    EXPECT_EQ(destination->name, core::string("from"));
    EXPECT_EQ(destination->owner.instanceID, 200);
    EXPECT_EQ(destination->consistencyChecks, 1);
    EXPECT_EQ(destination->awakeModes, std::vector<int32_t>{0});

    LogCapture log;
    OtherTestObject* other = MakeObject<OtherTestObject>();
    CopySerializedData(*source, *other);
    EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
}

TEST(ObjectTransferServices, TypeTreeOfALiveObject)
{
    ObjectRegistryTestScope scope;
    SerializedTestObject* object = MakeObject<SerializedTestObject>();
    TypeTree tree;
    GenerateTypeTree(*object, tree, 0);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "SerializedTestObject");
    const TypeTreeIterator value = tree.Root().FindChild("m_Value");
    EXPECT_EQ(value.GetByteOffset(),
              uint32_t(reinterpret_cast<const char*>(&object->value) - reinterpret_cast<const char*>(object)));
    EXPECT_EQ(FindNodeByPath(tree.Root(), "m_Strong.m_PathID")->m_ByteSize, 8);

    TypeTree copyTree;
    GenerateTypeTree(*object, copyTree, kTransferCopyLiveObject);
    EXPECT_TRUE(copyTree.Root().FindChild("m_Owner").IsNull());
}

TEST(ObjectTransferServices, CollectsStronglyReferencedObjects)
{
    ObjectRegistryTestScope scope;
    SerializedTestObject* a = MakeObject<SerializedTestObject>();
    SerializedTestObject* b = MakeObject<SerializedTestObject>();
    SerializedTestObject* c = MakeObject<SerializedTestObject>();
    SerializedTestObject* d = MakeObject<SerializedTestObject>();
    a->strong.instanceID = b->GetInstanceID();
    a->weak.instanceID = d->GetInstanceID();
    b->strong.instanceID = c->GetInstanceID();
    c->strong.instanceID = a->GetInstanceID(); // a cycle ends the walk

    IDCollectorFunctor::InstanceIDSet collected;
    CollectReferencedObjects(*a, collected);
    EXPECT_EQ(collected,
              (IDCollectorFunctor::InstanceIDSet{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));

    IDCollectorFunctor::InstanceIDSet onlyItself;
    CollectReferencedObjects(*d, onlyItself);
    EXPECT_EQ(onlyItself, IDCollectorFunctor::InstanceIDSet{d->GetInstanceID()});
}
