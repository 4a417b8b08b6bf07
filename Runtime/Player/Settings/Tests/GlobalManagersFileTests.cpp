// The player's global managers written to a serialized file and read back,
// in both byte orders: what "globalgamemanagers" holds, without the
// persistent manager that loads it at start-up.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Platform/PlayerExit.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"

namespace
{
// Writes four managers into one serialized file in memory, opens it again and compares the loaded
// objects with the values set before. Each byte order gets its own pass with the same source
// objects. A file reads through a reader, which in turn reads from a byte buffer, so the fixture
// keeps all three until the test ends. Exit requests are collected here to show that the build
// settings were accepted.
std::vector<int> s_Exits;
void RecordExit(int status)
{
    s_Exits.push_back(status);
}

class GlobalManagersFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousExit = SetPlayerExitHandler(&RecordExit);
        RegisterManagerClasses(&RegisterPlayerSettingsClass, &RegisterInputManagerClass, &RegisterBuildSettingsClass,
                               &RegisterTimeManagerClass);
    }
    // Files are released here, while the readers and buffers they read from still exist; those are
    // members and are destroyed after TearDown.
    void TearDown() override
    {
        for (SerializedFile* file : m_Files)
            file->Release();
        SetPlayerExitHandler(m_PreviousExit);
    }

    // The caller must keep the buffer alive and unchanged for as long as the file is in use.
    SerializedFile* Open(dynamic_array<uint8_t>& bytes)
    {
        m_Sources.push_back(std::make_unique<MemoryCacheReader>(bytes));
        SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
        // Listed before the open is checked, so TearDown releases the file even if opening it
        // failed.
        m_Files.push_back(file);
        EXPECT_EQ(file->InitializeReadFromSource(m_Sources.back().get(), core::string("globalgamemanagers"), 0),
                  kSerializedFileOpened);
        return file;
    }

    // Produces an empty manager, fills it from the object with this ID and then repairs and wakes
    // it in that order. The ID must be the one given to AddObject for the same class.
    template <class T> T* Read(SerializedFile& file, int64_t pathID)
    {
        T* manager = ProduceManager<T>();
        const TypeTree* tree = nullptr;
        bool layoutChanged = false;
        file.ReadObject(pathID, kReadObjectOnMainThread, true, tree, layoutChanged, *manager);
        // Writer and reader share the same class code, so the stored layout has to match the
        // current one.
        EXPECT_FALSE(layoutChanged);
        manager->CheckConsistency();
        manager->AwakeAfterLoad(3);
        return manager;
    }

    ObjectRegistryTestScope m_Scope;
    ManualPlatformClock m_Clock;
    PlayerExitHandler m_PreviousExit = nullptr;
    // Held by pointer, so a reader keeps its address when the vector grows.
    std::vector<std::unique_ptr<MemoryCacheReader>> m_Sources;
    std::vector<SerializedFile*> m_Files;
    // A deque leaves its elements in place when one is added at the end, so the buffer of the
    // first pass stays valid during the second.
    std::deque<dynamic_array<uint8_t>> m_Bytes;
};
} // namespace

TEST_F(GlobalManagersFileTest, ManagersReadBackInBothByteOrders)
{
    PlayerSettings* settings = ProduceManager<PlayerSettings>();
    settings->SetDefaultValues();
    settings->productName = "Fractions";
    settings->defaultScreenOrientation = 3;
    settings->m_ActiveColorSpace = 1;
    settings->androidMaxAspectRatio = 2.5f;
    settings->xboxOnePresentImmediateThreshold = 42;
    // The four bytes of the first part all differ, so a missing or doubled byte swap changes the
    // value.
    settings->productGUID = GUID(0x01020304u, 5, 6, 7);

    InputManager* input = ProduceManager<InputManager>();
    input->GetAxes()[0].sensitivity = 7.5f;

    BuildSettings* build = ProduceManager<BuildSettings>();
    build->scenes.push_back(core::string("Assets/Menu.orvix"));
    build->scenes.push_back(core::string("Assets/Level.orvix"));
    build->m_Version = "2016.4.1f1";
    build->m_GraphicsAPIs.push_back(16);

    TimeManager* time = ProduceManager<TimeManager>();
    time->SetFixedDeltaTime(0.025f);
    time->SetTimeScale(1.5f);

    // The sources are not changed between passes, so both files must give the same results.
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(kSerializedFileCurrentVersion, bigEndian);
        writer.AddObject(*settings, 1);
        writer.AddObject(*input, 2);
        writer.AddObject(*build, 3);
        writer.AddObject(*time, 4);
        dynamic_array<uint8_t>* bytes = &m_Bytes.emplace_back(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToBytes(*bytes));
        SerializedFile* file = Open(*bytes);

        PlayerSettings* loadedSettings = Read<PlayerSettings>(*file, 1);
        EXPECT_EQ(loadedSettings->productName, core::string("Fractions"));
        EXPECT_EQ(loadedSettings->defaultScreenOrientation, 3);
        EXPECT_EQ(loadedSettings->GetActiveColorSpace(), 1);
        EXPECT_EQ(loadedSettings->androidMaxAspectRatio, 2.5f);
        EXPECT_EQ(loadedSettings->xboxOnePresentImmediateThreshold, 42u);
        EXPECT_EQ(loadedSettings->productGUID, GUID(0x01020304u, 5, 6, 7));
        // Never set above, so this is the value from SetDefaultValues surviving the trip.
        EXPECT_EQ(loadedSettings->bundleVersion, core::string("1.0"));
        EXPECT_EQ(loadedSettings->m_StackTraceTypes.size(), 6u);

        InputManager* loadedInput = Read<InputManager>(*file, 2);
        ASSERT_EQ(loadedInput->GetAxes().size(), 18u);
        EXPECT_EQ(loadedInput->GetAxes()[0].sensitivity, 7.5f);
        // The last of the 18 axes, which shows that the list was read to its end.
        EXPECT_EQ(loadedInput->GetAxes()[17].altPositiveButton, 331);

        BuildSettings* loadedBuild = Read<BuildSettings>(*file, 3);
        EXPECT_EQ(loadedBuild->GetLevelFileName(1), core::string("level1"));
        // Lower case on purpose: the lookup has to ignore case after loading as well.
        EXPECT_EQ(loadedBuild->GetSceneIndex(core::string("level")), 1);
        ASSERT_EQ(loadedBuild->m_GraphicsAPIs.size(), 1u);
        EXPECT_EQ(loadedBuild->m_GraphicsAPIs[0], 16);
        EXPECT_TRUE(s_Exits.empty());

        TimeManager* loadedTime = Read<TimeManager>(*file, 4);
        EXPECT_EQ(loadedTime->GetFixedDeltaTime(), 0.025f);
        EXPECT_EQ(loadedTime->GetTimeScale(), 1.5f);
        // The inverse belongs to the loaded step: 1 / 0.025 is about 40.
        EXPECT_EQ(loadedTime->GetFixedChannel().inverseDeltaTime, 1.0f / 0.025f);
    }
}
