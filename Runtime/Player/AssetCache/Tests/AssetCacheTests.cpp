// The asset cache: information files, the index built on its thread with the
// 150-day expiry, entry numbers and eviction, in a scratch Library folder with
// a fixed clock.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "Runtime/Player/AssetCache/AssetCacheClock.h"
#include "Runtime/Player/AssetCache/Cache.h"
#include "Runtime/Player/AssetCache/CacheInfoFiles.h"
#include "Runtime/Player/AssetCache/CachingManager.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"

namespace
{
const int64_t kNow = 5000000000; // after 2038: times must survive in 64 bits
const int64_t kDay = 86400;

int64_t FixedClock()
{
    return kNow;
}

class AssetCacheTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        SetCacheClock(&FixedClock);
        SetCacheLibraryFolder(core::string(m_Root.c_str()));
        MakeDirectory("OrvixCache");
        MakeDirectory("OrvixCache/Shared");
    }
    void TearDown() override
    {
        CachingManager::Destroy();
        SetCacheClock(nullptr);
        SetCacheLibraryFolder(core::string());
        FileSystemTest::TearDown();
    }

    core::string Shared(const std::string& entry = "") const
    {
        return core::string(At("OrvixCache/Shared" + (entry.empty() ? "" : "/" + entry)).c_str());
    }
    // An entry folder with one data file of the size and, unless the time is
    // negative, an information file saying when it was last used.
    void MakeEntry(const std::string& name, size_t bytes, int64_t lastUse)
    {
        MakeDirectory("OrvixCache/Shared/" + name);
        WriteFile("OrvixCache/Shared/" + name + "/data", std::string(bytes, 'x'));
        if (lastUse >= 0)
        {
            ASSERT_TRUE(WriteEntryInfoFile(Shared(name), {core::string("data")}, lastUse));
        }
    }
    bool EntryExists(const std::string& name) const
    {
        struct stat info;
        return stat(At("OrvixCache/Shared/" + name).c_str(), &info) == 0;
    }
    Cache* StartCache()
    {
        Cache* cache = CachingManager::Get().GetCurrentCache();
        cache->WaitForIndex();
        return cache;
    }
};
} // namespace

TEST_F(AssetCacheTest, EntryInfoFileCounts)
{
    struct Case
    {
        const char* text;
        bool ok;
        size_t names;
    };
    const Case cases[] = {
        {"-1\n100\n2\na\nb\nc\n", true, 2},     // more names than counted: the first ones
        {"-1\n100\n3\na\nb\n", false, 0},       // fewer names than counted
        {"5\n100\n1\na\n", false, 0},           // not an entry file
        {"-1\n100\n1\n", false, 0},             // no names at all
        {"-1\n100\n2147483647\na\n", false, 0}, // a huge count sizes nothing
        {"-1\n100\n-3\na\n", false, 0},
        {"", false, 0},
    };
    MakeDirectory("entry");
    const core::string folder(At("entry").c_str());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        WriteFile("entry/__info", c.text);
        CacheFileList files;
        int64_t time = 0;
        EXPECT_EQ(ReadEntryInfoFile(folder, &time, &files), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(files.size(), c.names);
            EXPECT_STREQ(files[0].c_str(), "a");
            EXPECT_EQ(time, 100);
        }
    }
    // Without a list, three lines are enough.
    WriteFile("entry/__info", "-1\n100\n3\n");
    int64_t time = 0;
    EXPECT_TRUE(ReadEntryInfoFile(folder, &time, nullptr));
}

TEST_F(AssetCacheTest, InfoFilesRoundTripPast2038)
{
    MakeDirectory("entry");
    const core::string folder(At("entry").c_str());
    ASSERT_TRUE(WriteEntryInfoFile(folder, {core::string("one"), core::string("two")}, kNow));
    EXPECT_EQ(ReadFile("entry/__info"), "-1\n5000000000\n2\none\ntwo\n");
    int64_t time = 0;
    CacheFileList files;
    ASSERT_TRUE(ReadEntryInfoFile(folder, &time, &files));
    EXPECT_EQ(time, kNow);
    ASSERT_EQ(files.size(), 2u);

    ASSERT_TRUE(WriteCacheInfoFileText(folder, kNow + 10, 0));
    EXPECT_EQ(ReadFile("entry/__info"), "5000000010\n1\n0\n");
    int64_t expiration = 0, oldest = 7;
    ASSERT_TRUE(ReadCacheInfoFile(folder, &expiration, &oldest));
    EXPECT_EQ(expiration, kNow + 10);
    EXPECT_EQ(oldest, 0);
}

TEST_F(AssetCacheTest, IndexDeletesExpiredEntries)
{
    MakeEntry("old", 10, kNow - 151 * kDay);
    MakeEntry("recent@7", 20, kNow - 149 * kDay);
    MakeEntry("unknown", 30, -1);
    Cache* cache = StartCache();
    EXPECT_FALSE(EntryExists("old"));
    EXPECT_TRUE(EntryExists("recent@7"));
    const std::multiset<CacheIndexEntry> index = cache->GetIndex();
    ASSERT_EQ(index.size(), 2u);
    // The entry without an information file has time 0: it is the oldest.
    EXPECT_STREQ(index.begin()->path.c_str(), Shared("unknown").c_str());
    EXPECT_EQ(index.begin()->time, 0);
    EXPECT_EQ(index.begin()->number, 0);
    EXPECT_EQ(std::next(index.begin())->number, 7);
    EXPECT_EQ(std::next(index.begin())->size, 20 + int64_t(GetFileLength(Shared("recent@7") + "/__info")));
    EXPECT_EQ(cache->GetUsedBytes(), index.begin()->size + std::next(index.begin())->size);
    // The cache information file records the expiration and the oldest use.
    EXPECT_EQ(ReadFile("OrvixCache/Shared/__info"), std::to_string(kNow + Cache::kDefaultExpirationDelay) + "\n1\n0\n");
}

TEST_F(AssetCacheTest, FreeSpaceEvictsOldestFirst)
{
    MakeEntry("a", 100, kNow - 3 * kDay);
    MakeEntry("b", 100, kNow - 2 * kDay);
    MakeEntry("c", 100, kNow - 1 * kDay);
    Cache* cache = StartCache();
    const int64_t used = cache->GetUsedBytes();
    cache->m_MaximumBytes = used;
    EXPECT_TRUE(cache->FreeSpace(0));
    EXPECT_TRUE(EntryExists("a"));

    EXPECT_TRUE(cache->FreeSpace(150));
    EXPECT_FALSE(EntryExists("a"));
    EXPECT_FALSE(EntryExists("b"));
    EXPECT_TRUE(EntryExists("c"));

    cache->UpdateEntryTime(Shared("c"), kNow);
    EXPECT_FALSE(cache->FreeSpace(used + 1));
    EXPECT_FALSE(EntryExists("c"));
    EXPECT_EQ(cache->GetUsedBytes(), 0);
}

TEST_F(AssetCacheTest, EmptyIndexAndFolders)
{
    Cache* cache = StartCache();
    EXPECT_TRUE(cache->GetIndex().empty());
    EXPECT_EQ(ReadFile("OrvixCache/Shared/__info"), std::to_string(kNow + Cache::kDefaultExpirationDelay) + "\n1\n0\n");
    EXPECT_STREQ(cache->m_Name.c_str(), "Shared");
    const core::string created = cache->GetEntryPath(core::string("new/entry"), true);
    EXPECT_STREQ(created.c_str(), Shared("new/entry").c_str());
    EXPECT_TRUE(EntryExists("new/entry"));
    // Names from data never lead out of the cache folder.
    for (const char* outside : {"../escaped", "/tmp/escaped", "a/../../escaped", "line\nbreak"})
        EXPECT_TRUE(cache->GetEntryPath(core::string(outside), true).empty()) << outside;
    EXPECT_TRUE(GetCacheFolder(core::string(".."), true).empty());
    EXPECT_TRUE(GetCacheFolder(core::string("Shared/inner"), false).empty());
    SetCacheLibraryFolder(core::string());
    EXPECT_TRUE(GetCacheRootFolder().empty());
}

TEST_F(AssetCacheTest, TempFolderIsCleaned)
{
    MakeDirectory("OrvixCache/Temp");
    MakeDirectory("OrvixCache/Temp/leftover");
    WriteFile("OrvixCache/Temp/leftover/file", "x");
    WriteFile("OrvixCache/Temp/stray", "y");
    CachingManager::Get();
    struct stat info;
    EXPECT_NE(stat(At("OrvixCache/Temp/leftover").c_str(), &info), 0);
    EXPECT_NE(stat(At("OrvixCache/Temp/stray").c_str(), &info), 0);
}
