// Instance IDs of file objects: map numbering, the preallocated scene range,
// and the guards around 64-bit local IDs and exhausted IDs.
#include <gtest/gtest.h>

#include "Runtime/Serialize/Persistence/Remapper.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

// Pins down how a Remapper numbers file objects. Objects entered in its maps get even IDs in order
// of first request, while a range preallocated for one file computes an ID as the range's first ID
// plus twice the local ID. Both draw on one highest ID, which neither removal nor clearing the
// range lowers, so a number is not handed out twice. Each test starts from an empty Remapper, and
// the literal IDs depend on the exact order of the requests before them.
TEST(Remapper, MapNumberingAndRemoval)
{
    Remapper remapper;
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID({0, 7}));
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID({0, 7}));
    EXPECT_EQ(4, remapper.GetOrCreateInstanceID({1, 7}));
    // File index -1 yields 0 and uses up no number: the next new object, further down, still gets
    // 6, right after 4.
    EXPECT_EQ(0, remapper.GetOrCreateInstanceID({-1, 7}));

    SerializedObjectIdentifier identifier{};
    EXPECT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(4, identifier));
    EXPECT_EQ(1, identifier.serializedFileIndex);
    EXPECT_EQ(7, identifier.localIdentifierInFile);
    // A failed lookup also resets the output to file -1 and local ID 0, so the values found for ID
    // 4 do not linger.
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(6, identifier));
    EXPECT_EQ(-1, identifier.serializedFileIndex);
    EXPECT_EQ(0, identifier.localIdentifierInFile);

    remapper.RemoveInstanceID(2);
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(2, identifier));
    // The removed object comes back as 6, not as its old ID 2, because numbering goes on from the
    // highest ID.
    EXPECT_EQ(6, remapper.GetOrCreateInstanceID({0, 7}));
    // Local IDs differing only above bit 31 are different objects.
    EXPECT_NE(remapper.GetOrCreateInstanceID({3, 1}), remapper.GetOrCreateInstanceID({3, (int64_t(1) << 32) + 1}));
}

namespace
{
// Five map entries of another file bring the highest ID to 10.
void MapFiveObjects(Remapper& remapper)
{
    for (int64_t i = 1; i <= 5; ++i)
        remapper.GetOrCreateInstanceID({9, i});
}
} // namespace

TEST(Remapper, PreallocatedRange)
{
    Remapper remapper;
    MapFiveObjects(remapper);
    const int64_t local[] = {1, 5, 3};
    // The highest ID is 10, so the range starts at 12. Its size follows the largest local ID, not
    // the count of three: 12 + 2 * 5 = 22.
    ASSERT_TRUE(remapper.SetPreallocatedRange(4, local, 3));
    EXPECT_EQ(12, remapper.GetRangeFirst());
    EXPECT_EQ(22, remapper.GetRangeLast());
    EXPECT_EQ(22, remapper.GetHighestInstanceID());
    EXPECT_EQ(14, remapper.GetOrCreateInstanceID({4, 1}));
    EXPECT_EQ(22, remapper.GetOrCreateInstanceID({4, 5}));
    EXPECT_EQ(18, remapper.GetOrCreateInstanceID({4, 3}));
    // IDs answered from the range add no map entries, so only the five objects mapped beforehand
    // are counted.
    EXPECT_EQ(5u, remapper.GetMappedCount());
    SerializedObjectIdentifier identifier{};
    EXPECT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(18, identifier));
    EXPECT_EQ(4, identifier.serializedFileIndex);
    EXPECT_EQ(3, identifier.localIdentifierInFile);
    // A local ID beyond the range goes through the maps, above the range.
    EXPECT_EQ(24, remapper.GetOrCreateInstanceID({4, 6}));

    remapper.ClearPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(18, identifier));
    // Clearing drops the range but keeps the highest ID at 24, so the object is now mapped as 26
    // and not given 18 again.
    EXPECT_EQ(26, remapper.GetOrCreateInstanceID({4, 3}));

    Remapper zero;
    const int64_t onlyZero[] = {0};
    ASSERT_TRUE(zero.SetPreallocatedRange(1, onlyZero, 1));
    // Local ID 0 falls on the range's first ID, 2 + 2 * 0 = 2, so even this range uses up one
    // number.
    EXPECT_EQ(2, zero.GetHighestInstanceID());
}

TEST(Remapper, RangeAnswersObjectsThatHadMapEntries)
{
    Remapper remapper;
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID({4, 3}));
    const int64_t local[] = {3};
    ASSERT_TRUE(remapper.SetPreallocatedRange(4, local, 1));
    // The range starts at 4, after the mapped ID 2, and local ID 3 adds 6. The range is asked
    // before the maps, yet the old entry survives and answers again once the range is cleared.
    EXPECT_EQ(4 + 6, remapper.GetOrCreateInstanceID({4, 3}));
    remapper.ClearPreallocatedRange();
    EXPECT_EQ(2, remapper.GetOrCreateInstanceID({4, 3}));
}

TEST(Remapper, RangeRefusesLocalIDsItCannotNumber)
{
    struct Case
    {
        // With an empty Remapper the range starts at 2. Local ID 2^30 - 2 ends it at 2^31 - 2,
        // which fits 32 signed bits, while 2^30 would need 2^31 + 2.
        int64_t local;
        bool accepted;
    } cases[] = {{-1, false}, {int64_t(1) << 32, false}, {int64_t(1) << 30, false}, {(int64_t(1) << 30) - 2, true}};
    for (const Case& c : cases)
    {
        Remapper remapper;
        // Local ID 1 alone would be fine; one unusable entry refuses the whole range, and the
        // highest ID stays 0.
        const int64_t ids[] = {1, c.local};
        EXPECT_EQ(c.accepted, remapper.SetPreallocatedRange(0, ids, 2)) << c.local;
        EXPECT_EQ(c.accepted, remapper.HasPreallocatedRange());
        if (!c.accepted)
        {
            EXPECT_EQ(0, remapper.GetHighestInstanceID());
        }
    }
}

TEST(Remapper, ExhaustedIDsGiveZeroWithAnError)
{
    Remapper remapper;
    // The largest range that fits: last ID 2^31 - 4.
    const int64_t ids[] = {(int64_t(1) << 30) - 3};
    ASSERT_TRUE(remapper.SetPreallocatedRange(0, ids, 1));
    remapper.ClearPreallocatedRange();
    // 2^31 - 2 is the one even ID left above the range. The next would be 2^31, too large for
    // int32_t, so the following new object gets 0.
    EXPECT_EQ(2147483646, remapper.GetOrCreateInstanceID({1, 1}));
    LogCapture log;
    EXPECT_EQ(0, remapper.GetOrCreateInstanceID({1, 2}));
    EXPECT_TRUE(log.Contains("No instance IDs left"));
    // Running out affects new objects only; one that is already mapped still gets its ID.
    EXPECT_EQ(2147483646, remapper.GetOrCreateInstanceID({1, 1}));
}

TEST(Remapper, ResolveIdentifiersZeroesUnknownAndSorts)
{
    Remapper remapper;
    const int32_t a = remapper.GetOrCreateInstanceID({2, 5});
    const int32_t b = remapper.GetOrCreateInstanceID({1, 9});
    const int32_t c = remapper.GetOrCreateInstanceID({2, -3});
    dynamic_array<SerializedObjectLoadItem> items(kMemTempAlloc);
    // The IDs are a = 2, b = 4 and c = 6, and 999 was never handed out.
    for (int32_t id : {a, 999, b, c})
        items.push_back(SerializedObjectLoadItem{{0, 0}, id});
    remapper.ResolveIdentifiers(items, true);
    ASSERT_EQ(4u, items.size());
    // Sorting goes by file index and then by signed local ID: the unknown item at file -1, b at
    // (1, 9), c at (2, -3), a at (2, 5).
    EXPECT_EQ(0, items[0].instanceID);
    EXPECT_EQ(-1, items[0].identifier.serializedFileIndex);
    EXPECT_EQ(b, items[1].instanceID);
    EXPECT_EQ(c, items[2].instanceID);
    EXPECT_EQ(a, items[3].instanceID);
}

TEST(Remapper, ManyObjectsKeepBothDirectionsThroughRemovalsAndReuse)
{
    // Numbered 2, 4, 6, ... in order of first request; local IDs of any sign, and file indices
    // other than -1 (which numbers nothing). IDs that were never handed out (0, negative) are unknown.
    // Room reserved after the removals (as a whole-file load does) rebuilds the tables without
    // their removed entries: the same answers either way.
    for (const bool reserve : {false, true})
    {
        SCOPED_TRACE(reserve ? "reserved after the removals" : "not reserved");
        Remapper remapper;
        const int kCount = 3000;
        // Spreads the objects over files 0, 2 and 4. The first two local IDs are negative: -9000
        // for i = 0 and -1081 for i = 1.
        auto identifierOf = [](int i) { return SerializedObjectIdentifier{(i % 3) * 2, int64_t(i) * 7919 - 9000}; };
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(2 * (i + 1), remapper.GetOrCreateInstanceID(identifierOf(i))) << i;
        for (int i = 0; i < kCount; i += 2)
            remapper.RemoveInstanceID(2 * (i + 1));
        if (reserve)
            remapper.Reserve(size_t(kCount));
        EXPECT_EQ(size_t(kCount / 2), remapper.GetMappedCount());
        for (int i = 0; i < kCount; ++i)
        {
            SerializedObjectIdentifier identifier{};
            const bool kept = i % 2 == 1;
            ASSERT_EQ(kept, remapper.InstanceIDToSerializedObjectIdentifier(2 * (i + 1), identifier)) << i;
            if (kept)
            {
                EXPECT_TRUE(identifier == identifierOf(i)) << i;
                // Asking for a kept object must not number it anew; the 6002 expected after this
                // loop relies on that.
                EXPECT_EQ(2 * (i + 1), remapper.GetOrCreateInstanceID(identifierOf(i))) << i;
            }
        }
        // A removed object asked for again gets a new ID above every earlier one.
        EXPECT_EQ(2 * kCount + 2, remapper.GetOrCreateInstanceID(identifierOf(0)));
        for (int32_t unknown : {0, -1, -2, -3})
        {
            SerializedObjectIdentifier identifier{};
            EXPECT_FALSE(remapper.InstanceIDToSerializedObjectIdentifier(unknown, identifier)) << unknown;
            EXPECT_EQ(-1, identifier.serializedFileIndex);
            // Removing an unknown ID changes nothing, so the count below is the 1500 kept objects
            // plus the one numbered again.
            remapper.RemoveInstanceID(unknown);
        }
        EXPECT_EQ(size_t(kCount / 2 + 1), remapper.GetMappedCount());
    }
}
