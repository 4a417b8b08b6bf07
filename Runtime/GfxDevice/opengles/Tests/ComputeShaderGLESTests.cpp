// A compute shader run on the GLES device on Mesa: its kernel reads a constant-buffer value that
// SetValueParam writes and adds it to a buffer bound by name, read back through the device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Shaders/ComputeShader.h"

namespace
{
// The binding numbers here must match those given to the kernel's resources in the test. The
// kernel adds in place, so repeated dispatches accumulate, and each group covers 16 elements.
const char* const kAddKernel = "#version 310 es\n"
                               "layout(local_size_x = 16) in;\n"
                               "layout(std430, binding = 0) buffer Data { float values[]; };\n"
                               "layout(std140, binding = 1) uniform Params { float amount; };\n"
                               "void main() {\n"
                               "  uint i = gl_GlobalInvocationID.x;\n"
                               "  values[i] += amount;\n"
                               "}\n";

// Names as a loader would give them; any distinct IDs do.
constexpr int32_t kDataName = 1;
constexpr int32_t kParamsName = 2;
constexpr int32_t kAmountName = 3;

class MesaComputeShaderTest : public MesaComputeDeviceTest
{
protected:
    void SetUp() override
    {
        MesaComputeDeviceTest::SetUp();
        // A skip raised in the base SetUp does not return from this one, so both the skip and the
        // device are checked before the device is made current.
        if (!IsSkipped() && m_Device != nullptr)
            SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // Kernels and buffer are released while their device is still current. After a skip the
        // buffer is null, so the device pointer is not touched.
        m_Shader.DestroyKernels();
        if (m_Buffer != nullptr)
            m_Device->DeleteBuffer(m_Buffer);
        SetGfxDevice(nullptr);
        MesaDeviceTest::TearDown();
    }

    ComputeShader m_Shader{91};
    // A member rather than a local, so that TearDown frees it even when an assertion leaves the
    // test early.
    GfxBuffer* m_Buffer = nullptr;
};

TEST_F(MesaComputeShaderTest, KernelAddsTheParameterToEveryFloat)
{
    constexpr int kCount = 64;
    GfxBufferDesc desc;
    desc.size = kCount * 4;
    desc.target = kGfxBufferTargetCompute;
    m_Buffer = m_Device->CreateBuffer(desc, nullptr, 0);
    std::vector<float> input(kCount);
    // Multiples of 0.5 this small are exact in a float, as are the sums below, so the results can
    // be compared for equality.
    for (int i = 0; i < kCount; ++i)
        input[size_t(i)] = float(i) * 0.5f;
    m_Device->SetComputeBufferData(m_Buffer->GetComputeBufferID(), input.data(), 0, 0);

    // Held by reference: the description written below has to land in the shader's own variant,
    // from which CreateKernels works.
    ComputeShaderVariant& variant = m_Shader.GetCompatibleVariant(kComputeRendererRunningDevice, 0);
    ComputeShaderConstantBuffer params;
    params.nameID = kParamsName;
    // The block holds a single 4-byte float but is given a full 16-byte std140 slot.
    params.byteSize = 16;
    ComputeShaderParam amount;
    amount.nameID = kAmountName;
    params.params = {amount};
    variant.constantBuffers = {params};
    ComputeShaderKernel kernel;
    // strlen leaves the terminating null out of the stored code.
    kernel.code.assign(kAddKernel, kAddKernel + std::strlen(kAddKernel));
    kernel.constantBuffers = {ComputeShaderResource{kParamsName, 1}};
    kernel.readWrites = {ComputeShaderResource{kDataName, 0}};
    // This copies the kernel, so its code and bindings must be complete by now.
    variant.kernels = {kernel};
    m_Shader.CreateKernels();
    ASSERT_EQ(m_Shader.GetKernelCount(), 1);
    ASSERT_TRUE(m_Shader.GetKernel(0).program.IsValid());

    const float one = 1.0f;
    ASSERT_TRUE(m_Shader.SetValueParam(kAmountName, 4, &one));
    ASSERT_TRUE(m_Shader.SetBufferParam(0, kDataName, m_Buffer->GetComputeBufferID()));
    // 64 / 16 = 4 groups of 16 invocations, one for each float.
    ASSERT_TRUE(m_Shader.DispatchComputeShader(0, kCount / 16, 1, 1));

    // No expected value is below 1, so the -1 fill exposes any element the readback leaves
    // unwritten.
    std::vector<float> output(kCount, -1.0f);
    m_Device->GetComputeBufferData(m_Buffer->GetComputeBufferID(), output.data(), kCount * 4, 0);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(output[size_t(i)], float(i) * 0.5f + 1.0f) << "element " << i;

    // A changed value reaches the next dispatch; an unchanged one is not uploaded again but stays bound.
    const float three = 3.0f;
    ASSERT_TRUE(m_Shader.SetValueParam(kAmountName, 4, &three));
    ASSERT_TRUE(m_Shader.DispatchComputeShader(0, kCount / 16, 1, 1));
    // The total is now 1 + 3 + 3 = 7. Had this second dispatch lost the constant buffer's value of
    // 3, the sum would fall short.
    ASSERT_TRUE(m_Shader.DispatchComputeShader(0, kCount / 16, 1, 1));
    m_Device->GetComputeBufferData(m_Buffer->GetComputeBufferID(), output.data(), kCount * 4, 0);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(output[size_t(i)], float(i) * 0.5f + 7.0f) << "element " << i;
}
} // namespace
