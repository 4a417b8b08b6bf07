// GLSL program parameters on Mesa: what reflection records from a linked
// program and how a draw's values reach its uniforms and constant buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/ShaderPropertyNamesGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
const char* const kParameterSource =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "uniform vec4 hlslcc_mtx4x4orvix_ObjectToWorld[4];\n"
    "uniform vec4 hlslcc_mtx4x4bones[8];\n"
    "layout(std140) uniform Globals { vec4 tint; float scales[3]; mat4 orvix_MatrixVP; };\n"
    "void main() {\n"
    "  vec4 p = hlslcc_mtx4x4orvix_ObjectToWorld[0] * _glesVertex.x + hlslcc_mtx4x4orvix_ObjectToWorld[1] *\n"
    "      _glesVertex.y + hlslcc_mtx4x4orvix_ObjectToWorld[2] * _glesVertex.z + hlslcc_mtx4x4orvix_ObjectToWorld[3];\n"
    "  gl_Position = orvix_MatrixVP * (p + hlslcc_mtx4x4bones[0] + hlslcc_mtx4x4bones[7]) * tint * scales[2];\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D albedo;\n"
    "uniform highp sampler3D volume;\n"
    "uniform ivec2 counts;\n"
    "uniform float gains[2];\n"
    "out vec4 color;\n"
    "void main() {\n"
    "  color = texture(albedo, vec2(0.5)) + texture(volume, vec3(0.5)) + vec4(float(counts.x + counts.y)) + gains[1];\n"
    "}\n"
    "#endif\n";

// Property values by name ID: floats, element by element (1, 4 or 16 floats each).
class TestSheet : public GpuProgramPropertySource
{
public:
    void Set(const char* name, std::vector<float> values) { m_Values[GetShaderPropertyIDGLES(name)] = values; }
    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override
    {
        const auto it = m_Values.find(nameID);
        if (it == m_Values.end())
            return 0;
        const size_t floats = kind == kGpuValueFloat ? 1 : (kind == kGpuValueVector ? 4 : 16);
        const int count = std::min(int(it->second.size() / floats), maxCount);
        std::memcpy(out, it->second.data(), size_t(count) * floats * 4);
        return count;
    }
    bool GetTexture(int, int, int, GfxTextureBinding&) const override { return false; }
    bool GetBuffer(int, uint32_t&) const override { return false; }

private:
    std::map<int, std::vector<float>> m_Values;
};

// The parameter program's tint (1, 2, 3, 4), scales (5, 6, 7) and the two counts given.
TestSheet ParameterValues(float count0, float count1)
{
    TestSheet sheet;
    sheet.Set("tint", {1, 2, 3, 4});
    sheet.Set("scales", {5, 6, 7});
    sheet.Set("counts", {count0, count1, 0, 0});
    return sheet;
}

class GlslParameterTest : public MesaDeviceTest
{
protected:
    // Program and stereo buffer names resolve through the registry; it exists before the device.
    PropertyNameRegistryTestScope m_PropertyNames;

    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NE(CreateDevice(), nullptr);
    }
    GlslGpuProgramGLES* Build(const char* source)
    {
        CreateGpuProgramOutput output;
        GpuProgram* program = m_Device->CreateGpuProgram(4, source, output); // the ES 3.0 program type
        GlslGpuProgramGLES* glsl = dynamic_cast<GlslGpuProgramGLES*>(program);
        EXPECT_NE(glsl, nullptr);
        if (glsl != nullptr)
        {
            EXPECT_EQ(output.pointer, &glsl->GetParameters());
        }
        return glsl;
    }
    // The parameter program, made current without values.
    GlslGpuProgramGLES* BuildCurrent()
    {
        GlslGpuProgramGLES* program = Build(kParameterSource);
        if (program == nullptr || !program->IsSupported())
            return nullptr;
        GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
        m_Device->SetShadersThreadable(stages, nullptr, nullptr);
        return program;
    }
    const GpuProgramParameters::ValueParameter* Find(const dynamic_array<GpuProgramParameters::ValueParameter>& list,
                                                     const char* name)
    {
        const int id = GetShaderPropertyIDGLES(name);
        for (const GpuProgramParameters::ValueParameter& value : list)
            if (value.nameID == id)
                return &value;
        return nullptr;
    }
};

TEST_F(GlslParameterTest, ReflectionRecordsBlocksValuesMatricesAndSamplers)
{
    GlslGpuProgramGLES* program = Build(kParameterSource);
    ASSERT_TRUE(program != nullptr && program->IsSupported());
    const GpuProgramParameters& layout = program->GetParameters();

    // The block with its std140 size (vec4 16 + float[3] 3 x 16 + mat4 64) and binding point 0.
    ASSERT_EQ(layout.GetConstantBuffers().size(), 1u);
    const GpuProgramParameters::ConstantBuffer& globals = layout.GetConstantBuffers()[0];
    EXPECT_EQ(globals.nameID, GetShaderPropertyIDGLES("Globals"));
    EXPECT_EQ(globals.size, 128);
    EXPECT_EQ(globals.bindIndex, 0);
    const GpuProgramParameters::ValueParameter* tint = Find(globals.values, "tint");
    const GpuProgramParameters::ValueParameter* scales = Find(globals.values, "scales");
    ASSERT_TRUE(tint != nullptr && scales != nullptr);
    EXPECT_EQ(tint->index, 0); // byte offsets in the block
    EXPECT_EQ(tint->columns, 4);
    EXPECT_EQ(scales->index, 16);
    EXPECT_EQ(scales->arraySize, 3);
    // The device registered the block by name and size.
    EXPECT_GE(m_Device->GetDeviceState().ConstantBuffers().Find(globals.nameID, 128), 0);

    // Built-in matrices land in the built-in table: object-to-world as four
    // vectors, the view-projection inside the block at byte 64.
    const GpuProgramParameters::InstanceMatrix& o2w = layout.GetInstanceMatrix(kBuiltinObjectToWorld);
    EXPECT_GE(o2w.location, 0);
    EXPECT_EQ(o2w.flag, 1);
    EXPECT_EQ(o2w.constantBufferIndex, -1);
    const GpuProgramParameters::InstanceMatrix& vp = layout.GetInstanceMatrix(kBuiltinInstanceViewProjection);
    EXPECT_EQ(vp.location, 64);
    EXPECT_EQ(vp.constantBufferIndex, 0);
    EXPECT_LT(layout.GetInstanceMatrix(kBuiltinInstanceView).location, 0);

    // Eight vectors named as 4x4 matrices become a 4x4 matrix array of 2 stored in vectors.
    const GpuProgramParameters::ValueParameter* bones = Find(layout.GetValueParams(), "bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->GetKind(), kGpuValueMatrix);
    EXPECT_EQ(bones->rows, 4);
    EXPECT_EQ(bones->columns, 4);
    EXPECT_EQ(bones->arraySize, 2);
    EXPECT_NE(bones->flags & 2, 0);
    const GpuProgramParameters::ValueParameter* counts = Find(layout.GetValueParams(), "counts");
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->columns, 2);
    EXPECT_EQ((counts->flags >> kGlslValueKindShift) & 0xF, kGlslValueInt);
    const GpuProgramParameters::ValueParameter* gains = Find(layout.GetValueParams(), "gains");
    ASSERT_NE(gains, nullptr);
    EXPECT_EQ(gains->arraySize, 2);

    // Samplers take units 0 and 1 in the order the driver lists them, and the
    // program's sampler uniforms hold those units.
    ASSERT_EQ(layout.GetTextureParams().size(), 2u);
    int units = 0;
    for (const GpuProgramParameters::TextureParameter& texture : layout.GetTextureParams())
    {
        const bool albedo = texture.nameID == GetShaderPropertyIDGLES("albedo");
        EXPECT_EQ(texture.dimension, albedo ? 2 : 3);
        EXPECT_EQ(texture.samplerIndex, -1);
        units |= 1 << texture.index;
        GLint unit = -1;
        GLWrapperGLES& gl = m_Device->GetGLWrapper();
        gl.gl.glGetUniformiv(program->GetProgram(),
                             gl.gl.glGetUniformLocation(program->GetProgram(), albedo ? "albedo" : "volume"), &unit);
        EXPECT_EQ(unit, texture.index);
    }
    EXPECT_EQ(units, 3);
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GlslParameterTest, ValuesReachUniformsAndBlocksAndUnchangedUniformsAreSkipped)
{
    GlslGpuProgramGLES* program = BuildCurrent();
    ASSERT_NE(program, nullptr);

    TestSheet sheet = ParameterValues(3.9f, -2.5f); // integers truncate toward zero
    m_Device->UpdateShaderParameters(&sheet);

    // Inside the block: the vector as its 16 bytes, the float array one element per 16-byte slot.
    const GpuProgramParameters::ConstantBuffer& globals = program->GetParameters().GetConstantBuffers()[0];
    ConstantBuffersGLES& buffers = m_Device->GetDeviceState().ConstantBuffers();
    const int entry = buffers.Find(globals.nameID, 128);
    ASSERT_GE(entry, 0);
    float block[32];
    std::memcpy(block, buffers.GetData(entry), sizeof(block));
    const float expected[] = {1, 2, 3, 4, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(std::vector<float>(block, block + 16), std::vector<float>(expected, expected + 16));

    GLWrapperGLES& gl = m_Device->GetGLWrapper();
    const GLint location = gl.gl.glGetUniformLocation(program->GetProgram(), "counts");
    GLint counts[2] = {};
    gl.gl.glGetUniformiv(program->GetProgram(), location, counts);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], -2);

    // The same values again make no GL call: a value set behind the device's back stays.
    const GLint behind[2] = {9, 9};
    gl.gl.glUniform2iv(location, 1, behind);
    m_Device->UpdateShaderParameters(&sheet);
    gl.gl.glGetUniformiv(program->GetProgram(), location, counts);
    EXPECT_EQ(counts[0], 9);
    sheet.Set("counts", {5, 4, 0, 0});
    m_Device->UpdateShaderParameters(&sheet);
    gl.gl.glGetUniformiv(program->GetProgram(), location, counts);
    EXPECT_EQ(counts[0], 5);
    EXPECT_EQ(counts[1], 4);

    // No sheet: nothing happens.
    m_Device->UpdateShaderParameters(nullptr);
    EXPECT_TRUE(gl.CheckErrors("GlslParameters", "", 0));
    m_Device->DestroyGpuProgram(program);
}

// A renderer's own property block comes after its pass: what the block has replaces the pass's
// values, everything else keeps what the pass gave it (not zeros), and an empty block does nothing.
TEST_F(GlslParameterTest, APropertyBlockReplacesOnlyTheValuesAndTexturesItHas)
{
    GlslGpuProgramGLES* program = BuildCurrent();
    ASSERT_NE(program, nullptr);
    const TestSheet material = ParameterValues(3, 4);
    m_Device->UpdateShaderParameters(&material);

    GLWrapperGLES& gl = m_Device->GetGLWrapper();
    const GLint countsLocation = gl.gl.glGetUniformLocation(program->GetProgram(), "counts");
    const GpuProgramParameters& layout = program->GetParameters();
    const GpuProgramParameters::TextureParameter* albedo = nullptr;
    for (const GpuProgramParameters::TextureParameter& texture : layout.GetTextureParams())
        if (texture.nameID == GetShaderPropertyIDGLES("albedo"))
            albedo = &texture;
    ASSERT_NE(albedo, nullptr);
    DeviceStateGLES& state = m_Device->GetDeviceState();
    const GpuProgramParameters::ConstantBuffer& globals = layout.GetConstantBuffers()[0];
    const int entry = state.ConstantBuffers().Find(globals.nameID, 128);
    ASSERT_GE(entry, 0);

    struct Case
    {
        const char* what;
        bool tint, counts, texture;
    };
    for (const Case& c : {Case{"empty block", false, false, false}, Case{"tint only", true, false, false},
                          Case{"counts and albedo", false, true, true}})
    {
        SCOPED_TRACE(c.what);
        // The pass's values, and a texture name on albedo's unit that only a block replaces.
        m_Device->UpdateShaderParameters(&material);
        state.BindTexture(5, GL_TEXTURE_2D, albedo->index, -1);
        ShaderPropertySheet block;
        if (c.tint)
            block.SetVector(GetShaderPropertyIDGLES("tint"), Vector4f(8, 8, 8, 8), 0);
        if (c.counts)
            block.SetVector(GetShaderPropertyIDGLES("counts"), Vector4f(-6, 9, 0, 0), 0);
        if (c.texture)
            block.SetTextureByID(GetShaderPropertyIDGLES("albedo"), 12345, 2, 0); // a texture ID the device lacks
        m_Device->SetShaderPropertiesCopied(block);

        float values[16];
        std::memcpy(values, state.ConstantBuffers().GetData(entry), sizeof(values));
        const std::vector<float> tint = c.tint ? std::vector<float>{8, 8, 8, 8} : std::vector<float>{1, 2, 3, 4};
        EXPECT_EQ(std::vector<float>(values, values + 4), tint);
        EXPECT_EQ(std::vector<float>({values[4], values[8], values[12]}), std::vector<float>({5, 6, 7}));
        GLint counts[2] = {};
        gl.gl.glGetUniformiv(program->GetProgram(), countsLocation, counts);
        EXPECT_EQ(counts[0], c.counts ? -6 : 3);
        EXPECT_EQ(counts[1], c.counts ? 9 : 4);
        // An unknown texture leaves no texture on its unit.
        EXPECT_EQ(state.GetUnit(albedo->index).name, c.texture ? 0u : 5u);
    }
    EXPECT_TRUE(gl.CheckErrors("GlslParameters", "", 0));
    m_Device->DestroyGpuProgram(program);
}

// A variant hands the device its copy of the layout the program reflected: unchanged uniforms are
// skipped for it as for the program's own, while a layout changed since is written in full.
TEST_F(GlslParameterTest, ACopyOfTheProgramLayoutSharesTheUniformCache)
{
    GlslGpuProgramGLES* program = Build(kParameterSource);
    ASSERT_TRUE(program != nullptr && program->IsSupported());
    GLWrapperGLES& gl = m_Device->GetGLWrapper();
    const GLint location = gl.gl.glGetUniformLocation(program->GetProgram(), "counts");
    TestSheet sheet;
    sheet.Set("counts", {3, 4, 0, 0});

    GpuProgramParameters copy = program->GetParameters();
    GpuProgramParameters changed = program->GetParameters();
    changed.SetConstantBufferSize(0, changed.GetConstantBuffers()[0].size);
    struct Case
    {
        const char* what;
        const GpuProgramParameters* layout;
        GLint expectedAfterRepeat;
    };
    const GLint behind[2] = {9, 9};
    for (const Case& c : {Case{"copy", &copy, 9}, Case{"changed copy", &changed, 3}})
    {
        SCOPED_TRACE(c.what);
        dynamic_array<uint8_t> values(kMemTempAlloc);
        c.layout->PrepareValues(&sheet, nullptr, values);
        GpuProgram* stages[6] = {nullptr, program, nullptr, nullptr, nullptr, nullptr};
        const GpuProgramParameters* layouts[6] = {nullptr, c.layout, nullptr, nullptr, nullptr, nullptr};
        const uint8_t* blocks[6] = {nullptr, values.data(), nullptr, nullptr, nullptr, nullptr};
        m_Device->SetShadersThreadable(stages, layouts, blocks);
        GLint counts[2] = {};
        gl.gl.glGetUniformiv(program->GetProgram(), location, counts);
        EXPECT_EQ(counts[0], 3);
        EXPECT_EQ(counts[1], 4);

        // The same values again, after a value was set behind the device's back.
        gl.gl.glUniform2iv(location, 1, behind);
        m_Device->SetShadersThreadable(stages, layouts, blocks);
        gl.gl.glGetUniformiv(program->GetProgram(), location, counts);
        EXPECT_EQ(counts[0], c.expectedAfterRepeat);
    }
    EXPECT_TRUE(gl.CheckErrors("GlslParameters", "", 0));
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GlslParameterTest, MoreSamplersThanTextureUnitsLeaveTheProgramUnsupported)
{
    GetGraphicsCapsGLES().maxTextureUnits = 1;
    GfxLogCapture log;
    GlslGpuProgramGLES* program = Build(kParameterSource);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->GetProgram(), 0u); // linked
    EXPECT_FALSE(program->IsSupported());
    EXPECT_TRUE(log.Contains("Warning: Shader '<unknown>' exceeds the number of texture image units, marking as "
                             "unsupported."));
    m_Device->DestroyGpuProgram(program);
}
} // namespace
