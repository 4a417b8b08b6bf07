// One value layout for several clips: shared slots, per-clip index maps, constant transform values.
#include "Modules/Animation/Motivra/Controller/AnimationSetBindings.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/Values/GraphPlugNames.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Modules/Animation/Motivra/TestSupport/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace motivra;

// Builds small clips in memory, merges them into one set of bindings and checks the shared value
// layout against each clip's own curve numbers. A TestClip supplies the curve data and its
// Source() the view that the builder reads; Built runs the builder and, when it goes, checks that
// all memory came back. The source views point into the TestClip objects, so each clip is declared
// before the Built that uses it and outlives it.
constexpr uint32_t kPosition = 1, kQuaternion = 2, kScale = 3, kEuler = 4;

// For an Euler curve the custom type carries the rotation order on top of a base: base + 3 reads
// back as rotation order 3.
CurveBinding TransformCurve(uint32_t path, uint32_t attribute, uint8_t customType = 0)
{
    CurveBinding b;
    b.path = path;
    b.attribute = attribute;
    b.classID = kTransformBindingClassID;
    b.customType = customType;
    return b;
}

CurveBinding FloatCurve(uint32_t path, uint32_t attribute, int32_t classID = 23)
{
    CurveBinding b;
    b.path = path;
    b.attribute = attribute;
    b.classID = classID;
    return b;
}

// A clip whose first `sampledCurves` curves are sampled and whose remaining ones are constants.
struct TestClip
{
    Clip data;
    ClipMuscleConstant muscle;
    std::vector<CurveBinding> bindings;
    std::vector<float> constants;

    // `sampledCurves` counts single curves, not bindings. Curve numbers run on through the binding
    // list: a position, scale or Euler binding takes three, a quaternion four, a float one.
    // Numbers from `sampledCurves` up index the constants, so with 3 sampled curves, curve 4 is
    // constants[1].
    TestClip(std::vector<CurveBinding> b, uint32_t sampledCurves, std::vector<float> c)
        : bindings(std::move(b)), constants(std::move(c))
    {
        data.m_StreamedClip.m_CurveCount = sampledCurves;
        data.m_ConstantClip.m_DataCount = static_cast<uint32_t>(constants.size());
        // Points into this object's own vector, as the muscle clip points at `data`; this is why a
        // TestClip can't be copied.
        data.m_ConstantClip.m_Data.Set(constants.empty() ? nullptr : constants.data());
        muscle.m_Clip.Set(&data);
    }
    TestClip(const TestClip&) = delete;

    // Lends pointers into this clip and uses its address as the owner, which the tests compare
    // with m_Owner.
    AnimationSetSourceClip Source() const
    {
        AnimationSetSourceClip s;
        s.owner = this;
        s.muscleClip = &muscle;
        s.bindings = bindings.data();
        s.bindingCount = static_cast<uint32_t>(bindings.size());
        return s;
    }
};

struct Built
{
    motivra::testing::CountingAllocator allocator;
    AnimationSetBindings* bindings = nullptr;

    explicit Built(const std::vector<AnimationSetSourceClip>& clips)
    {
        bindings = CreateAnimationSetBindings(clips.data(), static_cast<uint32_t>(clips.size()), allocator);
    }
    // The bindings must be destroyed before the count is read, and the allocator has to be alive
    // for both.
    ~Built()
    {
        DestroyAnimationSetBindings(bindings, allocator);
        EXPECT_EQ(allocator.Live(), 0u);
    }
    const ClipBindings& Maps(uint32_t clip) const { return bindings->m_AnimationSet->m_Clips[clip].m_Bindings; }
};

TEST(AnimationSetBindings, QuaternionAndEulerCurvesOfOnePropertyShareOneRotationSlot)
{
    // Clip a's position takes curves 0-2 and its quaternion 3-6, seven in all; clip b's Euler
    // rotation takes 0-2. Both rotations name path 9, so they meet in one slot.
    TestClip a({TransformCurve(7, kPosition), TransformCurve(9, kQuaternion)}, 7, {});
    TestClip b({TransformCurve(9, kEuler, kEulerOrderCustomTypeBase + 3)}, 3, {});
    Built built({a.Source(), b.Source()});
    ASSERT_NE(built.bindings, nullptr);
    const AnimationSet& set = *built.bindings->m_AnimationSet;
    // Position 7 and rotation 9: two transform values; one rotation slot.
    ASSERT_EQ(built.bindings->m_TransformBindingCount, 2u);
    // A map entry holds the first curve number of the property in that clip. In the shared
    // rotation slot a clip fills either the quaternion or the Euler entry, and the other reads -1.
    EXPECT_EQ(built.Maps(0).m_QuaternionIndex[0], 3);
    EXPECT_EQ(built.Maps(0).m_EulerIndex[0], -1);
    EXPECT_EQ(built.Maps(1).m_QuaternionIndex[0], -1);
    EXPECT_EQ(built.Maps(1).m_EulerIndex[0], 0);
    EXPECT_EQ(built.Maps(1).m_RotationOrder[0], 3);
    // A binding only the first clip has maps to -1 in the other.
    EXPECT_EQ(built.Maps(0).m_PositionIndex[0], 0);
    EXPECT_EQ(built.Maps(1).m_PositionIndex[0], -1);
    EXPECT_EQ(set.m_Clips[0].m_Owner, &a);
    EXPECT_EQ(set.m_Clips[1].m_CurveCount, 3u);
    ASSERT_EQ(set.m_Values->m_Count, 2u);
    EXPECT_EQ(set.m_Values->m_ValueArray[0].m_Type, uint32_t(kPositionType));
    EXPECT_EQ(set.m_Values->m_ValueArray[1].m_ID, 9u);
    // The shared value is a quaternion even though the second clip animates it with Euler angles.
    EXPECT_EQ(set.m_Values->m_ValueArray[1].m_Type, uint32_t(kQuaternionType));
}

TEST(AnimationSetBindings, TransformValuesConstantInEveryClipAreListedAfterTheVaryingOnes)
{
    const struct
    {
        // The values differ from the first clip's 2 by nothing, about 5e-7 and about 1e-5: the
        // first two still count as equal, the last one makes the position vary.
        float secondClipValue;
        bool constant;
    } cases[] = {{2.0f, true}, {2.0000005f, true}, {2.00001f, false}};
    for (const auto& c : cases)
    {
        // Scale 5 is sampled; position 4 is a constant curve in both clips (1, 2, 3 and 1, x, 3).
        TestClip a({TransformCurve(5, kScale), TransformCurve(4, kPosition)}, 3, {1.0f, 2.0f, 3.0f});
        TestClip b({TransformCurve(4, kPosition)}, 0, {1.0f, c.secondClipValue, 3.0f});
        Built built({a.Source(), b.Source()});
        ASSERT_NE(built.bindings, nullptr);
        const AnimationSetBindings& r = *built.bindings;
        ASSERT_EQ(r.m_TransformBindingCount, 2u);
        if (c.constant)
        {
            // Bindings below this count vary and those from it on are constant, so the scale now
            // comes first although positions normally precede scales.
            EXPECT_EQ(r.m_AnimatedTransformCount, 1);
            EXPECT_EQ(r.m_TransformBindings[0].path, 5u);
            EXPECT_EQ(r.m_TransformBindings[1].path, 4u);
            ASSERT_EQ(r.m_ConstantValueCount, 3u);
            // The stored constant is the first clip's value, exactly 2 even where the second clip
            // has 2.0000005.
            EXPECT_EQ(r.m_ConstantValues[1], 2.0f);
            EXPECT_EQ(r.m_AnimationSet->m_Clips[0].m_CurveCount, 3u); // the constant is not evaluated
        }
        else
        {
            EXPECT_EQ(r.m_AnimatedTransformCount, 2);
            EXPECT_EQ(r.m_TransformBindings[0].path, 4u); // positions before scales
            EXPECT_EQ(r.m_ConstantValueCount, 0u);
            // With the position varying, its constant curves 3-5 are needed again beside the
            // sampled 0-2.
            EXPECT_EQ(r.m_AnimationSet->m_Clips[0].m_CurveCount, 6u);
        }
    }
}

TEST(AnimationSetBindings, FloatsAreNeverConstantAndObjectReferencesHaveTheirOwnSlots)
{
    CurveBinding reference = FloatCurve(3, 11);
    reference.isPPtrCurve = true;
    CurveBinding generic = FloatCurve(0, 77, kAnimatorBindingClassID);
    generic.customType = kGenericCurveCustomType;
    // No curve is sampled, so all three are constants, numbered 0, 1 and 2 in binding order.
    TestClip a({FloatCurve(3, 10), reference, generic}, 0, {0.5f, 0.0f, 0.0f});
    const int32_t table[2] = {101, 102};
    AnimationSetSourceClip source = a.Source();
    source.integerCurveValues = table;
    // The size is in bytes, 8 for these two entries.
    source.integerCurveValuesSize = sizeof(table);
    Built built({source});
    ASSERT_NE(built.bindings, nullptr);
    const AnimationSetBindings& r = *built.bindings;
    EXPECT_EQ(r.m_FloatBindingCount, 1u); // the generic animator curve is not bound
    EXPECT_EQ(r.m_ObjectBindingCount, 1u);
    EXPECT_EQ(r.m_ConstantValueCount, 0u);
    EXPECT_EQ(built.Maps(0).m_FloatIndex[0], 0);
    // The entry is the reference's curve number, 1; the integer table is handed on by pointer and
    // not looked up here.
    EXPECT_EQ(built.Maps(0).m_IntIndex[0], 1);
    EXPECT_EQ(built.Maps(0).m_IntegerCurveValues, table);
    // The unbound generic curve still counts, as the clip's curve numbering covers it.
    EXPECT_EQ(r.m_AnimationSet->m_Clips[0].m_CurveCount, 3u);
    ASSERT_EQ(r.m_AnimationSet->m_Values->m_Count, 2u);
    EXPECT_EQ(r.m_AnimationSet->m_Values->m_ValueArray[0].m_Type, uint32_t(kFloatType));
    EXPECT_EQ(r.m_AnimationSet->m_Values->m_ValueArray[1].m_Type, uint32_t(kInt32Type));
}

TEST(AnimationSetBindings, GravityWeightIndexAndEmptyLists)
{
    {
        Built built({});
        ASSERT_NE(built.bindings, nullptr);
        EXPECT_EQ(built.bindings->m_AnimationSet->m_ClipCount, 0u);
        EXPECT_EQ(built.bindings->m_FloatBindingCount + built.bindings->m_TransformBindingCount, 0u);
        // -1 says that no clip animates the gravity weight.
        EXPECT_EQ(built.bindings->m_AnimationSet->m_GravityWeightIndex, -1);
    }
    // The ID is looked up by name in the plug table, so the test doesn't depend on its number.
    uint32_t gravity = 0;
    for (uint32_t i = 0; i < kGraphPlugNameCount; ++i)
        if (std::strcmp(GetGraphPlugNameTable()[i].m_Name, "GravityWeight") == 0)
            gravity = GetGraphPlugNameTable()[i].m_ID;
    TestClip a({FloatCurve(0, 5), FloatCurve(0, gravity)}, 2, {});
    Built built({a.Source(), AnimationSetSourceClip()});
    ASSERT_NE(built.bindings, nullptr);
    EXPECT_GE(built.bindings->m_AnimationSet->m_GravityWeightIndex, 0);
    // The index counts in the whole value array, so the ID found there must be the gravity one,
    // wherever the two floats were placed.
    EXPECT_EQ(built.bindings->m_AnimationSet->m_Values->m_ValueArray[built.bindings->m_AnimationSet->m_GravityWeightIndex]
                  .m_ID,
              gravity);
    EXPECT_EQ(built.bindings->m_AnimationSet->m_Clips[1].m_Clip, nullptr); // a missing clip stays empty
}

TEST(AnimationSetBindings, ConstantDataShorterThanItsBindingsLeavesTheClipOut)
{
    // The position names curves 0-2 as constants but the clip stores only one constant value.
    TestClip a({TransformCurve(4, kPosition)}, 0, {1.0f});
    Built built({a.Source()});
    ASSERT_NE(built.bindings, nullptr);
    // The clip's binding disappears from the shared layout too, so no slot is left without a
    // source.
    EXPECT_EQ(built.bindings->m_TransformBindingCount, 0u);
    EXPECT_EQ(built.bindings->m_ConstantValueCount, 0u);
    EXPECT_EQ(built.bindings->m_AnimationSet->m_Clips[0].m_Clip, nullptr);
}

TEST(AnimationSetBindings, ClipsNamingCurvesBeyondTheirDataTakeNoPart)
{
    const struct
    {
        uint32_t sampledCurves;
        int32_t slotIndex;
        // The position needs curves 0-2, so two sampled curves are too few. With three, an index
        // array entry may be -1 or at most 2; 3 is already past the end.
        bool takesPart;
    } cases[] = {{3, -1, true}, {2, -1, false}, {3, 2, true}, {3, 3, false}};
    for (const auto& c : cases)
    {
        TestClip a({TransformCurve(4, kPosition)}, c.sampledCurves, {});
        a.muscle.m_IndexArray[8] = c.slotIndex;
        Built built({a.Source()});
        ASSERT_NE(built.bindings, nullptr);
        const AnimationSetClip& entry = built.bindings->m_AnimationSet->m_Clips[0];
        EXPECT_EQ(entry.m_Clip != nullptr, c.takesPart) << c.sampledCurves << " " << c.slotIndex;
        // The entry keeps its owner even when its clip is left out, so set entries still match the
        // source list by position.
        EXPECT_EQ(entry.m_Owner, &a);
    }
}

TEST(AnimationSetBindings, CurveNumbersBeyondTheIndexMapsReadAsNotAnimated)
{
    // 32769 float bindings of one curve each: the last one's curve number, 32768, does not fit a
    // 16-bit map entry.
    std::vector<CurveBinding> bindings;
    // Attributes rise with the curve number, so float slot i is expected to hold curve i.
    for (uint32_t i = 0; i < 32769; ++i)
        bindings.push_back(FloatCurve(1, 100 + i));
    TestClip a(bindings, 32769, {});
    Built built({a.Source()});
    ASSERT_NE(built.bindings, nullptr);
    const ClipBindings& maps = built.Maps(0);
    // The last binding keeps its slot; only its map entry falls back to -1, as 32767 is the
    // largest signed 16-bit number.
    ASSERT_EQ(built.bindings->m_FloatBindingCount, 32769u);
    EXPECT_EQ(maps.m_FloatIndex[0], 0);
    EXPECT_EQ(maps.m_FloatIndex[32767], 32767);
    EXPECT_EQ(maps.m_FloatIndex[32768], -1);
}

TEST(AnimationSetBindings, MemoryRunningOutReleasesEverything)
{
    TestClip a({TransformCurve(7, kPosition), FloatCurve(1, 2)}, 4, {});
    const std::vector<AnimationSetSourceClip> clips = {a.Source()};
    // Each round gives the allocator a higher limit, so creation can stop at a different point;
    // whatever it returns goes straight to the destroy call, and nothing may stay allocated.
    for (int32_t limit = 0; limit < 12; ++limit)
    {
        motivra::testing::CountingAllocator allocator(static_cast<size_t>(limit));
        AnimationSetBindings* r = CreateAnimationSetBindings(clips.data(), 1, allocator);
        DestroyAnimationSetBindings(r, allocator);
        EXPECT_EQ(allocator.Live(), 0u) << limit;
    }
}

} // namespace
