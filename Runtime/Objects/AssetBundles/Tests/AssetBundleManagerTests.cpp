// The bundle registry: scene lookups and archive paths, the objects bundles
// keep alive, and the preload dependency closure with its load order.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/AssetBundles/AssetBundle.h"
#include "Runtime/Objects/AssetBundles/AssetBundleManager.h"

namespace
{
std::string Str(const core::string& s)
{
    return std::string(s.c_str(), s.size());
}

std::vector<int32_t> Vec(const dynamic_array<int32_t>& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

dynamic_array<int32_t> IDs(std::initializer_list<int32_t> values)
{
    return dynamic_array<int32_t>(values, kMemTempAlloc);
}

class TestArchive : public AssetBundleArchive
{
public:
    bool mounted = true;
    std::vector<std::string> entries;
    bool IsMounted() const override { return mounted; }
    size_t GetEntryCount() const override { return entries.size(); }
    core::string GetEntryName(size_t index) const override { return core::string(entries[index].c_str()); }
};

class TestObjectQueries : public AssetBundleObjectQueries
{
public:
    std::set<int32_t> loaded;
    std::map<int32_t, ObjectFileLocation> locations;
    bool IsObjectLoaded(int32_t id) override { return loaded.count(id) != 0; }
    bool GetObjectFileLocation(int32_t id, ObjectFileLocation& location) override
    {
        auto it = locations.find(id);
        if (it == locations.end())
            return false;
        location = it->second;
        return true;
    }
};

void AddPreload(AssetBundle& bundle, int32_t asset, std::initializer_list<int32_t> dependencies)
{
    dynamic_array<int32_t>& table = bundle.GetPreloadTable();
    bundle.SetPreloadRange(asset, int32_t(table.size()), int32_t(dependencies.size()));
    for (int32_t id : dependencies)
        table.push_back(id);
}

class AssetBundleRegistry : public ::testing::Test
{
protected:
    AssetBundleRegistry() : forest("forest-bundle"), caves("caves-bundle")
    {
        cabArchive.entries = {"CAB-3f2a", "CAB-3f2a.resS"};
        forest.SetArchive(&cabArchive);
        forest.GetScenePaths().push_back("Assets/Levels/Forest.orvix");
        forest.GetScenePaths().push_back("Assets/Levels/Lake.orvix");
        playerArchive.entries = {"BuildPlayer-level3.data"};
        caves.SetArchive(&playerArchive);
        caves.GetScenePaths().push_back("Assets/levels/caves.orvix");
    }

    AssetBundleManager manager;
    TestArchive cabArchive;
    TestArchive playerArchive;
    AssetBundle forest;
    AssetBundle caves;
};
} // namespace

TEST_F(AssetBundleRegistry, EmptyRegistryFindsNothing)
{
    core::string scenePath("untouched");
    core::string archivePath("untouched too");
    for (const char* scene : {"forest", "Assets/Levels/Forest.orvix", "levels/forest", ""})
    {
        EXPECT_FALSE(manager.GetSceneArchivePath(scene, scenePath, archivePath)) << scene;
        EXPECT_EQ(Str(scenePath), "untouched");
        EXPECT_EQ(Str(archivePath), "untouched too");
    }

    dynamic_array<int32_t> roots = IDs({7});
    manager.CollectBundlePreloadRoots(roots);
    EXPECT_EQ(Vec(roots), std::vector<int32_t>{7});

    TestObjectQueries queries;
    queries.locations[9] = {false, 0, 2};
    queries.locations[4] = {false, 0, 8};
    queries.locations[6] = {true, 3, 1};
    manager.SetObjectQueries(&queries);
    dynamic_array<int32_t> ids = IDs({9, 4, 9, 6, 1});
    manager.CollectBundleDependencies(nullptr, nullptr, 0, ids, false, false);
    EXPECT_EQ(Vec(ids), (std::vector<int32_t>{6, 9, 4, 1}));
}

TEST_F(AssetBundleRegistry, ScenesResolveToArchivePaths)
{
    ASSERT_TRUE(manager.AddAssetBundle(&forest));
    ASSERT_TRUE(manager.AddAssetBundle(&caves));

    struct Case
    {
        const char* scene;
        bool found;
        const char* scenePath;
        const char* archivePath;
    };
    const Case cases[] = {
        {"Assets/Levels/Forest.orvix", true, "Assets/Levels/Forest.orvix", "archive:/CAB-3f2a/BuildPlayer-Forest"},
        {"Levels/Lake", true, "Assets/Levels/Lake.orvix", "archive:/CAB-3f2a/BuildPlayer-Lake"},
        {"forest", true, "Assets/Levels/Forest.orvix", "archive:/CAB-3f2a/BuildPlayer-forest"},
        {"LAKE", true, "Assets/Levels/Lake.orvix", "archive:/CAB-3f2a/BuildPlayer-LAKE"},
        {"levels/caves", true, "Assets/levels/caves.orvix", "archive:/BuildPlayer-level3/BuildPlayer-caves"},
        {"levels/forest", false, "", ""}, // paths are keys: their case counts
        {"Desert", false, "", ""},
        {"Assets/Levels/Desert.orvix", false, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        core::string scenePath("-");
        core::string archivePath("-");
        EXPECT_EQ(manager.GetSceneArchivePath(c.scene, scenePath, archivePath), c.found);
        EXPECT_EQ(Str(scenePath), c.found ? c.scenePath : "-");
        EXPECT_EQ(Str(archivePath), c.found ? c.archivePath : "-");
    }
}

TEST_F(AssetBundleRegistry, ArchiveMustBeMountedAndHoldAFile)
{
    ASSERT_TRUE(manager.AddAssetBundle(&forest));
    core::string scenePath;
    core::string archivePath;
    cabArchive.mounted = false;
    EXPECT_FALSE(manager.GetSceneArchivePath("forest", scenePath, archivePath));
    cabArchive.mounted = true;
    cabArchive.entries.clear();
    EXPECT_FALSE(manager.GetSceneArchivePath("forest", scenePath, archivePath));
    forest.SetArchive(nullptr);
    EXPECT_FALSE(manager.GetSceneArchivePath("forest", scenePath, archivePath));
    EXPECT_TRUE(scenePath.empty());
    EXPECT_TRUE(archivePath.empty());
}

TEST_F(AssetBundleRegistry, RegistrationAndRemoval)
{
    EXPECT_FALSE(manager.AddAssetBundle(nullptr));
    ASSERT_TRUE(manager.AddAssetBundle(&forest));
    EXPECT_FALSE(manager.AddAssetBundle(&forest));
    AssetBundle sameName("forest-bundle");
    EXPECT_FALSE(manager.AddAssetBundle(&sameName));
    ASSERT_TRUE(manager.AddAssetBundle(&caves));
    EXPECT_EQ(manager.GetBundleCount(), 2u);
    {
        ReadWriteLock::AutoReadLock lock(manager.GetLock());
        EXPECT_EQ(manager.FindBundleByName("caves-bundle"), &caves);
        EXPECT_EQ(manager.FindBundleByName("forest-bundle"), &forest);
        EXPECT_EQ(manager.FindBundleByName("missing"), nullptr);
    }

    manager.RemoveAssetBundle(&forest);
    core::string scenePath;
    core::string archivePath;
    EXPECT_FALSE(manager.GetSceneArchivePath("forest", scenePath, archivePath));
    EXPECT_FALSE(manager.GetSceneArchivePath("Assets/Levels/Forest.orvix", scenePath, archivePath));
    EXPECT_TRUE(manager.GetSceneArchivePath("caves", scenePath, archivePath));
    manager.RemoveAssetBundle(&forest); // not registered any more: nothing happens
    EXPECT_TRUE(manager.AddAssetBundle(&forest));
    EXPECT_TRUE(manager.GetSceneArchivePath("forest", scenePath, archivePath));
}

TEST_F(AssetBundleRegistry, PreloadRootsOfBundlesThatKeepTheirObjects)
{
    forest.GetKeptAliveAssets().push_back(30);
    forest.GetKeptAliveAssets().push_back(10);
    forest.GetKeptAliveObjects().push_back(20);
    caves.GetKeptAliveAssets().push_back(10);
    caves.GetKeptAliveObjects().push_back(5);
    AssetBundle released("released");
    released.GetKeptAliveAssets().push_back(1);
    released.SetKeepsObjectsAlive(false);
    for (AssetBundle* bundle : {&forest, &caves, &released})
        ASSERT_TRUE(manager.AddAssetBundle(bundle));

    dynamic_array<int32_t> roots = IDs({99});
    manager.CollectBundlePreloadRoots(roots);
    EXPECT_EQ(Vec(roots), (std::vector<int32_t>{99, 5, 10, 20, 30}));
}

TEST_F(AssetBundleRegistry, DependencyClosureOverNamedBundles)
{
    AssetBundle start("start");
    AssetBundle b("B");
    AssetBundle c("C");
    AddPreload(start, 10, {11, 12});
    AddPreload(b, 12, {20, 21});
    b.GetDependencyNames().push_back("C");
    AddPreload(c, 21, {30});
    AddPreload(c, 11, {40}); // start names no bundle of its own: never searched for 11
    for (AssetBundle* bundle : {&start, &b, &c})
        ASSERT_TRUE(manager.AddAssetBundle(bundle));

    TestObjectQueries queries;
    queries.loaded = {20};
    AddPreload(b, 20, {50}); // loaded already: not expanded, but listed
    queries.locations[30] = {true, 2, 5};
    queries.locations[21] = {true, 1, 9};
    queries.locations[10] = {false, 0, 3};
    queries.locations[11] = {false, 0, 1};
    queries.locations[12] = {false, 1, 1};
    manager.SetObjectQueries(&queries);

    const core::string callerNames[] = {"B", "missing bundle"};
    struct Case
    {
        bool scriptsOnly;
        bool lockHeld;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {false, false, {21, 30, 11, 10, 12, 20}},
        {false, true, {21, 30, 11, 10, 12, 20}},
        {true, false, {21, 30}},
    };
    for (const Case& cs : cases)
    {
        SCOPED_TRACE(std::to_string(cs.scriptsOnly) + std::to_string(cs.lockHeld));
        dynamic_array<int32_t> ids = IDs({12, 10, 12});
        if (cs.lockHeld)
            manager.GetLock().ReadLock();
        manager.CollectBundleDependencies(&start, callerNames, 2, ids, cs.scriptsOnly, cs.lockHeld);
        if (cs.lockHeld)
            manager.GetLock().ReadUnlock();
        EXPECT_EQ(Vec(ids), cs.expected);
    }
    manager.SetObjectQueries(nullptr);
}

TEST_F(AssetBundleRegistry, PreloadRangesOutsideTheTableGiveNoObjects)
{
    AssetBundle broken("broken");
    broken.GetPreloadTable().push_back(5);
    broken.SetPreloadRange(1, 0, 2);         // one past the end
    broken.SetPreloadRange(2, -1, 1);        // negative start
    broken.SetPreloadRange(3, INT32_MAX, 1); // overflowing end
    broken.SetPreloadRange(4, 0, 1);
    for (int32_t asset : {1, 2, 3})
    {
        LogRecorder log;
        const int32_t* first = nullptr;
        size_t count = 7;
        EXPECT_TRUE(broken.FindPreloadRange(asset, first, count));
        EXPECT_EQ(count, 0u);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
    const int32_t* first = nullptr;
    size_t count = 0;
    ASSERT_TRUE(broken.FindPreloadRange(4, first, count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(first[0], 5);
    EXPECT_FALSE(broken.FindPreloadRange(6, first, count));

    ASSERT_TRUE(manager.AddAssetBundle(&broken));
    TestObjectQueries queries;
    manager.SetObjectQueries(&queries);
    LogRecorder log;
    dynamic_array<int32_t> ids = IDs({1});
    manager.CollectBundleDependencies(&broken, nullptr, 0, ids, false, false);
    EXPECT_EQ(Vec(ids), std::vector<int32_t>{1});
    manager.SetObjectQueries(nullptr);
}
