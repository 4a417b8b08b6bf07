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
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Tools/BuiltinShaders/UIDefaultProperties.h"

namespace
{
// Authors shaders and inspects the result at three depths: the raw program data block of a
// platform, the parsed form, and the object after it was written and read back on a device. The
// helpers below the fixture pull one entry out of a block and, for Metal, split its code into
// entry name and source. The tests rely on a fixed entry order: passes first, then variants within
// a pass, then vertex before fragment. The last test covers the material-driven stencil and colour
// state of "UI/Default" instead of program data.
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

    // Declared ahead of the objects, so it is destroyed after them: members go in reverse order of
    // declaration, and the shaders are gone before the registries.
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

// The stored record of entry `index`, or null (delete with EngineDelete).
SerializedSubProgram* EntryRecord(const std::vector<uint8_t>& block, uint32_t index)
{
    const uint8_t* entry = nullptr;
    size_t length = 0;
    // A failed lookup is an expected result: tests ask for the index just past the last entry to
    // prove how many entries a block has.
    if (!FindProgramDataEntry(block.data(), block.size(), index, entry, length))
        return nullptr;
    return ReadBinarySubProgram(entry, length);
}

// Copies the code out and frees the record, so the caller has nothing to delete. A missing entry
// gives type -1 and "<missing>", which stays distinct from an entry that exists with empty code,
// as the OpenGL ES fragment entries do.
std::string EntryCode(const std::vector<uint8_t>& block, uint32_t index, int& type)
{
    type = -1;
    SerializedSubProgram* record = EntryRecord(block, index);
    if (record == nullptr)
        return "<missing>";
    type = record->m_GpuProgramType;
    std::string code(record->m_ProgramCode.begin(), record->m_ProgramCode.end());
    EngineDelete(record, kMemShader);
    return code;
}

// A Metal program's code as its device reads it: the source's offset in the first word, the entry
// name from byte 4, the source after it.
struct MetalCode
{
    std::string entryPoint;
    std::string source;
};
// The reverse of WriteMetalProgramCode. For "vertexMain" the name and its NUL take 11 bytes from
// byte 4, padded to 12, so the source starts at 16 and the first four bytes are 16, 0, 0, 0. Code
// that is too short or has a bad offset gives two empty strings, which then fail the caller's
// comparisons.
MetalCode ReadMetalCode(const std::string& code)
{
    MetalCode read;
    if (code.size() < 4)
        return read;
    // Low byte first, whatever the host's byte order. The casts to uint8_t keep bytes of 0x80 and
    // above from being sign-extended where char is signed.
    const uint32_t offset = uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 |
                            uint32_t(uint8_t(code[2])) << 16 | uint32_t(uint8_t(code[3])) << 24;
    // Checked before substr, which throws for a start beyond the end of the string.
    if (offset >= code.size())
        return read;
    // Reading as a C string stops at the name's NUL, so neither the padding nor the source gets
    // into the name.
    read.entryPoint = code.c_str() + 4;
    read.source = code.substr(offset);
    return read;
}

TEST_F(ShaderAuthoringTest, EveryBuiltinReadsBackEqualPerPlatform)
{
    std::vector<BuiltinShaderAsset> assets;
    ASSERT_TRUE(MakeBuiltinShaderAssets(Folder(), assets));
    // A fixed count: adding or removing a built-in shader means changing this number too.
    ASSERT_EQ(assets.size(), 22u);
    for (const BuiltinShaderAsset& asset : assets)
    {
        SCOPED_TRACE(asset.shader.name);
        Shader* authored = NewShader();
        ASSERT_TRUE(AuthorShader(asset.shader, *authored));
        EXPECT_STREQ(authored->GetName(), asset.shader.name.c_str());
        // Written once, before the device loop: the same bytes carry the data of all the shader's
        // platforms, and each read below takes its own device's part.
        ByteArray bytes = WriteObjectBytes(*authored);
        for (const PlatformDevice& device : kPlatformDevices)
        {
            SCOPED_TRACE(device.platform);
            // Shaders needing GLSL ES 3.00 have no OpenGL ES 2 platform.
            if (asset.shader.needsES3 && device.platform == 5)
                continue;
            // Has to come before the read, which picks the program data to keep by the current
            // device.
            UseDevice(device.rendererKind);
            Shader* read = NewShader();
            GfxLogCapture log;
            ReadObjectBytes(*read, bytes);
            // The first message is streamed only when the check fails, and then there is at least
            // one.
            EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];

            std::vector<uint8_t> expected;
            const AuthoredPlatform* platform = FindAuthoredPlatform(device.platform);
            ASSERT_NE(platform, nullptr);
            // Built directly from the description, without compression or serialization. Equality
            // with the block that was read therefore covers the choice of platform and the LZ4
            // round trip together.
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
    // Both passes share one text, so the checks below depend on where the entries are and not on
    // differing contents.
    for (AuthoredPass& pass : shader.passes)
        pass.glsl = text;

    struct Case
    {
        uint32_t platform;
        int vertexType;
        int fragmentType;
        const char* vertexStart; // how the vertex entry's code begins (OpenGL ES)
        const char* fragmentCode;
        bool metal;
    };
    // Rows follow the order in which a pass stores its platforms, because the parsed form check at
    // the end matches variant i with row i. On OpenGL ES both stages have the same type and the
    // fragment code is empty, since the vertex entry carries the whole text. The two text columns
    // are not used for Metal.
    const Case cases[] = {
        {5, 5, 5, "#version 100\n#ifdef VERTEX\nattribute highp vec4", "", false},
        {9, 4, 4, "#version 300 es\n#ifdef VERTEX\nin highp vec4", "", false},
        {14, 23, 24, "", "", true},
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
            // Without keywords a pass takes two entries: pass 0 has 0 and 1, pass 1 has 2 and 3.
            // Entry 4 is the first one past the end, which is checked after the loop.
            const std::string vertex = EntryCode(block, 2 * pass, type);
            EXPECT_EQ(type, c.vertexType);
            const std::string fragment = EntryCode(block, 2 * pass + 1, type);
            EXPECT_EQ(type, c.fragmentType);
            if (!c.metal)
            {
                // Only the beginning is compared: enough to tell the converted text from the
                // original by its version line and by "attribute" against "in".
                EXPECT_EQ(vertex.compare(0, std::strlen(c.vertexStart), c.vertexStart), 0) << vertex;
                EXPECT_EQ(fragment, c.fragmentCode);
                continue;
            }
            // Each stage names its entry, and the pass's source declares both as functions of their kind.
            const MetalCode metalVertex = ReadMetalCode(vertex);
            const MetalCode metalFragment = ReadMetalCode(fragment);
            EXPECT_EQ(metalVertex.entryPoint, "vertexMain");
            EXPECT_EQ(metalFragment.entryPoint, "fragmentMain");
            // Both entries hold the full source of the pass, and the entry name alone selects the
            // stage.
            EXPECT_EQ(metalVertex.source, metalFragment.source);
            EXPECT_NE(metalVertex.source.find("vertex float4 vertexMain("), std::string::npos) << metalVertex.source;
            EXPECT_NE(metalVertex.source.find("fragment half4 fragmentMain("), std::string::npos);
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
        // One variant per platform, as there are no keywords. The three share a blob index because
        // each platform has its own block with the same layout: in pass 1 it is 2 for vertex and 3
        // for fragment on all of them.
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

TEST_F(ShaderAuthoringTest, MetalStagesTakeTheirParametersFromTheGlslUniforms)
{
    AuthoredShader shader;
    shader.name = "Test/Layout";
    shader.passes.resize(1);
    // The uniforms are ordered to force a gap: f ends at 68, but the float2 h needs a multiple of
    // 8 and moves to 72. After that h ends at 80, where v fits without padding.
    shader.passes[0].glsl = "#version 300 es\n#ifdef VERTEX\nuniform highp mat4 m;\nuniform highp float f;\n"
                            "uniform highp vec2 h;\nuniform highp vec4 v;\nin highp vec4 in_POSITION0;\n"
                            "void main() { gl_Position = m * in_POSITION0 * f + v + vec4(h, 0.0, 0.0); }\n#endif\n"
                            "#ifdef FRAGMENT\nprecision mediump float;\nuniform lowp sampler2D a;\n"
                            "uniform lowp sampler2D b;\nout lowp vec4 c;\n"
                            "void main() { c = texture(a, vec2(0.0)) + texture(b, vec2(0.0)); }\n#endif\n";
    std::vector<uint8_t> block;
    ASSERT_TRUE(BuildAuthoredProgramData(shader, *FindAuthoredPlatform(14), block));

    // Metal packs a float at 4 bytes, a float2 at 8 and a float4 and float4x4 at 16, and rounds a
    // buffer up to 16 bytes: m at 0, f at 64, h at 72, v at 80, 96 bytes in all.
    SerializedSubProgram* vertex = EntryRecord(block, 0);
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(vertex->m_ConstantBuffers.size(), 1u);
    const ConstantBuffer& buffer = vertex->m_ConstantBuffers[0];
    EXPECT_EQ(buffer.m_Name, "VGlobals");
    EXPECT_EQ(buffer.m_Size, 96);
    // Matrices are listed apart from vectors, so m is missing from the vector table below although
    // it shares the buffer and its offsets.
    ASSERT_EQ(buffer.m_MatrixParams.size(), 1u);
    EXPECT_EQ(buffer.m_MatrixParams[0].m_Name, "m");
    EXPECT_EQ(buffer.m_MatrixParams[0].m_Index, 0);
    struct Vector
    {
        const char* name;
        int index;
        int dim;
    };
    // The index is the byte offset in the buffer and the last number is the component count.
    const Vector vectors[] = {{"f", 64, 1}, {"h", 72, 2}, {"v", 80, 4}};
    ASSERT_EQ(buffer.m_VectorParams.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(buffer.m_VectorParams[i].m_Name, vectors[i].name);
        EXPECT_EQ(buffer.m_VectorParams[i].m_Index, vectors[i].index);
        EXPECT_EQ(buffer.m_VectorParams[i].m_Dim, vectors[i].dim);
    }
    ASSERT_EQ(vertex->m_ConstantBufferBindings.size(), 1u);
    EXPECT_EQ(vertex->m_ConstantBufferBindings[0].m_Name, "VGlobals");
    EXPECT_EQ(vertex->m_ConstantBufferBindings[0].m_Index, 0);
    // The samplers are declared in the fragment section, so the vertex stage must not list them.
    // The fragment record is checked the other way round: it has no constant buffer.
    EXPECT_TRUE(vertex->m_TextureParams.empty());
    // The record belongs to the caller of EntryRecord and is deleted under the label kMemShader,
    // as in EntryCode.
    EngineDelete(vertex, kMemShader);

    // Textures in declaration order, each with the sampler of its own index.
    SerializedSubProgram* fragment = EntryRecord(block, 1);
    ASSERT_NE(fragment, nullptr);
    EXPECT_TRUE(fragment->m_ConstantBuffers.empty());
    ASSERT_EQ(fragment->m_TextureParams.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(fragment->m_TextureParams[size_t(i)].m_Name, i == 0 ? "a" : "b");
        EXPECT_EQ(fragment->m_TextureParams[size_t(i)].m_Index, i);
        EXPECT_EQ(fragment->m_TextureParams[size_t(i)].m_SamplerIndex, i);
        EXPECT_EQ(fragment->m_TextureParams[size_t(i)].m_Dim, 2);
    }
    EngineDelete(fragment, kMemShader);
}

// needsES3 stays false, so OpenGL ES 2 programs are attempted. That one failure fails the whole
// shader, even though the same text is accepted for the other platforms in the next test.
TEST_F(ShaderAuthoringTest, AnUnconvertibleTextMakesNoShader)
{
    AuthoredShader shader;
    shader.name = "Test/Cube";
    shader.passes.resize(1);
    shader.passes[0].glsl = "#version 300 es\nuniform samplerCube c;\n";
    Shader* made = NewShader();
    GfxLogCapture log;
    EXPECT_FALSE(AuthorShader(shader, *made));
    // Two messages are expected: the converter's, naming the construct, and the author's, naming
    // the shader.
    EXPECT_TRUE(log.Contains("\"samplerCube\" has no GLSL ES 1.00 form"));
    EXPECT_TRUE(log.Contains("Shader 'Test/Cube': a pass text has no GLSL ES 1.00 form"));
    // A failed call must not leave a blob with just some of the platforms in it.
    EXPECT_FALSE(made->HasAuthoredBlob());
}
// A text that needs GLSL ES 3.00, so marked, is authored for the other platforms only.
TEST_F(ShaderAuthoringTest, AShaderNeedingES3HasNoES2Programs)
{
    AuthoredShader shader;
    shader.name = "Test/Cube";
    shader.needsES3 = true;
    shader.passes.resize(1);
    shader.passes[0].glsl = "#version 300 es\nuniform samplerCube c;\n";
    Shader* made = NewShader();
    GfxLogCapture log;
    ASSERT_TRUE(AuthorShader(shader, *made));
    // An empty log shows that the conversion was skipped for this shader, not tried and its
    // failure ignored.
    EXPECT_TRUE(log.Messages().empty());
    const SerializedPass& pass = made->GetParsedForm().m_SubShaders[0].m_Passes[0];
    std::vector<int> types;
    for (const SerializedSubProgram& program : pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms)
        types.push_back(program.m_GpuProgramType);
    // The vertex types of platforms 9 and 14. Type 5, that of platform 5, is absent and the others
    // keep their order.
    EXPECT_EQ(types, (std::vector<int>{4, 23}));
}

// A pass with a keyword: the plain variant, then the keyword's, each a vertex and a fragment entry
// carrying the keyword on every platform, its text defining the keyword after "#version".
TEST_F(ShaderAuthoringTest, AKeywordGivesEveryPassASecondVariant)
{
    AuthoredShader shader;
    shader.name = "Test/Clip";
    shader.passes.resize(2);
    for (AuthoredPass& pass : shader.passes)
    {
        pass.glsl = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\n"
                    "void main() { gl_Position = in_POSITION0; }\n#endif\n#ifdef FRAGMENT\n"
                    "out lowp vec4 c;\nvoid main() {\n#ifdef TEST_CLIP\n discard;\n#endif\n c = vec4(1.0); }\n#endif\n";
        pass.keywords.push_back("TEST_CLIP");
    }
    for (uint32_t platformID : {5u, 9u, 14u})
    {
        SCOPED_TRACE(platformID);
        std::vector<uint8_t> block;
        ASSERT_TRUE(BuildAuthoredProgramData(shader, *FindAuthoredPlatform(platformID), block));
        // Two passes with two variants of two stages give 8 entries, numbered 4 * pass + 2 *
        // variant + stage. Entry 6 is the vertex entry of pass 1 with the keyword: 6 % 4 is 2, so
        // it counts as clipped.
        for (uint32_t entry = 0; entry < 8; ++entry)
        {
            SerializedSubProgram* record = EntryRecord(block, entry);
            ASSERT_NE(record, nullptr) << entry;
            const bool clipped = entry % 4 >= 2;
            const int bit = GetOrAddShaderKeyword("TEST_CLIP");
            EXPECT_EQ(record->m_KeywordSet.IsEnabled(bit), clipped) << entry;
            // The count rules out stray keywords: the plain variant carries none, and the other
            // carries just this one.
            EXPECT_EQ(record->m_KeywordSet.Count(), clipped ? 1 : 0) << entry;
            // Copied before the record is deleted, since the bytes are the record's own.
            const std::string code(record->m_ProgramCode.begin(), record->m_ProgramCode.end());
            EngineDelete(record, kMemShader);
            // OpenGL ES keeps its text in the even, vertex entries, and the Metal source has no
            // "#version" line to look behind.
            if (platformID != 14 && entry % 2 == 0)
            {
                // Takes the first two lines with their line ends: the inner find gives the first
                // newline and the outer one the second. For the plain variant on platform 5 that
                // is "#version 100" and "#ifdef VERTEX"; with the keyword the second line is the
                // #define.
                const std::string head = code.substr(0, code.find('\n', code.find('\n') + 1) + 1);
                EXPECT_EQ(head, std::string(platformID == 5 ? "#version 100\n" : "#version 300 es\n") +
                                    (clipped ? "#define TEST_CLIP\n" : "#ifdef VERTEX\n"))
                    << entry;
            }
        }
        int type = 0;
        EXPECT_EQ(EntryCode(block, 8, type), "<missing>");
    }

    Shader* made = NewShader();
    ASSERT_TRUE(AuthorShader(shader, *made));
    const int bit = GetOrAddShaderKeyword("TEST_CLIP");
    for (uint32_t pass = 0; pass < 2; ++pass)
    {
        const dynamic_array<SerializedSubProgram>& vertex = made->GetParsedForm()
                                                                .m_SubShaders[0]
                                                                .m_Passes[pass]
                                                                .m_Programs[SerializedPass::kProgramVertex]
                                                                .m_SubPrograms;
        // Two variants on three platforms. They are grouped by variant first: 0 to 2 are the plain
        // one on each platform, 3 to 5 the keyword's. The blob indices of pass 1 are thus 4, 4, 4,
        // 6, 6, 6.
        ASSERT_EQ(vertex.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(vertex[i].m_BlobIndex, 4 * pass + (i < 3 ? 0 : 2)) << i;
            EXPECT_EQ(vertex[i].m_KeywordSet.IsEnabled(bit), i >= 3) << i;
        }
    }
}

// "UI/Default" takes its stencil and colour writes from the material's properties that the UI's
// stencil material cache sets: each declared as a float, unmasked drawing by default, and a
// material's values reaching the device's state. The numbers are the device's render-state codes.
TEST_F(ShaderAuthoringTest, TheUIShaderReadsItsStencilStateFromTheMaterial)
{
    using namespace UIDefaultProperties;
    std::vector<BuiltinShaderAsset> assets;
    ASSERT_TRUE(MakeBuiltinShaderAssets(Folder(), assets));
    const BuiltinShaderAsset* ui = nullptr;
    for (const BuiltinShaderAsset& asset : assets)
        if (asset.shader.name == "UI/Default")
            ui = &asset;
    // Points into `assets`, which must stay alive and unchanged for the rest of the test.
    ASSERT_NE(ui, nullptr);

    struct Declared
    {
        const char* name;
        float value;
    };
    const Declared declared[] = {{kStencilRef, 0},        {kStencilPassOp, 0},      {kStencilCompare, 8},
                                 {kStencilReadMask, 255}, {kStencilWriteMask, 255}, {kColorWriteMask, 15},
                                 {kAlphaClipOn, 0}};
    for (const Declared& d : declared)
    {
        const SerializedProperty* found = nullptr;
        for (const SerializedProperty& property : ui->shader.properties.m_Props)
            if (property.m_Name == d.name)
                found = &property;
        ASSERT_NE(found, nullptr) << d.name;
        EXPECT_EQ(found->m_Type, 2) << d.name << " is a float";
        EXPECT_EQ(found->m_DefValue[0], d.value) << d.name;
    }
    ASSERT_EQ(ui->shader.passes.size(), 1u);
    EXPECT_EQ(ui->shader.passes[0].keywords, std::vector<std::string>{kAlphaClipKeyword});

    // A new material holds the declared defaults.
    RuntimePassState state;
    // The state refers to material properties instead of fixed numbers, so this one copy gives
    // different descriptors for the two property sheets below.
    state.CopyFromSerialized(ui->shader.passes[0].state);
    // Filled from the table that was just compared with the shader's declarations, so it stands
    // for a material nobody has edited.
    ShaderPropertySheet defaults(kMemShader);
    for (const Declared& d : declared)
        defaults.SetFloat(GetPropertyNameID(d.name), 0, d.value);
    const PassStateDescriptors unmasked = state.BuildDescriptors(&defaults, nullptr);
    // Slot 0 of a face is the compare function and slot 1 the pass operation: the declared 8 and 0
    // arrive there.
    EXPECT_EQ(unmasked.stencil.front[0], 8) << "always";
    EXPECT_EQ(unmasked.stencil.front[1], 0) << "keep";
    EXPECT_EQ(unmasked.stencil.readMask, 255);
    EXPECT_EQ(unmasked.stencil.writeMask, 255);
    EXPECT_EQ(unmasked.blend.renderTargetBlend[0][0], 15);
    // The reference value is resolved on its own here, separately from the descriptors.
    EXPECT_EQ(RuntimePassState::Resolve(state.stencilRef, &defaults, nullptr), 0.0f);

    // A mask's child: reference 1, compare equal, read mask 1, write mask 0, keep; here with no
    // colour writes, as a hidden mask graphic draws.
    ShaderPropertySheet material(kMemShader);
    const Declared child[] = {{kStencilRef, 1},      {kStencilPassOp, 0},    {kStencilCompare, 3},
                              {kStencilReadMask, 1}, {kStencilWriteMask, 0}, {kColorWriteMask, 0}};
    for (const Declared& d : child)
        material.SetFloat(GetPropertyNameID(d.name), 0, d.value);
    const PassStateDescriptors masked = state.BuildDescriptors(&material, nullptr);
    // The shader has one set of stencil properties, and it must reach the front and back faces
    // alike.
    for (const uint8_t* face : {masked.stencil.front, masked.stencil.back})
    {
        EXPECT_EQ(face[0], 3);
        EXPECT_EQ(face[1], 0);
    }
    EXPECT_EQ(masked.stencil.readMask, 1);
    EXPECT_EQ(masked.stencil.writeMask, 0);
    EXPECT_EQ(masked.blend.renderTargetBlend[0][0], 0);
    EXPECT_EQ(masked.blend.renderTargetBlend[0][7], 0);
    EXPECT_EQ(RuntimePassState::Resolve(state.stencilRef, &material, nullptr), 1.0f);
}
} // namespace
