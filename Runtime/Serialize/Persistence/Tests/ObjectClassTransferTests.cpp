// Object classes through the whole-object services: a named asset with
// references, a reference array, a name list and a streamed resource, and the
// tag manager; written and read back, described, read through an older layout,
// and followed when collecting referenced objects.
#include <gtest/gtest.h>

#include <cstddef>

#include "Runtime/Objects/AsyncRead/StreamedResource.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Serialization/StringListTransfer.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/ObjectTransferServices.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

namespace
{
class SerializedAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(SerializedAsset)
public:
    SerializedAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> m_Target;
    dynamic_array<PPtr<Object>> m_Dependencies = dynamic_array<PPtr<Object>>(kMemTempAlloc);
    StringList m_Labels = StringList(kMemTempAlloc);
    StreamedResource m_Resource;
    int32_t m_Count = 0;
};

template <class V> void SerializedAsset::Transfer(V& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target", kStrongReferenceFlag);
    transfer.Transfer(m_Dependencies, "m_Dependencies", kStrongReferenceFlag);
    transfer.Transfer(m_Labels, "m_Labels");
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_Count, "m_Count");
}

// What the class stored before it had dependencies and labels, with a 16-bit count.
struct SerializedAssetVersion1
{
    core::string m_Name = core::string("old crate");
    FileReference m_Target;
    int16_t m_Count = -3;
    static const char* GetTypeString() { return "SerializedAsset"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Target, "m_Target");
        transfer.Transfer(m_Count, "m_Count");
    }
};

class ObjectClassTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            SerializedAsset::s_TypeRecord, NamedObject::GetClassTypeRecord(), "SerializedAsset", "", 9100,
            sizeof(SerializedAsset), &ProduceObjectOfClass<SerializedAsset>, false));
        RegisterGameManagerClasses();
        RegisterTagManagerClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        CreateTypeConversionRegistry();
        RegisterStandardTypeConversions();
    }
    void TearDown() override { DestroyTypeConversionRegistry(); }

    template <class T> static T* Make()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    static SerializedAsset* MakeFilledAsset()
    {
        SerializedAsset* asset = Make<SerializedAsset>();
        asset->SetName("crate");
        asset->m_Target = PPtr<Object>(-200);
        asset->m_Dependencies.push_back(PPtr<Object>(-202));
        asset->m_Dependencies.push_back(PPtr<Object>(0));
        asset->m_Labels.push_back(InternedString("a", kMemTempAlloc));
        asset->m_Resource.m_Source = "r";
        asset->m_Resource.m_Offset = 16;
        asset->m_Resource.m_Size = 32;
        asset->m_Count = 7;
        return asset;
    }

    ObjectRegistryTestScope m_Scope;
};
} // namespace

ObjectTypeInfo SerializedAsset::s_TypeRecord;
IMPLEMENT_OBJECT_SERIALIZE(SerializedAsset)

TEST_F(ObjectClassTransferTest, RoundTripThroughAByteArray)
{
    SerializedAsset* source = MakeFilledAsset();
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    // Name 12, reference 12, two references 4 + 24, one label 4 + 8,
    // resource 8 + 16, count 4.
    EXPECT_EQ(bytes.size(), 92u);

    SerializedAsset* destination = Make<SerializedAsset>();
    destination->m_Dependencies.resize(5);
    ASSERT_TRUE(ReadObjectFromVector(*destination, bytes));
    EXPECT_STREQ(destination->GetName(), "crate");
    EXPECT_EQ(destination->m_Target.GetInstanceID(), -200);
    ASSERT_EQ(destination->m_Dependencies.size(), 2u);
    EXPECT_EQ(destination->m_Dependencies[0].GetInstanceID(), -202);
    EXPECT_TRUE(destination->m_Dependencies[1].IsNull());
    ASSERT_EQ(destination->m_Labels.size(), 1u);
    EXPECT_STREQ(destination->m_Labels[0].c_str(), "a");
    EXPECT_EQ(destination->m_Resource, source->m_Resource);
    EXPECT_EQ(destination->m_Count, 7);

    SerializedAsset* copy = Make<SerializedAsset>();
    CopySerializedData(*source, *copy);
    EXPECT_STREQ(copy->GetName(), "crate");
    EXPECT_EQ(copy->m_Target, source->m_Target);
}

TEST_F(ObjectClassTransferTest, TypeTreeOfALiveObject)
{
    SerializedAsset* asset = MakeFilledAsset();
    TypeTree tree;
    GenerateTypeTree(*asset, tree, 0);
    EXPECT_STREQ(tree.Root().Type(), "SerializedAsset");
    const char* const fields[] = {"m_Name", "m_Target", "m_Dependencies", "m_Labels", "m_Resource", "m_Count"};
    TypeTreeIterator child = tree.Root().Children();
    for (const char* field : fields)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), field);
        child = child.Next();
    }
    const TypeTreeIterator target = tree.Root().FindChild("m_Target");
    EXPECT_STREQ(target.Type(), "PPtr<Object>");
    EXPECT_EQ(target->m_MetaFlag, uint32_t(kStrongReferenceFlag));
    EXPECT_EQ(target.GetByteOffset(), uint32_t(reinterpret_cast<const char*>(&asset->m_Target) -
                                               reinterpret_cast<const char*>(static_cast<Object*>(asset))));
    EXPECT_STREQ(tree.Root().FindChild("m_Resource").Type(), "StreamedResource");
}

TEST_F(ObjectClassTransferTest, SafeReadThroughAnOlderLayout)
{
    SerializedAssetVersion1 older;
    older.m_Target.fileID = -200;
    ByteArray bytes = WriteToBytes(older);
    TypeTree tree;
    BuildTypeTree(older, tree);

    SerializedAsset* asset = MakeFilledAsset();
    asset->m_Target = PPtr<Object>();
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(tree.Root(), 0, asset->GetMemoryLabel());
    transfer.InitReader(&source, 0, bytes.size());
    asset->TransferSafeRead(transfer);
    transfer.GetCachedReader().End();

    EXPECT_STREQ(asset->GetName(), "old crate");
    EXPECT_EQ(asset->m_Target.GetInstanceID(), -200);
    EXPECT_EQ(asset->m_Count, -3);
    // Fields the old layout lacks keep their values.
    ASSERT_EQ(asset->m_Dependencies.size(), 2u);
    EXPECT_EQ(asset->m_Dependencies[0].GetInstanceID(), -202);
    EXPECT_EQ(asset->m_Labels.size(), 1u);
    EXPECT_EQ(asset->m_Resource.m_Size, 32u);
}

TEST_F(ObjectClassTransferTest, CollectingFollowsStrongReferencesAndArrays)
{
    SerializedAsset* root = Make<SerializedAsset>();
    SerializedAsset* target = Make<SerializedAsset>();
    SerializedAsset* dependency = Make<SerializedAsset>();
    SerializedAsset* further = Make<SerializedAsset>();
    root->m_Target = PPtr<Object>(target);
    root->m_Dependencies.push_back(PPtr<Object>(dependency));
    root->m_Dependencies.push_back(PPtr<Object>(-9999)); // nothing lives there
    dependency->m_Target = PPtr<Object>(further);

    IDCollectorFunctor::InstanceIDSet collected;
    CollectReferencedObjects(*root, collected);
    EXPECT_EQ(collected, (IDCollectorFunctor::InstanceIDSet{root->GetInstanceID(), target->GetInstanceID(),
                                                            dependency->GetInstanceID(), further->GetInstanceID()}));
}

TEST_F(ObjectClassTransferTest, TagManagerRoundTrip)
{
    TagManager* source = Make<TagManager>();
    source->RegisterDefaultTag(20000, "Enemy");
    source->RegisterDefaultLayer(9, "Water Surface");
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    TagManager* destination = Make<TagManager>();
    ASSERT_TRUE(ReadObjectFromVector(*destination, bytes));
    EXPECT_EQ(destination->StringToTag("Enemy"), 20000);
    EXPECT_EQ(destination->LayerToName(9), core::string("Water Surface"));
}
