// The manager table: slot types by class name, removal of destroyed managers,
// and loading the global managers and their assets through the file loader.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include <map>

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GameManagerLoading.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// One class per manager kind the tests load.
template <int ClassID> class TestGlobalManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TestGlobalManager)
public:
    // The kind of manager lies only in the template argument. The body is the same for all of
    // them, and the mode goes on to the base class.
    TestGlobalManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
// Defined once for each instantiation, so two class IDs give two separate type records although
// they share one template.
template <int ClassID> ObjectTypeInfo TestGlobalManager<ClassID>::s_TypeRecord;

class TestPreloadData : public Object
{
    DECLARE_OBJECT_CLASS(TestPreloadData)
public:
    // The Object constructor called here takes only the label, so the mode is dropped.
    TestPreloadData(MemoryLabel label, ObjectCreationMode mode) : Object(label) { (void)mode; }
};
ObjectTypeInfo TestPreloadData::s_TypeRecord;

typedef TestGlobalManager<kClassIDPlayerSettings> TestPlayerSettings;
typedef TestGlobalManager<kClassIDInputManager> TestInputManager;
typedef TestGlobalManager<kClassIDBuildSettings> TestBuildSettings;
typedef TestGlobalManager<kClassIDGraphicsSettings> TestGraphicsSettings;
typedef TestGlobalManager<kClassIDQualitySettings> TestQualitySettings;
typedef TestGlobalManager<kClassIDRuntimeInitializeOnLoadManager> TestRuntimeInitializeManager;
typedef TestGlobalManager<kClassIDTimeManager> TestTimeManager;

// Registers T as a direct subclass of GlobalGameManager. The name matters as much as the ID: the
// manager table finds a slot's type by class name, so a misspelt name here would leave that slot
// without a type.
template <typename T> void RegisterManagerClass(const char* name, int32_t classID)
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(T::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), name, "", classID,
                                  sizeof(T), &ProduceObjectOfClass<T>, false));
}

const char kGlobalManagers[] = "globalgamemanagers";
const char kAssets[] = "globalgamemanagers.assets";

// Objects live in two files; the local ID of a file maps to a fixed instance ID.
class FakeFiles : public GameManagerFileLoader, public ObjectPersistence
{
public:
    // IDs are spaced two apart from a base for each file: local ID 11 in the global file gives
    // 1000 + 22 = 1022, and local ID 1 in the assets file gives 2002. The ranges stay apart while
    // local IDs in the global file are below 500. A path other than kAssets counts as the global
    // file.
    static int32_t InstanceID(const char* path, int64_t localID)
    {
        return (std::string(path) == kAssets ? 2000 : 1000) + int32_t(localID) * 2;
    }

    int32_t GetInstanceIDFromPathAndLocalID(const char* path, int64_t localID) override
    {
        return InstanceID(path, localID);
    }
    // Only records the request, one inner vector for each call, so a test can tell one call with
    // two IDs from two calls with one.
    void LoadObjects(const int32_t* instanceIDs, size_t count) override
    {
        loadedLists.push_back(std::vector<int32_t>(instanceIDs, instanceIDs + count));
    }
    // Notes the path before returning the result the test chose, so a load that is made to fail is
    // still recorded.
    int32_t LoadFileCompletely(const char* path) override
    {
        completedFiles.push_back(path);
        return loadFileResult;
    }
    // Appends the test's list whatever object is passed in; the PreloadData object itself carries
    // no asset list here.
    void GetPreloadDataAssets(Object&, dynamic_array<int32_t>& instanceIDs) override
    {
        for (int32_t id : preloadAssets)
            instanceIDs.push_back(id);
    }

    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    // The ID is recorded before the lookup, so reads of absent objects show up in the list too. A
    // found entry produces a new object under that instance ID on each call; an absent one gives
    // null, which is how the tests stand in for a manager missing from the file.
    Object* ReadObject(int32_t instanceID) override
    {
        reads.push_back(instanceID);
        auto it = contents.find(instanceID);
        if (it == contents.end())
            return nullptr;
        return Object::Produce(it->second, it->second, instanceID, kMemBaseObject, kCreateObjectDefault);
    }
    // Takes the same path as ReadObject, so the recorded order does not depend on which of the two
    // the loader calls.
    Object* ReadObjectThreadSafe(int32_t instanceID) override { return ReadObject(instanceID); }
    Object* FindLoadedUnintegratedObject(int32_t) override { return nullptr; }
    bool IsObjectInFile(int32_t instanceID) override { return contents.count(instanceID) != 0; }
    int32_t LocalFileReferenceToInstanceID(int32_t, int64_t) override { return 0; }
    LocalFileReference InstanceIDToLocalFileReference(int32_t) override { return {0, 0}; }

    // Stores a type, not an object; the object is made when it is read. A second Put for the same
    // path and local ID replaces the first, which the wrong-class tests use.
    void Put(const char* path, int64_t localID, const ObjectTypeInfo* type)
    {
        contents[InstanceID(path, localID)] = type;
    }

    // Keyed by instance ID, so one map holds the contents of both files.
    std::map<int32_t, const ObjectTypeInfo*> contents;
    std::vector<int32_t> reads;
    std::vector<std::vector<int32_t>> loadedLists;
    std::vector<std::string> completedFiles;
    std::vector<int32_t> preloadAssets;
    // Zero lets the load of the assets file succeed; the failure test sets another value.
    int32_t loadFileResult = 0;
};

class ManagerTableTest : public GameObjectTest
{
protected:
    // TagManager, NavMeshProjectSettings and some others are left out on purpose: the tests rely
    // on their slots having no type. PreloadData derives from Object directly because it is not a
    // manager and has no slot.
    void RegisterExtraClasses() override
    {
        RegisterManagerClass<TestPlayerSettings>("PlayerSettings", kClassIDPlayerSettings);
        RegisterManagerClass<TestInputManager>("InputManager", kClassIDInputManager);
        RegisterManagerClass<TestBuildSettings>("BuildSettings", kClassIDBuildSettings);
        RegisterManagerClass<TestGraphicsSettings>("GraphicsSettings", kClassIDGraphicsSettings);
        RegisterManagerClass<TestQualitySettings>("QualitySettings", kClassIDQualitySettings);
        RegisterManagerClass<TestRuntimeInitializeManager>("RuntimeInitializeOnLoadManager",
                                                           kClassIDRuntimeInitializeOnLoadManager);
        RegisterManagerClass<TestTimeManager>("TimeManager", kClassIDTimeManager);
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            TestPreloadData::s_TypeRecord, Object::GetClassTypeRecord(), "PreloadData", "", kClassIDPreloadData,
            sizeof(TestPreloadData), &ProduceObjectOfClass<TestPreloadData>, false));
    }

    // The type table is filled by class name, so it is initialised after the base set-up rather
    // than before it. The same fake then serves as file loader and as object persistence, and the
    // previous ones are kept for TearDown.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        InitializeManagerTypeTable();
        m_PreviousLoader = SetGameManagerFileLoader(&m_Files);
        m_PreviousPersistence = SetObjectPersistence(&m_Files);
    }

    // Managers are destroyed while the fake is still installed, and before the base fixture is
    // torn down. The slot is read anew on each pass: an object held in two slots leaves both when
    // it is destroyed, so it is not destroyed a second time. Empty slots pass null.
    void TearDown() override
    {
        for (int32_t slot = kManagerSlotCount - 1; slot >= 0; --slot)
            DestroyAndFreeObject(GetManagerFromTable(slot));
        SetObjectPersistence(m_PreviousPersistence);
        SetGameManagerFileLoader(m_PreviousLoader);
        GameObjectTest::TearDown();
    }

    // A manager's local ID is its slot number plus one: BuildSettings in slot 10 has local ID 11,
    // PlayerSettings in slot 0 has local ID 1. The lines follow the order in which the managers
    // are expected to load, which is not slot order.
    void PutEarlyManagers()
    {
        m_Files.Put(kGlobalManagers, 1, TestPlayerSettings::GetClassTypeRecord());
        m_Files.Put(kGlobalManagers, 2, TestInputManager::GetClassTypeRecord());
        m_Files.Put(kGlobalManagers, 11, TestBuildSettings::GetClassTypeRecord());
        m_Files.Put(kGlobalManagers, 7, TestGraphicsSettings::GetClassTypeRecord());
        m_Files.Put(kGlobalManagers, 12, TestQualitySettings::GetClassTypeRecord());
        m_Files.Put(kGlobalManagers, 19, TestRuntimeInitializeManager::GetClassTypeRecord());
    }

    // Builds the whole expected message, line breaks included, since the tests compare complete
    // strings. The number is the slot, not the local ID: InputManager is reported as #1 although
    // its local ID is 2.
    static std::string FailureText(const char* className, int slot)
    {
        return std::string("Failed to load ") + className + " (internal index #" + std::to_string(slot) +
               ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support "
               "versions.";
    }

    // Held by value in the fixture, so it outlives the body of TearDown, where the previous loader
    // and persistence are put back.
    FakeFiles m_Files;
    GameManagerFileLoader* m_PreviousLoader = nullptr;
    ObjectPersistence* m_PreviousPersistence = nullptr;
};
} // namespace

TEST_F(ManagerTableTest, SlotTypesComeFromClassNames)
{
    const struct
    {
        int32_t slot;
        const ObjectTypeInfo* type;
    } cases[] = {
        {kPlayerSettingsSlot, TestPlayerSettings::GetClassTypeRecord()},
        {kInputManagerSlot, TestInputManager::GetClassTypeRecord()},
        {kTagManagerSlot, nullptr},
        {kGraphicsSettingsSlot, TestGraphicsSettings::GetClassTypeRecord()},
        {kTimeManagerSlot, TestTimeManager::GetClassTypeRecord()},
        {kDelayedCallManagerSlot, DelayedCallManager::GetClassTypeRecord()},
        {kBuildSettingsSlot, TestBuildSettings::GetClassTypeRecord()},
        {kNavMeshProjectSettingsSlot, nullptr},
        {kClusterInputManagerSlot, nullptr},
        {kRuntimeInitializeOnLoadManagerSlot, TestRuntimeInitializeManager::GetClassTypeRecord()},
        {kPerformanceReportingManagerSlot, nullptr},
        {kNavMeshSettingsSlot, nullptr},
    };
    // A known type says nothing about the slot's content: after set-up the types are there, but
    // none of these slots holds a manager yet.
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetManagerTypeFromTable(c.slot), c.type) << GetManagerSlotClassName(c.slot);
        EXPECT_FALSE(IsManagerInTable(c.slot));
    }
    EXPECT_STREQ(GetManagerSlotClassName(kAnalyticsManagerSlot), "OrvixAnalyticsManager");
    EXPECT_STREQ(GetManagerSlotClassName(kOcclusionCullingSettingsSlot), "OcclusionCullingSettings");
    // The slot count is one past the last slot, and the name lookup answers null for it.
    EXPECT_EQ(GetManagerSlotClassName(kManagerSlotCount), nullptr);
}

TEST_F(ManagerTableTest, DestroyedManagerLeavesEverySlotThatHoldsIt)
{
    Object* timeManager = Object::Produce(TestTimeManager::GetClassTypeRecord(), TestTimeManager::GetClassTypeRecord(),
                                          0, kMemBaseObject, kCreateObjectDefault);
    SetManagerInTable(kTimeManagerSlot, timeManager);
    // The same object goes into a second slot, of another kind, so that its destruction has two
    // entries to clear.
    SetManagerInTable(kRenderSettingsSlot, timeManager);
    EXPECT_EQ(GetManagerPtrFromTable(kTimeManagerSlot), timeManager);
    EXPECT_STREQ(timeManager->GetName(), "TimeManager");
    // The pointer is dead after this line; the checks below read only the table.
    DestroyAndFreeObject(timeManager);
    EXPECT_EQ(GetManagerFromTable(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromTable(kRenderSettingsSlot), nullptr);
}

TEST_F(ManagerTableTest, GlobalManagersLoadInTheirOrder)
{
    PutEarlyManagers();
    EXPECT_EQ(LoadGlobalGameManagers(kGlobalManagers), core::string());
    // These are IDs 1002, 1004, 1022, 1014, 1024 and 1038. BuildSettings (slot 10) comes before
    // GraphicsSettings (slot 6), so sorting the load by slot would fail here, and so would any
    // additional read.
    const std::vector<int32_t> expectedReads = {
        FakeFiles::InstanceID(kGlobalManagers, 1),  FakeFiles::InstanceID(kGlobalManagers, 2),
        FakeFiles::InstanceID(kGlobalManagers, 11), FakeFiles::InstanceID(kGlobalManagers, 7),
        FakeFiles::InstanceID(kGlobalManagers, 12), FakeFiles::InstanceID(kGlobalManagers, 19)};
    EXPECT_EQ(m_Files.reads, expectedReads);
    for (int32_t slot : {0, 1, 6, 10, 11, 18})
    {
        ASSERT_NE(GetManagerFromTable(slot), nullptr) << slot;
        EXPECT_EQ(GetManagerFromTable(slot)->GetTypeRecord(), GetManagerTypeFromTable(slot)) << slot;
    }
    // The time manager is not among the early managers; LoadGameManagerAssets brings it in.
    EXPECT_FALSE(IsManagerInTable(kTimeManagerSlot));
}

TEST_F(ManagerTableTest, WrongClassStopsTheLoadAndStaysInItsSlot)
{
    PutEarlyManagers();
    // Replaces the BuildSettings entry, third in the load order, with a class that does not belong
    // in slot 10.
    m_Files.Put(kGlobalManagers, 11, TestTimeManager::GetClassTypeRecord());
    EXPECT_EQ(std::string(LoadGlobalGameManagers(kGlobalManagers).c_str()), FailureText("BuildSettings", 10));
    ASSERT_NE(GetManagerFromTable(kBuildSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerFromTable(kBuildSettingsSlot)->GetTypeRecord(), TestTimeManager::GetClassTypeRecord());
    // Slots 6, 11 and 18 come after BuildSettings in the load order, so they stay empty once the
    // load has stopped.
    for (int32_t slot : {6, 11, 18})
        EXPECT_FALSE(IsManagerInTable(slot)) << slot;
}

TEST_F(ManagerTableTest, MissingManagerClearsItsSlot)
{
    PutEarlyManagers();
    m_Files.contents.erase(FakeFiles::InstanceID(kGlobalManagers, 2));
    // The slot is filled beforehand, so the check below proves that the failed read empties it
    // rather than that it was empty all along.
    SetManagerInTable(kInputManagerSlot,
                      Object::Produce(TestInputManager::GetClassTypeRecord(), TestInputManager::GetClassTypeRecord(), 0,
                                      kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(std::string(LoadGlobalGameManagers(kGlobalManagers).c_str()), FailureText("InputManager", 1));
    EXPECT_FALSE(IsManagerInTable(kInputManagerSlot));
    // PlayerSettings loads before InputManager, and a later failure does not take it out again.
    EXPECT_TRUE(IsManagerInTable(kPlayerSettingsSlot));
}

TEST_F(ManagerTableTest, WithoutAFileLoaderNothingLoads)
{
    // Only the loader is removed. The persistence still holds all early managers, so the failure
    // comes from the loader's absence and hits the first manager in the order.
    SetGameManagerFileLoader(nullptr);
    PutEarlyManagers();
    EXPECT_EQ(std::string(LoadGlobalGameManagers(kGlobalManagers).c_str()), FailureText("PlayerSettings", 0));
    EXPECT_EQ(std::string(LoadGameManagerAssets(kGlobalManagers, kAssets, ~0u).c_str()),
              "PreloadData is missing. It should always be there.");
}

TEST_F(ManagerTableTest, ManagerAssetsLoadTheRestAndThePreloadData)
{
    PutEarlyManagers();
    m_Files.Put(kGlobalManagers, 8, TestTimeManager::GetClassTypeRecord());
    m_Files.Put(kAssets, 1, TestPreloadData::GetClassTypeRecord());
    // 2002 is the PreloadData object's own ID and 2004 has no entry in the fake; neither matters,
    // because LoadObjects only records the list.
    m_Files.preloadAssets = {2002, 2004};
    ASSERT_EQ(LoadGlobalGameManagers(kGlobalManagers), core::string());
    Object* playerSettings = GetManagerFromTable(kPlayerSettingsSlot);

    EXPECT_EQ(LoadGameManagerAssets(kGlobalManagers, kAssets, ~0u), core::string());
    // The same pointer as before: a manager loaded in the first stage is kept, not read again into
    // a new object.
    EXPECT_EQ(GetManagerFromTable(kPlayerSettingsSlot), playerSettings);
    ASSERT_NE(GetManagerFromTable(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromTable(kTimeManagerSlot)->GetTypeRecord(), TestTimeManager::GetClassTypeRecord());
    // Slots whose class is not registered stay empty without failing the load, unlike a missing
    // early manager.
    for (int32_t slot :
         {kTagManagerSlot, kNavMeshProjectSettingsSlot, kClusterInputManagerSlot, kPerformanceReportingManagerSlot})
        EXPECT_FALSE(IsManagerInTable(slot)) << slot;
    EXPECT_EQ(m_Files.loadedLists, (std::vector<std::vector<int32_t>>{{2002, 2004}}));
    EXPECT_EQ(m_Files.completedFiles, std::vector<std::string>{kAssets});
}

TEST_F(ManagerTableTest, ManagerAssetsFailuresAreReported)
{
    // An object of another class under PreloadData's local ID counts as missing, and the load ends
    // before any asset is requested.
    m_Files.Put(kAssets, 1, TestTimeManager::GetClassTypeRecord());
    EXPECT_EQ(std::string(LoadGameManagerAssets(kGlobalManagers, kAssets, 0).c_str()),
              "PreloadData is missing. It should always be there.");
    EXPECT_TRUE(m_Files.loadedLists.empty());
    EXPECT_TRUE(m_Files.completedFiles.empty());

    m_Files.Put(kAssets, 1, TestPreloadData::GetClassTypeRecord());
    // The object produced from the wrong entry has ID 2002. It is destroyed so that the next load
    // reads the new entry instead of meeting the old object under the same ID.
    DestroyAndFreeObject(Object::IDToPointer(FakeFiles::InstanceID(kAssets, 1)));
    // With PreloadData now present, the load gets as far as LoadFileCompletely, whose non-zero
    // result gives a different message.
    m_Files.loadFileResult = 3;
    EXPECT_EQ(std::string(LoadGameManagerAssets(kGlobalManagers, kAssets, 0).c_str()),
              "PlayerInitEngineGraphics: Loading game manager assets failed");
}
