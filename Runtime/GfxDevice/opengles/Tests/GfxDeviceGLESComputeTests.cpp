// Compute on the GLES device: kernels writing buffers on Mesa (read back through
// the device), uniforms, and on the scripted driver the barrier bookkeeping,
// the counter staging slots and the random-write slot checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/ComputeTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Plain storage buffers for the kernels; tests that attach an atomic counter use the wider target
// below instead.
const uint32_t kComputeTarget = kGfxBufferTargetCompute;
const uint32_t kCounterTarget = kGfxBufferTargetCompute | 0x10;

// ---- Mesa -------------------------------------------------------------------

class MesaComputeTest : public MesaComputeDeviceTest
{
protected:
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed or skipped the test, so there may be no
        // device to release anything through.
        if (m_Device != nullptr)
        {
            for (GfxBuffer* buffer : m_Buffers)
                m_Device->DeleteBuffer(buffer);
            // Taken by non-const reference because destroying a program also invalidates the
            // handle passed in.
            for (ComputeProgramHandle& program : m_Programs)
                m_Device->DestroyComputeProgram(program);
        }
        // The base teardown comes last, since the deletes above still go through m_Device.
        MesaDeviceTest::TearDown();
    }
    // Returns the ID the compute calls take; the GfxBuffer pointer stays in m_Buffers, which is
    // what TearDown deletes.
    ComputeBufferID MakeBuffer(uint64_t size, uint32_t target = kComputeTarget)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        m_Buffers.push_back(m_Device->CreateBuffer(desc, nullptr, 0));
        return m_Buffers.back()->GetComputeBufferID();
    }
    // The length is strlen, so the terminating zero is not part of the source. An invalid handle
    // is recorded and returned like a good one, which leaves the IsValid check to the test.
    ComputeProgramHandle MakeProgram(const char* source)
    {
        m_Programs.push_back(
            m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), std::strlen(source)));
        return m_Programs.back();
    }
    // Binds one buffer as the kernel's read-write storage at binding 0 and dispatches.
    void Dispatch(ComputeProgramHandle program, ComputeBufferID buffer, int groups)
    {
        // The program is made current first, then its resources are bound, then the dispatch runs.
        // Groups are spread along x alone, so a kernel with local_size_x 16 and groups 4 sees
        // gl_GlobalInvocationID.x run from 0 to 63.
        m_Device->SetComputeProgram(program);
        ComputeResourceBindings bindings;
        bindings.readWriteCount = 1;
        bindings.readWrites[0].id = buffer;
        bindings.readWrites[0].bindPoint = 0;
        m_Device->UpdateComputeResources(bindings);
        m_Device->DispatchComputeProgram(program, groups, 1, 1);
    }
    // A kernel of one uniform whose invocation i stores `expression` into element i
    // of the buffer at binding 0; the uniform as the device resolves it.
    ComputeUniformDesc OneUniformKernel(int groupSize, const char* declaration, const char* expression,
                                        ComputeProgramHandle& program)
    {
        // The storage block sits at binding 0 because that is where Dispatch binds its buffer. The
        // expression may use i, the invocation index. With "points[i / 3u][i % 3u]", for example,
        // invocation 7 stores points[2][1] into values[7], so reading the buffer back shows what
        // the uniform holds.
        const std::string source = "#version 310 es\nlayout(local_size_x = " + std::to_string(groupSize) +
                                   ") in;\nlayout(std430, binding = 0) buffer Data { float values[]; };\n" +
                                   declaration + "\nvoid main() {\n  uint i = gl_GlobalInvocationID.x;\n" +
                                   "  values[i] = " + expression + ";\n}\n";
        program = MakeProgram(source.c_str());
        ComputeKernelDesc kernel;
        std::vector<ComputeUniformDesc> uniforms;
        // Null for the constant buffers: these kernels declare none, and the resolve accepts the
        // missing list.
        ComputeProgramResources resources{&kernel, nullptr, &uniforms, false};
        m_Device->ResolveComputeProgramResources(program, resources);
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns one. The fallback below keeps a failed resolve from
        // indexing an empty vector.
        EXPECT_EQ(uniforms.size(), 1u);
        return uniforms.empty() ? ComputeUniformDesc() : uniforms[0];
    }
    std::vector<float> Read(ComputeBufferID buffer, size_t count)
    {
        // Prefilled with -1 so that a read which delivers nothing shows up as -1 instead of
        // passing for a buffer of zeros.
        std::vector<float> values(count, -1.0f);
        m_Device->GetComputeBufferData(buffer, values.data(), count * 4, 0);
        return values;
    }

    std::vector<GfxBuffer*> m_Buffers;
    std::vector<ComputeProgramHandle> m_Programs;
};

// Computes value * scale + index. A test that never sets scale gets the GLSL starting value 0, and
// each element the kernel reaches then becomes its own index.
const char* const kScaleKernel = "#version 310 es\n"
                                 "layout(local_size_x = 16) in;\n"
                                 "layout(std430, binding = 0) buffer Data { float values[]; };\n"
                                 "uniform float scale;\n"
                                 "void main() {\n"
                                 "  uint i = gl_GlobalInvocationID.x;\n"
                                 "  values[i] = values[i] * scale + float(i);\n"
                                 "}\n";

// The whole round trip: upload, resolve by reflection, set a uniform by its resolved parameter,
// dispatch, read back.
TEST_F(MesaComputeTest, KernelWritesReadBackThroughTheDevice)
{
    const ComputeBufferID buffer = MakeBuffer(64 * 4);
    ASSERT_NE(buffer, 0);
    std::vector<float> input(64, 3.0f);
    // A size of 0 uploads the whole buffer, so the source array has to be as large as the buffer,
    // here 64 floats.
    m_Device->SetComputeBufferData(buffer, input.data(), 0, 0);
    ComputeProgramHandle program = MakeProgram(kScaleKernel);
    ASSERT_TRUE(program.IsValid());

    ComputeKernelDesc kernel;
    std::vector<ComputeConstantBufferDesc> constantBuffers;
    std::vector<ComputeUniformDesc> uniforms;
    ComputeProgramResources resources{&kernel, &constantBuffers, &uniforms, false};
    m_Device->ResolveComputeProgramResources(program, resources);
    // Only local_size_x is given in the kernel; GLSL makes the omitted y and z sizes 1.
    EXPECT_EQ(kernel.threadGroupSize[0], 16);
    EXPECT_EQ(kernel.threadGroupSize[1], 1);
    // The storage block is writable, so the resolve reports it twice: in buffers for reading and
    // in randomWrites for writing.
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_STREQ(kernel.buffers[0].name.c_str(), "Data");
    EXPECT_EQ(kernel.buffers[0].binding, 0);
    ASSERT_EQ(kernel.randomWrites.size(), 1u);
    // One entry for each random write, and -1 after a first resolve because the user has assigned
    // nothing yet.
    EXPECT_EQ(kernel.randomWriteBindings, std::vector<int32_t>{-1});
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_STREQ(uniforms[0].name.c_str(), "scale");

    const float scale = 2.0f;
    // The third argument is a size in bytes: one float is 4.
    m_Device->SetComputeUniform(program, uniforms[0].parameter, 4, &scale);
    // Four groups of 16 invocations cover all 64 elements; fewer would leave a tail still holding
    // 3.
    Dispatch(program, buffer, 4);

    // Each element as the kernel text computes it: 3 * 2 + index.
    const std::vector<float> output = Read(buffer, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(output[i], 6.0f + float(i)) << "element " << i;
}

// Surplus uniform data is trimmed and reported, and the part that fits is still uploaded.
TEST_F(MesaComputeTest, MatrixUniformTakesTheFirstSixteenOfTwentyFloatsWithAWarning)
{
    const ComputeBufferID buffer = MakeBuffer(16 * 4);
    ComputeProgramHandle program;
    const ComputeUniformDesc uniform =
        OneUniformKernel(16, "uniform mat4 transform;", "transform[i / 4u][i % 4u]", program);
    ASSERT_TRUE(program.IsValid());
    EXPECT_EQ(uniform.parameter.rowCount, 4);
    EXPECT_EQ(uniform.parameter.columnCount, 4);

    float values[20];
    // Values start at 1, so a matrix that was never set, all zeros, cannot match any expected
    // element.
    for (int i = 0; i < 20; ++i)
        values[i] = float(i + 1);
    // The capture has to exist before the call whose message it is to hold.
    GfxLogCapture log;
    m_Device->SetComputeUniform(program, uniform.parameter, int(sizeof(values)), values);
    EXPECT_TRUE(log.Contains("ComputeShader: Trying to set uniform with 20 elements whereas only 16 were expected. "
                             "The excess data is being discarded."));
    Dispatch(program, buffer, 1);
    const std::vector<float> output = Read(buffer, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(output[i], float(i + 1)) << "element " << i;
}

// The counterpart of the surplus case: with too little data the call is refused as a whole, not
// applied to the elements it could fill.
TEST_F(MesaComputeTest, TooFewValuesForAUniformArraySetNothing)
{
    const ComputeBufferID buffer = MakeBuffer(12 * 4);
    ComputeProgramHandle program;
    const ComputeUniformDesc uniform =
        OneUniformKernel(12, "uniform vec3 points[4];", "points[i / 3u][i % 3u]", program);
    ASSERT_TRUE(program.IsValid());
    EXPECT_EQ(uniform.parameter.arraySize, 4);

    // Four vec3 elements need 12 floats. Eight would fill two vectors and part of a third, so a
    // partial upload would leave 1 to 8 in the output.
    const float eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GfxLogCapture log;
    m_Device->SetComputeUniform(program, uniform.parameter, int(sizeof(eight)), eight);
    EXPECT_TRUE(log.Contains("ComputeShader: Trying to set uniform with 8 elements whereas 12 were expected. Could "
                             "not set uniform."));
    Dispatch(program, buffer, 1);
    // Uniforms start at zero and the refused call wrote none of them.
    for (float value : Read(buffer, 12))
        EXPECT_EQ(value, 0.0f);
}

// An upload to a buffer the GPU may still be reading can move it to fresh storage. The bytes
// outside the written range must then be carried over, or the untouched elements would be lost.
TEST_F(MesaComputeTest, PartialWriteIntoABufferStillInFlightKeepsTheRest)
{
    const ComputeBufferID buffer = MakeBuffer(8 * 4);
    const float first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    m_Device->SetComputeBufferData(buffer, first, 0, 0);
    // A dispatch reading the buffer puts it in flight for this frame.
    ComputeResourceBindings bindings;
    // Bound through the read list, unlike Dispatch, so the buffer counts as read and not as
    // written.
    bindings.bufferCount = 1;
    bindings.buffers[0].buffer = buffer;
    bindings.buffers[0].bindPoint = 0;
    m_Device->UpdateComputeResources(bindings);
    const float patch[2] = {50, 60};
    // Two floats at byte 16 replace elements 4 and 5, the old 5 and 6. Elements on both sides of
    // the patch are checked, which would expose a copy that kept just the front or just the back.
    m_Device->SetComputeBufferData(buffer, patch, sizeof(patch), 4 * 4);
    EXPECT_EQ(Read(buffer, 8), (std::vector<float>{1, 2, 3, 4, 50, 60, 7, 8}));
}

// Ranges are checked against the buffer's 16 bytes, and a range that runs over the end is rejected
// whole, not clipped.
TEST_F(MesaComputeTest, ReadsAndWritesOutsideTheBufferAreRefused)
{
    const ComputeBufferID buffer = MakeBuffer(4 * 4);
    const float values[4] = {1, 2, 3, 4};
    m_Device->SetComputeBufferData(buffer, values, 0, 0);
    GfxLogCapture log;
    // 16 bytes from offset 4 would end at 20, four past the end.
    m_Device->SetComputeBufferData(buffer, values, sizeof(values), 4);
    float out[4] = {-1, -1, -1, -1};
    // 16 bytes from offset 8 would end at 24. Bytes 8 to 15 do exist, yet out[0] must keep its -1,
    // which shows that no partial read took place.
    m_Device->GetComputeBufferData(buffer, out, sizeof(out), 8);
    // One message for the refused write and one for the refused read.
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(Read(buffer, 4), (std::vector<float>{1, 2, 3, 4}));
}

// Follows a counter through its life: a starting value set from the CPU, increments by the kernel
// in the staging buffer, and a copy of the final count into an ordinary buffer.
TEST_F(MesaComputeTest, AppendCounterCountsInvocationsAndCopiesIntoAnotherBuffer)
{
    const ComputeBufferID buffer = MakeBuffer(32 * 4, kCounterTarget);
    const ComputeBufferID count = MakeBuffer(4 * 4);
    ComputeProgramHandle program = MakeProgram("#version 310 es\n"
                                               "layout(local_size_x = 8) in;\n"
                                               "layout(std430, binding = 0) buffer Data { uint values[]; };\n"
                                               "layout(binding = 0, offset = 4) uniform atomic_uint Data_counter;\n"
                                               "void main() {\n"
                                               "  uint slot = atomicCounterIncrement(Data_counter);\n"
                                               "  values[slot] = gl_GlobalInvocationID.x + 100u;\n"
                                               "}\n");
    ASSERT_TRUE(program.IsValid());
    ComputeKernelDesc kernel;
    ComputeProgramResources resources{&kernel, nullptr, nullptr, false};
    m_Device->ResolveComputeProgramResources(program, resources);
    // Starting at 2 rather than 0 shows that the value set here reaches the shader: the first slot
    // handed out must be 2.
    m_Device->SetComputeBufferCounterValue(buffer, 2);
    // Two groups of 8 give 16 increments, so the kernel fills slots 2 to 17 and leaves the counter
    // at 18.
    Dispatch(program, buffer, 2);
    // The counter's byte offset 4 is staging slot 1.
    ASSERT_NE(m_Device->ComputeState().GetSlotOwner(1), nullptr);

    // Byte offset 4 in the destination is element 1 of the array read back below.
    m_Device->CopyComputeBufferCount(buffer, count, 4);
    std::vector<uint32_t> copied(4, 0xFFFFFFFFu);
    m_Device->GetComputeBufferData(count, copied.data(), 16, 0);
    EXPECT_EQ(copied[1], 18u); // started at 2, sixteen invocations
    std::vector<uint32_t> values(32, 0);
    m_Device->GetComputeBufferData(buffer, values.data(), values.size() * 4, 0);
    // Invocations run in no fixed order, so which one got which slot is unknown. Sorting leaves a
    // fixed set to compare, 100 to 115, and a slot handed out twice would break it.
    std::vector<uint32_t> written(values.begin() + 2, values.begin() + 18);
    std::sort(written.begin(), written.end());
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(written[i], 100u + i);
    // Elements 0 and 18 lie just outside the written range, one before the starting value and one
    // at the final count.
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(values[18], 0u);
}

// The group count never passes through the CPU: one kernel writes it and the next dispatch reads
// it from the same buffer.
TEST_F(MesaComputeTest, IndirectDispatchTakesTheGroupCountAKernelWrote)
{
    // Three 32-bit group counts, x, y and z. The buffer needs both targets, since a kernel writes
    // it as storage and the dispatch reads it as indirect arguments.
    const ComputeBufferID arguments = MakeBuffer(3 * 4, kComputeTarget | kBufferGLESIndirectArguments);
    const ComputeBufferID data = MakeBuffer(64 * 4);
    std::vector<float> input(64, -1.0f);
    // The -1 marks elements no invocation reached. Where the kernel does run, -1 * 0 + i gives i.
    m_Device->SetComputeBufferData(data, input.data(), 0, 0);
    ComputeProgramHandle writer = MakeProgram("#version 310 es\n"
                                              "layout(local_size_x = 1) in;\n"
                                              "layout(std430, binding = 0) buffer Args { uint groups[3]; };\n"
                                              "void main() { groups[0] = 3u; groups[1] = 1u; groups[2] = 1u; }\n");
    ComputeProgramHandle scale = MakeProgram(kScaleKernel);
    ASSERT_TRUE(writer.IsValid() && scale.IsValid());
    // One invocation is enough, as it writes all three counts itself.
    Dispatch(writer, arguments, 1);

    m_Device->SetComputeProgram(scale);
    ComputeResourceBindings bindings;
    bindings.readWriteCount = 1;
    bindings.readWrites[0].id = data;
    m_Device->UpdateComputeResources(bindings);
    // The last argument is the byte offset of the group counts in the arguments buffer.
    m_Device->DispatchComputeProgramIndirect(scale, arguments, 0);
    // Three groups of 16: the scale uniform is 0, so element i becomes i.
    const std::vector<float> output = Read(data, 64);
    // Three groups stop at element 47. The 16 elements after that must stay -1, so a dispatch of
    // four or more groups would be noticed.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(output[i], i < 48 ? float(i) : -1.0f) << "element " << i;
}

// Resolves one program twice. The first pass fills the descriptions from reflection; the second,
// with updateOnly set, must correct stale bindings in place, remove entries the program no longer
// has and leave the user's own assignments alone.
TEST_F(MesaComputeTest, ResolvingAgainRefreshesBindingsAndDropsVanishedTargets)
{
    ComputeProgramHandle program =
        MakeProgram("#version 310 es\n"
                    "layout(local_size_x = 1) in;\n"
                    "uniform highp sampler2D source;\n"
                    "layout(rgba8, binding = 1) writeonly uniform highp image2D target;\n"
                    "layout(std430, binding = 3) buffer Data { float values[]; };\n"
                    "layout(std140, binding = 2) uniform Params { vec4 tint; float gain; };\n"
                    "void main() {\n"
                    "  vec4 c = textureLod(source, vec2(0.5), 0.0) * tint * gain;\n"
                    "  imageStore(target, ivec2(0), c);\n"
                    "  values[0] = c.x;\n"
                    "}\n");
    ASSERT_TRUE(program.IsValid());
    ComputeKernelDesc kernel;
    std::vector<ComputeConstantBufferDesc> constantBuffers(1);
    // The caller supplies the block's name, and the resolve fills in the members and size for it.
    constantBuffers[0].name = "Params";
    ComputeProgramResources resources{&kernel, &constantBuffers, nullptr, false};
    m_Device->ResolveComputeProgramResources(program, resources);

    ASSERT_EQ(kernel.textures.size(), 1u);
    EXPECT_STREQ(kernel.textures[0].name.c_str(), "source");
    ASSERT_EQ(kernel.randomWrites.size(), 2u);
    EXPECT_STREQ(kernel.randomWrites[0].name.c_str(), "target");
    // Images and storage blocks share this list. The top bit marks an image unit, with the unit in
    // the low bits, so image binding 1 becomes 0x80000001 while the storage block below keeps its
    // plain 3.
    EXPECT_EQ(uint32_t(kernel.randomWrites[0].binding), 0x80000001u); // an image unit
    EXPECT_STREQ(kernel.randomWrites[1].name.c_str(), "Data");
    EXPECT_EQ(kernel.randomWrites[1].binding, 3);
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].binding, 2);
    // std140: a vec4 at 0 and a float at 16, 32 bytes in all.
    ASSERT_EQ(constantBuffers[0].members.size(), 2u);
    EXPECT_EQ(constantBuffers[0].members[1].offset, 16);
    // The float ends at byte 20, and std140 rounds a block up to a multiple of 16, hence 32.
    EXPECT_EQ(constantBuffers[0].size, 32);

    // The sampler has no layout binding in the source, so its unit is remembered from the first
    // pass instead of being written out as a number.
    const int sourceUnit = kernel.textures[0].binding;
    // From here the description is made stale on purpose: two wrong bindings and one target the
    // program does not have.
    kernel.textures[0].binding = 9;
    kernel.randomWrites[1].binding = 9;
    kernel.randomWrites.push_back({"gone", 5, -1});
    // Runs parallel to randomWrites by index, so dropping "gone" at index 2 has to drop the 12 as
    // well, or later entries would pair with the wrong target.
    kernel.randomWriteBindings = {10, 11, 12};
    resources.updateOnly = true;
    m_Device->ResolveComputeProgramResources(program, resources);
    EXPECT_EQ(kernel.textures.size(), 1u);
    EXPECT_EQ(kernel.textures[0].binding, sourceUnit);
    ASSERT_EQ(kernel.randomWrites.size(), 2u);
    EXPECT_EQ(kernel.randomWrites[1].binding, 3);
    EXPECT_EQ(kernel.randomWriteBindings, (std::vector<int32_t>{10, 11})); // the user's, minus the vanished one
    EXPECT_EQ(constantBuffers[0].members.size(), 2u);                      // filled once
}

// ---- Scripted driver ---------------------------------------------------------

class ComputeCallTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        InitDeviceWithEmptyLog();
        // The device consults these bits when a program or constant buffer is created; without the
        // compute bit it returns invalid handles.
        GetGraphicsCaps().shaderCaps |= kShaderCapsCompute | kShaderCapsRandomWrite;
    }
    void TearDown() override
    {
        // Deletes whatever is still listed, so a test that deletes a buffer itself must also take
        // it out of m_Buffers.
        for (GfxBuffer* buffer : m_Buffers)
            m_Device->DeleteBuffer(buffer);
        RecordingDeviceTest::TearDown();
    }
    ComputeBufferID MakeBuffer(uint64_t size, uint32_t target)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        m_Buffers.push_back(m_Device->CreateBuffer(desc, nullptr, 0));
        return m_Buffers.back()->GetComputeBufferID();
    }
    // The native pointer carries the GL name as an integer. The name changes when an upload moves
    // the buffer to new storage, so ask again after a write instead of keeping an old result.
    GLuint NameOf(ComputeBufferID id) { return GLuint(uintptr_t(m_Device->GetNativeComputeBufferPointer(id))); }
    std::vector<GfxBuffer*> m_Buffers;
};

// A draw issues the pending barriers its stage needs. An indirect draw also needs the command
// barrier, because it reads its arguments from a buffer a kernel may have written.
TEST_F(ComputeCallTest, IndirectDrawsAddTheCommandBarrierToThePendingKinds)
{
    struct Case
    {
        const char* name;
        bool indirect;
        const char* barrier;
    };
    const Case cases[] = {
        {"indirect draw", true, "glMemoryBarrier(0x2040)"}, // storage and command
        {"plain draw", false, "glMemoryBarrier(0x2000)"},   // command stays pending
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ComputeBufferID arguments = MakeBuffer(16, kComputeTarget | kBufferGLESIndirectArguments);
        const ComputeBufferID storage = MakeBuffer(64, kComputeTarget);
        // A dispatch wrote both: the arguments and a buffer a draw then reads.
        m_Device->BindComputeBuffer(arguments, 0, -1, -1, false, true);
        // The last two arguments are the read and write flags. Binding storage for writing and
        // then for reading is what makes the storage barrier pending; arguments is only written
        // here, and its read is the indirect draw itself.
        m_Device->BindComputeBuffer(storage, 1, -1, -1, false, true);
        m_Device->BindComputeBuffer(storage, 1, -1, -1, true, false);
        // Calls made while creating and binding the buffers are dropped, so the barrier found
        // below belongs to the draw.
        Rec().log.clear();
        if (c.indirect)
            m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, arguments, 0);
        else
            m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        EXPECT_EQ(Rec().LinesStartingWith("glMemoryBarrier"), std::vector<std::string>{c.barrier});
        // The same mask is expected after both kinds of draw, so the wider one an indirect draw
        // needs must not outlast it.
        EXPECT_EQ(m_Device->ComputeState().GetEagerMask(), uint32_t(kEagerBarriersDraw));
        // Unchanged resources read again cost no barrier.
        Rec().log.clear();
        m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        EXPECT_TRUE(Rec().LinesStartingWith("glMemoryBarrier(0x2000)").empty());
        // The plain draw leaves the command barrier pending, and the draw mask would not let it
        // out, so the mask is widened before flushing. The second case starts with this wide mask
        // and still expects the draw mask after its draw.
        m_Device->ComputeState().SetEagerMask(kEagerBarriersIndirectDraw);
        m_Device->ComputeState().IssueEagerBarriers(); // leave nothing pending for the next case
    }
}

// ID 0, an ID that was never created and an invalid program all have to end in no GL draw or
// dispatch at all.
TEST_F(ComputeCallTest, UnknownArgumentBuffersDrawNothing)
{
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, 0, 0);
    m_Device->DrawNullGeometryIndirect(kPrimitiveTriangles, 12345, 0);
    m_Device->DispatchComputeProgramIndirect(ComputeProgramHandle(), 0, 0);
    EXPECT_TRUE(Rec().LinesStartingWith("glDraw").empty());
    EXPECT_TRUE(Rec().LinesStartingWith("glDispatch").empty());
}

// Counters take 4 bytes each in a 1024-byte staging buffer, which gives slots 0 to 255. Offset
// 1020 is slot 255, the last that fits, and 1024 is the first one out.
TEST_F(ComputeCallTest, CounterOffsetsOutsideTheStagingBufferAreRefused)
{
    struct Case
    {
        int offset;
        bool bound;
    };
    const Case cases[] = {{0, true}, {1020, true}, {1024, false}, {4096, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        const ComputeBufferID buffer = MakeBuffer(64, kCounterTarget);
        Rec().log.clear();
        GfxLogCapture log;
        const int binding = int(&c - cases); // a binding of its own, so the bind is never cached
        m_Device->BindComputeBuffer(buffer, 0, binding, c.offset, false, true);
        // 0x92C0 is GL_ATOMIC_COUNTER_BUFFER. A refused offset must leave the counter binding
        // untouched, not bind it and then warn.
        EXPECT_EQ(!Rec().LinesStartingWith("glBindBufferBase(0x92C0, " + std::to_string(binding)).empty(),
                  c.bound); // atomic counters
        EXPECT_EQ(log.Contains("outside the 1024-byte counter buffer"), !c.bound);
        if (c.bound)
        {
            // Slot and owner refer to each other: the owner found at slot 255 for offset 1020 must
            // itself record staging slot 255.
            EXPECT_EQ(m_Device->ComputeState().GetSlotOwner(c.offset / 4)->stagingSlot, c.offset / 4);
        }
    }
}

// Two counter buffers take turns in one staging slot. Before the slot is given to the other
// buffer, the current count has to be copied back to its owner, or the increments made so far
// would be lost.
TEST_F(ComputeCallTest, CountersSharingAStagingSlotAreWrittenBackOnEachSwitch)
{
    const ComputeBufferID a = MakeBuffer(64, kCounterTarget);
    const ComputeBufferID b = MakeBuffer(64, kCounterTarget);
    std::vector<std::vector<uint64_t>> copies;
    // The hook keeps the numeric arguments of each copy, so offsets can be compared directly
    // instead of being parsed out of log text.
    Rec().hook = [&](const RecordingGL::Call& call, uint64_t&)
    {
        if (std::strcmp(call.name, "glCopyBufferSubData") == 0)
            copies.push_back(call.args);
        return false;
    };
    m_Device->BindComputeBuffer(a, 0, 0, 8, false, true);
    m_Device->BindComputeBuffer(b, 0, 0, 8, false, true);
    m_Device->BindComputeBuffer(a, 0, 0, 8, false, true);
    m_Device->BindComputeBuffer(a, 0, 0, 8, false, true); // already there: nothing copied
    // Removed before the checks because it captures the local vector by reference, and teardown
    // still makes GL calls after that vector is gone.
    Rec().hook = nullptr;

    // Each copy carries (read target, write target, read offset, write offset,
    // size); slot 2 is byte 8 of the staging buffer, a counter buffer's value byte 0.
    ASSERT_EQ(copies.size(), 5u); // a in; a out, b in; b out, a in
    // Pairs of read and write offset. {0, 8} loads a buffer's value into the slot and {8, 0} saves
    // it back. A switch saves first and loads second; the other way round the incoming value would
    // overwrite the outgoing count.
    const uint64_t expectedOffsets[5][2] = {{0, 8}, {8, 0}, {0, 8}, {8, 0}, {0, 8}};
    for (size_t i = 0; i < copies.size(); ++i)
    {
        EXPECT_EQ(copies[i][2], expectedOffsets[i][0]) << "copy " << i;
        EXPECT_EQ(copies[i][3], expectedOffsets[i][1]) << "copy " << i;
        EXPECT_EQ(copies[i][4], 4u) << "copy " << i;
    }
    // m_Buffers[0] is a, the last buffer bound and so the one that owns the slot.
    EXPECT_EQ(m_Device->ComputeState().GetSlotOwner(2)->buffer, m_Buffers[0]);
}

// Until the source has been bound with a counter there is no count to copy, and the call must
// issue no copy at all.
TEST_F(ComputeCallTest, CopyCountNeedsACounterBinding)
{
    const ComputeBufferID source = MakeBuffer(64, kCounterTarget);
    const ComputeBufferID destination = MakeBuffer(64, kComputeTarget);
    Rec().log.clear();
    m_Device->CopyComputeBufferCount(source, destination, 0);
    EXPECT_TRUE(Rec().LinesStartingWith("glCopyBufferSubData").empty());
    m_Device->BindComputeBuffer(source, 0, 0, 0, false, true);
    // Binding a counter copies its value into staging, so the log is cleared again to leave just
    // the copy made by the call under test.
    Rec().log.clear();
    m_Device->CopyComputeBufferCount(source, destination, 8);
    EXPECT_EQ(Rec().LinesStartingWith("glCopyBufferSubData").size(), 1u);
}

// Valid indices are 0 to 7. Both ends are tested, 7 and 8 as well as 0 and -1, through the texture
// call and the buffer call.
TEST_F(ComputeCallTest, RandomWriteIndicesOutsideTheEightSlotsAreRefused)
{
    struct Case
    {
        int index;
        bool accepted;
    };
    const Case cases[] = {{-1, false}, {-100, false}, {8, false}, {0, true}, {7, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // Clears the previous case's targets, so HasRandomWriteTargets reflects this index alone.
        m_Device->ClearRandomWriteTargets();
        GfxLogCapture log;
        m_Device->SetRandomWriteTargetTexture(c.index, 20);
        m_Device->SetRandomWriteTargetBuffer(c.index, 21);
        EXPECT_EQ(log.Contains("Random write target index out of bounds"), !c.accepted);
        EXPECT_EQ(m_Device->HasRandomWriteTargets(), c.accepted);
        if (c.accepted)
        {
            // highestRandomWrite is an index, not a count: with a target in slot 7 it is 7.
            EXPECT_EQ(m_Device->ComputeState().highestRandomWrite, c.index);
        }
    }
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasRandomWriteTargets());
}

// Writing into a buffer the GPU may still be reading would change data under a dispatch already
// issued, so a changed constant buffer is uploaded to a different GL buffer and the handle follows
// it.
TEST_F(ComputeCallTest, ConstantBufferStillInFlightIsReplacedBeforeTheUpload)
{
    const uint32_t size = 64;
    ConstantBufferHandle handle;
    m_Device->CreateConstantBuffers(1, &size, &handle);
    ASSERT_TRUE(handle.IsValid());
    std::vector<uint8_t> data(size, 7);
    const uint32_t offset = 0;
    const int bindPoint = 3;
    m_Device->UpdateComputeConstantBuffers(1, &handle, 1, data.data(), &size, &offset, &bindPoint);
    // The GL name is looked up through the handle after each update, because the buffer behind the
    // handle can be replaced while the handle stays the same.
    const GLuint first = m_Device->ComputeState().FindConstantBuffer(handle)->GetName();
    // Bound for the dispatch, the buffer is in flight: the next change goes elsewhere.
    m_Device->UpdateComputeConstantBuffers(1, &handle, 1, data.data(), &size, &offset, &bindPoint);
    const GLuint second = m_Device->ComputeState().FindConstantBuffer(handle)->GetName();
    EXPECT_NE(first, second);
    // 0x8A11 is GL_UNIFORM_BUFFER. The replacement must also be what bind point 3 now refers to,
    // or the kernel would go on reading the old values.
    EXPECT_FALSE(Rec().LinesStartingWith("glBindBufferBase(0x8A11, 3, " + std::to_string(second) + ")").empty());
    // Unchanged: no new buffer, bound again.
    m_Device->UpdateComputeConstantBuffers(1, &handle, 0, data.data(), &size, &offset, &bindPoint);
    EXPECT_EQ(m_Device->ComputeState().FindConstantBuffer(handle)->GetName(), second);
    m_Device->DestroyConstantBuffers(1, &handle);
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(ComputeCallTest, WithoutComputeNoProgramsOrConstantBuffers)
{
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsCompute);
    const char source[] = "void main() {}";
    EXPECT_FALSE(m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), sizeof(source)).IsValid());
    const uint32_t size = 16;
    ConstantBufferHandle handle;
    // Starts out non-null so that the check below shows the device cleared the handle, and not
    // merely that it was left in its default state.
    handle.object = &handle;
    m_Device->CreateConstantBuffers(1, &size, &handle);
    EXPECT_FALSE(handle.IsValid());
}
// GL cannot bind an sRGB format as a shader image, so the texture is written through an RGBA8 view
// of the same storage. The view is kept in srgbView and reused; making one for each bind would
// pile up texture names.
TEST_F(ComputeCallTest, SRGBTexturesAreWrittenThroughOneLinearView)
{
    // An ES 3.0 driver loads no view entry point; this one offers it.
    GetGraphicsCapsGLES().hasTextureViews = true;
    GLWrapperGLES& gl = m_Device->GetGLWrapper();
    // Set by hand to the recorder's entry, since the capability flag alone would lead the device
    // to call a null pointer.
    gl.gl.glTextureView = reinterpret_cast<decltype(gl.gl.glTextureView)>(RecordingGL::Lookup("glTextureView"));
    TextureGLES* record = new TextureGLES();
    record->name = 77;
    record->internalFormat = GL_SRGB8_ALPHA8;
    const TextureID texture = 500;
    GetBackendTextureMap().Set(texture, record);
    Rec().log.clear();
    m_Device->BindRandomWriteImage(texture, 3);
    // Binding twice is the point of the test: two image binds are expected but just one view.
    m_Device->BindRandomWriteImage(texture, 3);
    EXPECT_EQ(Rec().LinesStartingWith("glTextureView").size(), 1u);
    const std::string view = std::to_string(record->srgbView);
    // Unit 3, the view, level 0, layered, layer 0, GL_READ_WRITE, GL_RGBA8.
    EXPECT_EQ(Rec().LinesStartingWith("glBindImageTexture(3, " + view + ", 0, 1, 0, 0x88BA, 0x8058)").size(), 2u);
    // The record was put into the texture map as a raw pointer, so it is given up through the
    // device and not deleted here.
    m_Device->DeleteTexture(texture);
}

// Random-write targets must also work for ordinary mesh draws. A target set on slot 1 is bound to
// image unit 1 before the draw, and a later draw waits for what the earlier one may have written.
TEST_F(ComputeCallTest, MeshDrawsBindRandomWriteTargetsAndIssueTheirBarriers)
{
    TextureGLES* record = new TextureGLES();
    record->name = 89;
    record->internalFormat = GL_RGBA8;
    const TextureID texture = 502;
    GetBackendTextureMap().Set(texture, record);
    m_Device->SetRandomWriteTargetTexture(1, texture);
    GfxBufferDesc desc;
    desc.size = 256;
    desc.target = kBufferGLESVertex;
    m_Buffers.push_back(m_Device->CreateBuffer(desc, nullptr, 0));
    VertexChannelsLayout layout;
    layout.channels[0].dimension = 3;
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    // Stride 12: one position of three floats per vertex.
    VertexStreamSource stream{m_Buffers.back(), 12};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    range.instanceCount = 1;

    Rec().log.clear();
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    m_Device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    std::vector<std::string> calls;
    // Keeps the three kinds of call whose relative order matters, matched by name prefix; other
    // state calls may come and go without breaking the test. The barrier has to fall after the
    // image bind and before the second draw. The first draw has no earlier write to wait for, so
    // it gets none.
    for (const std::string& line : Rec().log)
        if (line.compare(0, 15, "glMemoryBarrier") == 0 || line.compare(0, 12, "glDrawArrays") == 0 ||
            line.compare(0, 18, "glBindImageTexture") == 0)
            calls.push_back(line);
    // The first draw writes the image; the second reads it again after the
    // image-access barrier (32).
    const std::vector<std::string> expected = {
        "glBindImageTexture(1, 89, 0, 1, 0, 0x88BA, 0x8058)",
        "glDrawArrays(4, 0, 3)",
        "glBindImageTexture(1, 89, 0, 1, 0, 0x88BA, 0x8058)",
        "glMemoryBarrier(32)",
        "glDrawArrays(4, 0, 3)",
    };
    EXPECT_EQ(calls, expected);
    m_Device->ClearRandomWriteTargets();
    m_Device->DeleteTexture(texture);
}

// A compute state that goes away must return its staging and constant buffers to the shared pool,
// not leak them.
TEST_F(ComputeCallTest, StagingAndConstantBuffersGoBackToThePool)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    // Counts are taken beforehand and compared as differences, because the pool is shared and may
    // already hold free buffers.
    const size_t staging = pool.GetFreeCount(kDataBufferCounterStaging);
    const size_t constants = pool.GetFreeCount(kDataBufferConstant);
    {
        // A second state beside the device's own, in a block of its own so that its destructor
        // runs before the counts are checked. The buffer record still comes from the device's
        // state, where MakeBuffer registered it.
        ComputeStateGLES state(*m_Device, m_Device->GetGLWrapper());
        const ComputeBufferID buffer = MakeBuffer(64, kCounterTarget);
        ComputeBufferStateGLES* record = m_Device->ComputeState().Find(buffer);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(state.BindCounter(*record, 0, 0));
        // Binding a counter is what brought the staging buffer into being for this state.
        ASSERT_NE(state.GetStaging(), nullptr);
        state.CreateConstantBuffer(64);
    }
    // The device destroys the pool after its compute state, deleting them there.
    EXPECT_EQ(pool.GetFreeCount(kDataBufferCounterStaging), staging + 1);
    EXPECT_EQ(pool.GetFreeCount(kDataBufferConstant), constants + 1);
}

// The barrier depends on how a texture is used next, not on how it was written: fetching, updating
// and rendering into it need different bits. Each case marks the same kind of texture as written
// by a shader, takes one path and expects exactly one matching barrier.
TEST_F(ComputeCallTest, TexturesAShaderWroteGetTheBarrierOfThePathTouchingThem)
{
    // These flags fix the resolve path: multisampled surfaces exist and are resolved with a
    // framebuffer blit, which is why the resolving cases expect the framebuffer bit.
    GetGraphicsCapsGLES().hasBlitFramebuffer = true;
    GetGraphicsCapsGLES().hasMSAA = true;
    GetGraphicsCapsGLES().hasMSAARenderToTexture = false;
    struct Case
    {
        const char* name;
        int path;
        const char* barrier;
    };
    enum
    {
        kSampled,
        kUploaded,
        kColorResolved,
        kDepthResolved,
        kGrabbedResolving,
        kGrabbed
    };
    const Case cases[] = {
        {"sampled by a draw", kSampled, "glMemoryBarrier(8)"},              // texture fetch, with the draw
        {"uploaded", kUploaded, "glMemoryBarrier(0x100)"},                  // texture update, right away
        {"colour resolved into", kColorResolved, "glMemoryBarrier(0x400)"}, // framebuffer
        {"depth resolved into", kDepthResolved, "glMemoryBarrier(0x400)"},
        {"grabbed into from a multisampled target", kGrabbedResolving, "glMemoryBarrier(0x400)"},
        {"grabbed into", kGrabbed, "glMemoryBarrier(0x100)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextureGLES* record = new TextureGLES();
        record->name = 90;
        const TextureID texture = 503;
        GetBackendTextureMap().Set(texture, record);
        RenderSurfaceGLES source{};
        source.colorSurface = 1;
        source.renderbuffer = 6;
        source.width = source.height = 8;
        source.samples = 4;
        source.dim = 2;
        RenderSurfaceGLES destination{};
        // Starts as a colour surface for the colour resolve alone; the two grab cases switch it on
        // in their own branch.
        destination.colorSurface = c.path == kColorResolved ? 1 : 0;
        destination.textureID = texture;
        destination.width = destination.height = 8;
        destination.samples = 1;
        destination.dim = 2;
        const uint8_t pixels[8 * 8 * 4] = {};

        // A shader writes it: the next draw or dispatch.
        record->lastWriteStamp = m_Device->ComputeState().GetCounter() + 1;
        Rec().log.clear();
        switch (c.path)
        {
        case kSampled:
        {
            // Binding the texture does not have to issue the barrier by itself; it is expected
            // once bind and draw have both run.
            GfxTextureBinding binding;
            binding.texture = texture;
            m_Device->SetTextures(kShaderFragment, 1, &binding);
            m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
            break;
        }
        case kUploaded:
            m_Device->UploadTexture2D(texture, 2, pixels, sizeof(pixels), 8, 8, 8, 1, 0, 0);
            break;
        case kColorResolved:
            m_Device->ResolveColorSurface(&source, &destination);
            break;
        case kDepthResolved:
            m_Device->ResolveDepthIntoTexture(&destination, nullptr);
            break;
        case kGrabbedResolving:
        case kGrabbed:
        {
            // The sample count selects the path. With 4 samples the grab has to resolve through a
            // framebuffer, barrier 0x400; with 1 it copies straight into the texture, barrier
            // 0x100.
            source.samples = c.path == kGrabbed ? 1 : 4;
            destination.colorSurface = 1;
            RenderTargetSetup setup = {};
            setup.color[0] = &source;
            setup.colorCount = 1;
            setup.cubemapFace = -1;
            setup.depthSlice = -1;
            m_Device->SetRenderTargetsImpl(setup);
            // Setting the source as render target makes GL calls of its own, which are dropped so
            // that the log covers the grab alone.
            Rec().log.clear();
            EXPECT_TRUE(m_Device->GrabIntoRenderTexture(&destination, 0, 0, 0, 0, 8, 8));
            break;
        }
        }
        EXPECT_EQ(Rec().LinesStartingWith("glMemoryBarrier"), std::vector<std::string>{c.barrier});
        // Here the barrier must be the very first call. The sampled and grabbed cases are left out
        // of this check and are held just to the barrier's kind and number.
        if (c.path == kUploaded || c.path == kColorResolved || c.path == kDepthResolved)
        {
            EXPECT_EQ(Rec().log.front(), c.barrier); // before the work that touches it
        }
        // The surfaces refer to the texture, so they go first. Everything is released in each
        // round because the next case registers texture ID 503 again.
        m_Device->DestroyRenderSurfacePlatform(&destination);
        m_Device->DestroyRenderSurfacePlatform(&source);
        m_Device->DeleteTexture(texture);
    }
}

// An indexed indirect draw without an index buffer must be dropped before it reaches GL; with one,
// it reads its counts from the arguments buffer.
TEST_F(ComputeCallTest, IndexedIndirectDrawsNeedAnIndexBufferAndDrawFromTheArguments)
{
    // 20 bytes is one indexed indirect command, five 32-bit values.
    const ComputeBufferID arguments = MakeBuffer(20, kComputeTarget | kBufferGLESIndirectArguments);
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    m_Buffers.push_back(m_Device->CreateBuffer(desc, nullptr, 0));
    GfxBuffer* indices = m_Buffers.back();
    Rec().log.clear();
    m_Device->DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, nullptr, arguments, 0);
    m_Device->DrawBuffersIndirect(nullptr, nullptr, 0, kPrimitiveTriangles, nullptr, arguments, 0);
    EXPECT_TRUE(Rec().LinesStartingWith("glDraw").empty());
    // The refused draws must not leave the wider indirect mask behind when they return early.
    EXPECT_EQ(m_Device->ComputeState().GetEagerMask(), uint32_t(kEagerBarriersDraw));

    m_Device->DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, indices, arguments, 8);
    // GL_TRIANGLES, 16-bit indices, the byte offset into the arguments.
    EXPECT_EQ(Rec().LinesStartingWith("glDrawElementsIndirect"),
              std::vector<std::string>{"glDrawElementsIndirect(4, 0x1403, ptr)"});
    // 0x8F3F is GL_DRAW_INDIRECT_BUFFER. The offset passed to the draw is relative to the buffer
    // bound there, so the arguments must be bound or the counts would come from somewhere else.
    EXPECT_FALSE(Rec().LinesStartingWith("glBindBuffer(0x8F3F, " + std::to_string(NameOf(arguments)) + ")").empty());
}
// First a link failure, which has to yield an invalid handle and a message, then the barriers of
// indirect dispatches that read kernel-written arguments.
TEST_F(ComputeCallTest, ComputeProgramsLinkOrReportAndIndirectDispatchWaitsForItsArguments)
{
    // The scripted driver answers status queries from this table: compiling succeeds and linking
    // fails, so the error can come from the link step alone.
    Rec().integers[GL_COMPILE_STATUS] = 1;
    Rec().integers[GL_LINK_STATUS] = 0;
    const char source[] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n";
    GfxLogCapture log;
    ComputeProgramHandle failed =
        m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), sizeof(source));
    EXPECT_FALSE(failed.IsValid());
    EXPECT_TRUE(log.Contains("ERROR: Unable to link compute shader!"));

    Rec().integers[GL_LINK_STATUS] = 1;
    ComputeProgramHandle program =
        m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), sizeof(source));
    ASSERT_TRUE(program.IsValid());
    const ComputeBufferID arguments = MakeBuffer(12, kComputeTarget | kBufferGLESIndirectArguments);
    m_Device->BindComputeBuffer(arguments, 0, -1, -1, false, true); // a kernel writes the group counts
    m_Device->DispatchComputeProgram(program, 1, 1, 1);
    Rec().log.clear();
    // Take the counter as 0 and the write as stamped 1. The first dispatch records barrier 0 and
    // moves the counter to 1; stamp 1 is still newer than 0, so the second records 1; the third
    // finds the write covered and issues none.
    for (int i = 0; i < 3; ++i)
        m_Device->DispatchComputeProgramIndirect(program, arguments, 0);
    // The command barrier before the first dispatch that reads them. A barrier
    // records the counter before it advances (so that writes bound but not yet
    // run never count as covered): the second read pays once more, later ones nothing.
    const std::vector<std::string> expected = {"glMemoryBarrier(64)", "glDispatchComputeIndirect(0)",
                                               "glMemoryBarrier(64)", "glDispatchComputeIndirect(0)",
                                               "glDispatchComputeIndirect(0)"};
    std::vector<std::string> calls;
    // The shorter prefix matches direct and indirect dispatches alike, so a fallback to a direct
    // dispatch would show up in the comparison.
    for (const std::string& line : Rec().log)
        if (line.compare(0, 15, "glMemoryBarrier") == 0 || line.compare(0, 17, "glDispatchCompute") == 0)
            calls.push_back(line);
    EXPECT_EQ(calls, expected);
    m_Device->DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
}

// A binding whose high bits are flagged goes through a buffer texture instead of a storage
// binding: 0x80000000 for sampling and 0x40000000 for an image, with the unit in the low bits.
// Both share one view, which follows the buffer to new storage and is deleted with it.
TEST_F(ComputeCallTest, FlaggedBindingsUseTheBuffersTextureViewMadeOnce)
{
    GetGraphicsCapsGLES().hasTextureBuffer = true;
    GLWrapperGLES& gl = m_Device->GetGLWrapper();
    gl.gl.glTexBuffer = reinterpret_cast<decltype(gl.gl.glTexBuffer)>(RecordingGL::Lookup("glTexBuffer"));
    const ComputeBufferID buffer = MakeBuffer(64, kComputeTarget);
    Rec().log.clear();
    m_Device->BindComputeBuffer(buffer, 0x80000002u, -1, -1, true, false); // sampled on unit 2
    m_Device->BindComputeBuffer(buffer, 0x40000001u, -1, -1, false, true); // an image on unit 1
    EXPECT_EQ(Rec().LinesStartingWith("glTexBuffer").size(), 1u);
    // The view's ID is kept in a local because the record it comes from is gone once the buffer
    // has been deleted below.
    const TextureID view = static_cast<BufferGLES*>(m_Buffers.back())->GetComputeRecord()->textureView;
    const TextureGLES* record = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(view));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(m_Device->GetDeviceState().GetUnit(2).name, record->name);
    EXPECT_EQ(Rec().LinesStartingWith("glBindImageTexture(1, " + std::to_string(record->name)).size(), 1u);
    // Neither flagged binding may also take up an ordinary indexed buffer binding.
    EXPECT_TRUE(Rec().LinesStartingWith("glBindBufferBase").empty());
    // Rewritten while the GPU may read it, the buffer moves to fresh storage:
    // the view is pointed there, not left reading the old contents.
    m_Device->BindComputeBuffer(buffer, 0x80000002u, -1, -1, true, false);
    std::vector<uint8_t> contents(64, 1);
    m_Device->SetComputeBufferData(buffer, contents.data(), 0, 0);
    m_Device->BindComputeBuffer(buffer, 0x80000002u, -1, -1, true, false);
    const std::vector<std::string> attached = Rec().LinesStartingWith("glTexBuffer");
    // One attachment from the first bind and one after the move. The middle bind, with storage
    // unchanged, adds none.
    ASSERT_EQ(attached.size(), 2u);
    // NameOf is asked after the upload, so this is the name of the new storage.
    EXPECT_NE(attached.back().find(", " + std::to_string(NameOf(buffer)) + ")"), std::string::npos);
    // The view goes with its buffer.
    m_Device->DeleteBuffer(m_Buffers.back());
    // Taken off the list so that TearDown does not delete the same buffer a second time.
    m_Buffers.pop_back();
    EXPECT_EQ(GetBackendTextureMap().Get(view), nullptr);
    EXPECT_EQ(m_Device->GetNativeComputeBufferPointer(buffer), nullptr);
}
// A texture written as an image in one dispatch and sampled in the next needs a texture-fetch
// barrier between them, and repeated reads must stop paying for it.
TEST_F(ComputeCallTest, TextureADispatchWroteIsFetchedByTheNextAfterABarrier)
{
    Rec().integers[GL_COMPILE_STATUS] = 1;
    Rec().integers[GL_LINK_STATUS] = 1;
    const char source[] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n";
    ComputeProgramHandle program =
        m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), sizeof(source));
    ASSERT_TRUE(program.IsValid());
    TextureGLES* record = new TextureGLES();
    record->name = 88;
    record->internalFormat = GL_RGBA8;
    const TextureID texture = 501;
    GetBackendTextureMap().Set(texture, record);

    ComputeResourceBindings writes;
    writes.readWriteCount = 1;
    writes.readWrites[0].id = texture;
    // The flag marks the ID as a texture and not a buffer; the remaining bits, 2, are the image
    // unit.
    writes.readWrites[0].bindPoint = ComputeResourceBindings::kBindTextureFlag | 2;
    ComputeResourceBindings reads;
    reads.textureCount = 1;
    reads.textures[0].texture = texture;
    reads.textures[0].dimension = 2;
    reads.textures[0].bindPoint = 4;

    Rec().log.clear();
    m_Device->UpdateComputeResources(writes);
    m_Device->DispatchComputeProgram(program, 1, 1, 1);
    // Three reads, because the barrier is expected for the first two and must be gone by the
    // third.
    for (int i = 0; i < 3; ++i)
    {
        m_Device->UpdateComputeResources(reads);
        m_Device->DispatchComputeProgram(program, 1, 1, 1);
    }
    std::vector<std::string> calls;
    // Image binds are kept in the filtered log too, which shows that the texture is bound for
    // writing once and that the reading dispatches do not bind it as an image again.
    for (const std::string& line : Rec().log)
        if (line.compare(0, 15, "glMemoryBarrier") == 0 || line.compare(0, 17, "glDispatchCompute") == 0 ||
            line.compare(0, 18, "glBindImageTexture") == 0)
            calls.push_back(line);
    // Unit 2 as image; the texture-fetch barrier (8) before the first read and,
    // as the writing dispatch issued no barrier and so left the counter where it
    // was, once more before the second; none after that.
    const std::vector<std::string> expected = {
        "glBindImageTexture(2, 88, 0, 1, 0, 0x88BA, 0x8058)",
        "glDispatchCompute(1, 1, 1)",
        "glMemoryBarrier(8)",
        "glDispatchCompute(1, 1, 1)",
        "glMemoryBarrier(8)",
        "glDispatchCompute(1, 1, 1)",
        "glDispatchCompute(1, 1, 1)",
    };
    EXPECT_EQ(calls, expected);
    // The reads go through ordinary texture unit 4, the bindPoint given above, and the texture's
    // own GL name is bound there.
    EXPECT_EQ(m_Device->GetDeviceState().GetUnit(4).name, 88u);
    m_Device->DestroyComputeProgram(program);
    m_Device->DeleteTexture(texture);
}
} // namespace
