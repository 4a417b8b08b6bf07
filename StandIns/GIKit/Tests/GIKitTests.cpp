// The recording GI kit: its allocator's injected failures, its block readers over a stream held in
// memory, and its update manager applying commands in order on one worker.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StandIns/GIKit/EnlightenUpdateManager.h"
#include "StandIns/GIKit/GeoBlocks.h"
#include "StandIns/GIKit/GeoKit.h"
#include "StandIns/GIKit/GeoMemory.h"
#include "StandIns/GIKit/TestSupport/GIKitTestSupport.h"

namespace
{
class MemoryStream : public Geo::IGeoStream
{
public:
    size_t Read(void* destination, size_t size, size_t count) override
    {
        size_t total = size * count;
        if (m_Position + total > m_Bytes.size())
        {
            m_Ok = false;
            return 0;
        }
        memcpy(destination, m_Bytes.data() + m_Position, total);
        m_Position += total;
        return count;
    }
    size_t Write(const void* source, size_t size, size_t count) override
    {
        m_Bytes.append(static_cast<const char*>(source), size * count);
        return count;
    }
    int64_t Tell() override { return int64_t(m_Position); }
    bool Seek(int64_t position) override
    {
        m_Position = size_t(position);
        return true;
    }
    bool WasReadUnbuffered() override { return false; }
    bool IsOk() override { return m_Ok; }

    std::string m_Bytes;
    size_t m_Position = 0;
    bool m_Ok = true;
};

class GIKitTest : public GIKitMemoryTest
{
};
} // namespace

TEST(GIKitAvailability, OffUnlessATestAsks)
{
    EXPECT_FALSE(IsGIKitAvailable());
    SetGIKitRecordingEnabled(true);
    EXPECT_TRUE(IsGIKitAvailable());
    SetGIKitRecordingEnabled(false);
    EXPECT_FALSE(IsGIKitAvailable());
}

TEST(GIKitMemory, WithoutAnAllocatorEveryAllocationFails)
{
    Geo::SetMemoryAllocator(nullptr);
    EXPECT_EQ(Geo::AlignedMalloc(16, 16, "x"), nullptr);
}

TEST_F(GIKitTest, AllocatorFailsAfterTheGivenCount)
{
    m_Allocator.FailAfter(2);
    void* a = Geo::AlignedMalloc(8, 16, "a");
    void* b = Geo::AlignedMalloc(8, 64, "b");
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_EQ(Geo::AlignedMalloc(8, 16, "c"), nullptr);
    m_Allocator.FailAfter(-1);
    void* d = Geo::AlignedMalloc(8, 16, "d");
    EXPECT_NE(d, nullptr);
    for (void* p : {a, b, d})
        Geo::AlignedFree(p, "");
}

TEST_F(GIKitTest, BlocksRoundTripAndShortStreamsAreRejected)
{
    MemoryStream stream;
    Geo::GeoGuid guid{7, 8};
    const char payload[12] = "hello world";
    ASSERT_TRUE(Geo::WriteBlock(stream, Geo::kGeoBlockInputWorkspace, guid, 3, 2, 0, payload, sizeof(payload)));
    EXPECT_EQ(stream.m_Bytes.size(), Geo::kGeoBlockHeaderSize + sizeof(payload));
    EXPECT_EQ(stream.m_Bytes.substr(0, 4), "GIKB");
    Enlighten::InputWorkspace* workspace = Enlighten::ReadInputWorkspace(stream, -1);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->guid, guid);
    EXPECT_EQ(workspace->width, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(workspace->payload)), "hello world");
    EXPECT_EQ(Enlighten::CalcAlbedoBufferSize(workspace), 16u + 3 * 2 * 4);
    Enlighten::DeleteInputWorkspace(workspace);

    for (size_t cut : {size_t(0), size_t(20), size_t(Geo::kGeoBlockHeaderSize + 4)})
    {
        MemoryStream shortStream;
        shortStream.m_Bytes = stream.m_Bytes.substr(0, cut);
        EXPECT_EQ(Enlighten::ReadInputWorkspace(shortStream, -1), nullptr) << cut;
    }
    // The block's kind must be the reader's.
    stream.m_Position = 0;
    EXPECT_EQ(Enlighten::ReadRadSystemCore(stream, -1), nullptr);
}

namespace
{
class CountingThreadGroup : public Enlighten::IThreadGroup
{
public:
    void Release() override { released = true; }
    void StartThreads() override { ++starts; }
    void StopThreads() override { ++stops; }
    int32_t GetNumThreads() override { return 2; }
    void RunTasks(Enlighten::ThreadTask* tasks) override
    {
        for (int i = 0; i < 2; ++i)
            Enlighten::ExecuteTaskStep(tasks[i].worker, tasks[i].threadIndex);
        ++runs;
    }
    int starts = 0, stops = 0, runs = 0;
    bool released = false;
};
} // namespace

TEST_F(GIKitTest, CommandsApplyInOrderAndNothingIsPendingAfterFlush)
{
    CountingThreadGroup group;
    Enlighten::UpdateManagerProperties properties;
    properties.m_ThreadGroup = &group;
    MemoryStream stream;
    ASSERT_TRUE(Geo::WriteBlock(stream, Geo::kGeoBlockSystemCore, Geo::GeoGuid{1, 2}, 2, 2, 0, nullptr, 0));
    Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCore(stream, -1);
    ASSERT_NE(core, nullptr);
    {
        Enlighten::MultithreadCpuUpdateManager manager(properties);
        Enlighten::CpuSystem* system = manager.AllocateSystem(core);
        ASSERT_NE(system, nullptr);
        EXPECT_TRUE(manager.AddSystem(system));
        EXPECT_FALSE(manager.AddSystem(system));
        manager.UpdateEverything(-1);
        manager.Update();
        manager.EnqueueWorkerCommand();
        manager.FlushAndWait();
        EXPECT_FALSE(manager.IsWorkerBusy());
        EXPECT_TRUE(manager.IsSystemRegistered(Geo::GeoGuid{1, 2}));
        EXPECT_EQ(system->GetPendingUpdateCount(), 0);
        manager.RemoveSystem(Geo::GeoGuid{1, 2});
        manager.FlushAndWait();
        EXPECT_FALSE(manager.IsSystemRegistered(Geo::GeoGuid{1, 2}));
        std::vector<std::string> expected = {"AddSystem 00000000000000010000000000000002", "UpdateEverything -1",
                                             "Update systems=1 probeSets=0 tasks=2", "WorkerCommand",
                                             "RemoveSystem 00000000000000010000000000000002"};
        EXPECT_EQ(manager.GetLog(), expected);
        manager.StopWorker();
        EXPECT_EQ(group.starts, 1);
        EXPECT_EQ(group.stops, 1);
        EXPECT_EQ(group.runs, 1);
    }
    EXPECT_TRUE(group.released);
    Enlighten::DeleteRadSystemCore(core);
}

TEST_F(GIKitTest, AlbedoAndEmissionFromTexturesAndDynamicEmissiveColour)
{
    MemoryStream stream;
    ASSERT_TRUE(Geo::WriteBlock(stream, Geo::kGeoBlockInputWorkspace, Geo::GeoGuid{1, 2}, 2, 1, 0, nullptr, 0));
    ASSERT_TRUE(Geo::WriteBlock(stream, Geo::kGeoBlockClusterAlbedoMaterial, Geo::GeoGuid{1, 2}, 0, 0, 0, nullptr, 0));
    Enlighten::InputWorkspace* workspace = Enlighten::ReadInputWorkspace(stream, -1);
    Enlighten::ClusterAlbedoWorkspaceMaterialData* material = Enlighten::ReadClusterAlbedoWorkspaceMaterialData(stream);
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(material, nullptr);

    // Two texels in rows of 12 bytes (padding skipped), into the buffer after its header.
    std::vector<uint8_t> albedo(Enlighten::CalcAlbedoBufferSize(workspace), 0xEE);
    const uint8_t texels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 99, 99};
    Enlighten::TextureParameters texture;
    texture.pixels = texels;
    texture.width = 2;
    texture.height = 1;
    texture.rowStride = 12;
    ASSERT_TRUE(Enlighten::InitialiseAlbedoBufferFromTexture(workspace, texture, albedo.data()));
    EXPECT_EQ(std::vector<uint8_t>(albedo.begin() + 16, albedo.end()), std::vector<uint8_t>(texels, texels + 8));
    // Another size than the workspace's, a stride shorter than a row, or no buffer: refused.
    texture.width = 3;
    EXPECT_FALSE(Enlighten::InitialiseAlbedoBufferFromTexture(workspace, texture, albedo.data()));
    texture.width = 2;
    texture.rowStride = 4;
    EXPECT_FALSE(Enlighten::InitialiseAlbedoBufferFromTexture(workspace, texture, albedo.data()));
    texture.rowStride = 16;
    EXPECT_FALSE(Enlighten::InitialiseEmissiveBufferFromTexture(workspace, texture, nullptr));

    std::vector<float> dynamic(Enlighten::CalcDynamicMaterialWorkspaceSize(material) / sizeof(float) + 4, 0.0f);
    std::vector<uint8_t> lookup(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(material));
    const Geo::GeoGuid all{~uint64_t(0), ~uint64_t(0)};
    EXPECT_TRUE(Enlighten::InitialiseMaterialEmissiveAsDynamic(material, dynamic.data(), lookup.data(),
                                                               Geo::GeoGuid{5, 6}, all, all));
    const float colour[3] = {0.5f, 2.0f, 0.25f};
    EXPECT_TRUE(Enlighten::SetMaterialEmissiveColour(material, dynamic.data(), lookup.data(), Geo::GeoGuid{5, 6}, all,
                                                     all, colour));
    EXPECT_EQ(std::vector<float>(dynamic.begin(), dynamic.begin() + 4), (std::vector<float>{0.5f, 2.0f, 0.25f, 1.0f}));
    EXPECT_TRUE(Enlighten::UpdateAlbedoBuffer(dynamic.data(), material, albedo.data()));
    EXPECT_FALSE(Enlighten::UpdateEmissiveBuffer(dynamic.data(), nullptr, albedo.data()));

    Enlighten::DeleteInputWorkspace(workspace);
    Enlighten::DeleteClusterAlbedoWorkspaceMaterialData(material);
}

TEST_F(GIKitTest, AlbedoDataIsRecorded)
{
    CountingThreadGroup group;
    Enlighten::UpdateManagerProperties properties;
    properties.m_ThreadGroup = &group;
    Enlighten::MultithreadCpuUpdateManager manager(properties);
    int buffers[2] = {};
    manager.SetSystemAlbedoData(Geo::GeoGuid{1, 2}, &buffers[0], &buffers[1], nullptr, 1);
    manager.SetSystemAlbedoData(Geo::GeoGuid{1, 2}, nullptr, &buffers[1], &buffers[0], 1);
    manager.FlushAndWait();
    EXPECT_EQ(manager.GetLog(), (std::vector<std::string>{
                                    "SetAlbedoData 00000000000000010000000000000002 flags=1",
                                    "SetAlbedoData 00000000000000010000000000000002 incomplete transparency flags=1"}));
    manager.StopWorker();
}
