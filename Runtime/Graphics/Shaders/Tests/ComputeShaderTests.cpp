// Compute shaders over a device that records what it is handed: variant choice, parameter and
// binding setters, what a dispatch uploads and clears, refusals, and the compute-buffer counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/ComputeShader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Keeps what the compute operations pass; programs are made for any non-empty code.
class ComputeRecordingDevice : public GfxDeviceNull
{
public:
    // Changes the kind this one device reports, so a table of renderers can run without a new
    // device for each case.
    void SetRenderer(int renderer) { m_Renderer = renderer; }

    // Handles are a running count: the first program made is 1, the second 2. Tests read those
    // numbers back from recorded calls to tell which kernel was used. Refused code leaves the
    // handle empty and does not use up a number.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        ComputeProgramHandle handle;
        // The size is tested first, so the first byte of empty code is never read. A leading zero
        // byte is how a test asks for a refusal.
        if (size > 0 && code[0] != 0)
            handle.object = reinterpret_cast<void*>(uintptr_t(++createdPrograms));
        return handle;
    }
    void DestroyComputeProgram(ComputeProgramHandle& program) override
    {
        // Counts calls, whether or not the handle passed in was valid.
        ++destroyedPrograms;
        program = ComputeProgramHandle();
    }
    // Every program reports the same uniforms, so a test that fills reportedUniforms before the
    // kernels are built sees them in each kernel.
    void ResolveComputeProgramResources(ComputeProgramHandle&, ComputeProgramResources& resources) override
    {
        if (resources.uniforms != nullptr)
            *resources.uniforms = reportedUniforms;
    }
    // Sizes are appended over all calls, while the handles start again at 100 with each call. They
    // need only be non-null, since nothing here looks them up.
    void CreateConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* out) override
    {
        for (int i = 0; i < count; ++i)
        {
            createdBufferSizes.push_back(sizes[i]);
            out[i].object = reinterpret_cast<void*>(uintptr_t(100 + i));
        }
    }
    // Takes copies of the bind points and data, so a test can look at them after the dispatch has
    // returned, whatever the shader does with its own memory later.
    void UpdateComputeConstantBuffers(int count, const ConstantBufferHandle*, uint32_t dirtyMask, const uint8_t* data,
                                      const uint32_t* sizes, const uint32_t* offsets, const int* bindPoints) override
    {
        uploadedCount = count;
        uploadedDirtyMask = dirtyMask;
        // The length of the data is not passed, so it is the furthest end of any buffer. With
        // sizes 80 and 32 at offsets 0 and 80 the ends are 80 and 112, and 112 bytes are copied.
        uint32_t total = 0;
        uploadedBindPoints.assign(bindPoints, bindPoints + count);
        for (int i = 0; i < count; ++i)
            total = std::max(total, offsets[i] + sizes[i]);
        uploadedData.assign(data, data + total);
    }
    void UpdateComputeResources(const ComputeResourceBindings& resources) override { boundResources = resources; }
    void SetComputeProgram(ComputeProgramHandle program) override { currentProgram = program; }
    void NotifyComputeDispatch(int instanceID, const ComputeResourceBindings*, int x, int y, int z) override
    {
        notified.push_back({instanceID, x, y, z});
    }
    void DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z) override
    {
        dispatched.push_back({int(reinterpret_cast<uintptr_t>(program.object)), x, y, z});
    }
    void DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                        uint32_t offset) override
    {
        // An indirect dispatch shares the list with the direct ones: b is the arguments buffer, c
        // the byte offset, and -1 in d marks it as indirect.
        dispatched.push_back({int(reinterpret_cast<uintptr_t>(program.object)), arguments, int(offset), -1});
    }
    // Keeps the program, the location and the size; the value bytes themselves are not recorded.
    void SetComputeUniform(ComputeProgramHandle program, const ComputeParameterDesc& parameter, int size,
                           const void*) override
    {
        uniformCalls.push_back({int(reinterpret_cast<uintptr_t>(program.object)), parameter.location, size, 0});
    }
    void SetComputeBufferCounterValue(ComputeBufferID buffer, uint32_t value) override
    {
        counterCalls.push_back({buffer, int(value), 0, 0});
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override
    {
        // The 1 in d tells a copy from the setting of a value, which records 0 there.
        counterCalls.push_back({source, destination, int(offset), 1});
    }

    // Four plain numbers whose meaning depends on the list. A direct dispatch holds program, x, y,
    // z; a notification holds instance ID, x, y, z; a counter copy holds source, destination,
    // offset, 1.
    struct Call
    {
        int a, b, c, d;
    };
    int createdPrograms = 0;
    int destroyedPrograms = 0;
    std::vector<ComputeUniformDesc> reportedUniforms;
    std::vector<uint32_t> createdBufferSizes;
    // Stays -1 until the first upload, so an upload of zero buffers can be told from none.
    int uploadedCount = -1;
    uint32_t uploadedDirtyMask = 0;
    std::vector<int> uploadedBindPoints;
    std::vector<uint8_t> uploadedData;
    ComputeResourceBindings boundResources;
    ComputeProgramHandle currentProgram;
    std::vector<Call> notified;
    std::vector<Call> dispatched;
    std::vector<Call> uniformCalls;
    std::vector<Call> counterCalls;
};

constexpr int32_t kInstance = 4242;
// The first byte must not be zero, or the recording device refuses the code.
const uint8_t kSomeCode[] = {1, 2, 3};

ComputeShaderResource Binding(int32_t nameID, int32_t bindPoint)
{
    ComputeShaderResource resource;
    resource.nameID = nameID;
    resource.bindPoint = bindPoint;
    return resource;
}

ComputeShaderKernel Kernel(int32_t nameID)
{
    ComputeShaderKernel kernel;
    kernel.nameID = nameID;
    kernel.code.assign(std::begin(kSomeCode), std::end(kSomeCode));
    return kernel;
}

// The offset counts bytes from the start of the parameter's own constant buffer, not of the whole
// constant memory. An array size of 0 means a single value.
ComputeShaderParam Param(int32_t nameID, int32_t offset, int32_t arraySize, int32_t rows, int32_t columns)
{
    ComputeShaderParam param;
    param.nameID = nameID;
    param.offset = offset;
    param.arraySize = arraySize;
    param.rowCount = rows;
    param.columnCount = columns;
    return param;
}

// Gives each test a fresh recording device that reports OpenGL ES level 3 with compute support,
// and a shader without variants. Tests fill a variant, call CreateKernels, then set parameters and
// dispatch, reading the results from the device.
class ComputeShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resets come first: clearing the capabilities after the lines below would wipe the
        // level and the compute bit that the tests rely on.
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        // DestroyGfxDevice gives the device back under its label.
        m_Device = EngineNew<ComputeRecordingDevice>(kMemGfxDevice);
        m_Device->SetRenderer(kGfxRendererOpenGLES3x);
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        GetGraphicsCaps().glesLevel = 3;
        GetGraphicsCaps().shaderCaps |= kShaderCapsCompute;
    }
    void TearDown() override
    {
        // Kernels must go before the device, because releasing them calls DestroyComputeProgram on
        // it. The shader member itself outlives TearDown.
        m_Shader.DestroyKernels();
        DestroyGfxDevice();
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
    }
    // The running device's variant: two constant buffers (names 10 and 11, 80 and 32 bytes) and two
    // kernels; kernel 0 reads buffer 10 only, kernel 1 reads both.
    ComputeShaderVariant& TwoKernelVariant()
    {
        // The shader has no variants yet, so this appends an empty one for the device's renderer
        // and level 3. CreateKernels later finds the same one by asking for the running device.
        ComputeShaderVariant& variant = m_Shader.GetCompatibleVariant(kGfxRendererOpenGLES3x, 3);
        ComputeShaderConstantBuffer first;
        first.nameID = 10;
        first.byteSize = 80;
        // Parameter 20 is a float[4] in four 16-byte slots, bytes 0 to 63. Parameter 21 is a vec4
        // in bytes 64 to 79.
        first.params = {Param(20, 0, 4, 1, 1), Param(21, 64, 0, 1, 4), Param(22, 72, 0, 1, 4)};
        ComputeShaderConstantBuffer second;
        // Its bytes follow those of the first buffer in the shader's constant memory, so parameter
        // 23 sits at byte 80 there although its own offset is 0.
        second.nameID = 11;
        second.byteSize = 32;
        second.params = {Param(23, 0, 0, 1, 4)};
        variant.constantBuffers = {first, second};

        ComputeShaderKernel zero = Kernel(1);
        zero.constantBuffers = {Binding(10, 3)};
        zero.textures = {Binding(30, 0)};
        zero.buffers = {Binding(31, 1)};
        zero.readWrites = {Binding(32, 2), Binding(33, 5)};
        ComputeShaderKernel one = Kernel(2);
        // Listed in the opposite order to the variant's buffers on purpose: a bind point has to be
        // matched by name, not by position.
        one.constantBuffers = {Binding(11, 0), Binding(10, 1)};
        variant.kernels = {zero, one};
        return variant;
    }

    ComputeShader m_Shader{kInstance};
    // Owned by the engine once SetGfxDevice has it; DestroyGfxDevice frees it, so it dangles after
    // TearDown.
    ComputeRecordingDevice* m_Device = nullptr;
};

// Each case lists variants as renderer and level pairs, asks for one, and checks either which was
// picked or what was appended.
TEST_F(ComputeShaderTest, CompatibleVariantFollowsTheRunningDeviceAndItsLevelFamily)
{
    struct Case
    {
        const char* what;
        int deviceRenderer;
        int deviceLevel;
        std::vector<std::pair<int, int>> variants;
        int requestRenderer;
        // Requests for the running device pass 0 here, as the level then comes from the device's
        // capabilities.
        int requestLevel;
        int expected; // index into the variants, or -1: appended
    };
    const int running = kComputeRendererRunningDevice;
    const Case cases[] = {
        {"exact level", 11, 3, {{11, 2}, {11, 3}}, running, 0, 1},
        {"highest below the device level", 11, 4, {{11, 2}, {11, 3}, {11, 1}}, running, 0, 1},
        {"ties keep the first", 11, 4, {{11, 2}, {11, 2}}, running, 0, 0},
        {"above the device level is no candidate", 11, 2, {{11, 3}}, running, 0, -1},
        {"an ES device skips desktop levels", 11, 4, {{11, 6}, {11, 9}}, running, 0, -1},
        {"a desktop device skips ES levels", 17, 9, {{17, 3}, {17, 6}}, running, 0, 1},
        {"another renderer is never taken", 8, 1, {{11, 1}}, running, 0, -1},
        {"an explicit request wants its exact level", 11, 3, {{11, 2}}, 11, 3, -1},
        {"an explicit request finds its exact level", 16, 0, {{11, 2}, {11, 3}}, 11, 2, 0},
        {"other renderers take the first of theirs", 16, 0, {{11, 2}, {16, 5}, {16, 0}}, running, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComputeShader shader;
        m_Device->SetRenderer(c.deviceRenderer);
        GetGraphicsCaps().glesLevel = c.deviceLevel;
        for (const auto& [renderer, level] : c.variants)
            shader.GetVariants().push_back(ComputeShaderVariant{renderer, level, {}, {}, 0});
        // Taken after the last push_back by the test, since growing the vector would move the
        // variants and leave the pointer dangling.
        const ComputeShaderVariant* found = &shader.GetCompatibleVariant(c.requestRenderer, c.requestLevel);
        if (c.expected >= 0)
        {
            // Compares addresses, not contents: in the tie case both variants are renderer 11 at
            // level 2, and only the address shows that the first was taken.
            EXPECT_EQ(found, &shader.GetVariants()[size_t(c.expected)]);
            EXPECT_EQ(shader.GetVariants().size(), c.variants.size());
        }
        else
        {
            ASSERT_EQ(shader.GetVariants().size(), c.variants.size() + 1);
            EXPECT_EQ(found, &shader.GetVariants().back());
            const bool opengl = c.deviceRenderer != 16;
            const int expectedRenderer = c.requestRenderer == running ? c.deviceRenderer : c.requestRenderer;
            // A variant appended for the running device takes the device's level: device level 2
            // with a stored {11, 3} gives a new {11, 2}. An explicit request keeps its own level,
            // so asking for {11, 3} beside a stored {11, 2} appends {11, 3}.
            const int expectedLevel = c.requestRenderer == running ? (opengl ? c.deviceLevel : 0) : c.requestLevel;
            EXPECT_EQ(found->renderer, expectedRenderer);
            EXPECT_EQ(found->level, expectedLevel);
            EXPECT_TRUE(found->kernels.empty());
        }
    }
}

TEST_F(ComputeShaderTest, WithoutAVariantSettersSucceedAndDispatchIsOutOfRange)
{
    // Stored for another renderer than the device's, so it is no candidate. CreateKernels then
    // appends an empty variant, which makes two variants and no kernels.
    m_Shader.GetVariants().push_back(ComputeShaderVariant{16, 0, {Kernel(1)}, {}, 0});
    m_Shader.CreateKernels();
    ASSERT_EQ(m_Shader.GetVariants().size(), 2u);
    EXPECT_EQ(m_Shader.GetKernelCount(), 0);

    const float value = 1.0f;
    EXPECT_TRUE(m_Shader.SetValueParam(20, 4, &value));
    GfxLogCapture log;
    EXPECT_FALSE(m_Shader.DispatchComputeShader(0, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Kernel index (0) out of range"));
    EXPECT_TRUE(m_Device->dispatched.empty());
}

TEST_F(ComputeShaderTest, WithoutComputeEveryDispatchFails)
{
    TwoKernelVariant();
    m_Shader.CreateKernels();
    // Support is taken away after the kernels were built, so they are valid and the refusal has to
    // come from the dispatch itself.
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsCompute);
    GfxLogCapture log;
    EXPECT_FALSE(m_Shader.DispatchComputeShader(0, 1, 1, 1));
    EXPECT_FALSE(m_Shader.DispatchComputeShaderIndirect(1, 7, 0));
    // One message per refused dispatch; the warning is not held back after the first.
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_TRUE(log.Contains("Platform does not support compute shaders"));
    EXPECT_TRUE(m_Device->dispatched.empty());
}

TEST_F(ComputeShaderTest, ValueParamsCopyNoMoreThanTheirSize)
{
    TwoKernelVariant();
    m_Shader.CreateKernels();
    // One device buffer per constant buffer of the variant, in the variant's order, however many
    // kernels bind it.
    EXPECT_EQ(m_Device->createdBufferSizes, (std::vector<uint32_t>{80, 32}));

    // A float[4] takes four 16-byte slots, so 64 of the 80 bytes given.
    std::vector<uint8_t> bytes(80);
    // Values run from 1 to 80, so no byte is zero and a byte copied too far would show against the
    // zeroed memory.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    EXPECT_TRUE(m_Shader.SetValueParam(20, int(bytes.size()), bytes.data()));
    const std::vector<uint8_t>& memory = m_Shader.GetConstantMemory();
    // Both buffers lie end to end in one block: 80 + 32 = 112 bytes.
    ASSERT_EQ(memory.size(), 112u);
    EXPECT_EQ(std::memcmp(memory.data(), bytes.data(), 64), 0);
    for (size_t i = 64; i < 80; ++i)
        EXPECT_EQ(memory[i], 0) << "byte " << i;
    // Bit n of the mask stands for the variant's n-th constant buffer. Parameter 20 is in buffer
    // 0, giving 1; writing parameter 23 in buffer 1 adds 2, giving 3.
    EXPECT_EQ(m_Shader.GetDirtyMask(), 1u);

    // Fewer bytes than the size copy only those; the second buffer starts after the first.
    const uint8_t two[2] = {0xAA, 0xBB};
    EXPECT_TRUE(m_Shader.SetValueParam(23, 2, two));
    EXPECT_EQ(memory[80], 0xAA);
    EXPECT_EQ(memory[81], 0xBB);
    EXPECT_EQ(memory[82], 0);
    EXPECT_EQ(m_Shader.GetDirtyMask(), 3u);
}

TEST_F(ComputeShaderTest, ParameterSizesFollowRowsArraysAndColumns)
{
    struct Case
    {
        int arraySize, rows, columns, expected;
    };
    // Rows above one take 16 bytes per column (times the array size); arrays 16 bytes per element;
    // else 4 bytes per column.
    const Case cases[] = {{0, 4, 4, 64}, {2, 4, 4, 128}, {0, 3, 3, 48}, {3, 1, 1, 48}, {0, 1, 3, 12}, {0, 1, 1, 4}};
    for (const Case& c : cases)
    {
        ComputeShader shader;
        ComputeShaderVariant& variant = shader.GetCompatibleVariant(kComputeRendererRunningDevice, 0);
        ComputeShaderConstantBuffer buffer;
        buffer.nameID = 1;
        // Twice the largest expected size of 128, so the end of the buffer never limits a case.
        buffer.byteSize = 256;
        buffer.params = {Param(5, 0, c.arraySize, c.rows, c.columns)};
        variant.constantBuffers = {buffer};
        shader.CreateKernels();
        // Constant memory starts as zeros, so counting the 0xFF bytes after the write gives the
        // size the shader worked out. Two 4 x 4 matrices, for example, take 2 x 4 x 16 = 128 of
        // the 256 bytes offered.
        const std::vector<uint8_t> ones(256, 0xFF);
        EXPECT_TRUE(shader.SetValueParam(5, 256, ones.data()));
        int written = 0;
        for (uint8_t byte : shader.GetConstantMemory())
            written += byte == 0xFF;
        EXPECT_EQ(written, c.expected) << c.arraySize << " x " << c.rows << " x " << c.columns;
        // The shader is local to the loop, so its kernels are released here while the device still
        // exists.
        shader.DestroyKernels();
    }
}

TEST_F(ComputeShaderTest, ParameterReachingPastItsBufferIsRefused)
{
    ComputeShaderVariant& variant = m_Shader.GetCompatibleVariant(kComputeRendererRunningDevice, 0);
    ComputeShaderConstantBuffer buffer;
    buffer.nameID = 1;
    buffer.byteSize = 64;
    // A vec4 at offset 56 would write 8 bytes into whatever follows the buffer.
    buffer.params = {Param(5, 56, 0, 1, 4), Param(6, 60, 0, 1, 1)};
    variant.constantBuffers = {buffer};
    m_Shader.CreateKernels();
    const float values[4] = {1, 2, 3, 4};
    GfxLogCapture log;
    // 56 + 16 = 72 passes the 64 bytes of the buffer. The write is refused whole: the 8 bytes that
    // would fit are not copied either, and the buffer is not marked dirty.
    EXPECT_FALSE(m_Shader.SetValueParam(5, 16, values));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(m_Shader.GetDirtyMask(), 0u);
    for (uint8_t byte : m_Shader.GetConstantMemory())
        EXPECT_EQ(byte, 0);
    // The last four bytes still take a float.
    EXPECT_TRUE(m_Shader.SetValueParam(6, 16, values));
    float last = 0.0f;
    std::memcpy(&last, m_Shader.GetConstantMemory().data() + 60, 4);
    EXPECT_EQ(last, 1.0f);
}

TEST_F(ComputeShaderTest, UnknownValueNamesGoToThePlainUniformsOfEveryKernel)
{
    PropertyNameRegistryTestScope names;
    ComputeUniformDesc uniform;
    uniform.name = "offset";
    uniform.parameter.location = 9;
    uniform.parameter.columnCount = 4;
    // Must be set before CreateKernels, which is when the device is asked for each program's
    // uniforms.
    m_Device->reportedUniforms = {uniform};
    TwoKernelVariant();
    m_Shader.CreateKernels();
    const int32_t offsetName = GetPropertyNameID("offset");
    // The registry hands out the ID, and the layout's parameters use the made-up IDs 20 to 23. A
    // clash would send the value to constant memory instead of the plain uniforms.
    ASSERT_TRUE(offsetName < 20 || offsetName > 23) << "the name must not be one of the layout's";
    const float values[4] = {1, 2, 3, 4};
    EXPECT_TRUE(m_Shader.SetValueParam(offsetName, 16, values));
    // One call per kernel, on programs 1 and 2. The value goes straight to the device, so no
    // constant buffer becomes dirty.
    ASSERT_EQ(m_Device->uniformCalls.size(), 2u);
    EXPECT_EQ(m_Device->uniformCalls[0].a, 1);
    EXPECT_EQ(m_Device->uniformCalls[1].a, 2);
    EXPECT_EQ(m_Device->uniformCalls[0].b, 9);
    EXPECT_EQ(m_Device->uniformCalls[0].c, 16);
    // A name no kernel knows changes nothing and still succeeds.
    EXPECT_TRUE(m_Shader.SetValueParam(offsetName + 1000, 16, values));
    EXPECT_EQ(m_Device->uniformCalls.size(), 2u);
    EXPECT_EQ(m_Shader.GetDirtyMask(), 0u);
}

TEST_F(ComputeShaderTest, ReadWriteSlotTakesTheKindOfItsLastBinding)
{
    TwoKernelVariant();
    m_Shader.CreateKernels();
    const uint32_t kTexture = ComputeResourceBindings::kBindTextureFlag;
    EXPECT_TRUE(m_Shader.SetTextureParam(0, 32, 77, 2));
    // Held as a reference through the next calls, so the checks after SetBufferParam see the same
    // slot being taken over.
    const ComputeResourceBindings::ReadWrite& slot = m_Shader.GetKernel(0).bindings.readWrites[0];
    EXPECT_EQ(slot.id, 77);
    EXPECT_EQ(slot.mipLevel, 2u);
    EXPECT_NE(slot.flags & kTexture, 0u);
    // The kind is kept twice, in the flags and as a bit on top of bind point 2. Binding a buffer
    // must clear both, or its ID would be taken for a texture.
    EXPECT_EQ(slot.bindPoint, 2u | kTexture);

    EXPECT_TRUE(m_Shader.SetBufferParam(0, 32, 5));
    EXPECT_EQ(slot.id, 5);
    EXPECT_EQ(slot.flags & kTexture, 0u);
    EXPECT_EQ(slot.bindPoint, 2u);
    // The other read-write slot was never named.
    EXPECT_EQ(m_Shader.GetKernel(0).bindings.readWrites[1].id, 0);

    // Texture and buffer slots by name; unknown names bind nothing and succeed.
    EXPECT_TRUE(m_Shader.SetTextureParam(0, 30, 12, 1));
    EXPECT_TRUE(m_Shader.SetBufferParam(0, 31, 6));
    EXPECT_TRUE(m_Shader.SetBufferParam(0, 99, 8));
    EXPECT_TRUE(m_Shader.SetTextureParam(0, 99, 13, 0));
    EXPECT_EQ(m_Shader.GetKernel(0).bindings.textures[0].texture, 12);
    // Mip levels of plain textures are kept beside the bindings, under the same index as the
    // texture.
    EXPECT_EQ(m_Shader.GetKernel(0).textureMipLevels[0], 1u);
    EXPECT_EQ(m_Shader.GetKernel(0).bindings.buffers[0].buffer, 6);

    ASSERT_TRUE(m_Shader.DispatchComputeShader(0, 4, 2, 1));
    EXPECT_EQ(m_Device->boundResources.textureCount, 1u);
    EXPECT_EQ(m_Device->boundResources.bufferCount, 1u);
    EXPECT_EQ(m_Device->boundResources.buffers[0].bindPoint, 1u);
    // The counts follow the kernel's declared slots, not what was bound: name 33 was never set,
    // yet its slot is passed along with bind point 5.
    EXPECT_EQ(m_Device->boundResources.readWriteCount, 2u);
    EXPECT_EQ(m_Device->boundResources.readWrites[0].id, 5);
    EXPECT_EQ(m_Device->boundResources.readWrites[1].bindPoint, 5u);
}

TEST_F(ComputeShaderTest, DispatchUploadsDirtyBuffersAndClearsOnlyItsOwn)
{
    TwoKernelVariant();
    m_Shader.CreateKernels();
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {5, 6, 7, 8};
    // Writes the first 8 of the 16 bytes of parameter 21, at byte 64 of the first buffer.
    ASSERT_TRUE(m_Shader.SetValueParam(21, 8, a));
    ASSERT_TRUE(m_Shader.SetValueParam(23, 16, b));
    ASSERT_EQ(m_Shader.GetDirtyMask(), 3u);

    ASSERT_TRUE(m_Shader.DispatchComputeShader(0, 8, 4, 2));
    EXPECT_EQ(m_Device->uploadedCount, 2);
    EXPECT_EQ(m_Device->uploadedDirtyMask, 3u);
    // One entry per constant buffer of the variant, in its order. Kernel 0 binds buffer 10 at
    // point 3 and does not use buffer 11, which gets -1.
    EXPECT_EQ(m_Device->uploadedBindPoints, (std::vector<int>{3, -1}));
    ASSERT_EQ(m_Device->uploadedData.size(), 112u);
    float uploaded[2];
    std::memcpy(uploaded, m_Device->uploadedData.data() + 64, sizeof(uploaded));
    EXPECT_EQ(uploaded[0], 1.0f);
    EXPECT_EQ(uploaded[1], 2.0f);
    // The device was handed the full mask 3, but kernel 0 clears just the bit of the buffer it
    // binds: 3 without 1 leaves 2. Clearing both would lose the change to buffer 11 before kernel
    // 1 runs.
    EXPECT_EQ(m_Shader.GetDirtyMask(), 2u);
    ASSERT_EQ(m_Device->notified.size(), 1u);
    EXPECT_EQ(m_Device->notified[0].a, kInstance);
    ASSERT_EQ(m_Device->dispatched.size(), 1u);
    EXPECT_EQ(m_Device->dispatched[0].a, 1);
    EXPECT_EQ(m_Device->dispatched[0].b, 8);
    EXPECT_EQ(m_Device->dispatched[0].d, 2);

    ASSERT_TRUE(m_Shader.DispatchComputeShaderIndirect(1, 9, 12));
    EXPECT_EQ(m_Device->uploadedDirtyMask, 2u);
    // Kernel 1 names buffer 11 first, but the entries stay in the variant's order: buffer 10 at
    // point 1, then buffer 11 at point 0.
    EXPECT_EQ(m_Device->uploadedBindPoints, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_Shader.GetDirtyMask(), 0u);
    EXPECT_EQ(m_Device->dispatched.back().a, 2);
    EXPECT_EQ(m_Device->dispatched.back().b, 9);
    EXPECT_EQ(m_Device->dispatched.back().c, 12);
}

TEST_F(ComputeShaderTest, KernelIndicesOutsideTheKernelsFail)
{
    TwoKernelVariant();
    m_Shader.CreateKernels();
    // With two kernels, -1 and 2 are the nearest indices outside on either side.
    for (int index : {-1, 2, -100})
    {
        SCOPED_TRACE(index);
        // Made anew for each index, so the count of three messages covers one buffer binding and
        // two dispatches.
        GfxLogCapture log;
        // Textures refuse without a message, as the command buffer's texture commands expect.
        EXPECT_FALSE(m_Shader.SetTextureParam(index, 30, 12, 0));
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_FALSE(m_Shader.SetBufferParam(index, 31, 6));
        EXPECT_FALSE(m_Shader.DispatchComputeShader(index, 1, 1, 1));
        EXPECT_FALSE(m_Shader.DispatchComputeShaderIndirect(index, 1, 0));
        const std::string expected = "Kernel index (" + std::to_string(index) + ") out of range";
        ASSERT_EQ(log.Messages().size(), 3u);
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message, expected);
    }
    EXPECT_TRUE(m_Device->dispatched.empty());
}

TEST_F(ComputeShaderTest, KernelsWithMoreBindingsThanATableHoldsAreRefused)
{
    struct Case
    {
        const char* kind;
        void (*grow)(ComputeShaderKernel&, int count);
    };
    const Case cases[] = {
        {"textures", [](ComputeShaderKernel& k, int n) { k.textures.assign(size_t(n), Binding(1, 0)); }},
        {"samplers",
         [](ComputeShaderKernel& k, int n) {
             k.samplers.assign(size_t(n), ComputeShaderSampler{1, 0});
         }},
        {"buffers", [](ComputeShaderKernel& k, int n) { k.buffers.assign(size_t(n), Binding(1, 0)); }},
        {"read-writes", [](ComputeShaderKernel& k, int n) { k.readWrites.assign(size_t(n), Binding(1, 0)); }},
        {"constant buffers", [](ComputeShaderKernel& k, int n) { k.constantBuffers.assign(size_t(n), Binding(1, 0)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ComputeShader shader(7);
        ComputeShaderVariant& variant = shader.GetCompatibleVariant(kComputeRendererRunningDevice, 0);
        variant.kernels = {Kernel(1), Kernel(2)};
        // The first kernel fills the table exactly and must work; the second has one binding too
        // many. In the constant buffer case the names match no buffer of the variant, and the
        // first kernel is still valid.
        c.grow(variant.kernels[0], kMaxComputeBindings);
        c.grow(variant.kernels[1], kMaxComputeBindings + 1);
        GfxLogCapture log;
        shader.CreateKernels();
        EXPECT_TRUE(shader.GetKernel(0).program.IsValid());
        // A refused kernel keeps its place with an empty program, so the indices of the others do
        // not shift.
        EXPECT_FALSE(shader.GetKernel(1).program.IsValid());
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_TRUE(shader.DispatchComputeShader(0, 1, 1, 1));
        EXPECT_FALSE(shader.DispatchComputeShader(1, 1, 1, 1));
        EXPECT_TRUE(log.Contains("Kernel at index (1) is invalid"));
        shader.DestroyKernels();
    }

    // Seventeen constant buffers in a variant cannot be uploaded at all.
    ComputeShader shader;
    ComputeShaderVariant& variant = shader.GetCompatibleVariant(kComputeRendererRunningDevice, 0);
    variant.constantBuffers.assign(size_t(kMaxComputeBindings + 1), ComputeShaderConstantBuffer{1, 16, {}});
    variant.kernels = {Kernel(1)};
    GfxLogCapture log;
    shader.CreateKernels();
    EXPECT_FALSE(shader.GetKernel(0).program.IsValid());
    // The refusal comes before anything is created on the device.
    EXPECT_TRUE(m_Device->createdBufferSizes.empty());
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST_F(ComputeShaderTest, KernelWhoseCodeTheDeviceRefusesIsInvalid)
{
    ComputeShaderVariant& variant = m_Shader.GetCompatibleVariant(kComputeRendererRunningDevice, 0);
    variant.kernels = {Kernel(1)};
    // A single zero byte is the code the recording device turns down.
    variant.kernels[0].code = {0};
    m_Shader.CreateKernels();
    GfxLogCapture log;
    EXPECT_FALSE(m_Shader.DispatchComputeShader(0, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Kernel at index (0) is invalid"));
}

TEST_F(ComputeShaderTest, CountersMoveOnlyForBuffersThatHaveThem)
{
    GfxBuffer plainStorage{GfxBufferDesc()};
    GfxBuffer counterStorage{GfxBufferDesc()};
    GfxBuffer appendStorage{GfxBufferDesc()};
    plainStorage.SetComputeBufferID(3);
    counterStorage.SetComputeBufferID(4);
    appendStorage.SetComputeBufferID(5);
    ComputeBuffer plain{0, &plainStorage};
    ComputeBuffer counter{ComputeBuffer::kCounter, &counterStorage};
    ComputeBuffer append{ComputeBuffer::kAppend, &appendStorage};
    // Has the counter flag but no device buffer behind it, so there is no ID to pass on.
    ComputeBuffer uncreated{ComputeBuffer::kCounter, nullptr};

    // The first three calls must reach neither the device nor a crash: no counter flag, no
    // storage, and no buffer at all. The two after them do reach it.
    ComputeBuffer::SetCounterValue(&plain, 1);
    ComputeBuffer::SetCounterValue(&uncreated, 2);
    ComputeBuffer::SetCounterValue(nullptr, 2);
    ComputeBuffer::SetCounterValue(&counter, 3);
    ComputeBuffer::SetCounterValue(&append, 4);
    ASSERT_EQ(m_Device->counterCalls.size(), 2u);
    EXPECT_EQ(m_Device->counterCalls[0].a, 4);
    EXPECT_EQ(m_Device->counterCalls[0].b, 3);
    EXPECT_EQ(m_Device->counterCalls[1].a, 5);
    m_Device->counterCalls.clear();

    GfxLogCapture log;
    // Three copies dropped without a message: a source without a counter, a destination without
    // storage, and a source without storage.
    ComputeBuffer::CopyCount(&plain, &counter, 0);
    ComputeBuffer::CopyCount(&counter, &uncreated, 0);
    ComputeBuffer::CopyCount(&uncreated, &counter, 0);
    EXPECT_TRUE(m_Device->counterCalls.empty());
    EXPECT_TRUE(log.Messages().empty());
    // A misaligned offset is warned about, and the copy still goes on.
    ComputeBuffer::CopyCount(&append, &plain, 6);
    EXPECT_TRUE(log.Contains("dstOffsetBytes must be a multiple of 4"));
    ASSERT_EQ(m_Device->counterCalls.size(), 1u);
    EXPECT_EQ(m_Device->counterCalls[0].a, 5);
    EXPECT_EQ(m_Device->counterCalls[0].b, 3);
    EXPECT_EQ(m_Device->counterCalls[0].c, 6);
}

TEST_F(ComputeShaderTest, RebuildingReleasesWhatTheLastBuildMade)
{
    TwoKernelVariant();
    m_Shader.CreateKernels();
    // The second build first releases the two programs of the first, then makes two more: four
    // made, two destroyed.
    m_Shader.CreateKernels();
    EXPECT_EQ(m_Device->createdPrograms, 4);
    EXPECT_EQ(m_Device->destroyedPrograms, 2);
    // TearDown calls this again, so it must also accept a shader with no kernels left.
    m_Shader.DestroyKernels();
    EXPECT_EQ(m_Device->destroyedPrograms, 4);
    EXPECT_EQ(m_Shader.GetKernelCount(), 0);
}
} // namespace
