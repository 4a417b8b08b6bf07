// Creating run-time variants: which stored sub-programs a device takes, where their code comes
// from (the program data entry or the record), the warnings the loader gives, and the parameter
// layout, constant buffers and vertex inputs handed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/Authoring/BinarySubProgramWriter.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/SubProgramCreation.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"

namespace
{
// A device of any renderer kind that records the constant buffers announced to it.
class RendererKindDevice : public RendererKindTestDevice
{
public:
    explicit RendererKindDevice(int kind) : RendererKindTestDevice(kind) {}
    // Keeps the pointer as passed without copying the bytes, so a test may compare it but should
    // not read through it later.
    void SetConstantBufferData(int id, int size, const void* data) override { announced.push_back({id, size, data}); }
    struct Announced
    {
        int id;
        int size;
        const void* data;
    };
    std::vector<Announced> announced;
};

// Owns the device and the variants that a test makes, and resets the state that tests share: the
// graphics caps and the record of limit warnings already given. Tests choose a device with
// UseDevice where the renderer matters, build a record, and pass it to Create.
class SubProgramCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        // A limit warning is given once per text, so without this reset a warning from an earlier
        // test would be missing in a later one.
        ResetSubProgramLimitWarnings();
    }
    void TearDown() override
    {
        // The variants go first, while the chosen device is still set.
        for (RuntimeSubProgram* program : m_Made)
            EngineDelete(program, kMemShader);
        // Detaches the device before deleting it, so the global pointer does not refer to a
        // destroyed object. In a test that never called UseDevice the deletion acts on null and
        // does nothing.
        SetGfxDevice(nullptr);
        delete m_Device;
        ResetGraphicsCaps();
        ResetSubProgramLimitWarnings();
    }
    // Replaces the current device, so a reference from an earlier call is dangling afterwards. The
    // new device starts with an empty list of announcements.
    RendererKindDevice& UseDevice(int kind)
    {
        SetGfxDevice(nullptr);
        delete m_Device;
        m_Device = new RendererKindDevice(kind);
        SetGfxDevice(m_Device);
        return *m_Device;
    }
    // Creates a variant and hands its ownership to the fixture. Referenced property IDs go into
    // m_Referenced, which is not cleared between calls within a test.
    RuntimeSubProgram* Create(const SerializedSubProgram& record, const std::vector<uint8_t>& data = {},
                              const char* name = "Test/Shader")
    {
        SubProgramShaderSource source;
        // data() of an empty vector need not be null, so the absence of program data is passed on
        // explicitly.
        source.programData = data.empty() ? nullptr : data.data();
        source.programDataSize = data.size();
        source.name = name;
        source.instanceID = 1234;
        RuntimeSubProgram* program = CreateRuntimeSubProgram(record, &m_Referenced, source);
        // A null result means that the variant was dropped, which many tests expect, so it is
        // returned without a failure.
        if (program != nullptr)
            m_Made.push_back(program);
        return program;
    }

    // Being a member, it is set up before SetUp runs and destroyed after TearDown, so property
    // names outlast the variants that use them.
    PropertyNameRegistryTestScope m_Names;
    RendererKindDevice* m_Device = nullptr;
    dynamic_array<int> m_Referenced = dynamic_array<int>(kMemShader);
    std::vector<RuntimeSubProgram*> m_Made;
};

TEST_F(SubProgramCreationTest, TierAndRequirementsChooseTheDevicesVariants)
{
    struct Case
    {
        int tier;
        int activeTier;
        int requirements;
        uint32_t deviceCaps;
        bool created;
    };
    // Tiers 0 to 2 must equal the active tier, while -1 and 3 are taken on the active tiers tried
    // here. Each required bit must also be among the device's caps: 0x801 against 0x801 passes,
    // 0x4000 against 0x801 does not.
    const Case cases[] = {
        {0, 0, 0, 1, true},  {1, 0, 0, 1, false}, {2, 2, 0, 1, true},         {3, 1, 0, 1, true},
        {-1, 1, 0, 1, true}, {0, 1, 0, 1, false}, {3, 0, 0x801, 0x801, true}, {3, 0, 0x4000, 0x801, false},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().activeTier = c.activeTier;
        GetGraphicsCaps().shaderCaps = c.deviceCaps;
        SerializedSubProgram record;
        record.m_ShaderHardwareTier = c.tier;
        record.m_ShaderRequirements = c.requirements;
        EXPECT_EQ(Create(record) != nullptr, c.created) << "tier " << c.tier << " requirements " << c.requirements;
    }
}

TEST_F(SubProgramCreationTest, MissingAndMalformedEntriesWarnAndFallBackToTheRecord)
{
    // The entry's code differs from the record's own "own", so the code of the finished variant
    // tells which source was used.
    const std::vector<uint8_t> good = []
    {
        std::vector<uint8_t> entry;
        BinarySubProgramDesc desc;
        desc.programType = 0;
        desc.code = "entry code";
        WriteBinarySubProgram(desc, entry);
        return entry;
    }();
    std::vector<uint8_t> wrongMagic = good;
    // Flipping all bits of the byte makes it differ from the right value whatever that is.
    wrongMagic[0] ^= 0xFF;
    // Five equal entries make 4 the last valid index and 5 the first invalid one.
    const std::vector<uint8_t> five = WriteProgramData({good, good, good, good, good});
    // The block around the entry is well formed, so the failure comes from the entry itself.
    const std::vector<uint8_t> badMagicBlock = WriteProgramData({wrongMagic});

    struct Case
    {
        const char* what;
        int renderer;
        const std::vector<uint8_t>* data;
        uint32_t blobIndex;
        const char* warning; // null: none
        const char* code;    // the variant's code
    };
    const std::vector<uint8_t> none;
    // An index past the end warns only when there is a real renderer. 0xFFFFFFFF says that the
    // record names no entry, so the missing entry is no reason to warn. Apart from the first case,
    // the variant is still created, with the record's code.
    const Case cases[] = {
        {"entry 4 of 5", kGfxRendererOpenGLES3x, &five, 4, nullptr, "entry code"},
        {"index 5 of 5", kGfxRendererOpenGLES3x, &five, 5,
         "Failed to find expected binary shader data in 'Test/Shader'.", "own"},
        {"index 5 of 5 without a device", kGfxRendererNone, &five, 5, nullptr, "own"},
        {"no program data", kGfxRendererMetal, &none, 0, "Failed to find expected binary shader data in 'Test/Shader'.",
         "own"},
        {"wrong magic", kGfxRendererOpenGLES3x, &badMagicBlock, 0,
         "Failed to load GpuProgram from binary shader data in 'Test/Shader'.", "own"},
        {"no blob index", kGfxRendererOpenGLES3x, &five, 0xFFFFFFFFu, nullptr, "own"},
    };
    for (const Case& c : cases)
    {
        UseDevice(c.renderer);
        SerializedSubProgram record;
        record.m_BlobIndex = c.blobIndex;
        record.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>("own"),
                                    reinterpret_cast<const uint8_t*>("own") + 3);
        // Declared inside the loop, so each case starts without messages.
        GfxLogCapture log;
        RuntimeSubProgram* program = Create(record, *c.data);
        ASSERT_NE(program, nullptr) << c.what;
        const dynamic_array<uint8_t>& code = program->GetCode();
        EXPECT_EQ(std::string(code.begin(), code.end()), c.code) << c.what;
        // The streamed part is evaluated only when the expectation fails, so the first message is
        // read only if there is one.
        if (c.warning == nullptr)
            EXPECT_TRUE(log.Messages().empty()) << c.what << ": " << log.Messages()[0];
        else
        {
            ASSERT_EQ(log.Messages().size(), 1u) << c.what;
            EXPECT_EQ(log.Messages()[0], c.warning) << c.what;
        }
    }

    // Without a shader the messages name "<unknown shader>".
    UseDevice(kGfxRendererOpenGLES3x);
    SerializedSubProgram record;
    record.m_BlobIndex = 0;
    GfxLogCapture log;
    SubProgramShaderSource anonymous;
    // Called directly because Create would fill in a name. The list of referenced properties may
    // be null.
    RuntimeSubProgram* program = CreateRuntimeSubProgram(record, nullptr, anonymous);
    ASSERT_NE(program, nullptr);
    // Added by hand, since only Create registers variants for deletion.
    m_Made.push_back(program);
    EXPECT_TRUE(log.Contains("Failed to find expected binary shader data in '<unknown shader>'."));
}

TEST_F(SubProgramCreationTest, UnusableProgramTypesDropTheVariantSilently)
{
    UseDevice(kGfxRendererOpenGLES3x);
    // Type 4 becomes the only program type that the device accepts.
    GetGraphicsCaps().supportedGpuProgramTypes[0] = 4;
    GetGraphicsCaps().supportedGpuProgramTypeCount = 1;
    std::vector<uint8_t> metalEntry;
    BinarySubProgramDesc metal;
    metal.programType = 23;
    WriteBinarySubProgram(metal, metalEntry);
    const std::vector<uint8_t> data = WriteProgramData({metalEntry});

    GfxLogCapture log;
    SerializedSubProgram own;
    own.m_GpuProgramType = 5; // ES 2 on an ES 3 device
    EXPECT_EQ(Create(own), nullptr);
    // With an entry present the result stays null, as neither the record's type 5 nor the entry's
    // 23 is on the list.
    own.m_BlobIndex = 0;
    EXPECT_EQ(Create(own, data), nullptr);
    SerializedSubProgram byEntry; // type 0 of its own: the entry's Metal type decides
    byEntry.m_BlobIndex = 0;
    EXPECT_EQ(Create(byEntry, data), nullptr);
    // Shows that the setup can make a variant at all, so the nulls above come from the program
    // type.
    SerializedSubProgram usable;
    usable.m_GpuProgramType = 4;
    EXPECT_NE(Create(usable), nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SubProgramCreationTest, ConstantBuffersAreRoundedKindedAndAnnounced)
{
    struct Case
    {
        int renderer;
        const char* name;
        int size;
        int roundedSize;
        int kind;
        const char* warning;
    };
    // Sizes round up to a multiple of 16, so 1080 becomes 1088 and 20 becomes 32, while 0 stays 0.
    // The expected size is compared after rounding, which is why 1080 passes and 1100, rounded to
    // 1104, does not. A stereo buffer of the wrong size is kept but gets kind 0 instead of 2. Kind
    // 1 goes to names that begin with "OrvixInstancing", so the name one letter shorter stays at
    // 0.
    const Case cases[] = {
        {kGfxRendererMetal, "OrvixStereoGlobals", 1080, 1088, 2, nullptr},
        {kGfxRendererMetal, "OrvixStereoGlobals", 1100, 1104, 0,
         "Expected size of OrvixStereoGlobals constant buffer is 1088, but found 1104 in shader 'Test/Shader'. "
         "Stereo rendering may not work."},
        {kGfxRendererMetal, "OrvixStereoEyeIndex", 16, 16, 2, nullptr},
        {kGfxRendererMetal, "OrvixStereoEyeIndices", 20, 32, 2, nullptr},
        {kGfxRendererMetal, "OrvixDrawCallInfo", 32, 32, 0,
         "Expected size of OrvixDrawCallInfo constant buffer is 16, but found 32 in shader 'Test/Shader'. Stereo "
         "rendering may not work."},
        {kGfxRendererOpenGLES3x, "OrvixStereoGlobals", 1100, 1104, 0, nullptr}, // checked on Metal only
        {kGfxRendererOpenGLES3x, "OrvixInstancingPerDraw", 64, 64, 1, nullptr},
        {kGfxRendererMetal, "OrvixInstancing", 1, 16, 1, nullptr},
        {kGfxRendererMetal, "OrvixInstancin", 16, 16, 0, nullptr},
        {kGfxRendererOpenGLES3x, "PerMaterial", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        RendererKindDevice& device = UseDevice(c.renderer);
        SerializedSubProgram record;
        // Has no binding, so its bindIndex must read -1. It also puts the buffer under test at
        // index 1.
        AddConstantBuffer(record, "Unbound", 16);
        AddConstantBuffer(record, c.name, c.size);
        // A parameter added once constant buffers exist belongs to the latest one, so it is looked
        // for in buffers[1].
        AddVectorParameter(record, "_InBuffer", 0, 0, 0, 4);
        AddConstantBufferBinding(record, c.name, 3);
        AddConstantBufferBinding(record, c.name, 5); // the last binding of a name counts
        GfxLogCapture log;
        RuntimeSubProgram* program = Create(record);
        ASSERT_NE(program, nullptr) << c.name;
        const dynamic_array<GpuProgramParameters::ConstantBuffer>& buffers = program->GetParams().GetConstantBuffers();
        ASSERT_EQ(buffers.size(), 2u);
        EXPECT_EQ(buffers[0].bindIndex, -1) << c.name;
        EXPECT_EQ(buffers[1].nameID, GetPropertyNameID(c.name));
        EXPECT_EQ(buffers[1].bindIndex, 5) << c.name;
        EXPECT_EQ(buffers[1].size, c.roundedSize) << c.name;
        EXPECT_EQ(buffers[1].kind, c.kind) << c.name;
        ASSERT_EQ(buffers[1].values.size(), 1u);
        EXPECT_EQ(buffers[1].values[0].nameID, GetPropertyNameID("_InBuffer"));
        // Buffers are announced in record order, the unbound one included.
        ASSERT_EQ(device.announced.size(), 2u);
        EXPECT_EQ(device.announced[1].id, GetPropertyNameID(c.name));
        EXPECT_EQ(device.announced[1].size, c.roundedSize);
        // Only ID and rounded size are announced at creation; there are no contents yet.
        EXPECT_EQ(device.announced[1].data, nullptr);
        if (c.warning == nullptr)
            EXPECT_TRUE(log.Messages().empty()) << c.name << ": " << log.Messages()[0];
        else
            EXPECT_TRUE(log.Contains(c.warning)) << c.name;
    }
}

TEST_F(SubProgramCreationTest, VertexInputsParametersAndReferencedProperties)
{
    UseDevice(kGfxRendererOpenGLES3x);
    SerializedSubProgram record;
    // Each pair is a source channel and a target, and the 16 input slots begin at target 12.
    // Target 12 gives slot 0 and 27 gives slot 15, while 28 and 11 fall just outside on either
    // side.
    record.m_Channels.m_Channels.push_back({0, 12});
    record.m_Channels.m_Channels.push_back({3, 27});
    record.m_Channels.m_Channels.push_back({4, 28}); // past the input slots
    record.m_Channels.m_Channels.push_back({5, 11}); // below them
    // Bits 0 and 3, the two source channels with a valid target; the mask is handed on unchanged.
    record.m_Channels.m_SourceMap = 0x9;
    AddVectorParameter(record, "_Zeta", 0, 0, 0, 4);
    AddVectorParameter(record, "_Alpha", 16, 0, 0, 2);
    // The second "_Zeta" counts as a value of its own, so with "_Alpha" and the projection matrix
    // there are four values, yet its ID is listed only once among the referenced properties.
    AddVectorParameter(record, "_Zeta", 32, 0, 0, 4);
    // An instance matrix the device fills: it has an ordinary property ID, so it is referenced.
    AddMatrixParameter(record, "orvix_ObjectToWorld", 48, 0, 0, 4);
    AddMatrixParameter(record, "glstate_matrix_projection", 112, 0, 0, 4); // a tagged built-in: not referenced
    AddTextureParameter(record, "_MainTex", 0, -1, 2);
    AddBufferParameter(record, "_Data", 1);
    AddSamplerParameter(record, 0x55, 7);
    // One low and one high keyword, so a copy that kept only the first 64 bits would fail the
    // comparison.
    record.m_KeywordSet.Enable(3);
    record.m_KeywordSet.Enable(200);

    RuntimeSubProgram* program = Create(record);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetKeywords(), record.m_KeywordSet);
    EXPECT_EQ(program->GetInputTable()[0], 0);
    EXPECT_EQ(program->GetInputTable()[3], 15);
    // 0xFF marks a channel without an input slot.
    EXPECT_EQ(program->GetInputTable()[4], 0xFF);
    EXPECT_EQ(program->GetInputTable()[5], 0xFF);
    EXPECT_EQ(program->GetVertexInputChannels(), 0x9);

    const GpuProgramParameters& params = program->GetParams();
    // The instance matrix goes to the device's table, the rest are values.
    EXPECT_EQ(params.GetValueParams().size(), 4u);
    EXPECT_EQ(params.GetInstanceMatrix(0).location, 48);
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].samplerIndex, -1);
    EXPECT_EQ(params.GetTextureParams()[0].dimension, 2);
    ASSERT_EQ(params.GetBufferParams().size(), 1u);
    EXPECT_EQ(params.GetBufferParams()[0].backendValue0, -1);
    EXPECT_EQ(params.GetBufferParams()[0].backendValue1, -1);
    ASSERT_EQ(program->GetSamplers().size(), 1u);
    EXPECT_EQ(program->GetSamplers()[0].bindPoint, 7);

    // The expected list below leaves this matrix out, which is right only if its ID carries tag
    // bits.
    ASSERT_NE(GetPropertyNameID("glstate_matrix_projection") & kPropertyNameTagMask, 0);
    std::vector<int> expected = {GetPropertyNameID("_Zeta"), GetPropertyNameID("_Alpha"),
                                 GetPropertyNameID("orvix_ObjectToWorld"), GetPropertyNameID("_MainTex"),
                                 GetPropertyNameID("_Data")};
    // The IDs are reported in ascending order without duplicates. Their numbers come from the
    // registry, so the order cannot be written down by name.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<int>(m_Referenced.begin(), m_Referenced.end()), expected);

    // A binding into the slots with an empty source map counts as channel 0 alone.
    SerializedSubProgram noMap;
    noMap.m_Channels.m_Channels.push_back({2, 14});
    RuntimeSubProgram* defaulted = Create(noMap);
    ASSERT_NE(defaulted, nullptr);
    EXPECT_EQ(defaulted->GetVertexInputChannels(), 1);
    // The table is filled from the binding, 14 - 12 = 2, although the defaulted mask names only
    // channel 0.
    EXPECT_EQ(defaulted->GetInputTable()[2], 2);
}

TEST_F(SubProgramCreationTest, TooManyTexturesOrRandomWritesDropTheVariantWithOneWarning)
{
    UseDevice(kGfxRendererOpenGLES3x);
    // Three textures against a limit of 2 go over it by one.
    GetGraphicsCaps().maxTextureUnits = 2;
    SerializedSubProgram textures;
    for (const char* name : {"_A", "_B", "_C"})
        AddTextureParameter(textures, name, 0, 0, 2);
    GfxLogCapture log;
    EXPECT_EQ(Create(textures), nullptr);
    // Dropped again, but the text of the warning is the same, so the log still holds one message.
    EXPECT_EQ(Create(textures), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Shader 'Test/Shader' uses 3 texture parameters, more than the 2 supported by the "
                                 "current graphics device.");
    EXPECT_EQ(Create(textures, {}, "Other/Shader"), nullptr); // another text: warned again
    EXPECT_EQ(log.Messages().size(), 2u);

    // Empties the log so that the next warning is found at index 0.
    log.Clear();
    SerializedSubProgram writes;
    AddUAVParameter(writes, "_Out", 0, 0);
    // Clears this one bit and keeps the other caps. Without it the limit for random writes is 0,
    // so a single output is already too many.
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsRandomWrite);
    EXPECT_EQ(Create(writes), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Shader 'Test/Shader' uses 1 random write textures, more than the 0 supported by the "
                                 "current graphics device.");
    // With the bit back, the same record makes a variant, so the missing capability alone had
    // caused the drop.
    GetGraphicsCaps().shaderCaps |= kShaderCapsRandomWrite;
    EXPECT_NE(Create(writes), nullptr);
}
} // namespace

TEST_F(SubProgramCreationTest, ConstantBufferSizesThatCannotBeRoundedDropTheVariant)
{
    // Sizes read from damaged data: rounding them up to 16 would overflow an int (found by fuzzing).
    const int sizes[] = {-1, -16, 2147483647, 2147483633};
    // 2147483633 + 15 is one more than the largest int, which makes it the smallest positive size
    // that fails. Negative sizes are refused too: -1 would otherwise round up to 0 and look like
    // an empty buffer.
    for (int size : sizes)
    {
        RendererKindDevice& device = UseDevice(kGfxRendererOpenGLES3x);
        SerializedSubProgram record;
        AddConstantBuffer(record, "PerMaterial", size);
        GfxLogCapture log;
        EXPECT_EQ(Create(record), nullptr) << size;
        EXPECT_TRUE(log.Contains("Shader program data is damaged: constant buffer 'PerMaterial'")) << size;
        // The size is checked before the device hears of the buffer, so a dropped variant leaves
        // nothing announced.
        EXPECT_TRUE(device.announced.empty()) << size;
    }
    // The largest size that rounds still makes a variant.
    UseDevice(kGfxRendererOpenGLES3x);
    SerializedSubProgram record;
    // Already a multiple of 16, so it stays as it is, and adding 15 gives exactly the largest int.
    AddConstantBuffer(record, "PerMaterial", 2147483632);
    RuntimeSubProgram* program = Create(record);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetParams().GetConstantBuffers()[0].size, 2147483632);
}
