// The manager table's start-up load through the persistent manager: the early
// global managers come from "globalgamemanagers" by local ID slot + 1.
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GameManagerLoading.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Persistence/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// One class per early slot, named as the table expects.
template <int Slot> class PMManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PMManager)
public:
    PMManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override
    {
        std::lock_guard<std::mutex> lock(AwakeLogMutex());
        AwakeLog().push_back(AwakeRecord{GetInstanceID(), mode, GetTypeRecord()->className, Slot});
    }
};
template <int Slot> ObjectTypeInfo PMManager<Slot>::s_TypeRecord;

template <int Slot> void RegisterManager(const char* name)
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(PMManager<Slot>::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), name, "",
                                  9300 + Slot, sizeof(PMManager<Slot>), &ProduceObjectOfClass<PMManager<Slot>>, false));
}

class PersistentManagerGlobalManagers : public PersistentManagerTest
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterGameManagerClasses();
        RegisterManager<kPlayerSettingsSlot>("PlayerSettings");
        RegisterManager<kInputManagerSlot>("InputManager");
        RegisterManager<kGraphicsSettingsSlot>("GraphicsSettings");
        RegisterManager<kBuildSettingsSlot>("BuildSettings");
        RegisterManager<kQualitySettingsSlot>("QualitySettings");
        RegisterManager<kRuntimeInitializeOnLoadManagerSlot>("RuntimeInitializeOnLoadManager");
    }
    void TearDown() override
    {
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInTable(slot, nullptr);
        PersistentManagerTest::TearDown();
    }
};
} // namespace

TEST_F(PersistentManagerGlobalManagers, EarlyManagersLoadFromTheirFile)
{
    InitializeManagerTypeTable();
    // Managers of this layer have no fields of their own: their objects hold no bytes.
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    for (int32_t slot : kEarlyGlobalManagerSlots)
        writer.AddObjectData(slot + 1, writer.AddType(9300 + slot, nullptr), nullptr, 0);
    ByteArray bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    WriteBytes("globalgamemanagers", bytes.data(), bytes.size());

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
    for (int i = 0; i < kEarlyGlobalManagerCount; ++i)
        EXPECT_EQ(kEarlyGlobalManagerSlots[i], log[i].value);

    EXPECT_STRNE("", LoadGlobalGameManagers(At("missing").c_str()).c_str());
}
