// Value lookup, creation, copies and masks, and the graph plug-name table.
#include "Modules/Animation/Motivra/TestSupport/ValueSetFixture.h"
#include "Modules/Animation/Motivra/Values/GraphPlugNames.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{

using namespace motivra;
using namespace motivra::testing;

TEST(ValueArrayLookup, NullEmptyAndDuplicateIDs)
{
    // A missing layout is an ordinary not-found result, as an empty one is.
    EXPECT_EQ(FindValueIndex(nullptr, 5u), -1);
    ValueArrayConstant empty;
    EXPECT_EQ(FindValueIndex(&empty, 5u), -1);
    ValueSetFixture set({kFloatType, kFloatType, kInt32Type, kFloatType});
    // The fixture numbers its entries from 100, so entry 1 has ID 101 and entry 3 would have had
    // 103.
    set.constant->m_ValueArray[3].m_ID = 101u; // a second entry with entry 1's ID
    // The first match in entry order wins. A lookup through a sorted or hashed index would have to
    // keep that rule for duplicates.
    EXPECT_EQ(FindValueIndex(set.constant, 101u), 1);
    EXPECT_EQ(FindValueIndex(set.constant, 102u), 2);
    EXPECT_EQ(FindValueIndex(set.constant, 7u), -1);
}

TEST(ValueArrayCreation, ArraysAreSizedAndFilledByType)
{
    // Two entries are floats. The bool and the trigger share the bool array, which makes its count
    // 2, and kLastType takes no slot in any array.
    ValueSetFixture set({kPositionType, kQuaternionType, kScaleType, kFloatType, kInt32Type, kBoolType, kTriggerType,
                         kLastType, kFloatType});
    ValueArray& values = set.NewValues();
    // The array object itself starts on a 64-byte boundary, while the positions inside only need
    // 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&values) % 64, 0u);
    EXPECT_EQ(values.m_PositionCount, 1u);
    EXPECT_EQ(values.m_FloatCount, 2u);
    EXPECT_EQ(values.m_BoolCount, 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.m_PositionValues.Get()) % 16, 0u);
    // New values are neutral and not just zeroed: rotations start as the identity and scales as
    // (1, 1, 1, 0), while floats start at 0.
    EXPECT_EQ(values.m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(values.m_ScaleValues[0].x, 1.0f);
    EXPECT_EQ(values.m_ScaleValues[0].w, 0.0f);
    EXPECT_EQ(values.m_FloatValues[1], 0.0f);
    ValueArrayWeight& weights = set.NewWeights();
    EXPECT_EQ(weights.m_FloatCount, 2u);
    EXPECT_EQ(weights.m_IntCount, 1u);
    // The float weights come before the integer weights in the block.
    EXPECT_LT(weights.m_FloatValues.Get(), weights.m_IntValues.Get());

    // The count may be smaller than the source's: only the first three of nine entries are cloned.
    // The clone goes back to the allocator that made it.
    ValueArrayConstant* clone = CloneValueArrayConstant(*set.constant, 3u, set.allocator);
    ASSERT_EQ(clone->m_Count, 3u);
    EXPECT_EQ(clone->m_ValueArray[2].m_Type, uint32_t(kScaleType));
    DestroyValueArrayConstant(clone, set.allocator);
}

TEST(ValueArrayCreation, BoolsAndTriggersOnlyGiveEmptyMaskAndWeights)
{
    ValueSetFixture set({kBoolType, kTriggerType, kBoolType});
    ValueArray& values = set.NewValues();
    // Triggers are stored as bools, so the three entries fill one array of three.
    EXPECT_EQ(values.m_BoolCount, 3u);
    EXPECT_EQ(values.m_PositionCount + values.m_QuaternionCount + values.m_ScaleCount + values.m_FloatCount +
                  values.m_IntCount,
              0u);
    // An array without elements has a null pointer, not a pointer to an empty block, so the count
    // has to be checked before any access.
    EXPECT_TRUE(values.m_FloatValues.IsNull());
    ValueArrayMask& mask = set.NewMask(true);
    EXPECT_TRUE(mask.m_PositionValues.IsNull());
    EXPECT_TRUE(mask.m_FloatValues.IsNull());
    EXPECT_EQ(mask.m_FloatCount + mask.m_IntCount, 0u);
    ValueArrayWeight& weights = set.NewWeights();
    EXPECT_TRUE(weights.m_PositionValues.IsNull());
    EXPECT_TRUE(weights.m_IntValues.IsNull());
    // A layout without floats still yields a valid object with a count of 0, and it has to be
    // destroyed like any other.
    ValueArray* floats = CreateFloatValueArray(*set.constant, set.allocator);
    EXPECT_EQ(floats->m_FloatCount, 0u);
    DestroyValueArray(floats, set.allocator);
}

TEST(ValueArrayCopies, ShorterLengthMaskedAndByMap)
{
    ValueSetFixture large({kFloatType, kFloatType, kFloatType, kInt32Type});
    ValueSetFixture small({kFloatType, kInt32Type});
    ValueArray& source = large.NewValues();
    for (uint32_t i = 0; i < 3; ++i)
        source.m_FloatValues[i] = 1.0f + i;
    source.m_IntValues[0] = 9;
    ValueArray& destination = small.NewValues();
    // Arrays of different lengths copy up to the shorter one: one of the three floats goes over,
    // and nothing is written past the end.
    ValueArrayCopy(source, destination);
    EXPECT_EQ(destination.m_FloatValues[0], 1.0f);
    ValueArray& back = large.NewValues();
    // In the other direction the surplus elements are left alone, so float 1 keeps its initial 0.
    ValueArrayCopy(destination, back);
    EXPECT_EQ(back.m_FloatValues[0], 1.0f);
    EXPECT_EQ(back.m_FloatValues[1], 0.0f);
    EXPECT_EQ(back.m_IntValues[0], 9);

    ValueArrayMask& mask = large.NewMask(false);
    // The only flag set, so the copy below must bring over 3.0 and leave float 0 and the integer
    // at their initial 0.
    mask.m_FloatValues[2] = true;
    ValueArray& masked = large.NewValues();
    ValueArrayCopyMasked(source, masked, mask);
    EXPECT_EQ(masked.m_FloatValues[0], 0.0f);
    EXPECT_EQ(masked.m_FloatValues[2], 3.0f);
    EXPECT_EQ(masked.m_IntValues[0], 0);

    // Destination entries: a float mapped to source entry 2, an integer mapped to a float (type
    // mismatch), then nothing.
    ValueSetFixture target({kFloatType, kInt32Type, kFloatType});
    ValueArray& mapped = target.NewValues();
    // Marker values that show whether a slot was written; -4 and 8 do not occur in the source.
    mapped.m_IntValues[0] = -4;
    mapped.m_FloatValues[1] = 8.0f;
    // One element per destination entry, holding a source entry or -1. Entry 0 takes source float
    // 2, which is 3.0; entry 1 keeps -4 and entry 2 keeps 8.
    const int32_t map[3] = {2, 0, -1};
    CopyValuesByDestinationMap(*large.constant, source, *target.constant, mapped, map);
    EXPECT_EQ(mapped.m_FloatValues[0], 3.0f);
    EXPECT_EQ(mapped.m_IntValues[0], -4);
    EXPECT_EQ(mapped.m_FloatValues[1], 8.0f);
    // The source map names, for each source entry, its destination entry.
    const int32_t sourceMap[4] = {-1, 2, -1, 1};
    // Here the map has one element per source entry. Source entry 1, the float 2.0, goes to target
    // entry 2, which is the target's second float; source entry 3, the integer 9, goes to target
    // entry 1.
    CopyValuesBySourceMap(*large.constant, source, *target.constant, mapped, sourceMap);
    EXPECT_EQ(mapped.m_FloatValues[1], 2.0f);
    EXPECT_EQ(mapped.m_IntValues[0], 9);
}

TEST(ValueArrayMasks, OperationsAndRootEntries)
{
    ValueSetFixture set({kPositionType, kQuaternionType, kScaleType, kFloatType, kInt32Type});
    ValueArrayMask& a = set.NewMask(false);
    ValueArrayMask& b = set.NewMask(false);
    a.m_FloatValues[0] = true;
    b.m_IntValues[0] = true;
    // The result goes into the second argument and the first is only read. The steps below build
    // on what b holds after each call, so their order matters.
    ValueArrayMaskOr(a, b);
    EXPECT_TRUE(b.m_FloatValues[0]);
    EXPECT_TRUE(b.m_IntValues[0]);
    ValueArrayMaskAnd(a, b);
    // The flag was set in b only, so the And clears it. The float flag, set in both, survives to
    // be inverted next.
    EXPECT_FALSE(b.m_IntValues[0]);
    ValueArrayMaskInvert(b);
    EXPECT_FALSE(b.m_FloatValues[0]);
    EXPECT_TRUE(b.m_PositionValues[0]);
    // Touches the float flags alone; the clear that follows resets the rest, such as the position
    // flag set by the inversion.
    ValueArrayMaskFillFloats(b, true);
    EXPECT_TRUE(b.m_FloatValues[0]);
    ValueArrayMaskClear(b);
    EXPECT_FALSE(b.m_ScaleValues[0]);

    // Absent indices are skipped, not used as subscripts, so a rig without root values can make
    // the same call.
    ValueArrayMaskSetRoot(kNoRootIndex, kNoRootIndex, kNoRootIndex, b, true);
    EXPECT_FALSE(b.m_PositionValues[0] || b.m_QuaternionValues[0] || b.m_ScaleValues[0]);
    // Position, rotation and scale are handled independently: the missing rotation index does not
    // stop the scale after it.
    ValueArrayMaskSetRoot(0, kNoRootIndex, 0, b, true);
    EXPECT_TRUE(b.m_PositionValues[0]);
    EXPECT_FALSE(b.m_QuaternionValues[0]);
    EXPECT_TRUE(b.m_ScaleValues[0]);

    ValueArray& source = set.NewValues();
    ValueArray& destination = set.NewValues();
    source.m_PositionValues[0].x = 5.0f;
    ValueArrayCopyRoot(kNoRootIndex, kNoRootIndex, kNoRootIndex, source, destination);
    EXPECT_EQ(destination.m_PositionValues[0].x, 0.0f);
    ValueArrayCopyRoot(0, 0, 0, source, destination);
    EXPECT_EQ(destination.m_PositionValues[0].x, 5.0f);
}

// IDs as zlib's crc32 gives them for the names.
TEST(GraphPlugNames, PositionsHashTheirNamesAndAllDiffer)
{
    // Position and ID are pinned together, so inserting, removing or moving a name ahead of one of
    // these rows fails here.
    EXPECT_EQ(GetGraphPlugID(0), 0xbe047a60u);
    EXPECT_EQ(GetGraphPlugID(12), 0x14c6c425u);
    EXPECT_EQ(GetGraphPlugID(43), 0x7d7fbe84u);
    EXPECT_EQ(GetGraphPlugID(102), 0xc233c3b4u);
    const GraphPlugName* table = GetGraphPlugNameTable();
    EXPECT_STREQ(table[67].m_Name, "LeftFoot.WeightT");
    // The set drops repeats, so two names with the same ID would leave it smaller than the table.
    std::set<uint32_t> ids;
    for (uint32_t i = 0; i < kGraphPlugNameCount; ++i)
        ids.insert(table[i].m_ID);
    EXPECT_EQ(ids.size(), size_t(kGraphPlugNameCount));
}

TEST(GraphPlugNames, ConcurrentFirstCallsSeeOneTable)
{
    // Sized before the threads start, so each thread writes an element of its own and the vector
    // never reallocates under them; no lock is needed.
    std::vector<const GraphPlugName*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = GetGraphPlugNameTable(); });
    // All threads must have finished before seen is read, since the joins are what make their
    // writes visible here.
    for (std::thread& thread : threads)
        thread.join();
    for (const GraphPlugName* table : seen)
    {
        EXPECT_EQ(table, seen[0]);
        // A pointer alone could be handed out before the table is filled, so an entry is read
        // through it as well.
        EXPECT_EQ(table[43].m_ID, 0x7d7fbe84u);
    }
}

} // namespace
