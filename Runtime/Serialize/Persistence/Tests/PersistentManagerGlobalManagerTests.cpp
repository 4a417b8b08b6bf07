// The manager table's start-up load through the persistent manager: the early
// global managers come from "globalgamemanagers" by local ID slot + 1, and the
// assets the PreloadData of "globalgamemanagers.assets" lists load with them.
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GameManagerLoading.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Persistence/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// One class per early slot, named as the table expects.
template <int Slot> class PMManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PMManager)
public:
    PMManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    // The record's value is the slot number, so a test can compare the order of awakening directly
    // with a list of slots.
    void AwakeAfterLoad(int32_t mode) override
    {
        // The log is shared by the objects of all the test classes and may be written from more
        // than one thread, so each append holds its mutex.
        std::lock_guard<std::mutex> lock(AwakeLogMutex());
        AwakeLog().push_back(AwakeRecord{GetInstanceID(), mode, GetTypeRecord()->className, Slot});
    }
};
template <int Slot> ObjectTypeInfo PMManager<Slot>::s_TypeRecord;

template <int Slot> void RegisterManager(const char* name)
{
    // The class ID is 9300 plus the slot, and the test that writes the managers' file computes it
    // the same way. Changing the base in one place only would leave the file naming classes that
    // are not registered.
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(PMManager<Slot>::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), name, "",
                                  9300 + Slot, sizeof(PMManager<Slot>), &ProduceObjectOfClass<PMManager<Slot>>, false));
}

const int32_t kPMPreloadDataClassID = 9350;

// Stands in for the player's PreloadData. A reference would load its target
// as the object is read, so its one listed asset is a plain number: the local
// ID of an object in the file the test names.
class PMPreloadData : public PMObjectBase
{
    DECLARE_OBJECT_CLASS(PMPreloadData)
    DECLARE_OBJECT_SERIALIZE()
public:
    PMPreloadData(MemoryLabel label, ObjectCreationMode mode) : PMObjectBase(label, mode) {}
    int32_t assetLocalID = 0;
    PPtr<Object> unused;
    int32_t flags = 0;
};
ObjectTypeInfo PMPreloadData::s_TypeRecord;
template <class V> void PMPreloadData::Transfer(V& transfer)
{
    // The value of a file entry arrives here as the listed local ID: the entry {1,
    // kPMPreloadDataClassID, 7} lists local ID 7.
    transfer.Transfer(assetLocalID, "m_Value");
    transfer.Transfer(unused, "m_Reference");
    transfer.Transfer(flags, "m_Flags");
}
IMPLEMENT_OBJECT_SERIALIZE(PMPreloadData)

std::string& PMPreloadAssetFile()
{
    // The reader is installed as a bare function and cannot capture anything, so the test hands it
    // the file's path through this static. It has to be set before the reader runs.
    static std::string s_Path;
    return s_Path;
}

void ReadPMPreloadDataAssets(Object& object, dynamic_array<int32_t>& instanceIDs)
{
    // Objects of another type add nothing to the list. The ID is only appended here; earlier
    // content is not cleared by the reader.
    if (object.Is<PMPreloadData>())
        instanceIDs.push_back(GetGameManagerFileLoader()->GetInstanceIDFromPathAndLocalID(
            PMPreloadAssetFile().c_str(), static_cast<PMPreloadData&>(object).assetLocalID));
}

class PersistentManagerGlobalManagers : public PersistentManagerTest
{
protected:
    // The slots registered here have to cover kEarlyGlobalManagerSlots, because the first test
    // writes one object of class 9300 + slot for each of them.
    void RegisterExtraClasses() override
    {
        RegisterGameManagerClasses();
        RegisterManager<kPlayerSettingsSlot>("PlayerSettings");
        RegisterManager<kInputManagerSlot>("InputManager");
        RegisterManager<kGraphicsSettingsSlot>("GraphicsSettings");
        RegisterManager<kBuildSettingsSlot>("BuildSettings");
        RegisterManager<kQualitySettingsSlot>("QualitySettings");
        RegisterManager<kRuntimeInitializeOnLoadManagerSlot>("RuntimeInitializeOnLoadManager");
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            PMPreloadData::s_TypeRecord, Object::GetClassTypeRecord(), "PreloadData", "", kPMPreloadDataClassID,
            sizeof(PMPreloadData), &ProduceObjectOfClass<PMPreloadData>, false));
    }
    void TearDown() override
    {
        // The slots are cleared before the base class tears down, so the table keeps no pointers
        // to the managers this test loaded.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInTable(slot, nullptr);
        PersistentManagerTest::TearDown();
    }
};
} // namespace

TEST_F(PersistentManagerGlobalManagers, EarlyManagersLoadFromTheirFile)
{
    // The table finds its types by class name, so this has to come after the classes are
    // registered.
    InitializeManagerTypeTable();
    // Managers of this layer have no fields of their own: their objects hold no bytes.
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    // Adding 1 keeps slot 0 away from local ID 0, which stands for a null reference. Slot 0 is
    // therefore written with local ID 1 and class 9300.
    for (int32_t slot : kEarlyGlobalManagerSlots)
        writer.AddObjectData(slot + 1, writer.AddType(9300 + slot, nullptr), nullptr, 0);
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    WriteBytes("globalgamemanagers", bytes.data(), bytes.size());

    // An empty string means success; a failure returns its error text, as the missing file at the
    // end of this test does.
    EXPECT_STREQ("", LoadGlobalGameManagers(At("globalgamemanagers").c_str()).c_str());
    for (int32_t slot : kEarlyGlobalManagerSlots)
    {
        Object* manager = GetManagerFromTable(slot);
        ASSERT_NE(nullptr, manager) << slot;
        EXPECT_EQ(GetManagerTypeFromTable(slot), manager->GetTypeRecord());
        EXPECT_TRUE(manager->IsPersistent());
    }
    const std::vector<AwakeRecord> log = TakeAwakeLog();
    ASSERT_EQ(size_t(kEarlyGlobalManagerCount), log.size());
    // The managers must awaken in the order of the slot array, not merely all be present.
    for (int i = 0; i < kEarlyGlobalManagerCount; ++i)
        EXPECT_EQ(kEarlyGlobalManagerSlots[i], log[i].value);

    EXPECT_STRNE("", LoadGlobalGameManagers(At("missing").c_str()).c_str());
}

TEST_F(PersistentManagerGlobalManagers, ManagerAssetsLoadWhatTheirPreloadDataLists)
{
    InitializeManagerTypeTable();
    // The listed asset lives in another file, so only the list can bring it in.
    WriteFile("shared.assets", {{7, kPMObjectClassID, 70}});
    WriteFile("globalgamemanagers.assets", {{1, kPMPreloadDataClassID, 7}});
    PMPreloadAssetFile() = At("shared.assets");
    const std::string managers = At("globalgamemanagers");
    const std::string assets = At("globalgamemanagers.assets");
    // Counts the PMObject instances already in memory without loading any, so a change in the
    // count comes from the load under test.
    auto loadedAssets = []
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(PMObject::GetClassTypeRecord(), found, true);
        return found.size();
    };

    // Without a reader installed the list is empty.
    const PreloadDataAssetsReader previous = SetPreloadDataAssetsReader(nullptr);
    // The load itself succeeds without a reader, but the object in shared.assets stays out of
    // memory.
    EXPECT_STREQ("", LoadGameManagerAssets(managers.c_str(), assets.c_str(), 0).c_str());
    EXPECT_EQ(0u, loadedAssets());
    dynamic_array<Object*> preloadData(kMemTempAlloc);
    // The first load left the PreloadData object in memory, so its list can be asked for directly,
    // first without and then with the reader.
    Object::FindObjectsOfType(PMPreloadData::GetClassTypeRecord(), preloadData, true);
    ASSERT_EQ(1u, preloadData.size());
    dynamic_array<int32_t> listed(kMemTempAlloc);
    listed.push_back(-1); // whatever was there is replaced
    Manager().GetPreloadDataAssets(*preloadData[0], listed);
    EXPECT_TRUE(listed.empty());

    SetPreloadDataAssetsReader(&ReadPMPreloadDataAssets);
    listed.push_back(-1);
    Manager().GetPreloadDataAssets(*preloadData[0], listed);
    // Comparing the whole list shows both that the old -1 is gone and that local ID 7 was turned
    // into the instance ID it has in shared.assets.
    EXPECT_EQ(std::vector<int32_t>(listed.begin(), listed.end()), std::vector<int32_t>{IDOf("shared.assets", 7)});
    // Drops the records made so far, so the log read below holds only what the second load
    // awakened.
    TakeAwakeLog();
    EXPECT_STREQ("", LoadGameManagerAssets(managers.c_str(), assets.c_str(), 0).c_str());
    EXPECT_EQ(1u, loadedAssets());
    const std::vector<AwakeRecord> log = TakeAwakeLog();
    ASSERT_EQ(1u, log.size());
    // The value 70 identifies the listed asset, the object with local ID 7 in shared.assets.
    EXPECT_EQ(70, log[0].value);
    // The reader is set for the whole process, so the earlier one is put back for the tests that
    // follow.
    SetPreloadDataAssetsReader(previous);
}
