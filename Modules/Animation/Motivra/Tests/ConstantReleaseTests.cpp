// Releasing controller constants assembled from separate blocks frees every block they own, once.
#include "Modules/Animation/Motivra/Controller/ConstantRelease.h"
#include "Modules/Animation/Motivra/TestSupport/CountingAllocator.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

using namespace motivra;
using namespace motivra::testing;

// Makes one Allocate call per block, for a single record as well as an array, so the live count
// equals the number of blocks built. T() value-initialises the items: plain numbers become zero,
// and fields the callers do not set keep their defaults.
template <class T> T* MakeBlock(CountingAllocator& allocator, uint32_t count = 1)
{
    void* block = allocator.Allocate(sizeof(T) * count, 8);
    T* items = static_cast<T*>(block);
    for (uint32_t i = 0; i < count; ++i)
        new (items + i) T();
    return items;
}

template <class T> void Point(OffsetPtr<T>& pointer, T* target)
{
    pointer.Set(target);
}

// Builds 15 blocks: the tree and its node array, 4 for the 1D node, 6 for the 2D node and 3 for
// the direct node. Together the three nodes cover the kinds of blend data a release has to follow.
BlendTreeConstant* MakeTree(CountingAllocator& allocator)
{
    BlendTreeConstant* tree = MakeBlock<BlendTreeConstant>(allocator);
    tree->m_NodeCount = 3;
    Point(tree->m_NodeArray, MakeBlock<OffsetPtr<BlendTreeNodeConstant>>(allocator, 3));

    BlendTreeNodeConstant* simple = MakeBlock<BlendTreeNodeConstant>(allocator);
    simple->m_ChildCount = 2;
    Point(simple->m_ChildIndices, MakeBlock<uint32_t>(allocator, 2));
    Blend1dDataConstant* line = MakeBlock<Blend1dDataConstant>(allocator);
    line->m_ChildCount = 2;
    Point(line->m_ChildThresholdArray, MakeBlock<float>(allocator, 2));
    Point(simple->m_Blend1dData, line);

    BlendTreeNodeConstant* plane = MakeBlock<BlendTreeNodeConstant>(allocator);
    Blend2dDataConstant* data = MakeBlock<Blend2dDataConstant>(allocator);
    Point(data->m_ChildPositionArray, MakeBlock<Vector2f>(allocator, 2));
    Point(data->m_ChildMagnitudeArray, MakeBlock<float>(allocator, 2));
    // The lists own arrays of their own, so the release needs this count to walk them. The
    // position and magnitude arrays are given no count, yet they must be freed too.
    data->m_ChildNeighborListCount = 2;
    MotionNeighborList* lists = MakeBlock<MotionNeighborList>(allocator, 2);
    Point(lists[0].m_NeighborArray, MakeBlock<uint32_t>(allocator, 1)); // the second list has none
    Point(data->m_ChildNeighborListArray, lists);
    Point(plane->m_Blend2dData, data);

    BlendTreeNodeConstant* direct = MakeBlock<BlendTreeNodeConstant>(allocator);
    // The weights record gets no child count either; its ID array has to be found through the
    // pointer.
    BlendDirectDataConstant* weights = MakeBlock<BlendDirectDataConstant>(allocator);
    Point(weights->m_ChildBlendEventIDArray, MakeBlock<uint32_t>(allocator, 2));
    Point(direct->m_BlendDirectData, weights);

    Point(tree->m_NodeArray[0], simple);
    Point(tree->m_NodeArray[1], plane);
    Point(tree->m_NodeArray[2], direct);
    return tree;
}

// Allocates 26 blocks through MakeBlock, 15 of them in the blend tree, before the value arrays are
// added. Every pointer array has one entry, so the walk goes layer to mask, and machine to state
// to tree.
ControllerConstant* MakeMinimalConstant(CountingAllocator& allocator)
{
    ControllerConstant* constant = MakeBlock<ControllerConstant>(allocator);
    constant->m_LayerCount = 1;
    Point(constant->m_LayerArray, MakeBlock<OffsetPtr<LayerConstant>>(allocator));
    LayerConstant* layer = MakeBlock<LayerConstant>(allocator);
    SkeletonMask* mask = MakeBlock<SkeletonMask>(allocator);
    mask->m_Count = 2;
    Point(mask->m_Data, MakeBlock<SkeletonMaskElement>(allocator, 2));
    Point(layer->m_SkeletonMask, mask);
    Point(constant->m_LayerArray[0], layer);

    constant->m_StateMachineCount = 1;
    Point(constant->m_StateMachineArray, MakeBlock<OffsetPtr<StateMachineConstant>>(allocator));
    StateMachineConstant* machine = MakeBlock<StateMachineConstant>(allocator);
    machine->m_StateCount = 1;
    Point(machine->m_StateConstantArray, MakeBlock<OffsetPtr<StateConstant>>(allocator));
    StateConstant* state = MakeBlock<StateConstant>(allocator);
    state->m_BlendTreeIndexCount = 1;
    // The one index is zero from MakeBlock and so names tree 0, the tree attached below.
    Point(state->m_BlendTreeConstantIndexArray, MakeBlock<int32_t>(allocator));
    state->m_BlendTreeCount = 1;
    Point(state->m_BlendTreeConstantArray, MakeBlock<OffsetPtr<BlendTreeConstant>>(allocator));
    Point(state->m_BlendTreeConstantArray[0], MakeTree(allocator));
    Point(machine->m_StateConstantArray[0], state);
    Point(constant->m_StateMachineArray[0], machine);

    // The descriptions must exist first, because the default values are laid out from them.
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 2, allocator);
    Point(constant->m_Values, values);
    Point(constant->m_DefaultValues, CreateValueArray(*values, allocator));
    return constant;
}

TEST(ConstantRelease, EveryOwnedBlockIsFreed)
{
    {
        CountingAllocator allocator;
        ControllerConstant* constant = MakeMinimalConstant(allocator);
        // Guards the check that follows: zero live blocks would mean nothing if few had been
        // built.
        ASSERT_GT(allocator.Live(), 20u);
        DestroyMinimalControllerConstant(constant, allocator);
        EXPECT_EQ(allocator.Live(), 0u);
    }
    {
        CountingAllocator allocator;
        // Releases a tree on its own, without a state or controller around it.
        DestroyBlendTreeConstant(MakeTree(allocator), allocator);
        EXPECT_EQ(allocator.Live(), 0u);
    }
    {
        // Only the record and its pointer arrays: nothing else was built.
        CountingAllocator allocator;
        ControllerConstant* bare = MakeBlock<ControllerConstant>(allocator);
        // The counts are zero and the nested pointers unset, so the release has to get by with
        // absent parts and free just the record.
        DestroyMinimalControllerConstant(bare, allocator);
        EXPECT_EQ(allocator.Live(), 0u);
    }
    CountingAllocator allocator;
    // Null is accepted by each release function. Made() counts allocations rather than live
    // blocks, so zero also shows that none of them allocates anything.
    DestroyMinimalControllerConstant(nullptr, allocator);
    DestroyBlendTreeConstant(nullptr, allocator);
    DestroyStateConstant(nullptr, allocator);
    DestroyStateMachineConstant(nullptr, allocator);
    DestroyLayerConstant(nullptr, allocator);
    EXPECT_EQ(allocator.Made(), 0u);
}

} // namespace
