// The shader passes the OpenGL ES goldens draw, built from the same authored shaders on the Metal
// stand-in device: what it records for each (the pipeline's functions and label, the draw, the
// textures bound), since the stand-in draws no pixels.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/SubProgramCreation.h"
#include "Runtime/Graphics/Shaders/TestSupport/DeviceGrabServices.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"

namespace
{
constexpr int kTargetSize = 8;   // the headless display's
constexpr int kPassKeyword = 60; // any keyword outside the built-in ones
constexpr uint32_t kMetalPlatform = 14;

// A pipeline and its draw as the stand-in recorded them.
struct RecordedDraw
{
    std::string vertexFunction;
    std::string fragmentFunction;
    std::string label;
    // Raw pointers kept to compare identity. Every variant drawn here names its functions
    // vertexMain and fragmentMain, so the names above cannot tell two variants apart, but the
    // addresses can.
    const MTLFunction* vertex = nullptr;
    const MTLFunction* fragment = nullptr;
    const MTLTexture* texture = nullptr; // fragment texture 0
    size_t count = 0;
};

// A test gets a pass from BuildPass or LoadAuthored, calls BeginScene, draws with DrawPass and
// reads the draws from EndScene. ExpectChosenPrograms then compares a draw with the sub-programs
// chosen by the latest DrawPass, so with several draws it fits the last one, or an earlier one
// that used the same variants.
class MetalShaderPassTest : public MetalDeviceTest
{
protected:
    // Being the first member, it is constructed before and destroyed after the others, including
    // the property sheet filled with names from GetPropertyNameID.
    PropertyNameRegistryTestScope m_PropertyNames;

    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        SetGfxDevice(device);
        // Loading shaders picks the program data of the backend's platform.
        SetBackendGfxDevice(device);
        // Comes after both device pointers are set, because the assets are shaders and their
        // program data is picked for the backend device's platform.
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
    }
    void TearDown() override
    {
        // The built forms hold the device's programs: they go before the device does.
        for (Shader* shader : m_Loaded)
            shader->ResetToDefaultRuntimeShader();
        CleanupShaderDefaults();
        // The error shader test installs a loader that hands out a shader created for that one
        // test, so the loader must not outlast it.
        SetBuiltinShaderLoader(nullptr);
        // Reset by hand because members are destroyed after TearDown, when the device whose
        // programs this state holds would already be gone.
        m_State.reset();
        // Both global pointers are cleared before the base TearDown deletes the device they refer
        // to.
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        MetalDeviceTest::TearDown();
    }

    const AuthoredShader& Asset(const char* name) const { return FindBuiltinTestShader(m_Assets, name); }

    // The first pass of the authored shader with both stages; with `keyed`, that shader's Metal
    // programs join each stage as the variants of the keyword.
    void BuildPass(const AuthoredShader& desc, const AuthoredShader* keyed = nullptr)
    {
        Shader* shader = m_Objects.Make<Shader>();
        ASSERT_TRUE(AuthorShader(desc, *shader));
        const AuthoredPlatform* platform = FindAuthoredPlatform(kMetalPlatform);
        ASSERT_NE(platform, nullptr);
        ASSERT_TRUE(BuildAuthoredProgramData(desc, *platform, m_Data));
        if (keyed != nullptr)
        {
            ASSERT_TRUE(BuildAuthoredProgramData(*keyed, *platform, m_KeyedData));
        }

        // Just the first pass of the first subshader is used; BuildPass assembles its runtime
        // state directly instead of going through the shader's runtime form.
        SerializedPass& pass = shader->GetParsedForm().m_SubShaders[0].m_Passes[0];
        m_State = std::make_unique<RuntimePassState>();
        m_State->CopyFromSerialized(pass.m_State);
        // The source borrows its pointers: the bytes belong to m_Data and the name to the authored
        // shader. Neither may change or go away while the loop below creates programs from them.
        SubProgramShaderSource source;
        source.programData = m_Data.data();
        source.programDataSize = m_Data.size();
        source.name = desc.name.c_str();
        const struct
        {
            int slot;
            int stage;
            // The index of the stage's record in the program data: 0 is the first pass's vertex
            // program, 1 its fragment program.
            uint32_t entry; // of the first pass
        } stages[] = {{SerializedPass::kProgramVertex, kStageVertex, 0},
                      {SerializedPass::kProgramFragment, kStageFragment, 1}};
        for (const auto& stage : stages)
        {
            // A copy, so the keyed variant pushed below is added to this build alone and the
            // shader's parsed form keeps its own list.
            SerializedProgram program = pass.m_Programs[stage.slot];
            if (keyed != nullptr)
            {
                // The record's own code stands in for an entry: the loader falls back to it.
                const uint8_t* entry = nullptr;
                size_t length = 0;
                ASSERT_TRUE(FindProgramDataEntry(m_KeyedData.data(), m_KeyedData.size(), stage.entry, entry, length));
                SerializedSubProgram* record = ReadBinarySubProgram(entry, length);
                ASSERT_NE(record, nullptr);
                record->m_BlobIndex = SerializedSubProgram::kNoBlobEntry;
                // Enabling the keyword makes the record a variant beside the plain one. Drawing
                // with kPassKeyword selects it, and drawing with an empty set selects the plain
                // variant.
                record->m_KeywordSet.Enable(kPassKeyword);
                program.m_SubPrograms.push_back(*record);
                // The list received its own copy, so the record that was read is freed here,
                // through the engine's allocator label and not plain delete.
                EngineDelete(record, kMemShader);
            }
            RuntimeProgram* made = CreateRuntimeProgram(program, stage.stage, 0, &m_Referenced, source);
            m_State->InstallProgram(stage.stage, made);
            // Gives up the reference that came with creation. From here on m_State keeps the
            // program, until TearDown resets it.
            made->Release();
        }
        m_State->GetStateBlock(*device, 0, nullptr, nullptr);
    }

    // The optional edit lets a test alter the serialized shader, for example to require a missing
    // capability or insert a grab pass. TearDown walks m_Loaded to drop the built forms while the
    // device is still alive.
    Shader* LoadAuthored(const AuthoredShader& desc, void (*edit)(SerializedShader&) = nullptr)
    {
        return LoadAuthoredTestShader(m_Objects, m_Loaded, desc, edit);
    }

    // The 4x4 checker of the goldens as "_MainTex", untiled.
    TextureID UseCheckerMaterial()
    {
        uint8_t texels[4 * 4 * 4];
        for (int i = 0; i < 16; ++i)
        {
            // Texels whose column and row sum is odd are white, the others red. Texel 0 (0 + 0) is
            // red, texel 1 (1 + 0) white, texel 4 (0 + 1) white and texel 5 (1 + 1) red again.
            const bool white = ((i % 4 + i / 4) & 1) != 0;
            const uint8_t texel[4] = {255, uint8_t(white ? 255 : 0), uint8_t(white ? 255 : 0), 255};
            std::memcpy(texels + 4 * i, texel, 4);
        }
        // A fixed ID, so each test that calls this deletes the texture before it ends.
        const TextureID checker = 701;
        device->UploadTexture2D(checker, 2, texels, sizeof(texels), 4, 4, 8, 1, 0, 0);
        m_Material.SetTextureByID(GetPropertyNameID("_MainTex"), checker, 2, 0);
        m_Material.SetVector(GetPropertyNameID("_MainTex_ST"), Vector4f(1, 1, 0, 0), 0);
        return checker;
    }
    // Turns a texture ID into the Metal object that draw records hold, so the two can be compared
    // by address.
    const MTLTexture* Native(TextureID texture)
    {
        return static_cast<const MTLTexture*>(device->GetNativeTexturePointer(texture));
    }

    void BeginScene()
    {
        // Earlier records are dropped so that EndScene returns this scene's draws alone. The
        // keyword test runs two scenes and expects one draw in each.
        Mtl().ClearRecords();
        BeginIdentityScene(*device, kTargetSize);
    }
    // Applies the pass and draws two triangles; the programs read no vertex channel on Metal, so
    // the draw needs no geometry.
    void DrawPass(const ShaderPassView& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet& material)
    {
        // The pass takes its keywords from the context, not as an argument, so code that calls
        // ApplyShaderPass directly has to set them itself.
        m_Context.keywords = keywords;
        RuntimeSubProgram* chosen[kStageSlotCount] = {};
        ApplyShaderPass(*device, pass, 0, &material, m_Context, nullptr, nullptr, chosen, nullptr);
        // Remembered for ExpectChosenPrograms. Each DrawPass overwrites the pair, so a check that
        // concerns an earlier draw has to be made before the next one or go through the recorded
        // functions.
        m_Chosen = chosen[kStageVertex];
        m_ChosenFragment = chosen[kStageFragment];
        // Six vertices make two triangles, and ExpectChosenPrograms looks for the same 6 in the
        // record.
        device->DrawNullGeometry(kPrimitiveTriangles, 6, 1);
    }
    std::vector<RecordedDraw> EndScene()
    {
        // Recorded work has to be run before the draw records are read.
        Finish();
        std::vector<RecordedDraw> draws;
        for (const MTLDrawRecord& record : Mtl().GetRecords())
        {
            RecordedDraw draw;
            // A record without a pipeline still yields a draw, with null functions and empty
            // names, so it counts in the number of draws and fails the program checks.
            if (record.pipeline != nullptr)
            {
                const MTLRenderPipelineDescriptor& descriptor = record.pipeline->descriptor();
                draw.vertex = descriptor.vertexFunction.get();
                draw.fragment = descriptor.fragmentFunction.get();
                draw.vertexFunction = draw.vertex ? draw.vertex->name() : "";
                draw.fragmentFunction = draw.fragment ? draw.fragment->name() : "";
                draw.label = descriptor.label;
            }
            draw.texture = record.fragmentTextures[0];
            draw.count = record.count;
            draws.push_back(draw);
        }
        return draws;
    }

    // The draw ran the pipeline of the chosen variants' own Metal functions.
    void ExpectChosenPrograms(const RecordedDraw& draw, const char* label)
    {
        // A failed ASSERT leaves this helper but not the test that called it. It protects the
        // dereferences below, while the caller carries on after the failure.
        ASSERT_NE(m_Chosen, nullptr);
        ASSERT_NE(m_ChosenFragment, nullptr);
        const GpuProgramMetal* vertex = dynamic_cast<const GpuProgramMetal*>(m_Chosen->GetGpuProgram());
        const GpuProgramMetal* fragment = dynamic_cast<const GpuProgramMetal*>(m_ChosenFragment->GetGpuProgram());
        ASSERT_NE(vertex, nullptr);
        ASSERT_NE(fragment, nullptr);
        // Comparing addresses works because a program caches one function per remap key. Asking
        // again under kMetalNoRemapKey returns the object the pipeline was built with, and a
        // pipeline built from a remapped function would not match.
        EXPECT_EQ(draw.vertex, vertex->GetFunction(kMetalNoRemapKey).get());
        EXPECT_EQ(draw.fragment, fragment->GetFunction(kMetalNoRemapKey).get());
        EXPECT_EQ(draw.vertexFunction, "vertexMain");
        EXPECT_EQ(draw.fragmentFunction, "fragmentMain");
        // The label is the name of the shader the pass was built for, even when the variant's code
        // came from another shader.
        EXPECT_EQ(draw.label, label);
        EXPECT_EQ(draw.count, 6u);
    }

    ShaderObjectTestScope m_Objects;
    std::vector<BuiltinShaderAsset> m_Assets;
    // A member and not a local of BuildPass, because SubProgramShaderSource points into these
    // bytes.
    std::vector<uint8_t> m_Data;
    std::vector<uint8_t> m_KeyedData;
    // One list for both stages: each CreateRuntimeProgram call of a build receives the same array.
    dynamic_array<int> m_Referenced = dynamic_array<int>(kMemShader);
    std::unique_ptr<RuntimePassState> m_State;
    ShaderPropertySheet m_Material{kMemShader};
    PassContext m_Context;
    // Borrowed from the pass last drawn and null until the first DrawPass. They are not usable
    // once that pass's state has been reset.
    RuntimeSubProgram* m_Chosen = nullptr;
    RuntimeSubProgram* m_ChosenFragment = nullptr;
    std::vector<Shader*> m_Loaded;
};

TEST_F(MetalShaderPassTest, TheTexturedQuadSamplesTheMaterialsTexture)
{
    BuildPass(Asset("Unlit/Texture"));
    const TextureID checker = UseCheckerMaterial();
    BeginScene();
    DrawPass(ShaderPassView{0, m_State.get(), -1}, ShaderKeywordSet(), m_Material);
    const std::vector<RecordedDraw> draws = EndScene();
    ASSERT_EQ(draws.size(), 1u);
    ExpectChosenPrograms(draws[0], "Unlit/Texture");
    // Without this check a null native texture would match a draw that had no texture bound.
    ASSERT_NE(Native(checker), nullptr);
    EXPECT_EQ(draws[0].texture, Native(checker));
    EXPECT_GT(device->GetFrameStats().draws.setPassCalls, 0);
    device->DeleteTexture(checker);
}

TEST_F(MetalShaderPassTest, AKeywordSelectsItsVariant)
{
    // Each stage now holds two variants: the plain one of Unlit/Texture and the one of Unlit/Color
    // under kPassKeyword.
    BuildPass(Asset("Unlit/Texture"), &Asset("Unlit/Color"));
    const TextureID checker = UseCheckerMaterial();
    m_Material.SetVector(GetPropertyNameID("_Color"), Vector4f(0, 0, 1, 1), 0);

    ShaderKeywordSet keyed;
    keyed.Enable(kPassKeyword);
    BeginScene();
    DrawPass(ShaderPassView{0, m_State.get(), -1}, keyed, m_Material);
    std::vector<RecordedDraw> draws = EndScene();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_NE(m_Chosen, nullptr);
    EXPECT_TRUE(m_Chosen->GetKeywords().IsEnabled(kPassKeyword));
    EXPECT_TRUE(m_ChosenFragment->GetKeywords().IsEnabled(kPassKeyword));
    // The keyed variants are the colour shader's programs, labelled with the shader they joined;
    // their fragment stage samples nothing.
    ExpectChosenPrograms(draws[0], "Unlit/Texture");
    // The checker is still set in the material, so its absence from the draw shows that the keyed
    // fragment program does not ask for it.
    EXPECT_NE(draws[0].texture, Native(checker));
    // Kept for the comparison after the second scene. m_State holds both variants for the whole
    // test, so the address still identifies the keyed function then.
    const MTLFunction* keyedFragment = draws[0].fragment;

    // Without the keyword the plain variants draw the checker again, through other functions.
    BeginScene();
    DrawPass(ShaderPassView{0, m_State.get(), -1}, ShaderKeywordSet(), m_Material);
    draws = EndScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(m_Chosen->GetKeywords().IsEnabled(kPassKeyword));
    ExpectChosenPrograms(draws[0], "Unlit/Texture");
    // The names and label match those of the keyed draw, so the differing function address is what
    // proves that another variant ran.
    EXPECT_NE(draws[0].fragment, keyedFragment);
    EXPECT_EQ(draws[0].texture, Native(checker));
    device->DeleteTexture(checker);
}

TEST_F(MetalShaderPassTest, AnUnsupportedShaderDrawsTheErrorShader)
{
    // Static because the loader lambda captures nothing. It is assigned in a separate statement,
    // since an initializer would run once and leave a shader from an earlier run of the test.
    static Shader* s_Error;
    s_Error = LoadAuthored(Asset("Hidden/Internal-ErrorShader"));
    ASSERT_NE(s_Error, nullptr);
    // Ignores the requested name: whichever built-in shader is asked for, the error shader is
    // returned.
    SetBuiltinShaderLoader([](const char*) { return s_Error; });
    ASSERT_EQ(GetErrorShader(), s_Error);

    // Takes the messages logged while the unsupported shader loads. Their text is not checked.
    GfxLogCapture quiet;
    Shader* broken = LoadAuthored(Asset("Unlit/Texture"), &RequireMissingCapability);
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsSupported());
    // An unsupported shader shares the default runtime shader instead of having a form of its own,
    // so the draw below reaches the error shader's pass through the broken shader.
    ASSERT_EQ(broken->GetRuntimeShader(), GetDefaultRuntimeShader());

    BeginScene();
    // Uses the loaded shader's own pass view; BuildPass and m_State play no part in this test.
    DrawPass(broken->GetRuntimeShader()->GetActiveSubShader()->GetPass(0)->GetView(), ShaderKeywordSet(), m_Material);
    const std::vector<RecordedDraw> draws = EndScene();
    ASSERT_EQ(draws.size(), 1u);
    ExpectChosenPrograms(draws[0], "Hidden/Internal-ErrorShader");
}

TEST_F(MetalShaderPassTest, AGrabThenAPassSamplingIt)
{
    // A named grab into "_MainTex" ahead of the texture pass, which then samples the grab.
    Shader* shader = LoadAuthored(Asset("Unlit/Texture"), &InsertMainTexGrab);
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    const RuntimeSubShader& subShader = *shader->GetRuntimeShader()->GetActiveSubShader();
    // The inserted grab is pass 0, which moves the texture pass to index 1.
    ASSERT_EQ(2, subShader.GetPassCount());
    ASSERT_EQ(RuntimePass::kKindGrab, subShader.GetPass(0)->GetKind());

    DeviceGrabServices grabs(*device, m_Context.GetProperties(), kTargetSize, DeviceGrabServices::kCopyBySurfaces);
    // The services object is a local of this test, so the pointer installed here has to be cleared
    // again before the test returns.
    GrabPass::SetServices(&grabs);
    InstallGrabPassApplication();
    const TextureID checker = UseCheckerMaterial();
    // The second draw has no texture of its own: it samples the grab.
    ShaderPropertySheet zoomed(kMemShader);
    // Sets the scale but leaves "_MainTex" out on purpose; with a texture in this sheet the second
    // draw would not have to fall back to the grab.
    zoomed.SetVector(GetPropertyNameID("_MainTex_ST"), Vector4f(0.5f, 0.5f, 0, 0), 0);

    BeginScene();
    // Drawn ahead of the grab, so the target has content to copy and the same pass is first seen
    // sampling the material's checker.
    DrawPass(subShader.GetPass(1)->GetView(), ShaderKeywordSet(), m_Material);
    // The grab pass is applied without DrawPass, which would otherwise have set the keywords.
    m_Context.keywords = ShaderKeywordSet();
    // A grab pass binds no programs and is not followed by a draw. It returns -1, and its effect
    // shows in the copy count.
    EXPECT_EQ(-1, ApplyShaderPass(*device, subShader.GetPass(0)->GetView(), 0, &zoomed, m_Context, nullptr, nullptr,
                                  nullptr, nullptr));
    EXPECT_EQ(1, grabs.copies);
    DrawPass(subShader.GetPass(1)->GetView(), ShaderKeywordSet(), zoomed);
    const std::vector<RecordedDraw> draws = EndScene();
    // Two draws for three applied passes: the grab's copy adds no draw record.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, Native(checker));
    ExpectChosenPrograms(draws[1], "Unlit/Texture");
    // The ID and its native texture are checked first, so that the comparison below cannot succeed
    // on a null texture.
    ASSERT_NE(grabs.GetTextureID(0), 0);
    ASSERT_NE(Native(grabs.GetTextureID(0)), nullptr);
    EXPECT_EQ(draws[1].texture, Native(grabs.GetTextureID(0)));
    // Both draws ran the same functions, so the checks made on the second draw's programs hold for
    // the first too, and the texture is what differs between them.
    EXPECT_EQ(draws[0].vertex, draws[1].vertex);
    EXPECT_EQ(draws[0].fragment, draws[1].fragment);

    // Grabs are released while their services are still installed. Then the pointer to the local
    // services and the installed grab function are cleared, so neither reaches the next test.
    GrabPass::ReleaseAll();
    GrabPass::SetServices(nullptr);
    SetGrabPassFunction(nullptr);
    device->DeleteTexture(checker);
}
} // namespace
