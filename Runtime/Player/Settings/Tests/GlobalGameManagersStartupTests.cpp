// Start-up's first load end to end: the early global managers written to
// "globalgamemanagers", packed into the player data archive beside a different
// loose copy, mounted, and loaded through the persistent manager into the
// manager table. The archived copy must win.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GameManagerLoading.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveFileSystem.h"
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Platform/PlayerExit.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"

namespace
{
// The graphics and quality settings have no class of their own yet; their slots
// take plain global managers of those names.
template <int Slot> class StandInManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(StandInManager)
public:
    StandInManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};
template <int Slot> ObjectTypeInfo StandInManager<Slot>::s_TypeRecord;

// Registers one instantiation under a given name and class ID, with GlobalGameManager as its base.
// Calls for different slots need different names and IDs, since they describe different classes.
template <int Slot> void RegisterStandIn(const char* name, int32_t classID)
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        StandInManager<Slot>::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), name, "", classID,
        sizeof(StandInManager<Slot>), &ProduceObjectOfClass<StandInManager<Slot>>, false));
}

// Swallows exit requests, so that a refused build version shows up as a failed expectation and
// does not end the test process.
void IgnoreExit(int)
{
}

// Gives each test a temporary directory, a file system and a persistent manager, with the six
// early manager classes registered. Tests write their files under m_Root and load them from there.
class GlobalGameManagersStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousExit = SetPlayerExitHandler(&IgnoreExit);
        RegisterManagerClasses(&RegisterPlayerSettingsClass, &RegisterInputManagerClass, &RegisterBuildSettingsClass,
                               &RegisterRuntimeInitializeOnLoadManagerClass,
                               [] { RegisterStandIn<kGraphicsSettingsSlot>("GraphicsSettings", 9406); },
                               [] { RegisterStandIn<kQualitySettingsSlot>("QualitySettings", 9407); });
        InitializeManagerTypeTable();

        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvix-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        // Remembers whether the file system was created here, so that TearDown destroys it just in
        // that case and leaves an existing one alone.
        m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
        if (m_CreatedFileSystem)
            CreateFileSystem();
        InitPersistentManager();
    }

    // Empties the manager table first, so it holds no pointers to loaded managers once the
    // persistent manager and the test's objects are gone. The directory goes last, after the file
    // system has been shut down.
    void TearDown() override
    {
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInTable(slot, nullptr);
        CleanupPersistentManager();
        if (m_CreatedFileSystem)
            DestroyFileSystem();
        SetPlayerExitHandler(m_PreviousExit);
        const std::string command = "rm -rf '" + m_Root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    // The six early managers as a serialized file; each at local ID slot + 1.
    std::string WriteGlobalManagers(const char* productName, float firstAxisSensitivity)
    {
        PlayerSettings* settings = ProduceManager<PlayerSettings>();
        settings->SetDefaultValues();
        // The product name and the first axis's sensitivity are what tell one written copy from
        // another after loading.
        settings->productName = productName;
        InputManager* input = ProduceManager<InputManager>();
        input->GetAxes()[0].sensitivity = firstAxisSensitivity;
        BuildSettings* build = ProduceManager<BuildSettings>();
        build->scenes.push_back(core::string("Assets/Menu.orvix"));
        build->scenes.push_back(core::string("Assets/Level.orvix"));
        // Without a version the build settings would be refused on loading.
        build->m_Version = "2016.4.1f1";
        // Runs parallel to the slots array below: managers[i] is written for slots[i], so both
        // must keep the same order and length.
        Object* managers[] = {settings,
                              input,
                              build,
                              ProduceManager<RuntimeInitializeOnLoadManager>(),
                              ProduceManager<StandInManager<kGraphicsSettingsSlot>>(),
                              ProduceManager<StandInManager<kQualitySettingsSlot>>()};
        const int32_t slots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot,
                                 kRuntimeInitializeOnLoadManagerSlot, kGraphicsSettingsSlot, kQualitySettingsSlot};

        SerializedFileWriter writer;
        for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i)
            writer.AddObject(*managers[i], slots[i] + 1);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_TRUE(writer.WriteToBytes(bytes));
        // The sources are freed here, so managers found later in the table must have come out of a
        // file.
        for (Object* manager : managers)
            DestroyAndFreeObject(manager);
        // The length is passed along because serialized data contains zero bytes.
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // A failed open ends just this helper, not the calling test, since ASSERT returns from the
    // function it stands in.
    void WriteFile(const std::string& path, const void* data, size_t size)
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(fwrite(data, 1, size, file), size);
        fclose(file);
    }

    ObjectRegistryTestScope m_Scope;
    PlayerExitHandler m_PreviousExit = nullptr;
    std::string m_Root;
    bool m_CreatedFileSystem = false;
};
} // namespace

// Both copies exist under the same path and differ in their values, so the values show which one
// was loaded.
TEST_F(GlobalGameManagersStartup, ArchivedManagersShadowTheLooseFileAndFillTheTable)
{
    const std::string archived = WriteGlobalManagers("Archived", 7.5f);
    const std::string loose = WriteGlobalManagers("Loose", 1.0f);
    WriteFile(m_Root + "/globalgamemanagers", loose.data(), loose.size());

    // Small LZ4 blocks, so the file spans several of them.
    ArchiveWriterOptions options;
    options.blockSize = 4096;
    options.blockCompression = 2;
    const std::vector<uint8_t> archive = WriteArchive({{"globalgamemanagers", archived}}, options);
    // More than 8192 bytes of content, so at 4096 bytes a block the file needs at least three.
    ASSERT_GT(archived.size(), 2 * options.blockSize);
    WriteFile(m_Root + "/data.orvix3d", archive.data(), archive.size());
    // Mounted at m_Root, where the loose file lies too, so one path names both copies. This has to
    // come before the load.
    ASSERT_TRUE(MountPlayerDataArchive(GetFileSystem(), m_Root.c_str(), (m_Root + "/data.orvix3d").c_str()));

    // An empty string means that the load succeeded; otherwise the text appears in the failure
    // message.
    EXPECT_STREQ(LoadGlobalGameManagers((m_Root + "/globalgamemanagers").c_str()).c_str(), "");

    // The cast gives null for an empty slot as well as for a manager of another class.
    PlayerSettings* settings = dynamic_cast<PlayerSettings*>(GetManagerFromTable(kPlayerSettingsSlot));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->productName, core::string("Archived"));
    // Set for an object that belongs to a file, unlike one that was merely produced.
    EXPECT_TRUE(settings->IsPersistent());

    InputManager* input = dynamic_cast<InputManager*>(GetManagerFromTable(kInputManagerSlot));
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->GetAxes().size(), 18u);
    EXPECT_EQ(input->GetAxes()[0].sensitivity, 7.5f);

    BuildSettings* build = dynamic_cast<BuildSettings*>(GetManagerFromTable(kBuildSettingsSlot));
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetLevelFileName(1), core::string("level1"));
    // The scene list works right after the load, without a further call from the test.
    EXPECT_EQ(build->GetSceneIndex(core::string("Menu")), 0);

    // These three carry no values to compare, so it is enough that their slots are filled.
    for (int32_t slot : {kRuntimeInitializeOnLoadManagerSlot, kGraphicsSettingsSlot, kQualitySettingsSlot})
        EXPECT_NE(GetManagerFromTable(slot), nullptr) << slot;
}

TEST_F(GlobalGameManagersStartup, WithoutTheArchiveTheLooseFileLoads)
{
    const std::string loose = WriteGlobalManagers("Loose", 1.0f);
    WriteFile(m_Root + "/globalgamemanagers", loose.data(), loose.size());
    // No archive was written in this test, so mounting reports false and leaves the loose file to
    // be found.
    EXPECT_FALSE(MountPlayerDataArchive(GetFileSystem(), m_Root.c_str(), (m_Root + "/data.orvix3d").c_str()));

    EXPECT_STREQ(LoadGlobalGameManagers((m_Root + "/globalgamemanagers").c_str()).c_str(), "");
    PlayerSettings* settings = dynamic_cast<PlayerSettings*>(GetManagerFromTable(kPlayerSettingsSlot));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->productName, core::string("Loose"));
}
