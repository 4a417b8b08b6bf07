// The serialized form of the manager bases: a "Base" root typed with the
// class name and no fields, whatever the visitor.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Checks that the two concrete-manager bases add nothing but a root node to the serialized form.
// The bases are abstract, so the fixture registers a plain subclass of each with a producer that
// can create it. Neither subclass declares serialization of its own, which leaves the inherited
// transfer functions as the ones under test. The single test takes one object of each class
// through a type tree build, a binary write and a safe read.
class PlainGlobalManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlainGlobalManager)
public:
    PlainGlobalManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
ObjectTypeInfo PlainGlobalManager::s_TypeRecord;

class PlainLevelManager : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(PlainLevelManager)
public:
    PlainLevelManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};
ObjectTypeInfo PlainLevelManager::s_TypeRecord;

class GameManagerTransferTest : public GameObjectTest
{
protected:
    void RegisterExtraClasses() override
    {
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        // The parent record has to be that of the manager base. The producer and the closing false
        // make the class one that can be created, unlike its parent.
        registry->RegisterType(MakeClassRegistrationDesc(
            PlainGlobalManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "PlainGlobalManager", "", 90300,
            sizeof(PlainGlobalManager), &ProduceObjectOfClass<PlainGlobalManager>, false));
        registry->RegisterType(MakeClassRegistrationDesc(
            PlainLevelManager::s_TypeRecord, LevelGameManager::GetClassTypeRecord(), "PlainLevelManager", "", 90301,
            sizeof(PlainLevelManager), &ProduceObjectOfClass<PlainLevelManager>, false));
    }
};
} // namespace

TEST_F(GameManagerTransferTest, ManagerBasesWriteOnlyTheirRoot)
{
    // Held as Object pointers, so the transfer calls below are made through the common interface.
    Object* managers[] = {NewDetached<PlainGlobalManager>(), NewDetached<PlainLevelManager>()};
    for (Object* manager : managers)
    {
        SCOPED_TRACE(manager->GetTypeRecord()->className);
        TypeTree tree(kMemTempAlloc);
        TypeTreeBuildTransfer build(tree, 0);
        manager->TransferTypeTreeBuild(build);
        // One node means the root alone; a field written by a base would add another.
        ASSERT_EQ(tree.GetNodes().size(), 1u);
        EXPECT_STREQ(tree.Root().Name(), "Base");
        // The root carries the name of the object's own class, such as PlainGlobalManager, and not
        // that of the base that does the transfer.
        EXPECT_STREQ(tree.Root().Type(), manager->GetTypeRecord()->className);

        ByteArray bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetCachedWriter().Init(&sink);
        manager->TransferBinaryWrite(write);
        // Finished before the check, so an empty array cannot merely mean that bytes are still
        // waiting in the cached writer.
        write.GetCachedWriter().FinishWriting();
        EXPECT_TRUE(bytes.empty());

        // A stored tree with a field the base does not know reads nothing and stays quiet.
        TypeTree stored(kMemTempAlloc);
        // Supplies both the stored tree and the matching bytes, so the read faces real data that
        // the manager has no field for.
        Holder<int32_t> foreign;
        BuildTypeTree(foreign, stored);
        ByteArray foreignBytes = WriteToBytes(foreign);
        MemoryCacheReader source(foreignBytes);
        SafeReadTransfer read(stored.Root(), 0);
        read.InitReader(&source, 0, foreignBytes.size());
        manager->TransferSafeRead(read);
        read.GetCachedReader().End();
        // Checked for each manager, so a complaint about the unknown field would be traced to its
        // class.
        EXPECT_TRUE(m_Log->Entries().empty());
    }
}
