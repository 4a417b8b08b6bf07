// The build settings: level file names, scene lookups and scene paths, the
// version gate (through the exit hook), the wiped token, the class-hash order
// and the serialized form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Platform/PlayerExit.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/ScenePaths.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Fills a BuildSettings object, sends it through the transfer helpers and compares what a second
// object loads. A small stored struct supplies data in an older layout, and the fixture provides
// the registered class and one ready object. Exit requests land in this list, because the handler
// is a plain function pointer and has no object to write to. The list outlives a single test, so
// it is cleared before each one.
std::vector<int> s_ExitRequests;
void RecordExit(int status)
{
    s_ExitRequests.push_back(status);
}

// Build settings as older data may hold them: no m_Version at all, or one of
// the given text, with a token.
struct StoredBuildVersion
{
    core::string version;
    // A recognisable text, so that a search through logs or written bytes finds it if it leaks.
    core::string token = "secret-token-1234";
    // When false, the field is missing from both the bytes and the type tree, which differs from
    // an empty version text.
    bool withVersion = true;
    // Gives the real class's type name instead of this struct's own.
    static const char* GetTypeString() { return "BuildSettings"; }
    template <class V> void Transfer(V& transfer)
    {
        // The same version that the BuildSettings type tree reports, so the stored data differs in
        // its fields and not in its version.
        transfer.SetVersion(2);
        // The condition holds for whichever visitor runs, so bytes and tree agree as long as both
        // are made from the same unchanged struct.
        if (withVersion)
            transfer.Transfer(version, "m_Version");
        transfer.Transfer(token, "m_AuthToken");
    }
};

class BuildSettingsTest : public ::testing::Test
{
protected:
    // The recording handler goes in before anything is loaded, and the class is registered before
    // an object of it is produced.
    void SetUp() override
    {
        s_ExitRequests.clear();
        m_PreviousExit = SetPlayerExitHandler(&RecordExit);
        RegisterManagerClasses(&RegisterBuildSettingsClass);
        m_Build = ProduceManager<BuildSettings>();
        // Objects written from this one must pass the version gate when they are read back;
        // without a version the load would ask for an exit.
        m_Build->m_Version = "2016.4.1f1";
    }
    // The exit handler is global, so the previous one has to come back for the tests that follow.
    void TearDown() override { SetPlayerExitHandler(m_PreviousExit); }

    // Replaces the whole list and then runs the after-load step, so that later queries meet the
    // object in the state it has after a load.
    void SetScenes(std::initializer_list<const char*> paths)
    {
        m_Build->scenes.clear();
        for (const char* path : paths)
            m_Build->scenes.push_back(core::string(path));
        m_Build->AwakeAfterLoad(0);
    }

    // Constructed before SetUp runs and destroyed after TearDown, so it spans the whole life of
    // the objects a test produces.
    ObjectRegistryTestScope m_Scope;
    PlayerExitHandler m_PreviousExit = nullptr;
    BuildSettings* m_Build = nullptr;
};
} // namespace

// The file name comes from the index alone: "Assets/B.orvix" at index 1 gives "level1". An index
// equal to the scene count, or a negative one, gives an empty string.
TEST_F(BuildSettingsTest, LevelFileNames)
{
    SetScenes({"Assets/A.orvix", "Assets/B.orvix", "Assets/C.orvix"});
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_Build->GetLevelFileName(i), core::string(i == 0 ? "level0" : i == 1 ? "level1" : "level2"));
    EXPECT_EQ(m_Build->GetLevelFileName(3).size(), 0u);
    EXPECT_EQ(m_Build->GetLevelFileName(-1).size(), 0u);
}

// A scene is found by its full path, by its path without folder prefix and extension, or by its
// last part alone, in any letter case.
TEST_F(BuildSettingsTest, SceneIndexByNameOrPath)
{
    SetScenes({"Assets/Scenes/Menu.orvix", "Assets/Game.orvix"});
    const struct
    {
        const char* name;
        // "Gam" shows that a prefix does not match. "Scenes/Game" fails because that scene lies
        // directly under Assets, and an empty name finds nothing.
        int32_t index;
    } cases[] = {{"menu", 0},
                 {"Menu", 0},
                 {"Scenes/Menu", 0},
                 {"scenes/MENU", 0},
                 {"Assets/Game.orvix", 1},
                 {"ASSETS/game.ORVIX", 1},
                 {"Game", 1},
                 {"Gam", -1},
                 {"Scenes/Game", -1},
                 {"Other", -1},
                 {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Build->GetSceneIndex(core::string(c.name)), c.index) << c.name;
}

TEST(ScenePaths, FullPathsAndStripping)
{
    const struct
    {
        const char* name;
        // A prefix in another letter case is kept as written and not doubled. "Assetsfoo/X.orvix"
        // has no slash after "Assets", so it counts as an ordinary name and gets the folder in
        // front.
        const char* full;
    } full[] = {{"Game", "Assets/Game.orvix"},
                {"assets/Game.orvix", "assets/Game.orvix"},
                {"Assets/Levels/One", "Assets/Levels/One.orvix"},
                {"Assetsfoo/X.orvix", "Assets/Assetsfoo/X.orvix"}};
    for (const auto& c : full)
        EXPECT_EQ(MakeFullScenePath(core::string(c.name)), core::string(c.full)) << c.name;

    const struct
    {
        const char* path;
        // In "Assets/dir.v2/Menu" the dot belongs to a folder, so it does not start an extension.
        // A path outside Assets loses just its extension.
        const char* stripped;
    } stripped[] = {{"Assets/Scenes/Menu.orvix", "Scenes/Menu"},
                    {"Other/Menu.orvix", "Other/Menu"},
                    {"Assets/dir.v2/Menu", "dir.v2/Menu"},
                    {"Menu", "Menu"}};
    for (const auto& c : stripped)
        EXPECT_EQ(StripAssetsFolderAndExtension(core::string(c.path)), core::string(c.stripped)) << c.path;
}

TEST_F(BuildSettingsTest, VersionGate)
{
    // Major version 5 is the limit: "4.99.99p9" is refused however high its minor part, while the
    // alpha "5.0.0a1" already passes. Data without the field is refused as well.
    const struct
    {
        const char* version;
        bool withVersion;
        bool refused;
    } cases[] = {{"4.7.2f1", true, true},  {"4.99.99p9", true, true}, {"1.6.0", true, true},      {"", false, true},
                 {"5.0.0a1", true, false}, {"5.0.0b1", true, false},  {"2016.4.1f1", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Each case compares the whole list, so requests from the case before must be gone.
        s_ExitRequests.clear();
        StoredBuildVersion stored;
        stored.version = c.version;
        stored.withVersion = c.withVersion;
        ByteArray bytes = WriteToBytes(stored);
        TypeTree tree;
        BuildTypeTree(stored, tree);
        // A new object per case, so that no version from an earlier load can carry over.
        BuildSettings* loaded = ProduceManager<BuildSettings>();
        LogCapture log;
        // The stored layout holds two fields at most, so it has to be read by way of its tree, not
        // as the current layout.
        SafeReadObjectBytes(*loaded, tree, bytes);
        EXPECT_EQ(log.Contains("Incompatible build settings."), c.refused);
        // A refused load asks for exit status 1 exactly once; the handler merely records it, so
        // the loop carries on.
        EXPECT_EQ(s_ExitRequests, c.refused ? std::vector<int>{1} : std::vector<int>{});
        // The token is never kept or logged.
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message.find("secret-token"), std::string::npos);
    }
}

TEST_F(BuildSettingsTest, RoundTripWritesNoToken)
{
    SetScenes({"Assets/A.orvix"});
    m_Build->buildGUID = GUID(1, 2, 3, 4);
    // One shadow flag is changed and its companion left alone, so mixing up the two on reading
    // would show.
    m_Build->hasShadows = false;
    m_Build->m_GraphicsAPIs.push_back(16);
    m_Build->scriptHashes.push_back({Hash128(1, 2), Hash128(3, 4)});
    ByteArray bytes = WriteObjectBytes(*m_Build);
    BuildSettings* loaded = ProduceManager<BuildSettings>();
    ReadObjectBytes(*loaded, bytes);
    // The version written from the fixture passed the gate.
    EXPECT_TRUE(s_ExitRequests.empty());
    ASSERT_EQ(loaded->scenes.size(), 1u);
    EXPECT_EQ(loaded->buildGUID, GUID(1, 2, 3, 4));
    EXPECT_FALSE(loaded->hasShadows);
    EXPECT_TRUE(loaded->hasSoftShadows);
    EXPECT_EQ(loaded->m_Version, core::string("2016.4.1f1"));
    ASSERT_EQ(loaded->m_GraphicsAPIs.size(), 1u);
    EXPECT_EQ(loaded->m_GraphicsAPIs[0], 16);
    ASSERT_EQ(loaded->scriptHashes.size(), 1u);
    EXPECT_EQ(loaded->scriptHashes[0].second.u64[0], 3u);

    // A stored token is read past and written back empty.
    StoredBuildVersion stored;
    stored.version = "2016.4.1f1";
    ByteArray tokenBytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    // The stored tree lacks the other fields, so they keep what the first load gave them. That is
    // why the size can be compared with the first write below.
    SafeReadObjectBytes(*loaded, tree, tokenBytes);
    ByteArray rewritten = WriteObjectBytes(*loaded);
    // Built from iterators, so zero bytes do not cut the text short and the search covers the
    // whole buffer.
    const std::string text(rewritten.begin(), rewritten.end());
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // The first write had no token, so an equal size means that the token string is empty here
    // too.
    EXPECT_EQ(rewritten.size(), bytes.size());

    TypeTree own;
    BuildObjectTypeTree(*m_Build, own);
    EXPECT_EQ(own.Root()->m_Version, 2);
    // The field stays in the layout although its value is not written.
    EXPECT_STREQ(FindNodeByPath(own.Root(), "m_AuthToken").Type(), "string");
    EXPECT_STREQ(FindNodeByPath(own.Root(), "runtimeClassHashes").Type(), "map");
    EXPECT_STREQ(FindNodeByPath(own.Root(), "runtimeClassHashes.Array.data.first").Type(), "Type*");
    // The map's key is a type pointer in memory but a four-byte class ID in the data.
    EXPECT_EQ(FindNodeByPath(own.Root(), "runtimeClassHashes.Array.data.first")->m_ByteSize, 4);
    EXPECT_STREQ(FindNodeByPath(own.Root(), "runtimeClassHashes.Array.data.second").Type(), "Hash128");
}

TEST_F(BuildSettingsTest, ClassHashesAreSortedWithUnknownClassesFirst)
{
    // Class 141 is registered; 999 is not; -1 is no class.
    m_Build->runtimeClassHashes.clear();
    ClassTypeKey known;
    known.type = BuildSettings::GetClassTypeRecord();
    // Added out of order, with one class used three times. Expected after loading: the entry
    // without a class, then (2, 5), (2, 7) and (9, 0). The first half of the hash decides, the
    // second half breaks the tie, and repeated classes are all kept.
    m_Build->runtimeClassHashes.push_back({known, Hash128(9, 0)});
    m_Build->runtimeClassHashes.push_back({known, Hash128(2, 7)});
    m_Build->runtimeClassHashes.push_back({known, Hash128(2, 5)});
    m_Build->runtimeClassHashes.push_back({ClassTypeKey(), Hash128(4, 4)});
    ByteArray bytes = WriteObjectBytes(*m_Build);
    BuildSettings* loaded = ProduceManager<BuildSettings>();
    ReadObjectBytes(*loaded, bytes);
    ASSERT_EQ(loaded->runtimeClassHashes.size(), 4u);
    EXPECT_EQ(loaded->runtimeClassHashes[0].first.type, nullptr);
    EXPECT_EQ(loaded->runtimeClassHashes[1].second.u64[1], 5u);
    EXPECT_EQ(loaded->runtimeClassHashes[2].second.u64[1], 7u);
    EXPECT_EQ(loaded->runtimeClassHashes[3].second.u64[0], 9u);
    EXPECT_EQ(loaded->runtimeClassHashes[3].first.type, BuildSettings::GetClassTypeRecord());

    // The first stored ID 141 becomes one no class has.
    int32_t id = 141;
    size_t position = 0;
    for (; position + 4 <= bytes.size(); ++position)
        if (std::memcmp(bytes.data() + position, &id, 4) == 0)
            break;
    ASSERT_LT(position, bytes.size());
    const int32_t unknown = 999;
    std::memcpy(bytes.data() + position, &unknown, 4);
    BuildSettings* withUnknown = ProduceManager<BuildSettings>();
    ReadObjectBytes(*withUnknown, bytes);
    // An ID that no class has loads as a null type and its entry is kept, so there are now two
    // such entries at the front.
    EXPECT_EQ(withUnknown->runtimeClassHashes[0].first.type, nullptr);
    EXPECT_EQ(withUnknown->runtimeClassHashes[1].first.type, nullptr);
}
