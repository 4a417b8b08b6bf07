// The atlas's placement table: the stored 104-byte entries, growth of the bucket
// array, the first of two equal keys kept, and the all-zero key that marks empty
// buckets dropped when a stream holds it.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Sprite/SpriteAtlasData.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Emits the low byte first, so 104 becomes 0x68, 0, 0, 0. The other helpers here build on this,
// which fixes the byte order of the hand-made streams whatever the host's own order is.
void AppendWord(ByteArray& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

void AppendFloat(ByteArray& bytes, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    AppendWord(bytes, word);
}

// One stored entry: the key, null texture references, then the placement with
// textureRect.x as the entry's marker.
void AppendEntry(ByteArray& bytes, const SpriteRenderDataKey& key, float marker)
{
    for (uint32_t word : key.first.data)
        AppendWord(bytes, word);
    // The 64-bit half of the key goes out as two words, low word first, which gives the same eight
    // bytes as one little-endian 64-bit value.
    AppendWord(bytes, uint32_t(uint64_t(key.second)));
    AppendWord(bytes, uint32_t(uint64_t(key.second) >> 32));
    for (int reference = 0; reference < 2; ++reference)
        for (int word = 0; word < 3; ++word)
            AppendWord(bytes, 0);
    // Thirteen floats in field order: textureRect (4), textureRectOffset (2), atlasRectOffset (2),
    // uvTransform (4), downscaleMultiplier (1). With a marker of 10 the first eight all differ, so
    // swapped fields show up in the checks.
    const float placement[13] = {marker, 2, 3, 4, 5, 6, 7, 8, 1, 0, 1, 0, 0.5f};
    for (float value : placement)
        AppendFloat(bytes, value);
    AppendWord(bytes, 3); // settingsRaw
}

SpriteRenderDataKey Key(uint32_t n)
{
    // The shift leaves the low word of the ID zero and puts 2n in the high word: Key(1) is stored
    // as the words 0 and 2. A reader that lost the high half would therefore not find the key.
    return SpriteRenderDataKey(GUID(n, 0x1234u, 0, n * 7u), int64_t(n) << 33);
}

ByteArray StoredMap(const std::vector<std::pair<SpriteRenderDataKey, float>>& entries)
{
    ByteArray bytes(kMemTempAlloc);
    AppendWord(bytes, uint32_t(entries.size()));
    for (const auto& entry : entries)
        AppendEntry(bytes, entry.first, entry.second);
    return bytes;
}
} // namespace

TEST(SpriteAtlasDataTest, EntriesAreWrittenAsTheyAreReadOneHundredFourBytesEach)
{
    ByteArray stored = StoredMap({{Key(1), 10.0f}});
    // The count word, then one entry: 16 + 8 bytes of key, 24 of references, 52 of floats and 4 of
    // settings make 104.
    ASSERT_EQ(4u + 104u, stored.size());
    SpriteAtlasDataMap map;
    ReadFromBytes(stored, map);
    ASSERT_EQ(1u, map.GetCount());
    const SpriteAtlasData* data = map.Find(Key(1));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(Rectf(10.0f, 2.0f, 3.0f, 4.0f), data->textureRect);
    EXPECT_EQ(Vector2f(5.0f, 6.0f), data->textureRectOffset);
    EXPECT_EQ(Vector2f(7.0f, 8.0f), data->atlasRectOffset);
    EXPECT_EQ(Vector4f(1.0f, 0.0f, 1.0f, 0.0f), data->uvTransform);
    EXPECT_EQ(0.5f, data->downscaleMultiplier);
    EXPECT_EQ(3u, data->settingsRaw);
    EXPECT_EQ(ToVector(stored), ToVector(WriteToBytes(map)));
}

TEST(SpriteAtlasDataTest, BucketCountAfterLoading)
{
    struct Case
    {
        uint32_t entries;
        size_t buckets;
    };
    // The steps fit a table that doubles once more than half its buckets would be used: 16 of 32
    // stays, 17 moves to 64, and 33 passes half of 64 and moves to 128.
    const Case cases[] = {{0, 32}, {16, 32}, {17, 64}, {33, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entries);
        std::vector<std::pair<SpriteRenderDataKey, float>> entries;
        for (uint32_t i = 1; i <= c.entries; ++i)
            entries.push_back({Key(i), float(i)});
        ByteArray stored = StoredMap(entries);
        SpriteAtlasDataMap map;
        // A table grown by an earlier load starts over at its smallest size.
        for (uint32_t i = 1; i <= 40; ++i)
            map.Insert(Key(1000 + i), SpriteAtlasData());
        ReadFromBytes(stored, map);
        EXPECT_EQ(c.entries, map.GetCount());
        EXPECT_EQ(c.buckets, map.GetBucketCount());
        // Key(1001) was inserted before the load, so not finding it shows that reading replaces
        // the old contents instead of merging with them.
        EXPECT_EQ(nullptr, map.Find(Key(1001)));
    }
}

TEST(SpriteAtlasDataTest, RepeatedKeyKeepsTheFirstAndTheZeroKeyIsDropped)
{
    const SpriteRenderDataKey zero;
    // Four entries are stored but two survive. Key(6) comes after both dropped entries, so finding
    // its marker 4 shows that a dropped entry's bytes are still consumed and the stream stays
    // aligned.
    ByteArray stored = StoredMap({{Key(5), 1.0f}, {zero, 2.0f}, {Key(5), 3.0f}, {Key(6), 4.0f}});
    SpriteAtlasDataMap map;
    ReadFromBytes(stored, map);
    EXPECT_EQ(2u, map.GetCount());
    ASSERT_NE(nullptr, map.Find(Key(5)));
    EXPECT_EQ(1.0f, map.Find(Key(5))->textureRect.x);
    EXPECT_EQ(4.0f, map.Find(Key(6))->textureRect.x);
    EXPECT_EQ(nullptr, map.Find(zero));
    EXPECT_EQ(nullptr, map.Find(Key(7)));
    EXPECT_FALSE(map.Insert(zero, SpriteAtlasData()));
}

TEST(SpriteAtlasDataTest, KeysDifferingInOneFieldAreDistinct)
{
    SpriteAtlasDataMap map;
    const SpriteRenderDataKey base(GUID(1, 2, 3, 4), 5);
    // One copy differs only in the last GUID word and the other only in the ID, so comparing part
    // of the key would make an insert below fail.
    SpriteRenderDataKey otherWord = base, otherID = base;
    otherWord.first.data[3] = 9;
    otherID.second = 6;
    EXPECT_TRUE(map.Insert(base, SpriteAtlasData()));
    EXPECT_TRUE(map.Insert(otherWord, SpriteAtlasData()));
    EXPECT_TRUE(map.Insert(otherID, SpriteAtlasData()));
    EXPECT_FALSE(map.Insert(base, SpriteAtlasData()));
    EXPECT_EQ(3u, map.GetCount());
}
