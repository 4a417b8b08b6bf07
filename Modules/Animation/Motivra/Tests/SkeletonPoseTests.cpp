// Pose containers, conversions and node maps on small hand-made skeletons.
#include "Modules/Animation/Motivra/Skeleton/SkeletonPose.h"

#include "Runtime/Core/Memory/MemoryLabel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace
{

using namespace motivra;

// A chain skeleton of `count` nodes whose IDs the test chooses.
struct SkeletonFixture
{
    // nodes takes its size from the ids member, not from the parameter, which has been moved from
    // by then. This works because ids is declared before nodes and members are initialised in that
    // order.
    explicit SkeletonFixture(std::vector<uint32_t> nodeIds) : ids(std::move(nodeIds)), nodes(ids.size())
    {
        // Each node's parent is the one before it, so node 0 gets -1 and is the root. The second
        // -1 means that the node has no axes.
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i] = SkeletonNode{int32_t(i) - 1, -1};
        skeleton.m_NodeCount = uint32_t(ids.size());
        // An empty vector may return a non-null data(), so null is set explicitly. The skeleton
        // points into the vectors' storage, and resizing them later would leave it pointing at
        // freed memory.
        skeleton.m_Nodes.Set(nodes.empty() ? nullptr : nodes.data());
        skeleton.m_NodeIds.Set(ids.empty() ? nullptr : ids.data());
        skeleton.m_AxesCount = 0;
    }
    std::vector<uint32_t> ids;
    std::vector<SkeletonNode> nodes;
    Skeleton skeleton;
};

// Counts what passes through, so a test sees what was released.
class CountingAllocator final : public memory::Allocator
{
public:
    // Counts the request before passing it on, so one that fails counts too. Only the latest
    // alignment is kept.
    void* Allocate(size_t size, size_t alignment) override
    {
        ++allocations;
        lastAlignment = alignment;
        return inner.Allocate(size, alignment);
    }
    // Counts every call, even one with a null pointer. A count that stays the same therefore shows
    // that the allocator was not called at all.
    void Deallocate(void* pointer) override
    {
        ++releases;
        inner.Deallocate(pointer);
    }
    memory::MotivraAllocator inner{kMemAnimation};
    int allocations = 0;
    int releases = 0;
    size_t lastAlignment = 0;
};

// Compares to within a few float steps. A failure is reported at these lines, not at the caller's.
void ExpectLanes(float4 v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
    EXPECT_FLOAT_EQ(v.w(), w);
}

TEST(MotivraSkeletonPoseTest, NewPosesHoldIdentityTransforms)
{
    SkeletonFixture fixture({1, 2, 3});
    CountingAllocator allocator;
    SkeletonPose* pose = AllocateTransformPose(fixture.skeleton, allocator);
    // The loop below indexes three transforms, so a wrong count has to end the test here.
    ASSERT_EQ(pose->m_Count, 3u);
    // The record is requested before its transforms, so this is the alignment of the transform
    // array.
    EXPECT_EQ(allocator.lastAlignment, 16u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ExpectLanes(pose->m_Transforms[i].t, 0, 0, 0, 0);
        ExpectLanes(pose->m_Transforms[i].q, 0, 0, 0, 1);
        ExpectLanes(pose->m_Transforms[i].s, 1, 1, 1, 1);
    }
    AffinePose* affine = AllocateAffinePose(fixture.skeleton, allocator);
    ExpectLanes(affine->m_Transforms[2].c0, 1, 0, 0, 0);
    ExpectLanes(affine->m_Transforms[2].c1, 0, 1, 0, 0);
    ExpectLanes(affine->m_Transforms[2].c2, 0, 0, 1, 0);
    ExpectLanes(affine->m_Transforms[2].t, 0, 0, 0, 0);
    FreeTransformPose(pose, allocator);
    FreeAffinePose(affine, allocator);
    // Each pose consists of two blocks, the record and its transform array, so freeing two poses
    // makes four releases.
    EXPECT_EQ(allocator.releases, 4);
}

TEST(MotivraSkeletonPoseTest, EmptySkeletonGivesPoseWithoutTransforms)
{
    SkeletonFixture fixture({});
    CountingAllocator allocator;
    SkeletonPose* pose = AllocateTransformPose(fixture.skeleton, allocator);
    EXPECT_EQ(pose->m_Count, 0u);
    EXPECT_TRUE(pose->m_Transforms.IsNull());
    FreeTransformPose(pose, allocator);
    // With no nodes there is no second block: the record is the only allocation, and freeing the
    // pose must not release a null array.
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(allocator.releases, 1);

    SkeletonMask* mask = AllocateSkeletonMask(0, nullptr, allocator);
    EXPECT_TRUE(mask->m_Data.IsNull());
    FreeSkeletonMask(mask, allocator);
    // Null records are no work.
    FreeTransformPose(nullptr, allocator);
    FreeAffinePose(nullptr, allocator);
    FreeSkeletonMask(nullptr, allocator);
    // One release for the pose record and one for the mask record. The three null calls add
    // nothing.
    EXPECT_EQ(allocator.releases, 2);
}

TEST(MotivraSkeletonPoseTest, MaskCopiesTheCallersElements)
{
    const SkeletonMaskElement elements[2] = {{0x1234u, 0.25f}, {0x5678u, 1.0f}};
    CountingAllocator allocator;
    SkeletonMask* mask = AllocateSkeletonMask(2, elements, allocator);
    ASSERT_EQ(mask->m_Count, 2u);
    // The mask has its own storage, so the caller's array may change or go away afterwards.
    EXPECT_NE(mask->m_Data.Get(), elements);
    EXPECT_EQ(mask->m_Data[1].m_PathHash, 0x5678u);
    EXPECT_EQ(mask->m_Data[0].m_Weight, 0.25f);
    FreeSkeletonMask(mask, allocator);
}

TEST(MotivraSkeletonPoseTest, CopyStopsAtTheShorterPose)
{
    SkeletonFixture three({1, 2, 3});
    SkeletonFixture five({1, 2, 3, 4, 5});
    memory::MotivraAllocator allocator(kMemAnimation);
    SkeletonPose* small = AllocateTransformPose(three.skeleton, allocator);
    SkeletonPose* large = AllocateTransformPose(five.skeleton, allocator);
    // The two poses are filled so that their origin can be told: the small one has x = 1, 2, 3,
    // the large one has x = -1 and its index in y.
    for (uint32_t i = 0; i < 3; ++i)
        small->m_Transforms[i].t = float4(float(i + 1), 0, 0, 0);
    for (uint32_t i = 0; i < 5; ++i)
        large->m_Transforms[i].t = float4(-1, float(i), 0, 0);

    // The source comes first. Nodes 0 to 2 are overwritten, while nodes 3 and 4 have no
    // counterpart in the source and keep their values.
    CopyTransformPose(*small, *large);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(large->m_Transforms[i].t.x(), float(i + 1));
    EXPECT_EQ(large->m_Transforms[3].t.x(), -1.0f);
    EXPECT_EQ(large->m_Transforms[4].t.y(), 4.0f);

    // In the other direction the destination is the shorter one. Copying all five would write past
    // its three transforms.
    large->m_Transforms[2].t = float4(9, 9, 9, 0);
    CopyTransformPose(*large, *small);
    EXPECT_EQ(small->m_Transforms[2].t.x(), 9.0f);
    FreeTransformPose(small, allocator);
    FreeTransformPose(large, allocator);
}

TEST(MotivraSkeletonPoseTest, AffineConversionScalesTheRotationColumns)
{
    SkeletonFixture fixture({1, 2});
    memory::MotivraAllocator allocator(kMemAnimation);
    SkeletonPose* pose = AllocateTransformPose(fixture.skeleton, allocator);
    AffinePose* affine = AllocateAffinePose(fixture.skeleton, allocator);
    // Each scale component multiplies one column of the rotation. With the identity rotation the
    // columns become (2, 0, 0), (0, 3, 0) and (0, 0, 4). The translation is taken over with its w
    // of 8.
    pose->m_Transforms[0].s = float4(2, 3, 4, 1);
    pose->m_Transforms[0].t = float4(5, 6, 7, 8);
    // 90° about z: x goes to y.
    pose->m_Transforms[1].q = float4(0, 0, 0.70710677f, 0.70710677f);
    TransformPoseToAffine(*pose, *affine);
    ExpectLanes(affine->m_Transforms[0].c0, 2, 0, 0, 0);
    ExpectLanes(affine->m_Transforms[0].c1, 0, 3, 0, 0);
    ExpectLanes(affine->m_Transforms[0].c2, 0, 0, 4, 0);
    ExpectLanes(affine->m_Transforms[0].t, 5, 6, 7, 8);
    // The first column is where the x axis lands, here y. The second is where y lands, here -x.
    EXPECT_NEAR(affine->m_Transforms[1].c0.y(), 1.0f, 1e-6f);
    EXPECT_NEAR(affine->m_Transforms[1].c1.x(), -1.0f, 1e-6f);
    FreeTransformPose(pose, allocator);
    FreeAffinePose(affine, allocator);
}

TEST(MotivraSkeletonPoseTest, ScatterFollowsTheMapAndSkipsUnmappedEntries)
{
    SkeletonFixture fixture({1, 2, 3});
    memory::MotivraAllocator allocator(kMemAnimation);
    SkeletonPose* source = AllocateTransformPose(fixture.skeleton, allocator);
    SkeletonPose* destination = AllocateTransformPose(fixture.skeleton, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        source->m_Transforms[i].t = float4(float(10 + i), 0, 0, 0);
    // Entry i names the destination of source node i, and -1 drops that node. Sources 0 and 2 both
    // go to node 2, which first gets 10 and then 12. Nodes 0 and 1 receive nothing and keep the
    // zero of a new pose.
    const int32_t map[3] = {2, -1, 2};
    ScatterTransformPose(*source, *destination, 3, map);
    EXPECT_EQ(destination->m_Transforms[0].t.x(), 0.0f);
    EXPECT_EQ(destination->m_Transforms[1].t.x(), 0.0f);
    EXPECT_EQ(destination->m_Transforms[2].t.x(), 12.0f); // the later source wins
    FreeTransformPose(source, allocator);
    FreeTransformPose(destination, allocator);
}

#ifndef NDEBUG
TEST(MotivraSkeletonPoseDeathTest, MapEntriesBeyondThePoseStopADebugBuild)
{
    SkeletonFixture fixture({1, 2});
    memory::MotivraAllocator allocator(kMemAnimation);
    SkeletonPose* source = AllocateTransformPose(fixture.skeleton, allocator);
    SkeletonPose* destination = AllocateTransformPose(fixture.skeleton, allocator);
    // The poses have nodes 0 and 1, so an index of 2 is the first one past the end.
    const int32_t map[2] = {0, 2};
    // The call runs in a child process. This process goes on with both poses intact and frees them
    // below.
    EXPECT_DEATH(ScatterTransformPose(*source, *destination, 2, map), "");
    const int32_t inverse[2] = {0, 5};
    int32_t output[2];
    EXPECT_DEATH(InvertNodeMap(output, inverse, fixture.skeleton, fixture.skeleton), "");
    FreeTransformPose(source, allocator);
    FreeTransformPose(destination, allocator);
}
#endif

TEST(MotivraSkeletonPoseTest, LookupAndNodeMaps)
{
    // ID 7 occurs twice. The lookup returns the first match, node 0, and an ID that is not there
    // gives -1.
    SkeletonFixture source({7, 9, 7, 4});
    SkeletonFixture target({4, 5, 7});
    SkeletonFixture empty({});
    EXPECT_EQ(FindSkeletonNodeById(source.skeleton, 7), 0);
    EXPECT_EQ(FindSkeletonNodeById(source.skeleton, 4), 3);
    EXPECT_EQ(FindSkeletonNodeById(source.skeleton, 8), -1);
    EXPECT_EQ(FindSkeletonNodeById(empty.skeleton, 7), -1);

    // One entry for each source node. Both nodes with ID 7 map to target node 2, ID 9 has no
    // partner and gets -1, and ID 4 maps to target node 0.
    int32_t map[4];
    MapSkeletonNodes(map, source.skeleton, target.skeleton);
    EXPECT_EQ(map[0], 2);
    EXPECT_EQ(map[1], -1);
    EXPECT_EQ(map[2], 2);
    EXPECT_EQ(map[3], 0);

    SkeletonFixture three({1, 2, 3});
    const int32_t forward[3] = {2, -1, 2};
    // The starting value 5 is no valid result, so an entry the function left unwritten would show
    // up.
    int32_t inverse[3] = {5, 5, 5};
    // Forward nodes 0 and 2 both lead to 2, and the later one is kept, so inverse[2] is 2. Nothing
    // leads to 0 or 1, so they get -1.
    InvertNodeMap(inverse, forward, three.skeleton, three.skeleton);
    EXPECT_EQ(inverse[0], -1);
    EXPECT_EQ(inverse[1], -1);
    EXPECT_EQ(inverse[2], 2);
}

TEST(MotivraSkeletonPoseTest, OffsetPointersAreRelativeToThemselves)
{
    struct Record
    {
        // As the first member, the pointer has the record's own address. The offset it stores
        // therefore equals the offset of value within the record.
        OffsetPtr<int> pointer;
        int value = 42;
    };
    alignas(8) unsigned char first[sizeof(Record)];
    alignas(8) unsigned char second[sizeof(Record)];
    Record* record = new (first) Record();
    record->pointer.Set(&record->value);
    EXPECT_EQ(record->pointer.GetOffset(), int64_t(offsetof(Record, value)));
    // Moved as bytes, the record still points at its own value.
    std::memcpy(second, first, sizeof(Record));
    Record* moved = reinterpret_cast<Record*>(second);
    // Only the copy gets 7, while the first record still holds 42. Reading 7 shows that the copied
    // pointer leads into the copy.
    moved->value = 7;
    EXPECT_EQ(*moved->pointer, 7);
    record->pointer.Set(nullptr);
    EXPECT_TRUE(record->pointer.IsNull());
    EXPECT_EQ(record->pointer.Get(), nullptr);
}

TEST(MotivraSkeletonPoseTest, CreatorsGiveNullWhenMemoryRunsOut)
{
    // Serves the first `budget` requests, then none.
    class LimitedAllocator final : public memory::Allocator
    {
    public:
        explicit LimitedAllocator(int budget) : m_Budget(budget) {}
        void* Allocate(size_t size, size_t alignment) override
        {
            // The budget drops with each call, even below zero, so after the first refusal no
            // later request is served. A budget of 1 serves the record and refuses the array that
            // follows.
            return m_Budget-- > 0 ? m_Inner.Allocate(size, alignment) : nullptr;
        }
        void Deallocate(void* pointer) override
        {
            ++releases;
            m_Inner.Deallocate(pointer);
        }
        int releases = 0;

    private:
        int m_Budget;
        memory::MotivraAllocator m_Inner{kMemAnimation};
    };
    SkeletonFixture fixture({1, 2});
    const SkeletonMaskElement element{1, 1.0f};
    for (const int budget : {0, 1})
    {
        // Every creator has its own allocator, because the first one would use up a shared budget.
        LimitedAllocator allocator(budget);
        EXPECT_EQ(AllocateTransformPose(fixture.skeleton, allocator), nullptr) << budget;
        LimitedAllocator affine(budget);
        EXPECT_EQ(AllocateAffinePose(fixture.skeleton, affine), nullptr) << budget;
        LimitedAllocator mask(budget);
        EXPECT_EQ(AllocateSkeletonMask(1, &element, mask), nullptr) << budget;
        // The record that was had is given back.
        EXPECT_EQ(allocator.releases + affine.releases + mask.releases, 3 * budget) << budget;
    }
}

} // namespace
