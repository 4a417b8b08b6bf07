// The persistent manager's files: indexes by path, opening on demand and its
// failures, the name-space tables, destroyed objects, closing and remapping.
#include <cstring>
#include <thread>

#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
typedef PersistentManagerTest PersistentManagerFiles;

// Console lines printed while alive.
class ConsoleCapture
{
public:
    ConsoleCapture() : m_Previous(GetConsoleHook())
    {
        SetConsoleHook(&Record);
        Lines().clear();
    }
    ~ConsoleCapture() { SetConsoleHook(m_Previous); }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }

private:
    static bool Record(int, const char* format, va_list args)
    {
        char line[512];
        vsnprintf(line, sizeof(line), format, args);
        Lines().push_back(line);
        return false;
    }
    ConsoleHookFunc m_Previous;
};

std::vector<PMFileObject> ThreeObjects()
{
    return {{1, kPMObjectClassID, 10}, {2, kPMObjectClassID, 20}, {5, kPMMeshClassID, 50}};
}
} // namespace

TEST_F(PersistentManagerFiles, PathsDifferingInCaseShareAnIndex)
{
    PathNamePersistentManager& manager = Manager();
    const int32_t first = manager.InsertPathNameInternal(core::string("Assets/Level.asset"), true);
    EXPECT_EQ(first, manager.InsertPathNameInternal(core::string("assets/LEVEL.asset"), true));
    EXPECT_STREQ("Assets/Level.asset", manager.PathIDToPathNameInternal(first).c_str());
    const size_t count = manager.GetStreamCount();
    EXPECT_EQ(-1, manager.InsertPathNameInternal(core::string("other"), false));
    EXPECT_EQ(count, manager.GetStreamCount());
    const FileIdentifier identifier = manager.PathIDToFileIdentifierInternal(first);
    EXPECT_EQ(0, identifier.type);
    EXPECT_EQ(GUID(), identifier.guid);
}

TEST_F(PersistentManagerFiles, LoadErrorsAndTheirTexts)
{
    WriteFile("good.asset", ThreeObjects());
    WriteFile("new.asset", ThreeObjects());
    // The header's version word (big-endian, bytes 8 to 11) made 18.
    FILE* file = fopen(At("new.asset").c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    const unsigned char version18[4] = {0, 0, 0, 18};
    fseek(file, 8, SEEK_SET);
    fwrite(version18, 1, 4, file);
    fclose(file);
    const char garbage[64] = {};
    WriteBytes("bad.asset", garbage, sizeof(garbage));

    LogCapture log;
    PathNamePersistentManager& manager = Manager();
    EXPECT_NE(nullptr, manager.GetSerializedFile(PathOf("good.asset")));
    EXPECT_STREQ("", manager.GetLoadErrorMessage(PathOf("good.asset")).c_str());
    EXPECT_EQ(nullptr, manager.GetSerializedFile(PathOf("missing.asset")));
    EXPECT_STREQ("", manager.GetLoadErrorMessage(PathOf("missing.asset")).c_str());

    const core::string newPath = PathOf("new.asset");
    EXPECT_EQ(nullptr, manager.GetSerializedFile(newPath));
    const core::string expectedNew = core::string("Failed to load '") + newPath +
                                     "' because its serialized file version is higher than what this version of "
                                     "Orvix supports.";
    EXPECT_STREQ(expectedNew.c_str(), manager.GetLoadErrorMessage(newPath).c_str());
    // Every access tries again.
    EXPECT_EQ(nullptr, manager.GetSerializedFile(newPath));

    const core::string badPath = PathOf("bad.asset");
    EXPECT_EQ(nullptr, manager.GetSerializedFile(badPath));
    EXPECT_STREQ((core::string("Unknown error occurred while loading '") + badPath + "'.").c_str(),
                 manager.GetLoadErrorMessage(badPath).c_str());
    // The reader's reason is kept for the report instead of a second console line.
    EXPECT_STRNE("", manager.GetLoadErrorReason(badPath).c_str());
    EXPECT_STREQ("", manager.GetLoadErrorReason(PathOf("good.asset")).c_str());
    EXPECT_FALSE(log.Contains("Invalid serialized file"));
}

TEST_F(PersistentManagerFiles, NameSpacesMapExternalsBothWays)
{
    WriteFile("target.asset", {{4, kPMObjectClassID, 40}});
    // The target named twice: the later local index wins from global to local.
    WriteFile("source.asset", {{1, kPMObjectClassID, 1}}, {"target.asset", "other.asset", "target.asset"});
    PathNamePersistentManager& manager = Manager();
    ASSERT_NE(nullptr, manager.GetSerializedFile(PathOf("source.asset")));
    const int32_t source = manager.InsertPathNameInternal(PathOf("source.asset"), false);
    const int32_t target = manager.InsertPathNameInternal(PathOf("target.asset"), false);
    ASSERT_NE(-1, target);
    const int32_t expected = IDOf("target.asset", 4);
    EXPECT_EQ(expected, manager.LocalSerializedObjectIdentifierToInstanceIDInFile(source, {1, 4}));
    EXPECT_EQ(expected, manager.LocalSerializedObjectIdentifierToInstanceIDInFile(source, {3, 4}));
    EXPECT_EQ(IDOf("source.asset", 1), manager.LocalSerializedObjectIdentifierToInstanceIDInFile(source, {0, 1}));
    EXPECT_EQ(0, manager.LocalSerializedObjectIdentifierToInstanceIDInFile(source, {9, 4}));
    EXPECT_EQ(0, manager.LocalSerializedObjectIdentifierToInstanceIDInFile(source, {1, 0}));
}

TEST_F(PersistentManagerFiles, DestroyedObjectsKeepTheirFileOpenAndAreNeverListed)
{
    WriteFile("a.asset", ThreeObjects());
    WriteFile("b.asset", ThreeObjects());
    PathNamePersistentManager& manager = Manager();
    dynamic_array<int64_t> ids(kMemTempAlloc);
    manager.GetLoadableFileIDs(PathOf("a.asset"), ids);
    ASSERT_EQ(3u, ids.size());
    ASSERT_NE(nullptr, manager.GetSerializedFile(PathOf("b.asset")));

    const int32_t destroyed = IDOf("a.asset", 2);
    manager.MakeObjectUnpersistent(IDOf("a.asset", 1), 0);
    manager.MakeObjectUnpersistent(destroyed, 1);
    manager.GetLoadableFileIDs(PathOf("a.asset"), ids);
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(1, ids[0]);
    EXPECT_EQ(5, ids[1]);
    // The ID is forgotten; asking again numbers the object anew, but it stays destroyed.
    EXPECT_NE(destroyed, IDOf("a.asset", 2));
    EXPECT_EQ(nullptr, PPtrResolveInstanceID(IDOf("a.asset", 2)));

    ConsoleCapture console;
    manager.UnloadStreams();
    manager.UnloadStreams();
    EXPECT_EQ((std::vector<std::string>{"Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n",
                                        "Unloading 0 Unused Serialized files (Serialized files now loaded: 1)\n"}),
              ConsoleCapture::Lines());
    manager.GetLoadableFileIDs(PathOf("a.asset"), ids);
    EXPECT_EQ(2u, ids.size());
}

TEST_F(PersistentManagerFiles, ClosedFilesReopenOnDemand)
{
    WriteFile("a.asset", ThreeObjects());
    PathNamePersistentManager& manager = Manager();
    const int32_t id = IDOf("a.asset", 5);
    ASSERT_NE(nullptr, manager.GetSerializedFile(PathOf("a.asset")));
    ConsoleCapture console;
    manager.UnloadStreams();
    manager.UnloadStream(PathOf("a.asset"), true);
    manager.UnloadStream(PathOf("never.asset"), true);
    PMMesh* mesh = static_cast<PMMesh*>(PPtrResolveInstanceID(id));
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(50, mesh->fields.value);
    EXPECT_EQ(id, mesh->GetInstanceID());
}

TEST_F(PersistentManagerFiles, QueriesAboutFileObjects)
{
    WriteFile("a.asset", ThreeObjects());
    PathNamePersistentManager& manager = Manager();
    const int32_t mesh = IDOf("a.asset", 5);
    EXPECT_TRUE(manager.IsObjectAvailable(mesh));
    EXPECT_FALSE(manager.IsObjectAvailable(IDOf("a.asset", 3)));
    EXPECT_FALSE(manager.IsObjectAvailable(12345));
    EXPECT_EQ(PMMesh::GetClassTypeRecord(), manager.GetSerializedType(mesh));
    EXPECT_EQ(nullptr, manager.GetSerializedType(-4));
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.push_back(mesh);
    ids.push_back(777);
    dynamic_array<const ObjectTypeInfo*> types(kMemTempAlloc);
    dynamic_array<SerializedObjectIdentifier> identifiers(kMemTempAlloc);
    manager.GetSerializedTypes(ids, types, identifiers);
    EXPECT_EQ(PMMesh::GetClassTypeRecord(), types[0]);
    EXPECT_EQ(5, identifiers[0].localIdentifierInFile);
    EXPECT_EQ(nullptr, types[1]);
    EXPECT_EQ(-1, identifiers[1].serializedFileIndex);

    dynamic_array<int64_t> local(kMemTempAlloc);
    manager.GetFileIDsAndTypes(PathOf("missing.asset"), local, types);
    EXPECT_TRUE(local.empty());
}

TEST_F(PersistentManagerFiles, PathRemapsKeepTheFirstTarget)
{
    WriteFile("real.asset", ThreeObjects());
    PathNamePersistentManager& manager = Manager();
    manager.SetPathRemap(core::string("library/orvix default resources"), PathOf("real.asset"));
    manager.SetPathRemap(core::string("Library/Orvix Default Resources"), PathOf("elsewhere.asset"));
    EXPECT_STREQ(PathOf("real.asset").c_str(),
                 manager.RemapToAbsolutePath(core::string("LIBRARY/orvix default resources")).c_str());
    // The built-in file opens through the remap, its objects fully hidden.
    const int32_t id = manager.GetInstanceIDFromPathAndFileID(core::string("Library/Orvix Default Resources"), 5);
    Object* object = PPtrResolveInstanceID(id);
    ASSERT_NE(nullptr, object);
    EXPECT_NE(0u, object->GetHideFlags());

    manager.SetPathRemap(core::string("library/ORVIX default resources"), core::string());
    manager.SetPathRemap(core::string("not there"), core::string());
    EXPECT_STRNE(PathOf("real.asset").c_str(),
                 manager.RemapToAbsolutePath(core::string("library/orvix default resources")).c_str());
}

TEST_F(PersistentManagerFiles, StreamTableGrowsSafelyUnderConcurrentQueries)
{
    WriteFile("a.asset", ThreeObjects());
    PathNamePersistentManager& manager = Manager();
    std::thread loader(
        [&manager, this]()
        {
            for (int i = 0; i < 300; ++i)
                manager.GetSerializedFile(PathOf(("loader" + std::to_string(i)).c_str()));
        });
    for (int i = 0; i < 300; ++i)
        manager.GetLoadErrorMessage(PathOf(("main" + std::to_string(i)).c_str()));
    loader.join();
    EXPECT_NE(nullptr, manager.GetSerializedFile(PathOf("a.asset")));
}
