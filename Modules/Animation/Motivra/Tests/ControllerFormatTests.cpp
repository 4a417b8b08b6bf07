// Stored forms of the compiled controller's records, their older layouts and the check of the indices
// a read constant holds.
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerConstantExercise.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

template <class Old, class T>
void ReadOld(Old& old, T& into, Allocator& allocator, const RenamedFieldRegistry* renames = nullptr)
{
    BlobBytes bytes = WriteBlob(old, &allocator);
    TypeTree stored;
    BuildBlobTree(old, stored);
    SafeReadBlob(stored, bytes, into, &allocator, renames);
}

TEST(ControllerFormat, OneDimensionalNodeOfThreeChildrenTakes88Bytes)
{
    ChainedAllocator allocator(kMemTempAlloc);
    BlendTreeNodeConstant node;
    node.m_BlendEventID = 5;
    OffsetPtrArrayResize(node.m_ChildCount, node.m_ChildIndices, 3u, &allocator);
    Blend1dDataConstant* data = NewBlobRecord<Blend1dDataConstant>(allocator);
    OffsetPtrArrayResize(data->m_ChildCount, data->m_ChildThresholdArray, 3u, &allocator);
    node.m_Blend1dData.Set(data);
    for (uint32_t i = 0; i < 3; ++i)
    {
        node.m_ChildIndices[i] = i + 1;
        data->m_ChildThresholdArray[i] = 0.5f * i;
    }
    node.m_Mirror = true;
    ASSERT_TRUE(node.m_Blend2dData.IsNull());
    // Offsets of the parts: blend type 0, the two event IDs 4 and 8, child count 12 with indices
    // at 16 to 24, 1D count 28 with thresholds at 32 to 40, 2D counts 44 to 60, direct data 64,
    // clip ID 72, mirror flag 84.
    BlobBytes bytes = WriteBlob(node, &allocator);
    ASSERT_EQ(bytes.size(), 88u);
    EXPECT_EQ(ValueAt<uint32_t>(bytes, 4), 5u);
    EXPECT_EQ(ValueAt<uint32_t>(bytes, 8), kNoBlendEvent);
    EXPECT_EQ(ValueAt<uint32_t>(bytes, 12), 3u);
    EXPECT_EQ(ValueAt<uint32_t>(bytes, 28), 3u);
    // The third threshold, 0.5 · 2 = 1.0, at 32 + 2 · 4.
    EXPECT_EQ(ValueAt<float>(bytes, 40), 1.0f);
    // The null 2D record writes five zero counts and is there afterwards.
    for (size_t offset = 44; offset < 64; offset += 4)
        EXPECT_EQ(ValueAt<uint32_t>(bytes, offset), 0u) << offset;
    // Writing changed the record: the 2D pointer was null before and now holds an empty one. Code
    // that tests for null sees a difference after a write.
    ASSERT_FALSE(node.m_Blend2dData.IsNull());
    EXPECT_EQ(node.m_Blend2dData->m_ChildNeighborListCount, 0u);
    EXPECT_EQ(ValueAt<uint32_t>(bytes, 64), 0u); // direct IDs, then flag and padding
    EXPECT_EQ(ValueAt<uint32_t>(bytes, 72), kNoClip);
    EXPECT_EQ(bytes[84], 1u);

    BlendTreeNodeConstant read;
    ASSERT_TRUE(ReadBlob(bytes, read, &allocator));
    ASSERT_EQ(read.m_ChildCount, 3u);
    EXPECT_EQ(read.m_ChildIndices[2], 3u);
    EXPECT_EQ(read.m_Blend1dData->m_ChildThresholdArray[2], 1.0f);
    EXPECT_TRUE(read.m_Mirror);
}

// The first node layout: thresholds on the node, no second parameter and no 2D or direct data.
struct NodeVersion1
{
    uint32_t m_BlendType = 0;
    uint32_t m_BlendEventID = 3;
    std::vector<uint32_t> m_ChildIndices{1, 2};
    std::vector<float> m_ChildThresholdArray{-1.0f, 2.0f};
    uint32_t m_ClipID = 4;
    // Carries the current type's name, so the converting reader takes it for an older version of
    // that type.
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        // The stored version tells the reader to look for thresholds on the node itself.
        transfer.SetVersion(1);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
        transfer.Transfer(m_ClipID, "m_ClipID");
    }
};

TEST(ControllerFormat, FirstNodeLayoutReadsThresholdsFromTheNode)
{
    ChainedAllocator allocator(kMemTempAlloc);
    NodeVersion1 old;
    BlendTreeNodeConstant node;
    ReadOld(old, node, allocator);
    EXPECT_EQ(node.m_BlendEventID, 3u);
    // The old layout has no second parameter, so the field keeps the value that means none.
    EXPECT_EQ(node.m_BlendEventYID, kNoBlendEvent);
    ASSERT_EQ(node.m_ChildCount, 2u);
    EXPECT_EQ(node.m_ChildIndices[1], 2u);
    // The stored node has no 1D record. The reader has to create one and move both thresholds,
    // with their count, into it.
    ASSERT_FALSE(node.m_Blend1dData.IsNull());
    ASSERT_EQ(node.m_Blend1dData->m_ChildCount, 2u);
    EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[0], -1.0f);
    EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[1], 2.0f);
    // Unlike a plain write, the conversion leaves records that were not stored null.
    EXPECT_TRUE(node.m_Blend2dData.IsNull());
    EXPECT_TRUE(node.m_BlendDirectData.IsNull());
    EXPECT_EQ(node.m_ClipID, 4u);
}

// Older state layouts; a version-3 one whose path hash was stored as "m_ID".
struct StateVersion
{
    // Chooses both the version number that is stored and the fields that go with it, so one struct
    // serves for versions 1, 2 and 3.
    int version = 1;
    float m_CycleOffset = 0.25f;
    uint32_t m_ID = 0;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_LeafInfoCount = 0;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    static const char* GetTypeString() { return "StateConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        TransferOffsetArray(transfer, m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        // Fields that belong to a single version are left out of the others, so that the tree
        // built from this Transfer has just what that version stored.
        if (version == 3)
            transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        if (version == 2)
            TransferOffsetArray(transfer, m_LeafInfoCount, m_LeafInfoArray, "m_LeafInfoArray");
    }
};

TEST(ControllerFormat, OlderStatesAreConverted)
{
    ChainedAllocator allocator(kMemTempAlloc);
    StateVersion first;
    StateConstant fromFirst;
    ReadOld(first, fromFirst, allocator);
    // The stored 0.25 is dropped: a version 1 cycle offset reads as 0. Versions 2 and 3 below keep
    // it.
    EXPECT_EQ(fromFirst.m_CycleOffset, 0.0f);
    EXPECT_EQ(fromFirst.m_Speed, 1.0f);

    // Leaf info {[7, 9], 4}: clip 9 is index 4 + 1; 8 matches nothing.
    StateVersion second;
    second.version = 2;
    BlendTreeConstant* tree =
        NewBlobRecordArray(second.m_BlendTreeCount, second.m_BlendTreeConstantArray, 1, allocator)[0].Get();
    OffsetPtr<BlendTreeNodeConstant>* nodes = NewBlobRecordArray(tree->m_NodeCount, tree->m_NodeArray, 3, allocator);
    nodes[0]->m_ClipID = 9;
    nodes[1]->m_ClipID = 8;
    nodes[2]->m_ClipID = 7;
    OffsetPtrArrayResize(second.m_LeafInfoCount, second.m_LeafInfoArray, 1u, &allocator);
    OffsetPtrArrayResize(second.m_LeafInfoArray[0].m_IDCount, second.m_LeafInfoArray[0].m_IDArray, 2u, &allocator);
    second.m_LeafInfoArray[0].m_IDArray[0] = 7;
    second.m_LeafInfoArray[0].m_IDArray[1] = 9;
    // A clip ID becomes its position in the ID array plus this offset: 7 is at position 0 and
    // gives 4, 9 is at position 1 and gives 5. An ID that is not listed stays as stored.
    second.m_LeafInfoArray[0].m_IndexOffset = 4;
    StateConstant fromSecond;
    ReadOld(second, fromSecond, allocator);
    EXPECT_EQ(fromSecond.m_CycleOffset, 0.25f);
    ASSERT_EQ(fromSecond.m_BlendTreeCount, 1u);
    const BlendTreeConstant& readTree = *fromSecond.m_BlendTreeConstantArray[0];
    ASSERT_EQ(readTree.m_NodeCount, 3u);
    EXPECT_EQ(readTree.m_NodeArray[0]->m_ClipID, 5u);
    EXPECT_EQ(readTree.m_NodeArray[1]->m_ClipID, 8u);
    EXPECT_EQ(readTree.m_NodeArray[2]->m_ClipID, 4u);

    StateVersion renamed;
    renamed.version = 3;
    renamed.m_ID = 0xABCD;
    RenamedFieldRegistry renames;
    // Renames are registered per type. The stored tree has no m_PathID, so this entry is what
    // links the old field to the new one.
    renames.Register("StateConstant", "m_ID", "m_PathID");
    StateConstant fromRenamed;
    ReadOld(renamed, fromRenamed, allocator, &renames);
    EXPECT_EQ(fromRenamed.m_PathID, 0xABCDu);
    EXPECT_EQ(fromRenamed.m_CycleOffset, 0.25f);
}

// Stores nothing but the layers, under the controller's type name and the array's old field name.
struct ControllerWithOldLayerName
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_HumanLayerArray;
    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_LayerCount, m_HumanLayerArray, "m_HumanLayerArray");
    }
};

TEST(ControllerFormat, NewRecordsAndLayersWriteTheirDefaults)
{
    ChainedAllocator allocator(kMemTempAlloc);
    TransitionConstant transition;
    BlobBytes transitionBytes = WriteBlob(transition, &allocator);
    // 44 bytes. Offset 28 is the last of the seven words that follow the first one (4 + 6 · 4),
    // and the flags begin at 40.
    ASSERT_EQ(transitionBytes.size(), 4u + 7u * 4u + 4u + 4u + 4u);
    EXPECT_EQ(ValueAt<float>(transitionBytes, 28), 0.9f);
    EXPECT_EQ(transitionBytes[40], 1u); // ordered interruption
    EXPECT_EQ(transitionBytes[41], 0u);

    ControllerConstant empty;
    BlobBytes emptyBytes = WriteBlob(empty, &allocator);
    // Nine words, all zero: an empty controller stores no default that differs from zero.
    ASSERT_EQ(emptyBytes.size(), 36u);
    for (size_t i = 0; i < emptyBytes.size(); ++i)
        EXPECT_EQ(emptyBytes[i], 0u);

    LayerConstant layer;
    layer.m_StateMachineIndex = 2;
    layer.m_BodyMask.word1 = 0x10;
    SkeletonMask* mask = NewBlobRecord<SkeletonMask>(allocator);
    OffsetPtrArrayResize(mask->m_Count, mask->m_Data, 2u, &allocator);
    mask->m_Data[1] = SkeletonMaskElement{77u, 0.5f};
    layer.m_SkeletonMask.Set(mask);
    layer.m_LayerBlendingMode = 2;
    BlobBytes layerBytes = WriteBlob(layer, &allocator);
    // Two indices and three body mask words fill 0 to 19. The skeleton mask's count is at 20 and
    // its 8-byte elements start at 24, so the second element's ID is at 24 + 8 = 32. The blending
    // mode follows at 44 and the flags at 52.
    ASSERT_EQ(layerBytes.size(), 56u);
    EXPECT_EQ(ValueAt<uint32_t>(layerBytes, 12), 0x10u);
    EXPECT_EQ(ValueAt<uint32_t>(layerBytes, 20), 2u);
    EXPECT_EQ(ValueAt<uint32_t>(layerBytes, 32), 77u);
    EXPECT_EQ(ValueAt<int32_t>(layerBytes, 44), 2);
    EXPECT_EQ(layerBytes[52], 1u); // IK pass of a new layer
    EXPECT_EQ(layerBytes[53], 0u);
    TypeTree tree;
    BuildBlobTree(layer, tree);
    // The cast is part of the stored field name. Since fields are matched by name, tidying it up
    // would cut off data already stored.
    EXPECT_STREQ(tree.Root().FindChild("(int&)m_LayerBlendingMode").Type(), "int");

    // Only mode 1 adds; every other value overrides.
    const struct
    {
        int32_t mode;
        bool additive;
    } modes[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& mode : modes)
        EXPECT_EQ(IsAdditiveLayer(mode.mode), mode.additive) << mode.mode;

    // Layers stored under their old array name.
    ControllerWithOldLayerName old;
    // The binding of 42 marks this layer, so the check below can tell it from a default one.
    NewBlobRecordArray(old.m_LayerCount, old.m_HumanLayerArray, 1, allocator)[0]->m_Binding = 42;
    RenamedFieldRegistry renames;
    renames.Register("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    ControllerConstant fromOld;
    ReadOld(old, fromOld, allocator, &renames);
    ASSERT_EQ(fromOld.m_LayerCount, 1u);
    EXPECT_EQ(fromOld.m_LayerArray[0]->m_Binding, 42u);
}

TEST(ControllerFormat, FixtureRoundTripsAndStaysValid)
{
    ChainedAllocator allocator(kMemTempAlloc);
    ControllerConstant* constant = BuildFixtureController(allocator);
    // Validated before writing, so a failure further down points at the stored form and not at the
    // fixture.
    ASSERT_TRUE(ValidateControllerConstant(*constant, kFixtureClipCount));
    BlobBytes bytes = WriteBlob(*constant, &allocator);
    ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant read;
    ASSERT_TRUE(ReadBlob(bytes, read, &arena));
    EXPECT_TRUE(ValidateControllerConstant(read, kFixtureClipCount));
    BlobBytes again = WriteBlob(read, &arena);
    // Writing what was read must give the same bytes. This catches a lost or reordered field even
    // where no check names it.
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const StateMachineConstant& machine = *read.m_StateMachineArray[0];
    // Destinations from 30000 up mean a selector, counted from there: 30000 is selector 0. The
    // fixture has one selector, so the next test expects 30001 to be refused.
    EXPECT_EQ(machine.m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState, 30000u);
    EXPECT_EQ(machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination, 1u);
}

TEST(ControllerFormat, StoredIndicesOutsideWhatTheyIndexAreRefused)
{
    typedef std::function<void(ControllerConstant&)> Damage;
    // These helpers lead to the part a case damages. The later ones capture the earlier by
    // reference, which holds as long as the cases run inside this test.
    auto machine = [](ControllerConstant& c) -> StateMachineConstant& { return *c.m_StateMachineArray[0]; };
    auto state = [&](ControllerConstant& c, uint32_t i) -> StateConstant&
    { return *machine(c).m_StateConstantArray[i]; };
    auto root = [&](ControllerConstant& c) -> BlendTreeNodeConstant&
    { return *state(c, 0).m_BlendTreeConstantArray[0]->m_NodeArray[0]; };
    // Each entry breaks one thing in a fresh fixture. Many use the first index past the end: the
    // fixture has one state machine and two states, so machine 1 and state 2 are refused.
    // Blend-tree slots may go down to -1, so that case takes -2.
    const struct
    {
        const char* what;
        Damage damage;
    } cases[] = {
        {"layer machine", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 1; }},
        {"layer motion set", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; }},
        {"default state", [&](ControllerConstant& c) { machine(c).m_DefaultState = 2; }},
        {"destination",
         [&](ControllerConstant& c) { state(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 2; }},
        {"selector",
         [&](ControllerConstant& c) { state(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 30001; }},
        {"selector destination", [&](ControllerConstant& c)
         { machine(c).m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 7; }},
        {"blend-tree slot", [&](ControllerConstant& c) { state(c, 1).m_BlendTreeConstantIndexArray[0] = 1; }},
        {"blend-tree slot below -1", [&](ControllerConstant& c) { state(c, 1).m_BlendTreeConstantIndexArray[0] = -2; }},
        {"child index", [&](ControllerConstant& c) { root(c).m_ChildIndices[1] = 3; }},
        {"child cycle", [&](ControllerConstant& c) { root(c).m_ChildIndices[1] = 0; }},
        {"child before its parent",
         [&](ControllerConstant& c)
         {
             // Node 2 gets node 1 as its child. That makes no cycle, but a child has to come after
             // its parent in the node array, and this order is what rules cycles out.
             BlendTreeConstant& tree = *state(c, 0).m_BlendTreeConstantArray[0];
             BlendTreeNodeConstant& last = *tree.m_NodeArray[2];
             last.m_ChildCount = 1;
             last.m_ChildIndices.Set(tree.m_NodeArray[0]->m_ChildIndices.Get()); // node 1
             // Shares the root's thresholds so that the node has 1D data for its child, which
             // leaves the order of the nodes as the thing to refuse.
             last.m_Blend1dData.Set(tree.m_NodeArray[0]->m_Blend1dData.Get());
         }},
        {"thresholds short", [&](ControllerConstant& c) { root(c).m_Blend1dData->m_ChildCount = 1; }},
        {"2D data missing", [&](ControllerConstant& c) { root(c).m_BlendType = kBlendFreeformCartesian2D; }},
        {"unknown blend type", [&](ControllerConstant& c) { root(c).m_BlendType = 5; }},
        {"clip", [&](ControllerConstant& c)
         { state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID = kFixtureClipCount; }},
        {"value index", [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 1; }},
        {"trigger index", [](ControllerConstant& c) { c.m_Values->m_ValueArray[2].m_Index = 1; }},
        {"index beyond the descriptions of its kind",
         [](ControllerConstant& c)
         {
             // Room for it in the defaults (only the count is looked at), but the runtime's arrays
             // hold one bool per description.
             c.m_DefaultValues->m_BoolCount = 2;
             c.m_Values->m_ValueArray[2].m_Index = 1;
         }},
        {"null layer", [](ControllerConstant& c) { c.m_LayerArray[0].Set(nullptr); }},
        {"motion sets beyond the layers (a machine without states checks no blend-tree counts)",
         [&](ControllerConstant& c)
         {
             machine(c).m_StateCount = 0;
             machine(c).m_SelectorStateCount = 0;
             machine(c).m_AnyStateTransitionCount = 0;
             machine(c).m_MotionSetCount = 600000000;
         }},
    };
    for (const auto& test : cases)
    {
        // The damage stays in the constant, so each case builds its own.
        ChainedAllocator allocator(kMemTempAlloc);
        ControllerConstant* constant = BuildFixtureController(allocator);
        test.damage(*constant);
        EXPECT_FALSE(ValidateControllerConstant(*constant, kFixtureClipCount)) << test.what;
    }
    // No clip ID, an unknown value kind and an empty constant are fine.
    ChainedAllocator allocator(kMemTempAlloc);
    ControllerConstant* constant = BuildFixtureController(allocator);
    // The value for no clip passes even though it is not below the clip count, while the clip
    // count itself is refused above.
    state(*constant, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID = kNoClip;
    constant->m_Values->m_ValueArray[0].m_Type = 42;
    // An index of 9 would be out of range for a known kind here. With an unknown type it is not
    // checked against any array.
    constant->m_Values->m_ValueArray[0].m_Index = 9;
    EXPECT_TRUE(ValidateControllerConstant(*constant, kFixtureClipCount));
    // A constant with no layers, machines or values holds no index that could be wrong, even with
    // zero clips.
    EXPECT_TRUE(ValidateControllerConstant(ControllerConstant(), 0));
}

} // namespace

namespace
{

using namespace motivra;
using namespace motivra::testing;

// What the fuzz target does, over the fixture's stream cut short at every length and with single
// bytes changed: whatever is accepted validates and plays without reading outside its blocks.
TEST(ControllerFormat, DamagedStreamsAreRefusedOrPlaySafely)
{
    memory::ChainedAllocator allocator(kMemTempAlloc);
    const BlobBytes bytes = WriteControllerConstant(*BuildFixtureController(allocator), allocator);
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        // Parentheses matter: this makes one element holding the mode, where braces would make
        // two. The mode byte leads the input and the stored controller follows it.
        std::vector<uint8_t> input(1, mode);
        input.insert(input.end(), bytes.begin(), bytes.end());
        // The undamaged stream must be accepted in both modes; otherwise the loops below might
        // exercise nothing but refusals.
        EXPECT_TRUE(ExerciseStoredControllerConstant(input.data(), input.size())) << int(mode);
        // Starts with the mode byte alone and ends one byte short of the full stream. The result
        // is ignored, since a cut stream may be refused or accepted; what counts is that the call
        // returns without a bad access.
        for (size_t length = 1; length < input.size(); ++length)
            ExerciseStoredControllerConstant(input.data(), length);
        // Begins at 1 to leave the mode byte alone. For a stream of N bytes this loop makes 3N
        // runs and the one above N, each over the whole input, so the time grows with the square
        // of the fixture's size.
        for (size_t at = 1; at < input.size(); ++at)
            for (uint8_t value : {uint8_t(0x00), uint8_t(0x01), uint8_t(0xFF)})
            {
                // Copied afresh for each value, so exactly one position is touched at a time and
                // changes do not add up.
                std::vector<uint8_t> changed = input;
                changed[at] = value;
                ExerciseStoredControllerConstant(changed.data(), changed.size());
            }
    }
}

} // namespace
