// Authored shaders: every built-in shader written and read back on each device kind gives that
// platform's program data and the parsed form it was made with; the entries hold what each
// platform's device compiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"

namespace
{
class ShaderAuthoringTest : public ::testing::Test
{
protected:
    Shader* NewShader() { return m_Objects.Make<Shader>(); }
    void UseDevice(int kind) { m_Objects.UseDevice(kind); }
    static std::string Folder()
    {
        const char* root = std::getenv("ENGINE_TEST_FIXTURES");
        return std::string(root != nullptr ? root : ".") + "/Tools/BuiltinShaders";
    }

    ShaderRegistriesTestScope m_Registries;
    ShaderObjectTestScope m_Objects;
};

// The device kind that loads each stored platform.
struct PlatformDevice
{
    uint32_t platform;
    int rendererKind;
};
const PlatformDevice kPlatformDevices[] = {
    {5, kGfxRendererOpenGLES20},
    {9, kGfxRendererOpenGLES3x},
    {14, kGfxRendererMetal},
};

std::string EntryCode(const std::vector<uint8_t>& block, uint32_t index, int& type)
{
    const uint8_t* entry = nullptr;
    size_t length = 0;
    type = -1;
    if (!FindProgramDataEntry(block.data(), block.size(), index, entry, length))
        return "<missing>";
    SerializedSubProgram* record = ReadBinarySubProgram(entry, length);
    if (record == nullptr)
        return "<malformed>";
    type = record->m_GpuProgramType;
    std::string code(record->m_ProgramCode.begin(), record->m_ProgramCode.end());
    EngineDelete(record, kMemShader);
    return code;
}

TEST_F(ShaderAuthoringTest, EveryBuiltinReadsBackEqualPerPlatform)
{
    std::vector<BuiltinShaderAsset> assets;
    ASSERT_TRUE(MakeBuiltinShaderAssets(Folder(), assets));
    ASSERT_EQ(assets.size(), 11u);
    for (const BuiltinShaderAsset& asset : assets)
    {
        SCOPED_TRACE(asset.shader.name);
        Shader* authored = NewShader();
        ASSERT_TRUE(AuthorShader(asset.shader, *authored));
        EXPECT_STREQ(authored->GetName(), asset.shader.name.c_str());
        ByteArray bytes = WriteObjectBytes(*authored);
        for (const PlatformDevice& device : kPlatformDevices)
        {
            SCOPED_TRACE(device.platform);
            UseDevice(device.rendererKind);
            Shader* read = NewShader();
            GfxLogCapture log;
            ReadObjectBytes(*read, bytes);
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];

            std::vector<uint8_t> expected;
            const AuthoredPlatform* platform = FindAuthoredPlatform(device.platform);
            ASSERT_NE(platform, nullptr);
            ASSERT_TRUE(BuildAuthoredProgramData(asset.shader, *platform, expected));
            EXPECT_EQ(std::vector<uint8_t>(read->GetProgramData().begin(), read->GetProgramData().end()), expected);

            // The parsed form as made: written again without the blob, the two give the same bytes.
            Shader* made = NewShader();
            made->SetName(asset.shader.name.c_str());
            made->GetParsedForm() = authored->GetParsedForm();
            EXPECT_EQ(ToVector(WriteObjectBytes(*read)), ToVector(WriteObjectBytes(*made)));
        }
        const SerializedShader& parsed = authored->GetParsedForm();
        EXPECT_EQ(parsed.m_Name, asset.shader.name.c_str());
        ASSERT_EQ(parsed.m_SubShaders.size(), 1u);
        EXPECT_EQ(parsed.m_SubShaders[0].m_Passes.size(), asset.shader.passes.size());
    }
}

TEST_F(ShaderAuthoringTest, EachPlatformsEntriesHoldWhatItsDeviceCompiles)
{
    AuthoredShader shader;
    shader.name = "Test/TwoPasses";
    const std::string text = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\n"
                             "void main() { gl_Position = in_POSITION0; }\n#endif\n#ifdef FRAGMENT\n"
                             "out lowp vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    shader.passes.resize(2);
    for (AuthoredPass& pass : shader.passes)
        pass.glsl = text;

    struct Case
    {
        uint32_t platform;
        int vertexType;
        int fragmentType;
        const char* vertexStart; // how the vertex entry's code begins
        const char* fragmentCode;
    };
    const Case cases[] = {
        {5, 5, 5, "#version 100\n#ifdef VERTEX\nattribute highp vec4", ""},
        {9, 4, 4, "#version 300 es\n#ifdef VERTEX\nin highp vec4", ""},
        {14, 23, 24, "vertexMain", "fragmentMain"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.platform);
        std::vector<uint8_t> block;
        const AuthoredPlatform* platform = FindAuthoredPlatform(c.platform);
        ASSERT_NE(platform, nullptr);
        ASSERT_TRUE(BuildAuthoredProgramData(shader, *platform, block));
        for (uint32_t pass = 0; pass < 2; ++pass)
        {
            int type = 0;
            const std::string vertex = EntryCode(block, 2 * pass, type);
            EXPECT_EQ(type, c.vertexType);
            EXPECT_EQ(vertex.compare(0, std::strlen(c.vertexStart), c.vertexStart), 0) << vertex;
            EXPECT_EQ(EntryCode(block, 2 * pass + 1, type), c.fragmentCode);
            EXPECT_EQ(type, c.fragmentType);
        }
        int type = 0;
        EXPECT_EQ(EntryCode(block, 4, type), "<missing>");
    }

    // Every pass has a vertex and a fragment program with a variant per platform, each naming
    // its pass's entry number.
    Shader* made = NewShader();
    ASSERT_TRUE(AuthorShader(shader, *made));
    const SerializedSubShader& subShader = made->GetParsedForm().m_SubShaders[0];
    for (uint32_t pass = 0; pass < 2; ++pass)
    {
        const SerializedPass& stored = subShader.m_Passes[pass];
        EXPECT_EQ(stored.m_ProgramMask, 6u);
        const dynamic_array<SerializedSubProgram>& vertex =
            stored.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms;
        const dynamic_array<SerializedSubProgram>& fragment =
            stored.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms;
        ASSERT_EQ(vertex.size(), 3u);
        ASSERT_EQ(fragment.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(vertex[i].m_GpuProgramType, cases[i].vertexType);
            EXPECT_EQ(vertex[i].m_BlobIndex, 2 * pass);
            EXPECT_EQ(fragment[i].m_GpuProgramType, cases[i].fragmentType);
            EXPECT_EQ(fragment[i].m_BlobIndex, 2 * pass + 1);
        }
    }
}

TEST_F(ShaderAuthoringTest, AnUnconvertibleTextMakesNoShader)
{
    AuthoredShader shader;
    shader.name = "Test/Cube";
    shader.passes.resize(1);
    shader.passes[0].glsl = "#version 300 es\nuniform samplerCube c;\n";
    Shader* made = NewShader();
    GfxLogCapture log;
    EXPECT_FALSE(AuthorShader(shader, *made));
    EXPECT_TRUE(log.Contains("\"samplerCube\" has no GLSL ES 1.00 form"));
    EXPECT_TRUE(log.Contains("Shader 'Test/Cube': a pass text has no GLSL ES 1.00 form"));
    EXPECT_FALSE(made->HasAuthoredBlob());
}
} // namespace
