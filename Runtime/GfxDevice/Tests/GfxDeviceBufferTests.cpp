// The device buffer list, default vertex buffers and compute skinning.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
size_t ListLength(const GfxListLink& head)
{
    size_t n = 0;
    for (const GfxListLink* link = head.next; link != &head; link = link->next)
        ++n;
    return n;
}

// Records what the skinning path asks of the built-in compute shader.
class RecordingSkinningShader : public GfxSkinningComputeShader
{
public:
    void SetValueParam(const char* name, const void* data, size_t size) override
    {
        int32_t value = 0;
        std::memcpy(&value, data, size < sizeof(value) ? size : sizeof(value));
        calls.push_back(std::string(name) + "=" + std::to_string(value));
    }
    void SetBuffer(int kernel, const char* name, ComputeBufferID buffer) override
    {
        calls.push_back(std::string(name) + "@" + std::to_string(kernel) + "=" + std::to_string(buffer));
    }
    void Dispatch(int kernel, int x, int y, int z) override
    {
        calls.push_back("dispatch@" + std::to_string(kernel) + " " + std::to_string(x) + "," + std::to_string(y) +
                        "," + std::to_string(z));
    }
    std::vector<std::string> calls;
};
RecordingSkinningShader* g_Shader = nullptr;

class SkinningTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        g_Shader = &m_Shader;
        GetGfxDeviceHooks().findSkinningShader = [] { return static_cast<GfxSkinningComputeShader*>(g_Shader); };
        GfxBufferDesc desc;
        desc.size = 64;
        m_Source.buffer = Device().CreateBuffer(desc, nullptr, 0);
        m_Skin = Device().CreateBuffer(desc, nullptr, 0);
        m_Destination = Device().CreateBuffer(desc, nullptr, 0);
        m_Bones = Device().CreateBuffer(desc, nullptr, 0);
        m_Pose.SetBuffer(m_Bones);
    }
    void TearDown() override
    {
        for (GfxBuffer* buffer : {m_Source.buffer, m_Skin, m_Destination, m_Bones})
            Device().DeleteBuffer(buffer);
        g_Shader = nullptr;
        NullDeviceTest::TearDown();
    }
    void Skin(int vertices, int bones, uint32_t channels)
    {
        Device().SkinOnGPUCompute(m_Source, m_Skin, &m_Pose, m_Destination, vertices, bones, channels);
    }

    RecordingSkinningShader m_Shader;
    VertexStreamSource m_Source;
    GfxBuffer* m_Skin = nullptr;
    GfxBuffer* m_Destination = nullptr;
    GfxBuffer* m_Bones = nullptr;
    GPUSkinPoseBuffer m_Pose;
};
} // namespace

TEST_F(NullDeviceTest, DefaultVertexBuffersGrowByPowersOfTwo)
{
    int stride = 0;
    GfxBuffer* first = Device().GetDefaultVertexBuffer(0, 100, &stride);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stride, 8);
    EXPECT_EQ(first->GetSize(), 128u * 8u);
    EXPECT_EQ(Device().GetDefaultVertexBuffer(0, 120), first);
    GfxBuffer* grown = Device().GetDefaultVertexBuffer(0, 200);
    EXPECT_EQ(grown->GetSize(), 256u * 8u);
    EXPECT_EQ(Device().GetDefaultVertexBuffer(1, 0)->GetSize(), 8u);
    GfxBuffer* normals = Device().GetDefaultVertexBuffer(2, 1, &stride);
    EXPECT_EQ(stride, 28);
    EXPECT_EQ(normals->GetSize(), 28u);
    EXPECT_EQ(Device().GetLiveBufferCount(), 3u);
}

TEST_F(NullDeviceTest, DefaultVertexBufferContents)
{
    // The byte patterns of each kind, as the renderers expect them.
    const uint8_t kind0[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    const uint8_t kind1[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    const float kind2[7] = {0, 0, -1, 1, 0, 0, -1};
    struct Case
    {
        int kind;
        const void* bytes;
        size_t size;
    } cases[] = {{0, kind0, 8}, {1, kind1, 8}, {2, kind2, 28}};
    for (const Case& c : cases)
    {
        GfxBuffer* buffer = Device().GetDefaultVertexBuffer(c.kind, 3);
        const uint8_t* data = static_cast<const uint8_t*>(Device().BeginBufferWrite(buffer, 0, 0));
        ASSERT_NE(data, nullptr);
        for (int vertex = 0; vertex < 4; ++vertex)
            EXPECT_EQ(std::memcmp(data + vertex * c.size, c.bytes, c.size), 0) << c.kind << " " << vertex;
        Device().EndBufferWrite(buffer, 0);
    }
}

TEST_F(NullDeviceTest, RegisteringAListedBufferMovesItToTheFront)
{
    GfxBufferDesc desc;
    desc.size = 4;
    GfxBuffer* a = Device().CreateBuffer(desc, nullptr, 0);
    GfxBuffer* b = Device().CreateBuffer(desc, nullptr, 0);
    const GfxListLink& head = Device().GetBufferListHead();
    EXPECT_EQ(head.next, b);
    Device().RegisterBuffer(a);
    EXPECT_EQ(head.next, a);
    EXPECT_EQ(ListLength(head), 2u);
    Device().UnregisterBuffer(a);
    EXPECT_FALSE(a->IsInList());
    Device().UnregisterBuffer(a);
    EXPECT_EQ(ListLength(head), 1u);
    Device().DeleteBuffer(a);
    Device().DeleteBuffer(b);
    EXPECT_EQ(ListLength(head), 0u);
}

TEST_F(NullDeviceTest, BufferHandleDeletesOnTheEngineDevice)
{
    GfxBufferDesc desc;
    desc.size = 4;
    {
        GfxBufferHandle handle;
        handle.Set(Device().CreateBuffer(desc, nullptr, 0));
        EXPECT_EQ(Device().GetLiveBufferCount(), 1u);
    }
    EXPECT_EQ(Device().GetLiveBufferCount(), 0u);
}

TEST_F(SkinningTest, KernelAndGroupsFollowBonesAndChannels)
{
    struct Case
    {
        int vertices, bones;
        uint32_t channels;
        int kernel, groups;
    } cases[] = {
        {65, 1, 0x1, 0, 2},       {64, 2, 0x1 | 0x2, 5, 1}, {1, 4, 0x1 | 0x80, 10, 1},
        {130, 4, 0x83, 11, 3},
    };
    for (const Case& c : cases)
    {
        m_Shader.calls.clear();
        Skin(c.vertices, c.bones, c.channels);
        const std::string k = std::to_string(c.kernel);
        EXPECT_EQ(m_Shader.calls,
                  (std::vector<std::string>{
                      "g_VertCount=" + std::to_string(c.vertices),
                      "g_mBones@" + k + "=" + std::to_string(m_Bones->GetComputeBufferID()),
                      "g_SourceVBO@" + k + "=" + std::to_string(m_Source.buffer->GetComputeBufferID()),
                      "g_SourceSkin@" + k + "=" + std::to_string(m_Skin->GetComputeBufferID()),
                      "g_MeshVertsOut@" + k + "=" + std::to_string(m_Destination->GetComputeBufferID()),
                      "dispatch@" + k + " " + std::to_string(c.groups) + ",1,1"}));
    }
}

TEST_F(SkinningTest, OtherChannelsOrBoneCountsSkinNothing)
{
    GfxLogCapture log;
    Skin(10, 1, 0x1 | 0x4); // a colour channel
    Skin(10, 1, 0x2);       // no positions
    EXPECT_TRUE(m_Shader.calls.empty());
    EXPECT_TRUE(log.Messages().empty());
    // 3 bones would select kernel 5, 8 bones kernel 17 (of 12): refused.
    for (int bones : {0, 3, 8})
        Skin(10, bones, 0x1);
    EXPECT_TRUE(m_Shader.calls.empty());
    EXPECT_EQ(log.Messages().size(), 3u);
}

TEST_F(SkinningTest, MissingShaderSkinsNothing)
{
    GetGfxDeviceHooks().findSkinningShader = nullptr;
    Skin(10, 1, 0x1);
    EXPECT_TRUE(m_Shader.calls.empty());
}

TEST_F(NullDeviceTest, UpdateSkinBonesDropsTheRecordReference)
{
    BoneMatricesRecord* bones = EngineNew<BoneMatricesRecord>(kMemTempJobAlloc, kMemTempJobAlloc);
    bones->AddRef();
    Matrix4x4f matrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    bones->matrices = matrices;
    bones->boneCount = 2;
    Device().SetTraceEnabled(true);
    Device().UpdateSkinBonesCompute(5, *bones);
    EXPECT_EQ(Device().CountTraced("SetComputeBufferData"), 1u);
    EXPECT_EQ(bones->refCount.load(), 1);
    bones->Release();
}
