// Cache files: the folder named from the hash, a round trip of every output, a truncated file
// deleted and dropped from the list, a cache without room, and files whose sizes do not add up.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Graphics/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Procedural/TestSupport/ProceduralTestFactory.h"
#include "Runtime/Graphics/Procedural/Tests/ProceduralTestScope.h"
#include "Runtime/Player/AssetCache/AssetCacheClock.h"
#include "Runtime/Player/AssetCache/Cache.h"
#include "Runtime/Player/AssetCache/CacheInfoFiles.h"
#include "Runtime/Player/AssetCache/CachingManager.h"
#include "Runtime/Player/FileSystem/Compression/Compressor.h"

namespace
{
// Drives the cache writer, loader and decoder inside a scratch folder under /tmp, with the cache
// clock pinned to one constant. SetUp redirects the library folder there and builds a work item
// with two outputs; most tests then fill m_Results, write the files, and read them back through
// the entry's list, the loader or the raw bytes. The result buffers belong to the fixture until
// TearDown frees them. For the decoder, files are put together by hand, so that header and pixels
// can be made to disagree.
int64_t FixedClock()
{
    return 5000000000;
}

class SubstanceCacheTest : public ProceduralTest
{
protected:
    void SetUp() override
    {
        ProceduralTest::SetUp();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array, and m_Root
        // may be copied from it only after the call.
        char pattern[] = "/tmp/procedural-cache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        SetCacheClock(&FixedClock);
        SetCacheLibraryFolder(m_Root);
        // Only the parent folder is made. The entry's own folder has to come from WriteCacheFiles,
        // and the test without room relies on it being absent.
        CreateDirectoryRecursive(m_Root + "/OrvixCache/Shared");
        m_Item.loadingBehavior = 4;
        // The bytes run 0, 17, 34 up to 15 * 17 = 255, so the folder name starts with "0173451"
        // and covers values of one, two and three digits.
        for (int i = 0; i < 16; ++i)
            const_cast<uint8_t*>(m_Item.hash.Bytes())[i] = uint8_t(i * 17);
        // Output 20 gets texture ID 120 and output 21 gets 121. Result maps are keyed by the
        // texture ID, while the loaded sets hold 20 and 21.
        for (uint32_t uid : {20u, 21u})
        {
            ProceduralOutput output;
            output.textureID = int32_t(uid) + 100;
            output.substanceTextureUID = uint64_t(uid) << 32 | uid;
            output.generationFormat = 4;
            m_Item.outputs.push_back(output);
        }
    }
    void TearDown() override
    {
        for (auto& entry : m_Results)
            SubstanceSystem::OnFree(entry.second.buffer);
        // The manager goes before the folder is reset and deleted, so that the next test doesn't
        // start with an index of files that are gone, or with the tiny m_MaximumBytes one test
        // sets.
        CachingManager::Destroy();
        // The clock and the library folder are set through free functions, not through the
        // fixture, so they have to be put back by hand.
        SetCacheClock(nullptr);
        SetCacheLibraryFolder(core::string());
        DeletePathIfExists(m_Root, true);
        ProceduralTest::TearDown();
    }
    // Results for both outputs: 4 x 4 RGBA with a full chain (3 levels), bytes from the seed.
    void MakeResults(uint8_t seed)
    {
        for (const ProceduralOutput& output : m_Item.outputs)
        {
            // 21 pixels of 4 bytes make 84, the length that the comparisons and fills in the tests
            // use.
            const size_t size = (16 + 4 + 1) * 4;
            SubstanceResult result = {};
            result.buffer = SubstanceSystem::OnMalloc(size, 16);
            // Eight neighbouring bytes share one value: seed 3 gives 3 for bytes 0 to 7 and 13 for
            // the last four. Different seeds tell the tests' data apart.
            for (size_t i = 0; i < size; ++i)
                static_cast<uint8_t*>(result.buffer)[i] = uint8_t(seed + i / 8);
            result.level0Width = 4;
            result.level0Height = 4;
            // Zero stands for the full chain, which is why the buffer holds all three levels.
            result.mipmapCount = 0;
            // The map takes over the buffer without freeing one already stored under the key, so
            // call this at most once per test.
            m_Results[output.textureID] = result;
        }
    }
    core::string Folder() const { return m_Root + "/OrvixCache/Shared/" + GetCacheFolderName(m_Item.hash); }
    CacheFileList Listed() const
    {
        // The return value is dropped; a list that can't be read has to show up in what the tests
        // compare.
        CacheFileList files;
        ReadEntryInfoFile(Folder(), nullptr, &files);
        return files;
    }

    core::string m_Root;
    SubstanceWorkItem m_Item;
    std::map<int32_t, SubstanceResult> m_Results;
};

// Appends the lowest byte first whatever the machine's byte order: 84 becomes the bytes 84, 0, 0,
// 0.
void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// A cache file of the header values over pixels compressed as one block.
std::vector<uint8_t> CacheFile(uint16_t width, uint16_t height, uint8_t code, uint8_t mips,
                               const std::vector<uint8_t>& pixels, uint32_t claimedSize)
{
    Lz4Compressor compressor;
    std::vector<uint8_t> block(compressor.GetCompressBound(pixels.size()));
    // Goes in as the room in the block and comes back as the bytes used; only that many are copied
    // into the file.
    size_t compressed = block.size();
    EXPECT_TRUE(compressor.Compress(pixels.data(), pixels.size(), block.data(), &compressed));
    std::vector<uint8_t> file;
    Put32(file, kSubstanceCacheMagic);
    // Width and height take two bytes each, low byte first. With the magic before them and the two
    // sizes after, the header is 20 bytes long.
    file.insert(file.end(),
                {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), code, 0, mips, 0});
    Put32(file, uint32_t(compressed));
    // Taken from the caller rather than from pixels.size(), so that a test can make the header
    // lie.
    Put32(file, claimedSize);
    file.insert(file.end(), block.begin(), block.begin() + std::ptrdiff_t(compressed));
    return file;
}
} // namespace

TEST_F(SubstanceCacheTest, TheFolderIsNamedByTheDecimalsOfTheHashBytes)
{
    Hash128 hash;
    // The twelve bytes not listed are zero and give the twelve zeros at the end. The name is "1",
    // "255", "0", "16" and those zeros, with no padding or separator.
    const uint8_t bytes[16] = {1, 255, 0, 16};
    std::memcpy(&hash, bytes, 16);
    EXPECT_EQ(GetCacheFolderName(hash), "1255016000000000000");
}

TEST_F(SubstanceCacheTest, WrittenOutputsComeBackFromTheCache)
{
    MakeResults(3);
    WriteCacheFiles(m_Item, m_Results, {});
    EXPECT_TRUE(m_Item.Has(kProceduralCacheWritten));
    EXPECT_EQ(Listed().size(), 2u);
    ProceduralTestProcessor processor(false);
    std::set<uint32_t> loaded;
    // Clears the written flag, so that the load starts from an item that carries no trace of the
    // write.
    m_Item.flags = 0;
    EXPECT_TRUE(LoadFromCache(processor.System(), m_Item, loaded));
    EXPECT_EQ(loaded, (std::set<uint32_t>{20, 21}));
    std::map<int32_t, SubstanceResult>& read = processor.System().GetCurrentResults();
    ASSERT_EQ(read.size(), 2u);
    for (auto& entry : read)
    {
        EXPECT_EQ(entry.second.level0Width, 4);
        EXPECT_EQ(entry.second.mipmapCount, 0);
        EXPECT_EQ(std::memcmp(entry.second.buffer, m_Results[entry.first].buffer, 84), 0);
    }
}

TEST_F(SubstanceCacheTest, ATruncatedFileIsDeletedAndDroppedFromTheList)
{
    MakeResults(5);
    WriteCacheFiles(m_Item, m_Results, {});
    const core::string truncated = GetCacheFilePath(Folder(), m_Item.outputs[0]);
    std::vector<uint8_t> bytes(4096);
    std::FILE* file = std::fopen(truncated.c_str(), "rb");
    // Shrinks the vector to what was read. The 4096 bytes are ample for a 20-byte header and 84
    // bytes of pixels.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    // One byte less is enough: the compressed size in the header no longer matches what follows
    // it.
    bytes.pop_back();
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), truncated));

    ProceduralTestProcessor processor(false);
    std::set<uint32_t> loaded;
    // False means that not every output was found; the intact file of output 21 is still loaded.
    EXPECT_FALSE(LoadFromCache(processor.System(), m_Item, loaded));
    EXPECT_EQ(loaded, (std::set<uint32_t>{21})) << "output 20 is generated again";
    EXPECT_FALSE(PathExists(truncated));
    EXPECT_EQ(Listed(), (CacheFileList{GetCacheFilePath(Folder(), m_Item.outputs[1])}));
}

TEST_F(SubstanceCacheTest, WithoutRoomNoFileIsWrittenAndNothingIsSaid)
{
    MakeResults(7);
    // 16 bytes are less than the 20-byte header alone, so no cache file can fit.
    CachingManager::Get().GetCurrentCache()->m_MaximumBytes = 16;
    LogCapture log;
    WriteCacheFiles(m_Item, m_Results, {});
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(PathExists(GetCacheFilePath(Folder(), m_Item.outputs[0])));
    // The check for room has to come before the folder is made, or an empty entry would stay
    // behind.
    EXPECT_FALSE(PathExists(Folder()));
    EXPECT_FALSE(m_Item.Has(kProceduralCacheWritten));
}

TEST_F(SubstanceCacheTest, MendedTheUncompressedSizeMustBeTheTexturesSize)
{
    // 4 x 4 RGBA, one level: 64 bytes; two levels: 80.
    const std::vector<uint8_t> one(64, 9), two(80, 9);
    // Each row holds a properly compressed block of its true length, so a refusal has to come from
    // sizes, format or level count. A 4 x 4 texture has three levels, 64 + 16 + 4 = 84 bytes,
    // hence four levels are too many. The huge one would need 65535 * 65535 * 4 = 17179344900
    // bytes, more than the 32-bit size field can express.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool valid;
    } cases[] = {
        {"one level", CacheFile(4, 4, 0, 1, one, 64), true},
        {"full chain", CacheFile(4, 4, 0, 0, std::vector<uint8_t>(84, 9), 84), true},
        {"4 GiB claimed", CacheFile(4, 4, 0, 1, one, 0xFFFFFFFFu), false},
        {"short block for two levels", CacheFile(4, 4, 0, 2, one, 80), false},
        {"claims one level, holds two", CacheFile(4, 4, 0, 1, two, 64), false},
        {"a format of other size", CacheFile(4, 4, 64, 1, one, 64), false},
        {"more levels than the chain", CacheFile(4, 4, 0, 4, std::vector<uint8_t>(88, 9), 88), false},
        {"a huge size", CacheFile(65535, 65535, 0, 1, one, 0xFFFFFFFCu), false},
        {"zero size", CacheFile(0, 4, 0, 1, one, 0), false},
    };
    ProceduralOutput output = m_Item.outputs[0];
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SubstanceResult result = {};
        EXPECT_EQ(DecodeCacheFile(c.file.data(), c.file.size(), output, false, result), c.valid);
        // A refused file must leave the buffer null, so a caller never receives half-decoded
        // pixels. OnFree is then called with that null.
        EXPECT_EQ(result.buffer != nullptr, c.valid);
        SubstanceSystem::OnFree(result.buffer);
    }
    std::vector<uint8_t> file = CacheFile(4, 4, 0, 1, one, 64);
    SubstanceResult result = {};
    file[0] ^= 1;
    EXPECT_FALSE(DecodeCacheFile(file.data(), file.size(), output, true, result)) << "magic";
    // Flipping the same bit again restores the magic, so the next refusal is due to the extra byte
    // alone.
    file[0] ^= 1;
    file.push_back(0);
    EXPECT_FALSE(DecodeCacheFile(file.data(), file.size(), output, true, result)) << "length";
}

TEST_F(SubstanceCacheTest, ComputedSizesFollowTheTextureSizeRules)
{
    // Expected values: 4 bytes a pixel for RGBA32, 8-byte 4x4 blocks for DXT1 (at least one block).
    EXPECT_EQ(ComputeCacheDataSize(4, 4, 4, 0), 64 + 16 + 4);
    EXPECT_EQ(ComputeCacheDataSize(8, 8, 10, 0), 32 + 8 + 8 + 8);
    // 8 x 8 has four levels (8, 4, 2, 1), so a fifth is refused.
    EXPECT_EQ(ComputeCacheDataSize(8, 8, 10, 5), -1);
    // This is 1 GiB, which a signed 32-bit number could hold, so the refusal comes from a stricter
    // limit than overflow.
    EXPECT_EQ(ComputeCacheDataSize(16384, 16384, 4, 1), -1);
}

TEST_F(SubstanceCacheTest, AFileOfAnUploadedOutputIsLeftAsItIs)
{
    MakeResults(1);
    WriteCacheFiles(m_Item, m_Results, {});
    const core::string path = GetCacheFilePath(Folder(), m_Item.outputs[0]);
    core::string before;
    ASSERT_TRUE(ReadStringFromFile(path, before));
    // The pixels in memory now differ from those in the file, so a rewrite would show in the
    // comparison.
    for (auto& entry : m_Results)
        std::memset(entry.second.buffer, 0x55, 84);
    ProceduralOutput uploaded = m_Item.outputs[0];
    uploaded.uploadState = kUploadGenerated;
    core::string written;
    // True although the file stays untouched: an output already uploaded counts as success.
    EXPECT_TRUE(WriteCacheFile(m_Item, written, Folder(), uploaded, m_Results[uploaded.textureID]));
    core::string after;
    ASSERT_TRUE(ReadStringFromFile(path, after));
    EXPECT_EQ(before, after);
}

TEST_F(SubstanceCacheTest, ASecondRunTakesEveryOutputFromTheCacheWithoutComputing)
{
    ProceduralTestProcessor processor(false);
    const int32_t package = AddPackage(BrickAssembly());
    std::vector<SubstanceInput> inputs = BrickInputs();
    inputs[1].value.scalar[0] = 2;
    inputs[1].value.scalar[1] = 2;
    auto make = [&]
    {
        ProceduralMaterial* material =
            NewMaterial(package, "Brick", {{"diffuse", 20, 1}, {"normal", 21, 1}}, inputs, 4);
        // Set before AwakeAfterLoad, which starts the work that looks the hash up. Sharing
        // m_Item's hash also makes Listed() read this material's entry.
        material->GetData().hash = m_Item.hash;
        material->AwakeAfterLoad(0);
        return material;
    };
    ProceduralMaterial* first = make();
    ASSERT_TRUE(processor.RunUntilIdle());
    EXPECT_TRUE(first->GetData().Has(kProceduralCacheWritten));
    ASSERT_EQ(Listed().size(), 2u);
    // Copied, because the list of uploads is cleared before the second run.
    const std::vector<uint8_t> generated = m_Device.uploads.back().bytes;

    const int computed = ProceduralKitCallCount(kKitPushOutputs);
    m_Device.uploads.clear();
    ProceduralMaterial* second = make();
    ASSERT_TRUE(processor.RunUntilIdle());
    EXPECT_EQ(ProceduralKitCallCount(kKitPushOutputs), computed) << "nothing requested from the engine";
    EXPECT_EQ(second->GetTextures()[1]->GetOutput().uploadState, kUploadGenerated);
    ASSERT_FALSE(m_Device.uploads.empty());
    EXPECT_EQ(m_Device.uploads.back().bytes, generated) << "the cached pixels are the generated ones";
}

TEST_F(SubstanceCacheTest, MendedAListNamingOtherPathsKeepsOnlyItsOwnFiles)
{
    MakeResults(2);
    WriteCacheFiles(m_Item, m_Results, {});
    const core::string outside = m_Root + "/precious";
    ASSERT_TRUE(CreateDirectoryRecursive(outside));
    CacheFileList files = Listed();
    // Three entries to drop: a folder elsewhere, a path that climbs out with "..", and a name
    // inside the folder that belongs to no output.
    files.push_back(outside);
    files.push_back(Folder() + "/../../precious");
    files.push_back(Folder() + "/x.cache");
    ASSERT_TRUE(WriteEntryInfoFile(Folder(), files, 1));
    ProceduralTestProcessor processor(false);
    std::set<uint32_t> loaded;
    EXPECT_TRUE(LoadFromCache(processor.System(), m_Item, loaded));
    // Loading has already written the list back with the two real files.
    EXPECT_EQ(Listed().size(), 2u);
    m_Item.flags = 0;
    WriteCacheFiles(m_Item, m_Results, {});
    for (const CacheIndexEntry& entry : CachingManager::Get().GetCurrentCache()->GetIndex())
        EXPECT_EQ(entry.path.find("precious"), core::string::npos) << entry.path.c_str();
    EXPECT_TRUE(PathExists(outside));
}
