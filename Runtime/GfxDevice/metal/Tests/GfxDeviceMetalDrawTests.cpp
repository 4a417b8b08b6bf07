// Draws and compute of the Metal device: constant blocks that each draw binds and
// then copies forward, built-in matrices, chunk changes, indirect draws, and compute
// programs, resources and dispatches.
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/ComputeTypes.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// One vector property, answered for its name ID.
class MetalDrawVectorSource : public GpuProgramPropertySource
{
public:
    MetalDrawVectorSource(int nameID, float x, float y, float z, float w) : m_NameID(nameID), m_Value{x, y, z, w} {}
    // Returns how many values were written, so 0 means the source has no answer and leaves out
    // untouched. A match copies the full 16 bytes, which means out needs room for four floats even
    // when maxCount is 1.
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

// Resolves a recorded binding to CPU-visible bytes: the start of the buffer's contents plus the
// bound offset. An unbound slot gives null, so callers check for null before they read. The
// const_cast is there because records hold const buffer pointers while contents() is called on a
// non-const one.
const uint8_t* MetalDrawBindingBytes(const MTLBufferBinding& binding)
{
    return binding.buffer
               ? static_cast<const uint8_t*>(const_cast<MTLBuffer*>(binding.buffer)->contents()) + binding.offset
               : nullptr;
}
} // namespace

using GfxDeviceMetalDrawTest = MetalDeviceTest;

namespace
{
// A vertex and a fragment program, the vertex stage reading the given layout.
struct DrawPrograms
{
    // Takes ownership of both programs but keeps just the address of the layout, which must
    // therefore outlive this object. The fragment stage gets no layout, so draws with these
    // programs have no constants to bind for it.
    DrawPrograms(std::unique_ptr<GpuProgramMetal> vertexProgram, std::unique_ptr<GpuProgramMetal> fragmentProgram,
                 const GpuProgramParameters& layout)
        : vertex(std::move(vertexProgram)), fragment(std::move(fragmentProgram))
    {
        programs[kShaderVertex] = vertex.get();
        programs[kShaderFragment] = fragment.get();
        layouts[kShaderVertex] = &layout;
    }
    std::unique_ptr<GpuProgramMetal> vertex, fragment;
    // Arrays in the form SetShadersThreadable takes, indexed by shader stage. They borrow from the
    // owning pointers above, and stages without a program or layout stay null.
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
};
} // namespace

// Records five draws and then compares the constants each one was bound to. The first two draws
// bring their own values, the third and fourth set none, and the fifth follows a property update,
// so the expected vectors are first, second, second, second, third.
TEST_F(GfxDeviceMetalDrawTest, EachDrawReadsItsOwnConstantBlock)
{
    // A vertex program with one constant buffer at binding 2 holding a vector 16 bytes in.
    const int kTint = 9001;
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(500, 2, 0);
    layout.AddVectorParam("_Tint", kTint, 16, 0, 4, cb);
    layout.FinishLayout();
    const DrawPrograms bound(MakeProgram("vertex"), MakeProgram("fragment"), layout);
    GpuProgram* const* programs = bound.programs;
    const GpuProgramParameters* const* layouts = bound.layouts;

    const float first[4] = {1, 2, 3, 4}, second[4] = {5, 6, 7, 8};
    // Both the source and the prepared bytes die at the end of each pass of the loop. The draws
    // after the loop still expect 5, 6, 7, 8, so the device has to carry those values in its own
    // constant memory and not through the pointer given here.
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
    // Compute constants in between start blocks of their own; the next draw still reads the programs' values.
    const uint8_t computeData[64] = {0xEE};
    const uint32_t computeSizes[1] = {64}, computeOffsets[1] = {0};
    const int computeBinds[1] = {2};
    device->UpdateComputeConstantBuffers(1, nullptr, 1, computeData, computeSizes, computeOffsets, computeBinds);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    // A property update reaches the draws after it only, also after a commit let go of the block's chunk.
    device->Flush();
    const float third[4] = {9, 10, 11, 12};
    device->UpdateShaderParameters(MetalDrawVectorSource(kTint, third[0], third[1], third[2], third[3]));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 5u);
    const float* expected[5] = {first, second, second, second, third};
    for (size_t i = 0; i < 5; ++i)
    {
        // The block is read after Finish, when all five draws have been recorded. A draw that
        // wrote into an earlier draw's block would show up here as a wrong vector in the earlier
        // record.
        const uint8_t* block = MetalDrawBindingBytes(records[i].vertexBuffers[2]);
        ASSERT_NE(block, nullptr) << i;
        EXPECT_EQ(std::memcmp(block + 16, expected[i], 16), 0) << i;
        // Blocks start on 64-byte boundaries within their chunk, whatever the size of the
        // constants in them.
        EXPECT_EQ(records[i].vertexBuffers[2].offset % 64, 0u);
        // The fragment stage has no layout, so the vertex constants must not appear at the same
        // index there.
        EXPECT_EQ(records[i].fragmentBuffers[2].buffer, nullptr);
    }
    // Matching bytes alone would not prove separate blocks for the second and third draws, because
    // both hold the same vector. Comparing offsets shows that the third draw got a copy at a new
    // place.
    EXPECT_NE(records[0].vertexBuffers[2].offset, records[1].vertexBuffers[2].offset);
    EXPECT_NE(records[1].vertexBuffers[2].offset, records[2].vertexBuffers[2].offset);
}

// A renderer's own property block after its pass: what the block has replaces the pass's values,
// the rest keep them (not zeros), and an empty block changes nothing.
TEST_F(GfxDeviceMetalDrawTest, APropertyBlockReplacesOnlyTheValuesItHas)
{
    const int kTint = 9001, kOffset = 9002;
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(500, 2, 0);
    // The two vectors are adjacent, _Offset at bytes 0 to 15 and _Tint at 16 to 31, so the whole
    // block can later be compared as eight floats.
    layout.AddVectorParam("_Offset", kOffset, 0, 0, 4, cb);
    layout.AddVectorParam("_Tint", kTint, 16, 0, 4, cb);
    layout.FinishLayout();
    const DrawPrograms bound(MakeProgram("vertex"), MakeProgram("fragment"), layout);
    GpuProgram* const* programs = bound.programs;
    const GpuProgramParameters* const* layouts = bound.layouts;

    ShaderPropertySheet material;
    material.SetVector(kOffset, Vector4f(1, 2, 3, 4), 0);
    material.SetVector(kTint, Vector4f(5, 6, 7, 8), 0);
    dynamic_array<uint8_t> prepared;
    layout.PrepareValues(&material, nullptr, prepared);
    const uint8_t* values[kShaderStageCount] = {};
    values[kShaderVertex] = prepared.data();
    device->SetShadersThreadable(programs, layouts, values);
    ShaderPropertySheet block;
    block.SetVector(kTint, Vector4f(9, 10, 11, 12), 0);
    // The pass's values have to be in place first, since the sheet is laid over them. Here _Tint
    // turns from 5, 6, 7, 8 into 9, 10, 11, 12 while _Offset keeps 1, 2, 3, 4.
    device->SetShaderPropertiesCopied(block);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    // An empty sheet does not bring the pass's values back: the second draw is expected to read
    // the same 9, 10, 11, 12 as the first.
    device->SetShaderPropertiesCopied(ShaderPropertySheet());
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    const float expected[8] = {1, 2, 3, 4, 9, 10, 11, 12};
    for (const MTLDrawRecord& record : records)
    {
        const uint8_t* bytes = MetalDrawBindingBytes(record.vertexBuffers[2]);
        ASSERT_NE(bytes, nullptr);
        float read[8];
        // Copying into a float array avoids reading the bytes through a cast pointer, and
        // comparing as vectors makes a failure print the values.
        std::memcpy(read, bytes, sizeof(read));
        EXPECT_EQ(std::vector<float>(read, read + 8), std::vector<float>(expected, expected + 8));
    }
}

// Works on the allocator directly, with a block so large that its clone cannot share the chunk.
// The steps depend on each other: BeginBlock, AddBuffer and EndLayout fix the size and place of
// the block, and after that its address and binding offset can be asked for.
TEST_F(GfxDeviceMetalDrawTest, ABlockThatDoesNotFitMovesToANewChunkAndOldBindingsKeepTheirBytes)
{
    MetalConstantAllocator& constants = device->GetConstantAllocator();
    constants.BeginBlock();
    constants.AddBuffer(kShaderVertex, 150000, 0); // two of these do not fit one 256 KiB chunk
    constants.EndLayout();
    // 150000 / 64 is 2343.75, so the block takes 2344 units of 64 bytes, which is 150016. Two such
    // blocks need 300032 bytes, more than the 262144 of one chunk.
    EXPECT_EQ(constants.GetBlockSize(), 150016u); // rounded up to 64 bytes
    uint8_t* before = constants.BufferAddress(kShaderVertex, 0);
    ASSERT_NE(before, nullptr);
    std::memset(before, 0xA1, 150000);
    // The reference keeps the old chunk's buffer alive after the allocator moves on, and the
    // offset is taken now because the allocator reports the current block's position after
    // CloneBlock.
    const MTLRef<MTLBuffer> oldBuffer = constants.GetChunkBuffer();
    const uint32_t oldOffset = constants.BindingOffset(kShaderVertex, 0);

    constants.CloneBlock();
    uint8_t* after = constants.BufferAddress(kShaderVertex, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after[0], 0xA1); // the copy carries the values forward
    EXPECT_EQ(after[149999], 0xA1);
    // Overwriting the clone with a different byte is what exposes sharing: if both blocks lay in
    // the same memory, the old bytes below would read 0xB2.
    std::memset(after, 0xB2, 150000);
    // Either a different buffer or a different offset in the same buffer counts as a move, so the
    // check does not depend on how the allocator picks its chunks.
    const bool moved =
        constants.GetChunkBuffer() != oldBuffer || constants.BindingOffset(kShaderVertex, 0) != oldOffset;
    EXPECT_TRUE(moved);
    const uint8_t* old = static_cast<const uint8_t*>(oldBuffer->contents()) + oldOffset;
    // The first and last bytes are checked so that an overlap at either end of the 150000 bytes is
    // noticed.
    EXPECT_EQ(old[0], 0xA1);
    EXPECT_EQ(old[149999], 0xA1);
}

namespace
{
// Kernel source followed by its thread-group size, as compute programs arrive.
std::vector<uint8_t> MetalKernelData(const std::string& source, uint32_t x, uint32_t y, uint32_t z)
{
    // The source goes in without a terminating zero, followed by three 32-bit sizes in native byte
    // order. The data is thus the source length plus 12 bytes, and the sizes are found by counting
    // back from the end.
    std::vector<uint8_t> data(source.begin(), source.end());
    const uint32_t threads[3] = {x, y, z};
    data.insert(data.end(), reinterpret_cast<const uint8_t*>(threads), reinterpret_cast<const uint8_t*>(threads) + 12);
    return data;
}
const char kMetalTestKernel[] = "kernel void computeMain(uint3 id [[thread_position_in_grid]]) {}\n";
} // namespace

// Each case builds kernel data, tries to create a program and compares the outcome with the
// expected console text. The group limit applies to the product of the three sizes: 8 x 8 x 1 is
// 64 and passes, 16 x 16 x 4 is 1024 and fails against 512.
TEST_F(GfxDeviceMetalDrawTest, KernelsNeedTheirEntryPointAndAThreadGroupTheDeviceAllows)
{
    struct Case
    {
        const char* source;
        uint32_t threads[3];
        const char* console; // empty: the program is made
    } cases[] = {
        {kMetalTestKernel, {8, 8, 1}, ""},
        {"kernel void otherMain() {}\n", {8, 8, 1}, "Metal: Failed to get shader entry point\n"},
        // The stand-in allows 512 threads in a group.
        {kMetalTestKernel,
         {16, 16, 4},
         "Metal: Compute shader has 1024 threads in a threadgroup which is more than the supported max of 512 in "
         "this device\n"},
        // Multiplied in 32 bits these would wrap to 0 and pass.
        {kMetalTestKernel, {65536, 65536, 1}, "which is more than the supported max of 512"},
    };
    for (const Case& c : cases)
    {
        GfxLogCapture log;
        const std::vector<uint8_t> data = MetalKernelData(c.source, c.threads[0], c.threads[1], c.threads[2]);
        ComputeProgramHandle program = device->CreateComputeProgram(data.data(), data.size());
        // A program is valid exactly when the case expects no console text. The empty text is
        // found in every log, so for the valid case this check is the one that decides.
        EXPECT_EQ(program.IsValid(), c.console[0] == '\0') << c.source;
        EXPECT_NE(log.Console().find(c.console), std::string::npos) << log.Console();
        // Destroy is called on valid and invalid handles alike. It must accept both and leave the
        // handle invalid.
        device->DestroyComputeProgram(program);
        EXPECT_FALSE(program.IsValid());
    }
    GfxLogCapture log;
    // Four bytes cannot even hold the 12 bytes of group sizes that end the data, so creation must
    // refuse them before it looks for a source.
    const uint8_t tooShort[4] = {1, 2, 3, 4};
    EXPECT_FALSE(device->CreateComputeProgram(tooShort, sizeof(tooShort)).IsValid());
}

// Two dispatches of one program, each with its own constants. Since each dispatch ends its
// encoder, the pipeline state and the constants have to be set again for the second one, and the
// records show whether that happened.
TEST_F(GfxDeviceMetalDrawTest, ADispatchAfterTheEncoderEndedOpensANewOneWithItsConstants)
{
    // The three thread counts differ from each other, as do the group counts passed to the first
    // dispatch, so swapped axes would show in the record.
    const std::vector<uint8_t> data = MetalKernelData(kMetalTestKernel, 8, 4, 2);
    ComputeProgramHandle program = device->CreateComputeProgram(data.data(), data.size());
    ASSERT_TRUE(program.IsValid());
    device->SetComputeProgram(program);

    const uint32_t first[4] = {1, 2, 3, 4}, second[4] = {5, 6, 7, 8};
    const uint32_t sizes[1] = {16}, offsets[1] = {0};
    // The constants go to buffer index 3, which is the slot read back from the records below.
    const int binds[1] = {3};
    device->UpdateComputeConstantBuffers(1, nullptr, 1, reinterpret_cast<const uint8_t*>(first), sizes, offsets, binds);
    device->DispatchComputeProgram(program, 2, 3, 4);
    // The dispatch ended the encoder: this one records into a new encoder, state set again.
    device->UpdateComputeConstantBuffers(1, nullptr, 1, reinterpret_cast<const uint8_t*>(second), sizes, offsets,
                                         binds);
    device->DispatchComputeProgram(program, 1, 1, 1);
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    // One call per encoder. A count of 1 would mean the second encoder dispatched without a
    // pipeline state of its own.
    EXPECT_EQ(Mtl().GetCallCount("setComputePipelineState"), 2u);
    EXPECT_EQ(records[0].groups[0], 2u);
    EXPECT_EQ(records[0].groups[2], 4u);
    EXPECT_EQ(records[0].threadsPerGroup[0], 8u);
    EXPECT_EQ(records[0].threadsPerGroup[1], 4u);
    EXPECT_EQ(records[0].threadsPerGroup[2], 2u);
    const uint32_t* expected[2] = {first, second};
    for (size_t i = 0; i < 2; ++i)
    {
        const uint8_t* bytes = MetalDrawBindingBytes(records[i].computeBuffers[3]);
        ASSERT_NE(bytes, nullptr) << i;
        EXPECT_EQ(std::memcmp(bytes, expected[i], 16), 0) << i;
    }
    device->DestroyComputeProgram(program);
}

TEST_F(GfxDeviceMetalDrawTest, RandomWriteTargetsHoldATextureOrABufferPerIndex)
{
    EXPECT_FALSE(device->HasRandomWriteTargets());
    device->SetRandomWriteTargetTexture(2, 11);
    EXPECT_TRUE(device->HasRandomWriteTargets());
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    // Both ends of the range are tried: 8 is too high and -1 is below zero. A refused index logs
    // one message and leaves the device without any target, as it was before the call.
    for (int index : {8, -1})
    {
        GfxLogCapture log;
        device->SetRandomWriteTargetBuffer(index, 5);
        ASSERT_EQ(log.Messages().size(), 1u) << index;
        EXPECT_NE(log.Messages()[0].find("Random write target index out of bounds"), std::string::npos);
        EXPECT_FALSE(device->HasRandomWriteTargets());
    }
}

namespace
{
// Four 16-byte vertices with one 4-float channel and the six 16-bit indices of a quad.
struct MetalDrawQuad
{
    // Sizes follow from the quad: 4 vertices x 16 bytes is 64, and 6 indices x 2 bytes is 12. The
    // vertex contents are left unset because the tests look at bindings and offsets, not at what
    // the vertices hold.
    explicit MetalDrawQuad(GfxDeviceMetal& device) : device(device)
    {
        GfxBufferDesc vertexDesc;
        vertexDesc.size = 64;
        vertexDesc.target = 1;
        GfxBufferDesc indexDesc;
        indexDesc.size = 12;
        const uint16_t indexData[6] = {0, 1, 2, 2, 3, 0};
        vertices = device.CreateBuffer(vertexDesc, nullptr, 0);
        indices = device.CreateBuffer(indexDesc, indexData, 0);
        layout.channels[0] = {0, 0, 0, 4};
        stream.buffer = vertices;
        stream.stride = 16;
    }
    // Both buffers belong to the quad and go back to the device here, so the device must outlive
    // it and a test has to finish its draws before the quad leaves scope.
    ~MetalDrawQuad()
    {
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(indices);
    }
    GfxDeviceMetal& device;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexChannelsLayout layout;
    VertexStreamSource stream;
};
} // namespace

// Three sub-draws in one DrawBuffers call: indices 0 to 2, then indices 3 to 5, then indices 0 to
// 2 again with base vertex 1 and two instances. The first two share a vertex binding, the third
// needs another.
TEST_F(GfxDeviceMetalDrawTest, SubDrawsRebindStreamsOnlyWhenTheBaseVertexChangesAndCountStatistics)
{
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    MetalDrawQuad quad(*device);
    GfxBuffer* indices = quad.indices;
    const VertexChannelsLayout& layout = quad.layout;
    const VertexStreamSource& stream = quad.stream;
    DrawBuffersRange ranges[3];
    for (DrawBuffersRange& r : ranges)
        r.indexCount = r.vertexCount = 3;
    ranges[1].firstIndexByte = 6;
    ranges[2].baseVertex = 1;
    ranges[2].instanceCount = 2;

    // Copied by value, because the counters keep running in the device. The later reference named
    // after reads the live ones, and the differences belong to this one DrawBuffers call.
    const GfxDeviceCounters before = device->GetFrameStats().draws;
    device->DrawBuffers(indices, &stream, 1, ranges, 3, device->GetVertexDeclaration(layout), 1);
    Finish();

    EXPECT_EQ(Mtl().GetCallCount("setVertexBuffer"), 2u); // the first sub-draw and the third's new base vertex
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 3u);
    for (const MTLDrawRecord& r : records)
        EXPECT_STREQ(r.call, "drawIndexedPrimitives");
    // Start positions count from the beginning of the Metal buffer that the index buffer was
    // allocated in, so the difference between two draws is compared and not the absolute value.
    EXPECT_EQ(records[1].start - records[0].start, 3u); // 6 bytes of 16-bit indices further
    // The base vertex is applied by moving the vertex binding: 1 vertex x 16 bytes of stride gives
    // an offset 16 bytes further.
    EXPECT_EQ(records[2].vertexBuffers[0].offset - records[0].vertexBuffers[0].offset, 16u);
    EXPECT_EQ(records[2].instanceCount, 2u);
    const GfxDeviceCounters& after = device->GetFrameStats().draws;
    EXPECT_EQ(after.drawCalls - before.drawCalls, 3);
    // The whole DrawBuffers call is one batch, however many sub-draws it has.
    EXPECT_EQ(after.batches - before.batches, 1);
    EXPECT_EQ(after.triangles - before.triangles, 4); // one each, twice for the two instances
    // 3 + 3 + 3 x 2 instances makes 12.
    EXPECT_EQ(after.vertices - before.vertices, 12);
}

// Takes two chunks from the dynamic buffer, one without and one with indices, fills them with
// recognisable bytes and traces each recorded draw back to those bytes. For each chunk the order
// is GetChunk, write, ReleaseChunk with the counts used, then DrawChunk.
TEST_F(GfxDeviceMetalDrawTest, DynamicChunksInOnePageDrawTheirOwnVertices)
{
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    DynamicVBO& vbo = device->GetDynamicVBO();

    // A 12-byte stride: the second chunk starts on a vertex of the page only because allocations are stride-aligned.
    DynamicVBOChunkHandle plain, indexed;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, plain));
    // 3 vertices x 12 bytes is 36, numbered 0 to 35. The second chunk's 48 bytes run from 100 to
    // 147, so no byte value occurs in both and a draw that reads the wrong chunk is noticed.
    for (int i = 0; i < 36; ++i)
        plain.vertices[i] = uint8_t(i);
    vbo.ReleaseChunk(plain, 3, 0);
    vbo.DrawChunk(plain, 1, declaration);
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, indexed));
    for (int i = 0; i < 48; ++i)
        indexed.vertices[i] = uint8_t(100 + i);
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(indexed.indices, quad, sizeof(quad));
    vbo.ReleaseChunk(indexed, 4, 6);
    vbo.DrawChunk(indexed, 1, declaration);
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    const uint8_t* page = MetalDrawBindingBytes(records[0].vertexBuffers[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(records[0].call, "drawPrimitives");
    // The non-indexed draw reaches its chunk through its start vertex, so the chunk begins start x
    // 12 bytes after the bound offset. Byte 35 is the last of its three vertices.
    EXPECT_EQ(page[records[0].start * 12], 0);
    EXPECT_EQ(page[records[0].start * 12 + 35], 35);

    EXPECT_STREQ(records[1].call, "drawIndexedPrimitives");
    // The indexed draw is different: its vertex binding already points at the chunk, since its
    // indices count from 0 for the chunk's own first vertex.
    const uint8_t* vertices = MetalDrawBindingBytes(records[1].vertexBuffers[0]);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices[0], 100);
    EXPECT_EQ(vertices[47], 147);
    // The indices are looked up in the same Metal buffer as the vertices, from its very beginning
    // and without the binding offset. The start is in 16-bit indices, so start x 2 gives the byte
    // position.
    const uint8_t* indexPage =
        static_cast<const uint8_t*>(const_cast<MTLBuffer*>(records[1].vertexBuffers[0].buffer)->contents());
    EXPECT_EQ(std::memcmp(indexPage + records[1].start * 2, quad, sizeof(quad)), 0);
    EXPECT_EQ(records[1].count, 6u);
}

// Puts four built-in matrices into one constant buffer and draws three times: with a first object,
// with a second object in a new chunk, and after binding the programs again. Each record must hold
// a full set, whether a matrix was written for that draw or carried over.
TEST_F(GfxDeviceMetalDrawTest, BuiltInMatricesFollowTheObjectEveryDrawAndTheCameraWhenItChanges)
{
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(502, 1, 0);
    // Each matrix is 16 floats, or 64 bytes, so the four lie at 0, 64, 128 and 192 with no gaps.
    layout.AddValueParam("orvix_ObjectToWorld", 1, 0, 0, 4, 4, 1, cb);
    layout.AddValueParam("orvix_WorldToObject", 2, 64, 0, 4, 4, 1, cb);
    layout.AddValueParam("orvix_MatrixV", 3, 128, 0, 4, 4, 1, cb);
    layout.AddValueParam("orvix_MatrixVP", 4, 192, 0, 4, 4, 1, cb);
    layout.FinishLayout();
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    // Its name ID of -1 matches none of the four parameters, so the matrices in the block can come
    // from the device alone.
    const MetalDrawVectorSource none(-1, 0, 0, 0, 0);

    const Matrix4x4f view = MetalTestTranslation(0, 0, -5);
    device->SetViewMatrix(view);
    device->SetProjectionMatrix(Matrix4x4f::identity);
    MetalTestBindLayout(*device, *vertex, *fragment, layout, &none);
    device->SetWorldMatrix(MetalTestTranslation(1, 2, 3));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    device->Flush(); // the next block starts in a new chunk
    device->SetWorldMatrix(MetalTestTranslation(4, 5, 6));
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1); // the camera did not change: its matrices are carried
    // New programs start a block whose camera matrices were never written: the next draw writes them.
    MetalTestBindLayout(*device, *vertex, *fragment, layout, &none);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    Finish();
    // The device's own product (opening the pass on the flipped back buffer recomputes it).
    const Matrix4x4f viewProjection = device->GetBuiltinState().matrices[kBuiltinMatViewProjection];

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 3u);
    // The third draw has no SetWorldMatrix of its own and must still read the second object's
    // matrix, although it uses a newly started block.
    const Matrix4x4f worlds[3] = {MetalTestTranslation(1, 2, 3), MetalTestTranslation(4, 5, 6),
                                  MetalTestTranslation(4, 5, 6)};
    // The inverse of a translation is the translation by the negated vector, so the expected
    // values need no matrix inversion here.
    const Matrix4x4f inverses[3] = {MetalTestTranslation(-1, -2, -3), MetalTestTranslation(-4, -5, -6),
                                    MetalTestTranslation(-4, -5, -6)};
    for (size_t i = 0; i < 3; ++i)
    {
        const uint8_t* block = MetalDrawBindingBytes(records[i].vertexBuffers[1]);
        ASSERT_NE(block, nullptr) << i;
        EXPECT_TRUE(MetalTestMatrixAt(block, 0, worlds[i])) << i;
        EXPECT_TRUE(MetalTestMatrixAt(block, 64, inverses[i])) << i;
        EXPECT_TRUE(MetalTestMatrixAt(block, 128, view)) << i;
        EXPECT_TRUE(MetalTestMatrixAt(block, 192, viewProjection)) << i;
    }
    // No matrix is left marked as changed once the draws have written them. A leftover mark would
    // make later draws write matrices again without need.
    EXPECT_EQ(device->GetChangedMatrices(), 0u);
}

namespace
{
// A compute buffer of arguments (words from byte 0 of its data) and its Metal position.
struct MetalIndirectArguments
{
    GfxBuffer* buffer = nullptr;
    ComputeBufferID id = 0;
};
// Creates a buffer without initial data. The caller owns the result and gives it back through
// DeleteBuffer.
GfxBuffer* MetalDrawComputeBuffer(GfxDeviceMetal& device, uint64_t size, uint32_t target)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    return device.CreateBuffer(desc, nullptr, 0);
}
// Uploads the words through the compute buffer ID after creation. The size is in bytes, so ten
// words make a 40-byte buffer, and the caller deletes it.
MetalIndirectArguments MetalMakeArguments(GfxDeviceMetal& device, const std::vector<uint32_t>& words)
{
    MetalIndirectArguments args;
    args.buffer = MetalDrawComputeBuffer(device, words.size() * 4, 0x40);
    args.id = args.buffer->GetComputeBufferID();
    device.SetComputeBufferData(args.id, words.data(), words.size() * 4, 0);
    return args;
}
ComputeProgramHandle MetalMakeKernel(GfxDeviceMetal& device, uint32_t x, uint32_t y, uint32_t z)
{
    const std::vector<uint8_t> kernel = MetalKernelData(kMetalTestKernel, x, y, z);
    return device.CreateComputeProgram(kernel.data(), kernel.size());
}
// Byte position within the Metal buffer: where the allocation starts, plus where the data starts
// within the allocation, plus the offset into the data. The ID must be registered, as the lookup
// result is used without a null check.
size_t MetalArgumentsPosition(GfxDeviceMetal& device, ComputeBufferID id, size_t offset)
{
    const BufferMetal* buffer = device.FindComputeBuffer(id);
    return buffer->GetAllocation().offset + buffer->GetDataOffset() + offset;
}
} // namespace

// Runs the same two argument sets with and without the family 3 capability. With it, the encoder
// gets the buffer and the position of the arguments; without it, the device reads the words itself
// and issues a plain draw with their values.
TEST_F(GfxDeviceMetalDrawTest, IndirectDrawsReadTheirArgumentsOnTheGpuWithFamilyThreeElseHere)
{
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    const MetalDrawQuad quad(*device);
    // Non-indexed at 0: 3 vertices, 2 instances, first vertex 1. Indexed at 16: 3 indices, 4 instances, first index 3.
    const MetalIndirectArguments args = MetalMakeArguments(*device, {3, 2, 1, 0, 3, 4, 3, 0, 0, 0});
    // The allocation's byte offset divided by the 2 bytes of an index, because recorded index
    // starts count from the beginning of the Metal buffer.
    const size_t indexStart = static_cast<BufferMetal*>(quad.indices)->GetAllocation().offset / 2;

    struct Case
    {
        bool family3, indexed;
        const char* call;
        size_t start, count, instances; // what a CPU read draws
    } cases[] = {
        {true, false, "drawPrimitives:indirectBuffer", 0, 0, 0},
        {true, true, "drawIndexedPrimitives:indirectBuffer", 0, 0, 0},
        {false, false, "drawPrimitives", 1, 3, 2},
        {false, true, "drawIndexedPrimitives", 3, 3, 4},
    };
    for (const Case& c : cases)
    {
        // The capabilities are shared state that the device consults at the draw, so switching the
        // flag here selects the path for this case.
        GetGraphicsCapsMetal().family3 = c.family3;
        Mtl().ClearRecords();
        const uint32_t offset = c.indexed ? 16 : 0;
        const GfxDeviceCounters before = device->GetFrameStats().draws;
        device->DrawBuffersIndirect(c.indexed ? quad.indices : nullptr, &quad.stream, 1, kPrimitiveTriangles,
                                    device->GetVertexDeclaration(quad.layout), args.id, offset);
        Finish();
        const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
        ASSERT_EQ(records.size(), 1u) << c.call;
        const MTLDrawRecord& r = records[0];
        EXPECT_STREQ(r.call, c.call);
        // The vertex binding stays at the start of the buffer in all four cases. The first vertex
        // of 1 is passed as the draw's start and not added to this offset.
        EXPECT_EQ(r.vertexBuffers[0].offset, static_cast<BufferMetal*>(quad.vertices)->GetAllocation().offset);
        EXPECT_EQ(device->GetFrameStats().draws.drawCalls, before.drawCalls) << "indirect draws are not counted";
        // On this path the CPU never learns the counts, so the record is checked for where the
        // arguments lie and the case's zeros are not compared.
        if (c.family3)
        {
            EXPECT_EQ(r.indirectBuffer, device->FindComputeBuffer(args.id)->GetAllocation().buffer.get());
            EXPECT_EQ(r.indirectOffset, MetalArgumentsPosition(*device, args.id, offset));
            continue;
        }
        // For the indexed case the buffer's own position is taken off first, which leaves the
        // first index of 3 from the arguments. Non-indexed starts are vertex numbers and are
        // compared as they are.
        EXPECT_EQ(r.start - (c.indexed ? indexStart : 0), c.start) << c.call;
        EXPECT_EQ(r.count, c.count) << c.call;
        EXPECT_EQ(r.instanceCount, c.instances) << c.call;
    }

    // Draws without geometry: indexed from a first index, and both indirect forms.
    GetGraphicsCapsMetal().family3 = true;
    Mtl().ClearRecords();
    const GfxDeviceCounters before = device->GetFrameStats().draws;
    // The fourth argument is 0, and the record is still expected to hold one instance. The last
    // argument is the first index, counted from the start of the given index buffer.
    device->DrawIndexedNullGeometry(kPrimitiveTriangles, quad.indices, 3, 0, 3);
    device->DrawNullGeometryIndirect(kPrimitivePoints, args.id, 0);
    device->DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, quad.indices, args.id, 16);
    Finish();
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].call, "drawIndexedPrimitives");
    EXPECT_EQ(records[0].start - indexStart, 3u);
    EXPECT_EQ(records[0].instanceCount, 1u);
    EXPECT_STREQ(records[1].call, "drawPrimitives:indirectBuffer");
    EXPECT_EQ(records[1].indirectOffset, MetalArgumentsPosition(*device, args.id, 0));
    EXPECT_STREQ(records[2].call, "drawIndexedPrimitives:indirectBuffer");
    EXPECT_EQ(records[2].indirectOffset, MetalArgumentsPosition(*device, args.id, 16));
    const GfxDeviceCounters& after = device->GetFrameStats().draws;
    // Three draws were recorded but one is counted, since the two indirect ones leave the
    // statistics alone. Its 3 indices make the single triangle.
    EXPECT_EQ(after.drawCalls - before.drawCalls, 1);
    EXPECT_EQ(after.batches - before.batches, 1);
    EXPECT_EQ(after.triangles - before.triangles, 1);

    device->DeleteBuffer(args.buffer);
}

// Feeds unusable argument positions to draws and dispatches and expects that none of them reaches
// an encoder. The same misaligned offset is then passed to an encoder directly to show that
// Metal's rule is enforced there too.
TEST_F(GfxDeviceMetalDrawTest, IndirectArgumentsMetalCannotReadAreRefused)
{
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    GetGraphicsCapsMetal().family3 = true;
    const MetalIndirectArguments args = MetalMakeArguments(*device, {3, 1, 0, 0, 0, 0});
    GfxBufferDesc indexDesc;
    indexDesc.size = 6;
    GfxBuffer* indices = device->CreateBuffer(indexDesc, nullptr, 0);
    ComputeProgramHandle program = MetalMakeKernel(*device, 1, 1, 1);
    ASSERT_TRUE(program.IsValid());
    device->SetComputeProgram(program);

    struct Case
    {
        ComputeBufferID id;
        uint32_t offset;
        bool logged; // unknown IDs do nothing quietly
    } cases[] = {
        {args.id + 100, 0, false},
        {args.id, 2, true},  // not a multiple of 4
        {args.id, 12, true}, // 16 argument bytes do not fit the 24
    };
    for (const Case& c : cases)
    {
        GfxLogCapture log;
        device->DrawNullGeometryIndirect(kPrimitiveTriangles, c.id, c.offset);
        // Adding 12 keeps the dispatch unusable as well: 2 + 12 is 14, again not a multiple of 4,
        // and 12 + 12 is 24, where the buffer already ends.
        device->DispatchComputeProgramIndirect(program, c.id, c.offset + 12);
        EXPECT_EQ(log.Contains("Metal: indirect arguments at offset"), c.logged) << c.offset;
    }
    {
        // 3 indices from index 2 read past the 3 the buffer holds.
        GfxLogCapture log;
        // The last index needed would end at byte 2 x 2 + 3 x 2, which is 10, while the buffer
        // ends at 6.
        device->DrawIndexedNullGeometry(kPrimitiveTriangles, indices, 3, 1, 2);
        EXPECT_TRUE(log.Contains("read past an index buffer of 6 bytes"));
    }
    Finish();
    // Finish comes first, so that anything a refused call had encoded after all would be in the
    // records by now.
    EXPECT_TRUE(Mtl().GetRecords().empty());

    // The stand-in holds the device to the same rule.
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    MTLRenderCommandEncoder* encoder = device->GetCommandContext().GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    encoder->drawPrimitives(0, device->FindComputeBuffer(args.id)->GetAllocation().buffer, 2);
    EXPECT_EQ(MTLGetViolationCount(), 1u);
    EXPECT_NE(MTLGetLastViolation().find("not a multiple of 4"), std::string::npos);
    // The violation was provoked on purpose and is cleared so that it does not count against
    // anything that runs later.
    MTLResetViolations();

    device->DestroyComputeProgram(program);
    device->DeleteBuffer(indices);
    device->DeleteBuffer(args.buffer);
}

TEST_F(GfxDeviceMetalDrawTest, IndirectDispatchesReadTheirGroupCountsOnTheGpuWithFamilyThreeElseHere)
{
    ComputeProgramHandle program = MetalMakeKernel(*device, 4, 2, 1);
    ASSERT_TRUE(program.IsValid());
    // The leading 0 is padding that the offset of 4 skips. If the offset were ignored, the group
    // counts would come out as 0, 5, 6 instead of 5, 6, 7.
    const MetalIndirectArguments args = MetalMakeArguments(*device, {0, 5, 6, 7});
    device->SetComputeProgram(program);
    for (bool family3 : {true, false})
    {
        GetGraphicsCapsMetal().family3 = family3;
        Mtl().ClearRecords();
        device->DispatchComputeProgramIndirect(program, args.id, 4);
        Finish();
        const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
        ASSERT_EQ(records.size(), 1u) << family3;
        if (family3)
        {
            EXPECT_STREQ(records[0].call, "dispatchThreadgroupsWithIndirectBuffer");
            continue;
        }
        EXPECT_STREQ(records[0].call, "dispatchThreadgroups");
        EXPECT_EQ(records[0].groups[0], 5u);
        EXPECT_EQ(records[0].groups[1], 6u);
        EXPECT_EQ(records[0].groups[2], 7u);
        EXPECT_EQ(records[0].threadsPerGroup[0], 4u);
    }
    device->DestroyComputeProgram(program);
    device->DeleteBuffer(args.buffer);
}

// Follows compute resources from binding to CPU read-back: nothing is bound without a program,
// entries that cannot be bound are passed over, and whether a read has to wait depends on whether
// the dispatch could have written the buffer.
TEST_F(GfxDeviceMetalDrawTest, ComputeResourcesBindAndWrittenBuffersMakeReadsWait)
{
    ComputeProgramHandle program = MetalMakeKernel(*device, 1, 1, 1);
    ASSERT_TRUE(program.IsValid());
    GfxBuffer* readOnly = MetalDrawComputeBuffer(*device, 16, 0x04);
    GfxBuffer* written = MetalDrawComputeBuffer(*device, 16, 0x10); // with a counter

    // Without a program nothing is bound.
    ComputeResourceBindings resources;
    resources.bufferCount = 1;
    resources.buffers[0].buffer = readOnly->GetComputeBufferID();
    resources.buffers[0].bindPoint = 2;
    device->UpdateComputeResources(resources);
    EXPECT_EQ(Mtl().GetCallCount("setBuffer"), 0u);

    device->SetComputeProgram(program);
    resources.textureCount = 2;
    resources.textures[0].texture = 0;   // none: skipped
    resources.textures[1].texture = 777; // unregistered: the default texture
    resources.textures[1].bindPoint = 1 | (3 << 16);
    resources.readWriteCount = 2;
    resources.readWrites[0].id = int32_t(written->GetComputeBufferID());
    resources.readWrites[0].bindPoint = 3;
    resources.readWrites[1].id = 778; // an unregistered texture cannot be written
    resources.readWrites[1].bindPoint = ComputeResourceBindings::kBindTextureFlag | 4;
    device->UpdateComputeResources(resources);
    // Taken before the dispatch and held by reference, because the device replaces its command
    // buffer when the written one is read, and the status of this one is checked after that.
    const MTLRef<MTLCommandBuffer> open = device->GetCommandContext().GetCommandBuffer()->shared_from_this();
    device->DispatchComputeProgram(program, 1, 1, 1);
    // Of the three texture entries one is bound: the empty one is skipped, the unregistered one
    // falls back to the default texture, and the unregistered read-write one is left out.
    EXPECT_EQ(Mtl().GetCallCount("setTexture"), 1u);

    // A read-only buffer is read at once; a written one first sends the dispatch and waits for it.
    uint8_t out[16];
    device->GetComputeBufferData(readOnly->GetComputeBufferID(), out, 16, 0);
    // The same command buffer is still open, which shows that the read did not submit the recorded
    // dispatch.
    EXPECT_EQ(device->GetCommandContext().GetCommandBuffer(), open.get());
    device->GetComputeBufferData(written->GetComputeBufferID(), out, 16, 0);
    EXPECT_EQ(open->status(), MTLCommandBufferStatusCompleted);

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].computeBuffers[2].buffer,
              device->FindComputeBuffer(readOnly->GetComputeBufferID())->GetAllocation().buffer.get());
    EXPECT_EQ(records[0].computeBuffers[3].buffer,
              device->FindComputeBuffer(written->GetComputeBufferID())->GetAllocation().buffer.get());

    // Counts past the record's room are clamped to it.
    device->SetComputeProgram(program);
    // Counts of 1000 go far beyond the entries filled in. The call has to stop at the end of the
    // arrays instead of trusting the counts.
    resources.textureCount = resources.bufferCount = resources.readWriteCount = 1000;
    device->UpdateComputeResources(resources);
    device->DestroyComputeProgram(program);
    device->DeleteBuffer(readOnly);
    device->DeleteBuffer(written);
}

// Sets a buffer at index 1 and a texture at index 2 before the draw. The record must show each at
// the fragment slot of the same number, although the bound programs name neither of them.
TEST_F(GfxDeviceMetalDrawTest, RandomWriteTargetsBindAtTheirFragmentSlotsOnEveryDraw)
{
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    GfxBuffer* target = MetalDrawComputeBuffer(*device, 16, 0x04);
    device->SetRandomWriteTargetBuffer(1, target->GetComputeBufferID());
    device->SetRandomWriteTargetTexture(2, 779); // unregistered: the default texture at unit 2
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    Finish();
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fragmentBuffers[1].buffer,
              device->FindComputeBuffer(target->GetComputeBufferID())->GetAllocation().buffer.get());
    EXPECT_EQ(records[0].fragmentTextures[2], &device->GetDefaultTexture());
    // The target is cleared before its buffer is deleted, so the device does not keep the ID of a
    // buffer that is gone.
    device->ClearRandomWriteTargets();
    device->DeleteBuffer(target);
}

namespace
{
// The device is made after the registry, so it resolves the built-in buffer names itself.
class GfxDeviceMetalNamedBufferTest : public MetalDeviceTest
{
protected:
    // As a fixture member it is constructed before SetUp runs and destroyed after TearDown, so the
    // names stay registered over that whole span.
    PropertyNameRegistryTestScope m_PropertyNames;
};
} // namespace

// The device fills this constant buffer itself: the layout declares it by name at binding 5 and no
// property source is given. Each sub-draw needs a block of its own, or the second one's values
// would replace the first's before the GPU reads them.
TEST_F(GfxDeviceMetalNamedBufferTest, EachSubDrawReadsItsOwnDrawCallInfo)
{
    GpuProgramParameters layout;
    layout.AddConstantBuffer(GetPropertyNameID("OrvixDrawCallInfo"), 5, 0);
    layout.FinishLayout();
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    MetalTestBindLayout(*device, *vertex, *fragment, layout, nullptr);
    const MetalDrawQuad quad(*device);
    DrawBuffersRange ranges[2];
    for (DrawBuffersRange& r : ranges)
        r.indexCount = r.vertexCount = 3;
    ranges[0].baseInstance = 11; // no instance count: read as 1
    ranges[1].baseInstance = 12;
    ranges[1].instanceCount = 3;
    device->DrawBuffers(quad.indices, &quad.stream, 1, ranges, 2, device->GetVertexDeclaration(quad.layout), 1);
    Finish();

    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 2u);
    // Two 32-bit words per sub-draw, the base instance and then the instance count, hence the 8
    // bytes compared below.
    const uint32_t expected[2][2] = {{11, 1}, {12, 3}};
    for (size_t i = 0; i < 2; ++i)
    {
        const uint8_t* info = MetalDrawBindingBytes(records[i].vertexBuffers[5]);
        ASSERT_NE(info, nullptr) << i;
        EXPECT_EQ(std::memcmp(info, expected[i], 8), 0) << i;
    }
}

namespace
{
// One buffer property, answered for its name ID.
class MetalDrawBufferSource : public GpuProgramPropertySource
{
public:
    MetalDrawBufferSource(int nameID, uint32_t buffer) : m_NameID(nameID), m_Buffer(buffer) {}
    int GetValues(int, GpuValueKind, void*, int) const override { return 0; }
    bool GetTexture(int, int, int, GfxTextureBinding&) const override { return false; }
    // Returns false and leaves out untouched for any other name ID, so a caller can tell an
    // unknown name from a buffer.
    bool GetBuffer(int nameID, uint32_t& out) const override
    {
        if (nameID != m_NameID)
            return false;
        out = m_Buffer;
        return true;
    }

private:
    int m_NameID;
    uint32_t m_Buffer;
};
} // namespace

// Binds a program buffer while no render encoder exists and expects it at vertex slot 6 once the
// draw has opened one. The binding therefore has to be remembered until the draw.
TEST_F(GfxDeviceMetalDrawTest, ProgramBuffersSetBeforeThePassBindAtTheDrawReadOnly)
{
    GfxBuffer* data = MetalDrawComputeBuffer(*device, 16, 0x10);
    const ComputeBufferID id = data->GetComputeBufferID();
    GpuProgramParameters layout;
    layout.AddBufferParam("_Data", 88, 6, 0, 0);
    layout.FinishLayout();
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    const MetalDrawBufferSource source(88, id);
    EXPECT_EQ(device->GetCommandContext().GetRenderEncoder(), nullptr);
    MetalTestBindLayout(*device, *vertex, *fragment, layout, &source);
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    const MTLCommandBuffer* open = device->GetCommandContext().GetCommandBuffer();
    uint8_t out[16];
    // The buffer has the same target value as the written one in the compute resource test, where
    // the read had to wait. What matters is how the buffer was bound, not how it was created, so
    // here the command buffer stays open.
    device->GetComputeBufferData(id, out, 16, 0); // read-only: nothing to wait for
    EXPECT_EQ(device->GetCommandContext().GetCommandBuffer(), open);
    Finish();
    const std::vector<MTLDrawRecord> records = Mtl().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].vertexBuffers[6].buffer, device->FindComputeBuffer(id)->GetAllocation().buffer.get());
    device->DeleteBuffer(data);
}
