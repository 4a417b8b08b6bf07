#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/RenderNodes/Tests/RenderNodeTestSupport.h"

namespace
{
struct CleanupLog
{
    std::vector<uint32_t> indices;
    RenderNodeQueue* queue = nullptr;
    std::atomic<int>* destroyed = nullptr;
    int destroyedAtSecondCleanup = -1;
};

CleanupLog* s_CleanupLog = nullptr;

void LogCleanup(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    EXPECT_EQ(&queue, s_CleanupLog->queue);
    s_CleanupLog->indices.push_back(nodeIndex);
    if (nodeIndex == 1 && s_CleanupLog->destroyed != nullptr)
        s_CleanupLog->destroyedAtSecondCleanup = s_CleanupLog->destroyed->load();
}

// Materials live in the queue's scratch pages, as node preparation puts them there.
RenderNodeMaterial* AddMaterials(RenderNodeQueue& queue, PagedList& scratch, RenderNodeSharedData* data)
{
    (void)queue;
    RenderNodeMaterial* materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial)));
    new (materials) RenderNodeMaterial();
    materials->m_SharedMaterialData = data;
    return materials;
}
} // namespace

TEST(RenderNodeQueueTest, CleaningAnEmptyQueueLeavesItEmpty)
{
    RenderNodeQueue queue(kMemRenderer);
    queue.Cleanup();
    EXPECT_EQ(queue.GetNodeCount(), 0);
    EXPECT_EQ(queue.GetReservedNodeCount(), 0);
    EXPECT_EQ(queue.GetNodes(), nullptr);
    EXPECT_EQ(queue.GetScratchPages().GetPageCount(), 0);
    EXPECT_EQ(queue.GetExtraNodeCount(), 0);
}

TEST(RenderNodeQueueTest, NodesGrowWithTheirContentsAndStartFromTheirDefaults)
{
    RenderNodeQueue queue(kMemRenderer);
    for (int32_t i = 0; i < 40; ++i)
    {
        ASSERT_EQ(queue.AddNode(), i);
        queue.GetNode(i).m_Layer = i;
    }
    EXPECT_GE(queue.GetReservedNodeCount(), 40);
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(queue.GetNode(i).m_Layer, i);
    // A fresh node has no references and the reserved lightmap indices.
    const RenderNode& fresh = queue.GetNode(39);
    EXPECT_EQ(fresh.m_SharedGeometry, nullptr);
    EXPECT_EQ(fresh.m_MaterialCount, 0);
    EXPECT_EQ(fresh.m_CleanupCallback, nullptr);
    EXPECT_EQ(fresh.m_LightmapIndices, 0xFFFFFFFFu);

    ASSERT_TRUE(queue.ReserveNodes(1000));
    EXPECT_EQ(queue.GetReservedNodeCount(), 1000);
    EXPECT_EQ(queue.GetNode(7).m_Layer, 7);
    // Asking for less never shrinks the reserve.
    ASSERT_TRUE(queue.ReserveNodes(10));
    EXPECT_EQ(queue.GetReservedNodeCount(), 1000);

    queue.Cleanup();
    EXPECT_EQ(queue.GetNodeCount(), 0);
    EXPECT_EQ(queue.GetReservedNodeCount(), 0);
}

// The kept storage lives on from frame to frame, which the temporary labels' allocators do not
// allow (the job allocator warns of blocks more than four frames old): the storage of a queue of a
// temporary label is the renderer's, so it serves the next queue of any of them or of the renderer.
TEST(RenderNodeQueueTest, StorageOfTemporaryLabelsIsTheRenderersAndOutlivesTheFrame)
{
    for (const MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemTempBackgroundJobAlloc})
    {
        SCOPED_TRACE(label);
        ReleaseCachedRenderNodeStorage();
        const RenderNode* kept = nullptr;
        {
            RenderNodeQueue frame(label);
            ASSERT_TRUE(frame.ReserveNodes(100));
            kept = frame.GetNodes();
            frame.Cleanup();
        }
        RenderNodeQueue renderer(kMemRenderer);
        ASSERT_TRUE(renderer.ReserveNodes(100));
        EXPECT_EQ(renderer.GetNodes(), kept);
        renderer.Cleanup();
        RenderNodeQueue job(kMemTempJobAlloc);
        ASSERT_TRUE(job.ReserveNodes(100));
        EXPECT_EQ(job.GetNodes(), kept);
    }
    ReleaseCachedRenderNodeStorage();
}

// A queue cleaned up leaves its storage to the next queue of its label that needs no more; the
// larger of two storages given up is the one kept. A queue's reserve is what it asked for, in
// storage of its own or taken over, and nothing of a kept block shows: every node is made afresh.
TEST(RenderNodeQueueTest, StorageGivenUpServesTheNextQueueOfItsLabelThatFitsInIt)
{
    ReleaseCachedRenderNodeStorage();
    {
        RenderNodeQueue first(kMemRenderer);
        ASSERT_TRUE(first.ReserveNodes(100));
        first.Cleanup();
    }
    const RenderNode* kept = nullptr;
    {
        RenderNodeQueue other(kMemDefault); // another label: storage of its own
        ASSERT_TRUE(other.ReserveNodes(10));
        RenderNodeQueue larger(kMemRenderer); // more than the kept block holds
        ASSERT_TRUE(larger.ReserveNodes(101));
        ASSERT_EQ(larger.AddNode(), 0);
        larger.GetNode(0).m_Layer = 31;
        kept = larger.GetNodes();
        larger.Cleanup(); // the larger block is kept now, the first one freed
        other.Cleanup();
    }
    RenderNodeQueue next(kMemRenderer);
    ASSERT_EQ(next.AddNode(), 0);
    EXPECT_EQ(next.GetNodes(), kept);
    EXPECT_EQ(next.GetReservedNodeCount(), 16);
    EXPECT_EQ(next.GetNode(0).m_Layer, RenderNode().m_Layer);
    // Growing within the storage keeps it, past it moves the nodes.
    ASSERT_TRUE(next.ReserveNodes(101));
    EXPECT_EQ(next.GetNodes(), kept);
    EXPECT_EQ(next.GetReservedNodeCount(), 101);
    ASSERT_TRUE(next.ReserveNodes(102));
    EXPECT_NE(next.GetNodes(), kept);
    EXPECT_EQ(next.GetReservedNodeCount(), 102);
    // Taken once: the queue after it gets storage of its own.
    RenderNodeQueue another(kMemRenderer);
    ASSERT_TRUE(another.ReserveNodes(50));
    EXPECT_NE(another.GetNodes(), kept);
    next.Cleanup();
    another.Cleanup();
    ReleaseCachedRenderNodeStorage();
}

TEST(RenderNodeQueueTest, ANodeWithoutGeometryOrMaterialsOnlyHasItsCleanupCalled)
{
    RenderNodeQueue queue(kMemRenderer);
    CleanupLog log;
    log.queue = &queue;
    s_CleanupLog = &log;
    queue.GetNode(queue.AddNode()).m_CleanupCallback = &LogCleanup;
    queue.AddNode(); // no callback: nothing to call
    queue.GetNode(queue.AddNode()).m_CleanupCallback = &LogCleanup;
    queue.Cleanup();
    s_CleanupLog = nullptr;
    EXPECT_EQ(log.indices, (std::vector<uint32_t>{0, 2}));
}

TEST(RenderNodeQueueTest, SharedMaterialDataOfTwoNodesDiesAtTheSecondRelease)
{
    std::atomic<int> materialDestroyed{0};
    std::atomic<int> geometryDestroyed{0};
    RenderNodeQueue queue(kMemRenderer);
    PagedList scratch(queue.GetScratchPages());
    TestSharedData* material = EngineNew<TestSharedData>(kMemRenderer, &materialDestroyed);
    TestSharedData* geometry = EngineNew<TestSharedData>(kMemRenderer, &geometryDestroyed);
    material->Retain(); // one reference per node
    for (int i = 0; i < 2; ++i)
    {
        RenderNode& node = queue.GetNode(queue.AddNode());
        node.m_MaterialCount = 1;
        node.m_Materials = AddMaterials(queue, scratch, material);
        node.m_CleanupCallback = &LogCleanup;
    }
    queue.GetNode(0).m_SharedGeometry = geometry;

    CleanupLog log;
    log.queue = &queue;
    log.destroyed = &materialDestroyed;
    s_CleanupLog = &log;
    queue.Cleanup();
    s_CleanupLog = nullptr;
    // The second node's cleanup runs after the first node's release: the data was still alive.
    EXPECT_EQ(log.destroyedAtSecondCleanup, 0);
    EXPECT_EQ(materialDestroyed.load(), 1);
    EXPECT_EQ(geometryDestroyed.load(), 1);
}

namespace
{
// Each holder writes its own field before it lets go; the destructor reads both. Under the thread
// sanitizer this reports unless the last release is ordered after every other holder's release.
class WrittenSharedData : public RenderNodeSharedData
{
public:
    explicit WrittenSharedData(std::atomic<int>* destroyed, int* sum)
        : RenderNodeSharedData(kMemRenderer), m_Destroyed(destroyed), m_Sum(sum)
    {
    }
    ~WrittenSharedData() override
    {
        *m_Sum = m_Written[0] + m_Written[1];
        m_Destroyed->fetch_add(1);
    }
    int m_Written[2] = {0, 0};

private:
    std::atomic<int>* m_Destroyed;
    int* m_Sum;
};
} // namespace

TEST(RenderNodeQueueTest, SharedDataOfQueuesOnTwoThreadsDiesOnceAfterBothReleases)
{
    for (int round = 0; round < 50; ++round)
    {
        std::atomic<int> destroyed{0};
        int sum = 0;
        WrittenSharedData* shared = EngineNew<WrittenSharedData>(kMemRenderer, &destroyed, &sum);
        shared->Retain();
        RenderNodeQueue queues[2] = {RenderNodeQueue(kMemRenderer), RenderNodeQueue(kMemRenderer)};
        for (RenderNodeQueue& queue : queues)
        {
            PagedList scratch(queue.GetScratchPages());
            RenderNode& node = queue.GetNode(queue.AddNode());
            node.m_MaterialCount = 1;
            node.m_Materials = AddMaterials(queue, scratch, shared);
        }
        std::thread threads[2];
        for (int t = 0; t < 2; ++t)
        {
            threads[t] = std::thread(
                [&, t]
                {
                    shared->m_Written[t] = t + 1;
                    queues[t].Cleanup();
                });
        }
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(destroyed.load(), 1);
        ASSERT_EQ(sum, 3);
    }
}

namespace
{
// What the release did to each node of a large queue, from whichever thread released it.
struct ReleaseLog
{
    explicit ReleaseLog(int32_t count) : cleanups(size_t(count)), onCallingThread(size_t(count)) {}
    std::vector<std::atomic<int>> cleanups;
    std::vector<std::atomic<bool>> onCallingThread;
    std::thread::id callingThread = std::this_thread::get_id();
};

ReleaseLog* s_ReleaseLog = nullptr;

void LogRelease(RenderNodeQueue&, uint32_t nodeIndex)
{
    s_ReleaseLog->cleanups[nodeIndex].fetch_add(1);
    s_ReleaseLog->onCallingThread[nodeIndex].store(std::this_thread::get_id() == s_ReleaseLog->callingThread);
}
} // namespace

// The nodes the extraction jobs wrote may be released on the job threads; every node is released
// once, each shared reference dropped once, and the nodes outside the marked range (which may hold
// data only the calling thread may destroy) are released on the calling thread.
TEST(RenderNodeQueueTest, JobNodesAreReleasedOnceAndTheOthersOnTheCallingThread)
{
    constexpr int32_t kNodes = 6000;
    struct Case
    {
        const char* name;
        int32_t workers;
        int32_t marks[2][2];          // the ranges marked, in turn (empty ones are not)
        int32_t cutTo;                // when set, the count is cut there after marking and the rest written again
        int32_t callingThreadFrom[2]; // the nodes [from, to) of each pair must be released here
        int32_t callingThreadTo[2];
    } cases[] = {
        {"no workers", 0, {{0, kNodes}, {0, 0}}, 0, {0, 0}, {kNodes, 0}},
        {"all job nodes", 2, {{0, kNodes}, {0, 0}}, 0, {0, 0}, {0, 0}},
        {"job nodes between others", 2, {{1000, 5000}, {0, 0}}, 0, {0, 5000}, {1000, kNodes}},
        {"a range that does not follow the first", 2, {{0, 1000}, {2000, kNodes}}, 0, {1000, 0}, {kNodes, 0}},
        {"nodes written again behind a shorter count", 2, {{0, kNodes}, {0, 0}}, 3000, {3000, 0}, {kNodes, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JobWorkersTestScope workers(c.workers);
        std::atomic<int> geometryDestroyed{0};
        std::atomic<int> materialDestroyed{0};
        RenderNodeQueue queue(kMemRenderer);
        PagedList scratch(queue.GetScratchPages());
        TestSharedData* material = EngineNew<TestSharedData>(kMemRenderer, &materialDestroyed);
        // A node holding geometry of its own and a reference to the one shared material.
        auto fill = [&](int32_t index)
        {
            RenderNode& node = queue.GetNode(index);
            node.m_CleanupCallback = &LogRelease;
            node.m_SharedGeometry = EngineNew<TestSharedData>(kMemRenderer, &geometryDestroyed);
            material->Retain();
            node.m_MaterialCount = 1;
            node.m_Materials = AddMaterials(queue, scratch, material);
        };
        for (int32_t i = 0; i < kNodes; ++i)
        {
            const int32_t index = queue.AddNode();
            if (c.cutTo == 0 || i < c.cutTo)
                fill(index);
        }
        for (const auto& mark : c.marks)
            queue.MarkJobNodes(mark[0], mark[1]);
        if (c.cutTo != 0)
        {
            queue.SetNodeCount(c.cutTo);
            for (int32_t i = c.cutTo; i < kNodes; ++i)
                fill(queue.AddNode());
        }
        material->Release(); // the nodes hold the others

        ReleaseLog log(kNodes);
        s_ReleaseLog = &log;
        queue.ClearKeepingStorage();
        s_ReleaseLog = nullptr;
        EXPECT_EQ(queue.GetNodeCount(), 0);
        EXPECT_EQ(geometryDestroyed.load(), kNodes);
        EXPECT_EQ(materialDestroyed.load(), 1);
        int wrong = 0;
        for (int32_t i = 0; i < kNodes; ++i)
        {
            bool here = false;
            for (int p = 0; p < 2; ++p)
                here = here || (i >= c.callingThreadFrom[p] && i < c.callingThreadTo[p]);
            if (log.cleanups[size_t(i)].load() != 1 || (here && !log.onCallingThread[size_t(i)].load()))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "nodes released other than once, or off the calling thread";
    }
}

namespace
{
std::atomic<bool> s_MainThreadWaited{false};
std::atomic<int> s_ReleasedOffMainThread{0};

// A node's last hold on a buffer set whose owner let go of it. The main thread waits at its first
// node until a worker has released one of its own (a fixed pause was not always enough on a machine
// busy with other tests); it gives up after 10 s, and the test then says no worker took part.
void ReleaseRetiredSet(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(int32_t(nodeIndex));
    if (!Thread::CurrentThreadIsMainThread())
        s_ReleasedOffMainThread.fetch_add(1);
    else if (!s_MainThreadWaited.exchange(true))
        for (int waited = 0; waited < 10000 && s_ReleasedOffMainThread.load() == 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    static_cast<MeshBuffers*>(node.m_CustomData)->Release();
    node.m_CustomData = nullptr;
}
} // namespace

// A set whose last holder is a node released on a job thread cannot delete its buffers there (the
// device is called from the main thread only): the queue's release deletes them before it returns.
TEST(RenderNodeQueueTest, BufferSetsRetiredOnJobThreadsAreDeletedBeforeTheReleaseReturns)
{
    constexpr int32_t kNodes = 4096;
    JobWorkersTestScope workers(2);
    GfxDeviceNull device;
    SetGfxDevice(&device);
    s_MainThreadWaited = false;
    s_ReleasedOffMainThread = 0;
    RenderNodeQueue queue(kMemRenderer);
    GfxBufferDesc desc;
    desc.size = 16;
    for (int32_t i = 0; i < kNodes; ++i)
    {
        RenderNode& node = queue.GetNode(queue.AddNode());
        MeshBuffers* set = MeshBuffers::Create(kMemRenderer);
        set->SetIndexBuffer(desc, nullptr);
        set->DeleteBuffersWithLastHolder();
        node.m_CustomData = set;
        node.m_CleanupCallback = &ReleaseRetiredSet;
    }
    queue.MarkJobNodes(0, kNodes);
    device.SetTraceEnabled(true);
    queue.ClearKeepingStorage();
    EXPECT_GT(s_ReleasedOffMainThread.load(), 0) << "no node was released on a job thread";
    EXPECT_EQ(device.CountTraced("DeleteBuffer"), size_t(kNodes));
    DeleteRetiredMeshBuffers(); // nothing is left for a later clean-up
    EXPECT_EQ(device.CountTraced("DeleteBuffer"), size_t(kNodes));
    device.SetTraceEnabled(false);
    SetGfxDevice(nullptr);
}
