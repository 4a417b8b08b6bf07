// Draws and compute of the Metal device: constant blocks that each draw binds and
// then copies forward, chunk changes, and compute programs and dispatches.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

namespace
{
// One vector property, answered for its name ID.
class MetalDrawVectorSource : public GpuProgramPropertySource
{
public:
    MetalDrawVectorSource(int nameID, float x, float y, float z, float w) : m_NameID(nameID), m_Value{x, y, z, w} {}
    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override
    {
        if (nameID != m_NameID || kind != kGpuValueVector || maxCount < 1)
            return 0;
        std::memcpy(out, m_Value, sizeof(m_Value));
        return 1;
    }
    bool GetTexture(int, int, int, GfxTextureBinding&) const override { return false; }
    bool GetBuffer(int, uint32_t&) const override { return false; }

private:
    int m_NameID;
    float m_Value[4];
};

const uint8_t* MetalDrawBindingBytes(const MTLBufferBinding& binding)
{
    return binding.buffer ? static_cast<const uint8_t*>(const_cast<MTLBuffer*>(binding.buffer)->contents()) +
                                binding.offset
                          : nullptr;
}
} // namespace

using GfxDeviceMetalDrawTest = MetalDeviceTest;

TEST_F(GfxDeviceMetalDrawTest, EachDrawReadsItsOwnConstantBlock)
{
    // A vertex program with one constant buffer at binding 2 holding a vector 16 bytes in.
    const int kTint = 9001;
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(500, 2, 0);
    layout.AddVectorParam("_Tint", kTint, 16, 0, 4, cb);
    layout.FinishLayout();
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    GpuProgram* programs[kShaderStageCount] = {};
    programs[kShaderVertex] = vertex.get();
    programs[kShaderFragment] = fragment.get();
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    layouts[kShaderVertex] = &layout;

    const float first[4] = {1, 2, 3, 4}, second[4] = {5, 6, 7, 8};
    for (const float* tint : {first, second})
    {
        dynamic_array<uint8_t> prepared;
        MetalDrawVectorSource source(kTint, tint[0], tint[1], tint[2], tint[3]);
        layout.PrepareValues(&source, nullptr, prepared);
        const uint8_t* values[kShaderStageCount] = {};
        values[kShaderVertex] = prepared.data();
        device->SetShadersThreadable(programs, layouts, values);
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    }
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1); // no new values: a copy of the last block
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 3u);
    const float* expected[3] = {first, second, second};
    for (size_t i = 0; i < 3; ++i)
    {
        const uint8_t* block = MetalDrawBindingBytes(records[i].vertexBuffers[2]);
        ASSERT_NE(block, nullptr) << i;
        EXPECT_EQ(std::memcmp(block + 16, expected[i], 16), 0) << i;
        EXPECT_EQ(records[i].vertexBuffers[2].offset % 64, 0u);
        EXPECT_EQ(records[i].fragmentBuffers[2].buffer, nullptr);
    }
    EXPECT_NE(records[0].vertexBuffers[2].offset, records[1].vertexBuffers[2].offset);
    EXPECT_NE(records[1].vertexBuffers[2].offset, records[2].vertexBuffers[2].offset);
}

TEST_F(GfxDeviceMetalDrawTest, ABlockThatDoesNotFitMovesToANewChunkAndOldBindingsKeepTheirBytes)
{
    MetalConstantAllocator& constants = device->GetConstantAllocator();
    constants.BeginBlock();
    constants.AddBuffer(kShaderVertex, 150000, 0); // two of these do not fit one 256 KiB chunk
    constants.EndLayout();
    EXPECT_EQ(constants.GetBlockSize(), 150016u); // rounded up to 64 bytes
    uint8_t* before = constants.BufferAddress(kShaderVertex, 0);
    ASSERT_NE(before, nullptr);
    std::memset(before, 0xA1, 150000);
    const MTLRef<MTLBuffer> oldBuffer = constants.GetChunkBuffer();
    const uint32_t oldOffset = constants.BindingOffset(kShaderVertex, 0);

    constants.CloneBlock();
    uint8_t* after = constants.BufferAddress(kShaderVertex, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after[0], 0xA1); // the copy carries the values forward
    EXPECT_EQ(after[149999], 0xA1);
    std::memset(after, 0xB2, 150000);
    const bool moved = constants.GetChunkBuffer() != oldBuffer || constants.BindingOffset(kShaderVertex, 0) != oldOffset;
    EXPECT_TRUE(moved);
    const uint8_t* old = static_cast<const uint8_t*>(oldBuffer->contents()) + oldOffset;
    EXPECT_EQ(old[0], 0xA1);
    EXPECT_EQ(old[149999], 0xA1);
}
