// Shader passes drawn for real on Mesa through the GLES device at both levels (ES 2 and ES 3):
// shaders authored from the built-in texts, their variants chosen by keyword, the error shader
// standing in for one that cannot run, a grab sampled by the next pass, materials setting their
// passes (also after a stored round trip), a blit material over the blit quad and a six-pass material
// drawing the skybox's faces; read
// back and compared with goldens in Goldens/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/FullScreenQuadGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Shaders/SubProgramCreation.h"
#include "Runtime/Graphics/Shaders/TestSupport/DeviceGrabServices.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
constexpr int kPassGoldenSize = 64;
constexpr int kPassKeyword = 60; // any keyword outside the built-in ones

struct Level
{
    const char* name;
    int renderer;
    int api;
    uint32_t platform; // stored platform of the authored program data
};
const Level kPassLevels[] = {
    {"es2", kGfxRendererOpenGLES20, 2, 5},
    {"es3", kGfxRendererOpenGLES3x, 3, 9},
};

class ShaderPassGoldenTest : public MesaDeviceTest
{
protected:
    PropertyNameRegistryTestScope m_PropertyNames;

    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
    }

    void TearDown() override
    {
        ReleaseLoaded();
        m_State.reset();
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        MesaDeviceTest::TearDown();
    }

    bool CreateLevel(const Level& level)
    {
        if (m_Device != nullptr)
        {
            ReleaseLoaded();
            m_State.reset();
            SetGfxDevice(nullptr);
            SetBackendGfxDevice(nullptr);
            DeleteGfxDeviceObject(m_Device);
            ResetGraphicsCaps();
            ResetGraphicsCapsGLES();
        }
        static int s_Api;
        s_Api = level.api;
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return s_Api; };
        {
            GfxLogCapture quiet;
            m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(level.renderer));
        }
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        if (m_Device == nullptr)
            return false;
        SetGfxDevice(m_Device);
        // Loading shaders picks the program data of the backend's platform.
        SetBackendGfxDevice(m_Device);
        return true;
    }

    const AuthoredShader& Asset(const char* name) const { return FindBuiltinTestShader(m_Assets, name); }

    // The pass state of the authored shader's first pass on this level; with `keyed` (the second
    // pass of the same shader), that pass's variants join under the keyword.
    void BuildPass(const AuthoredShader& desc, const Level& level, const AuthoredShader* keyed = nullptr)
    {
        Shader* shader = m_Objects.Make<Shader>();
        ASSERT_TRUE(AuthorShader(desc, *shader));
        const AuthoredPlatform* platform = FindAuthoredPlatform(level.platform);
        ASSERT_NE(platform, nullptr);
        ASSERT_TRUE(BuildAuthoredProgramData(desc, *platform, m_Data));

        SerializedPass& pass = shader->GetParsedForm().m_SubShaders[0].m_Passes[0];
        m_State = std::make_unique<RuntimePassState>();
        m_State->CopyFromSerialized(pass.m_State);
        SubProgramShaderSource source;
        source.programData = m_Data.data();
        source.programDataSize = m_Data.size();
        source.name = desc.name.c_str();

        SerializedProgram vertex = pass.m_Programs[SerializedPass::kProgramVertex];
        if (keyed != nullptr)
        {
            Shader* other = m_Objects.Make<Shader>();
            ASSERT_TRUE(AuthorShader(*keyed, *other));
            ASSERT_TRUE(BuildAuthoredProgramData(*keyed, *platform, m_KeyedData));
            // Its code goes in as the record's own: the loader falls back to it without an entry.
            const SerializedPass& keyedPass = other->GetParsedForm().m_SubShaders[0].m_Passes[0];
            for (SerializedSubProgram record : keyedPass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms)
            {
                if (record.m_GpuProgramType != platform->vertexType)
                    continue;
                SubProgramShaderSource keyedSource;
                keyedSource.programData = m_KeyedData.data();
                keyedSource.programDataSize = m_KeyedData.size();
                RuntimeSubProgram* made = CreateRuntimeSubProgram(record, nullptr, keyedSource);
                ASSERT_NE(made, nullptr);
                record.m_ProgramCode.assign(made->GetCode().begin(), made->GetCode().end());
                record.m_BlobIndex = SerializedSubProgram::kNoBlobEntry;
                record.m_KeywordSet.Enable(kPassKeyword);
                RuntimeProgram::DestroyVariant(made);
                vertex.m_SubPrograms.push_back(record);
            }
        }
        RuntimeProgram* program = CreateRuntimeProgram(vertex, kStageVertex, 0, &m_Referenced, source);
        m_State->InstallProgram(kStageVertex, program);
        program->Release();
        // The authored fragment entries are empty: the device builds both stages from the vertex text.
        m_State->GetStateBlock(*m_Device, 0, nullptr, nullptr);
    }

    // A 4x4 checker of red and white, first row at the bottom.
    TextureID UploadChecker()
    {
        uint8_t texels[4 * 4 * 4];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                uint8_t* texel = texels + (y * 4 + x) * 4;
                const bool white = ((x + y) & 1) != 0;
                texel[0] = 255;
                texel[1] = white ? 255 : 0;
                texel[2] = white ? 255 : 0;
                texel[3] = 255;
            }
        const TextureID texture = 701;
        m_Device->UploadTexture2D(texture, 2, texels, sizeof(texels), 4, 4, 8, 1, 0, 0);
        // Point sampling, no mipmaps: a texture sampled with a mipmap filter but one level is
        // incomplete on ES 2 and reads black.
        GfxTextureParams params = {};
        params.dimension = 2;
        params.filter = 0;
        params.wrapU = 1;
        params.wrapV = 1;
        params.wrapW = 1;
        params.hasMips = false;
        m_Device->SetTextureParams(texture, params);
        return texture;
    }

    // A frame cleared to black with identity matrices, ready for passes over the whole target.
    void BeginScene()
    {
        m_Device->BeginFrame();
        BeginIdentityScene(*m_Device, kPassGoldenSize);
    }

    // Applies the pass and draws a quad over the whole target.
    void DrawPass(const ShaderPassView& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet& material)
    {
        m_Context.keywords = keywords;
        RuntimeSubProgram* chosen[kStageSlotCount];
        const int channels =
            ApplyShaderPass(*m_Device, pass, 0, &material, m_Context, nullptr, nullptr, chosen, nullptr);
        EXPECT_NE(channels & 1, 0) << "position is read";
        m_Chosen = chosen[kStageVertex];

        // The passes cull back faces: the quad is wound as a front face.
        FullScreenQuadGLES quad(*m_Device, true);
        quad.Draw();
    }

    std::vector<uint8_t> EndScene()
    {
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kPassGoldenSize) * kPassGoldenSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kPassGoldenSize, kPassGoldenSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                                 pixels.data());
        m_Device->EndFrame();
        return pixels;
    }

    // The checker as the material's "_MainTex", untiled.
    TextureID UseCheckerMaterial()
    {
        const TextureID checker = UploadChecker();
        m_Material.SetTextureByID(GetPropertyNameID("_MainTex"), checker, 2, 0);
        m_Material.SetVector(GetPropertyNameID("_MainTex_ST"), Vector4f(1, 1, 0, 0), 0);
        return checker;
    }

    static std::string CompareGolden(const char* prefix, const Level& level, const std::vector<uint8_t>& pixels)
    {
        return golden::Compare((std::string(prefix) + level.name).c_str(), pixels, kPassGoldenSize, kPassGoldenSize);
    }

    // Applies the pass and draws a quad over the whole target, returning what was drawn.
    std::vector<uint8_t> DrawQuad(const ShaderKeywordSet& keywords)
    {
        BeginScene();
        DrawPass(ShaderPassView{0, m_State.get(), -1}, keywords, m_Material);
        return EndScene();
    }

    Shader* LoadAuthored(const AuthoredShader& desc, void (*edit)(SerializedShader&) = nullptr)
    {
        return LoadAuthoredTestShader(m_Objects, m_Loaded, desc, edit);
    }
    // The built forms hold the device's programs: they go before the device does.
    void ReleaseLoaded()
    {
        for (Shader* shader : m_Loaded)
            shader->ResetToDefaultRuntimeShader();
        m_Loaded.clear();
        CleanupShaderDefaults();
        SetBuiltinShaderLoader(nullptr);
    }

    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, const uint8_t (&rgba)[4])
    {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixels[(y * kPassGoldenSize + x) * 4 + channel], rgba[channel], 2) << x << "," << y;
    }
    // Texel centres of the checker: 16 pixels a texel, so any filter gives the texel itself there.
    static void ExpectChecker(const std::vector<uint8_t>& pixels)
    {
        const uint8_t red[4] = {255, 0, 0, 255};
        const uint8_t white[4] = {255, 255, 255, 255};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ExpectPixel(pixels, x * 16 + 8, y * 16 + 8, ((x + y) & 1) ? white : red);
    }

    // The checker of UploadChecker as a texture object (point sampled, clamped, one mip), uploaded.
    // Destroyed by the test before its device goes.
    Texture2D* MakeCheckerTexture()
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetDefaultValues();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        uint32_t texels[16];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texels[y * 4 + x] = ((x + y) & 1) != 0 ? 0xFFFFFFFFu : 0xFF0000FFu; // white, else red (RGBA bytes)
        texture->SetPixels32(0, texels, 16);
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        return texture;
    }
    static Material* MaterialOf(Shader* shader) { return Material::CreateMaterial(shader, 0); }
    // The authored shader loaded on this level, as a material sampling the checker (made here);
    // null when the shader does not load or cannot run.
    Material* CheckerMaterialOf(const AuthoredShader& desc, Texture2D*& checker)
    {
        Shader* shader = LoadAuthored(desc);
        EXPECT_NE(shader, nullptr);
        EXPECT_TRUE(shader != nullptr && shader->IsSupported());
        if (shader == nullptr || !shader->IsSupported())
            return nullptr;
        checker = MakeCheckerTexture();
        Material* material = MaterialOf(shader);
        material->SetTexture(Name("_MainTex"), checker);
        return material;
    }
    static FastPropertyName Name(const char* text)
    {
        FastPropertyName name;
        name.Init(text);
        return name;
    }
    // Pass 0 of the material set, a quad over the whole target, what was drawn.
    std::vector<uint8_t> DrawMaterial(Material& material)
    {
        BeginScene();
        m_Context.keywords = ShaderKeywordSet();
        EXPECT_NE(material.SetPass(0, m_Context) & 1, 0) << "position is read";
        FullScreenQuadGLES quad(*m_Device, true);
        quad.Draw();
        return EndScene();
    }

    ShaderObjectTestScope m_Objects{&RegisterTextureClass, &RegisterTexture2DClass, &RegisterMaterialClass};
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<uint8_t> m_Data;
    std::vector<uint8_t> m_KeyedData;
    dynamic_array<int> m_Referenced = dynamic_array<int>(kMemShader);
    std::unique_ptr<RuntimePassState> m_State;
    ShaderPropertySheet m_Material{kMemShader};
    PassContext m_Context;
    RuntimeSubProgram* m_Chosen = nullptr;
    std::vector<Shader*> m_Loaded;
};

TEST_F(ShaderPassGoldenTest, TexturedQuadAtBothLevels)
{
    const AuthoredShader& texture = Asset("Unlit/Texture");
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        BuildPass(texture, level);
        const TextureID checker = UseCheckerMaterial();

        const std::vector<uint8_t> pixels = DrawQuad(ShaderKeywordSet());
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("ShaderPassGolden", "", 0));
        // The goldens were written by this device (scripts/update-goldens); the pixels checked below
        // are what the checker must give, independent of it.
        EXPECT_EQ(CompareGolden("shader-pass-texture-", level, pixels), "");
        ExpectChecker(pixels);
        EXPECT_EQ(m_Device->GetFrameStats().draws.setPassCalls > 0, true);
        m_Device->DeleteTexture(checker);
    }
}

TEST_F(ShaderPassGoldenTest, AKeywordSelectsItsVariant)
{
    const AuthoredShader& texture = Asset("Unlit/Texture");
    const AuthoredShader& color = Asset("Unlit/Color");
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        BuildPass(texture, level, &color);
        const TextureID checker = UseCheckerMaterial();
        m_Material.SetVector(GetPropertyNameID("_Color"), Vector4f(0, 0, 1, 1), 0);

        ShaderKeywordSet keyed;
        keyed.Enable(kPassKeyword);
        const std::vector<uint8_t> blue = DrawQuad(keyed);
        ASSERT_NE(m_Chosen, nullptr);
        EXPECT_TRUE(m_Chosen->GetKeywords().IsEnabled(kPassKeyword));
        EXPECT_EQ(CompareGolden("shader-pass-keyword-", level, blue), "");
        const uint8_t kBlue[4] = {0, 0, 255, 255};
        ExpectPixel(blue, 32, 32, kBlue);
        ExpectPixel(blue, 1, 62, kBlue);

        // Without the keyword the plain variant draws the checker again.
        const std::vector<uint8_t> plain = DrawQuad(ShaderKeywordSet());
        EXPECT_FALSE(m_Chosen->GetKeywords().IsEnabled(kPassKeyword));
        ExpectChecker(plain);
        m_Device->DeleteTexture(checker);
    }
}

TEST_F(ShaderPassGoldenTest, AnUnsupportedShaderDrawsTheErrorShader)
{
    const AuthoredShader& error = Asset("Hidden/Internal-ErrorShader");
    const AuthoredShader& texture = Asset("Unlit/Texture");
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        static Shader* s_Error;
        s_Error = LoadAuthored(error);
        ASSERT_NE(s_Error, nullptr);
        SetBuiltinShaderLoader([](const char*) { return s_Error; });
        ASSERT_EQ(GetErrorShader(), s_Error);
        ASSERT_NE(GetDefaultRuntimeShader(), nullptr);

        // Every variant asks for a capability no device has, so nothing of the shader can draw.
        GfxLogCapture quiet;
        Shader* broken = LoadAuthored(texture, &RequireMissingCapability);
        ASSERT_NE(broken, nullptr);
        EXPECT_FALSE(broken->IsSupported());
        ASSERT_EQ(broken->GetRuntimeShader(), GetDefaultRuntimeShader());

        BeginScene();
        DrawPass(broken->GetRuntimeShader()->GetActiveSubShader()->GetPass(0)->GetView(), ShaderKeywordSet(),
                 m_Material);
        const std::vector<uint8_t> pixels = EndScene();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("ShaderPassGolden", "", 0));
        EXPECT_EQ(CompareGolden("shader-pass-error-", level, pixels), "");
        // The error shader's text writes plain magenta everywhere.
        const uint8_t kMagenta[4] = {255, 0, 255, 255};
        for (int y : {1, 32, 62})
            for (int x : {1, 32, 62})
                ExpectPixel(pixels, x, y, kMagenta);
    }
}

TEST_F(ShaderPassGoldenTest, AGrabThenAPassSamplingIt)
{
    const AuthoredShader& texture = Asset("Unlit/Texture");
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        // A named grab into "_MainTex" ahead of the texture pass, which then samples the grab.
        Shader* shader = LoadAuthored(texture, &InsertMainTexGrab);
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());
        const RuntimeSubShader& subShader = *shader->GetRuntimeShader()->GetActiveSubShader();
        ASSERT_EQ(2, subShader.GetPassCount());
        ASSERT_EQ(RuntimePass::kKindGrab, subShader.GetPass(0)->GetKind());

        DeviceGrabServices grabs(*m_Device, m_Context.GetProperties(), kPassGoldenSize,
                                 DeviceGrabServices::kCopyByGrab);
        GrabPass::SetServices(&grabs);
        InstallGrabPassApplication();
        const TextureID checker = UseCheckerMaterial();
        // The second draw has no texture of its own and shows the lower left quarter of the grab.
        ShaderPropertySheet zoomed(kMemShader);
        zoomed.SetVector(GetPropertyNameID("_MainTex_ST"), Vector4f(0.5f, 0.5f, 0, 0), 0);

        BeginScene();
        DrawPass(subShader.GetPass(1)->GetView(), ShaderKeywordSet(), m_Material);
        m_Context.keywords = ShaderKeywordSet();
        EXPECT_EQ(-1, ApplyShaderPass(*m_Device, subShader.GetPass(0)->GetView(), 0, &zoomed, m_Context, nullptr,
                                      nullptr, nullptr, nullptr));
        EXPECT_EQ(1, grabs.copies);
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        DrawPass(subShader.GetPass(1)->GetView(), ShaderKeywordSet(), zoomed);
        const std::vector<uint8_t> pixels = EndScene();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("ShaderPassGolden", "", 0));
        EXPECT_EQ(CompareGolden("shader-pass-grab-", level, pixels), "");
        // Four checker texels, 32 pixels each: red at the lower left and upper right.
        const uint8_t red[4] = {255, 0, 0, 255};
        const uint8_t white[4] = {255, 255, 255, 255};
        ExpectPixel(pixels, 16, 16, red);
        ExpectPixel(pixels, 48, 16, white);
        ExpectPixel(pixels, 16, 48, white);
        ExpectPixel(pixels, 48, 48, red);

        GrabPass::ReleaseAll();
        GrabPass::SetServices(nullptr);
        SetGrabPassFunction(nullptr);
        m_Device->DeleteTexture(checker);
    }
}
} // namespace

TEST_F(ShaderPassGoldenTest, AMaterialDrawsTheTexturedQuadAlsoAfterARoundTrip)
{
    const AuthoredShader& desc = Asset("Unlit/Texture");
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        Texture2D* checker = nullptr;
        Material* material = CheckerMaterialOf(desc, checker);
        ASSERT_NE(material, nullptr);
        Shader* shader = material->GetShader();

        const std::vector<uint8_t> pixels = DrawMaterial(*material);
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("MaterialPass", "", 0));
        EXPECT_EQ(CompareGolden("shader-pass-texture-", level, pixels), "");
        ExpectChecker(pixels);

        // What a render node holds: the block acquired before a later write still draws the checker
        // through the batcher's form, which also hands back the stage programs the pass chose.
        SharedMaterialData* held = material->AcquireSharedMaterialData();
        material->SetTexture(Name("_MainTex"), nullptr);
        const RuntimeShader& runtime = *shader->GetRuntimeShader();
        const RuntimePass& pass = *runtime.GetSubShader(runtime.GetActiveSubShaderIndex())->GetPass(0);
        RuntimeSubProgram* programs[kStageSlotCount] = {};
        BeginScene();
        m_Context.keywords = ShaderKeywordSet();
        EXPECT_NE(Material::SetPassWithSharedData(*held, m_Context, shader, pass, nullptr, programs, nullptr) & 1, 0);
        FullScreenQuadGLES(*m_Device, true).Draw();
        const std::vector<uint8_t> heldPixels = EndScene();
        held->Release();
        EXPECT_EQ(CompareGolden("shader-pass-texture-", level, heldPixels), "");
        EXPECT_NE(programs[kStageVertex], nullptr);
        EXPECT_NE(programs[kStageFragment], nullptr);
        material->SetTexture(Name("_MainTex"), checker);

        // Written, read into a fresh material and woken as loading does: the same picture.
        ByteArray bytes = WriteObjectBytes(*material);
        Material* read = static_cast<Material*>(Object::Produce(
            Material::GetClassTypeRecord(), Material::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        ReadObjectBytes(*read, bytes);
        read->AwakeAfterLoad(0);
        EXPECT_EQ(read->GetTexture(Name("_MainTex")), checker);
        const std::vector<uint8_t> again = DrawMaterial(*read);
        EXPECT_EQ(CompareGolden("shader-pass-texture-", level, again), "");
        ExpectChecker(again);

        DestroyObjectImmediate(read, true);
        DestroyObjectImmediate(material, true);
        DestroyObjectImmediate(checker, true);
    }
}

// A blit's quad as the camera's final blit and the image effects draw it: the blit material's pass
// over the dynamic vertex buffer's quad chunk, which this device draws as two indexed triangles,
// under the full-target orthographic projection. The copy is the checker (drawn from a range counted
// in quad vertices, the chunk drew nothing and the target kept its clear).
TEST_F(ShaderPassGoldenTest, TheBlitQuadCopiesATextureThroughTheBlitMaterial)
{
    const AuthoredShader& desc = Asset("Hidden/BlitCopy");
    // The player's dynamic vertex buffer, over the device's own buffers.
    InstallGenericDynamicVBOCreation();
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        // The blit quad's vertex layout, as graphics start makes it; its declarations are this
        // device's, so the formats go with the level.
        CleanupMeshVertexFormatManager();
        InitializeStaticVertexFormats();
        Texture2D* checker = nullptr;
        Material* material = CheckerMaterialOf(desc, checker);
        ASSERT_NE(material, nullptr);

        BeginScene();
        m_Context.keywords = ShaderKeywordSet();
        PushTransformState();
        LoadOrthoFullTarget();
        EXPECT_NE(material->SetPass(0, m_Context) & 1, 0) << "position is read";
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(FillBlitQuad(*m_Device, false, Rectf(0.0f, 0.0f, 1.0f, 1.0f), chunk));
        const int64_t drawsBefore = m_Device->GetFrameStats().draws.drawCalls;
        const int64_t trianglesBefore = m_Device->GetFrameStats().draws.triangles;
        DrawBlitQuad(*m_Device, chunk, 4);
        EXPECT_EQ(m_Device->GetFrameStats().draws.drawCalls - drawsBefore, 1);
        EXPECT_EQ(m_Device->GetFrameStats().draws.triangles - trianglesBefore, 2);
        PopTransformState();
        const std::vector<uint8_t> pixels = EndScene();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("BlitQuad", "", 0));
        ExpectChecker(pixels);

        DestroyObjectImmediate(material, true);
        DestroyObjectImmediate(checker, true);
        CleanupMeshVertexFormatManager();
    }
    GetGfxDeviceHooks().createDynamicVBO = nullptr;
}

TEST_F(ShaderPassGoldenTest, TheManagedColourCallTintsAMaterial)
{
    RegisterMaterialInternalCalls();
    typedef void (*SetColorCall)(ScriptingObjectPtr, int32_t, const ColorRGBA*);
    const SetColorCall setColor =
        reinterpret_cast<SetColorCall>(RuntimeLookupInternalCall("OrvixEngine.Material::INTERNAL_CALL_SetColorImpl"));
    ASSERT_NE(setColor, nullptr);
    const AuthoredShader& desc = Asset("Unlit/Color");
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        Shader* shader = LoadAuthored(desc);
        ASSERT_NE(shader, nullptr);
        Material* material = MaterialOf(shader);
        WrapperStandIn wrapper(material);
        const ColorRGBA blue(0, 0, 1, 1);
        setColor(wrapper.Get(), Name("_Color").index, &blue);

        const std::vector<uint8_t> pixels = DrawMaterial(*material);
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("MaterialTint", "", 0));
        const uint8_t kBlue[4] = {0, 0, 255, 255};
        for (int y : {1, 32, 62})
            for (int x : {1, 32, 62})
                ExpectPixel(pixels, x, y, kBlue);
        DestroyObjectImmediate(material, true);
    }
}

namespace
{
const char* const kSkyFaceModes[6] = {"SkyFace0", "SkyFace1", "SkyFace2", "SkyFace3", "SkyFace4", "SkyFace5"};

// Six copies of the first pass, pass i tagged with light mode "SkyFace<i>", drawing both sides.
void SixSkyFacePasses(SerializedShader& form)
{
    dynamic_array<SerializedPass>& passes = form.m_SubShaders[0].m_Passes;
    const SerializedPass first = passes[0];
    passes.clear();
    for (const char* mode : kSkyFaceModes)
    {
        SerializedPass pass = first;
        pass.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(mode);
        pass.m_State.culling.val = 0.0f;
        passes.push_back(pass);
    }
}
} // namespace

// A six-pass material draws the sky as the cube, face i with pass i: a camera at the origin looking
// down -z (identity view) sees only face 1 (z = -1) through its 60-degree view, so with pass 1 alone
// enabled the sky fills the screen, and with any other pass alone nothing is drawn.
TEST_F(ShaderPassGoldenTest, ASixPassMaterialDrawsTheSkyboxFaceByFace)
{
    const AuthoredShader& desc = Asset("Unlit/Color");
    // The passes' light modes are shader tags.
    const bool ownTags = !AreShaderTagsInitialized();
    if (ownTags)
        InitShaderTags();
    CreateRenderManager();
    RenderManagerCameraHooks hooks;
    hooks.m_NearClip = [](const Camera&) { return 0.3f; };
    hooks.m_FarClip = [](const Camera&) { return 100.0f; };
    hooks.m_ProjectionWithNear = [](const Camera&, float nearClip)
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, nearClip, 100.0f);
        return projection;
    };
    GetRenderManager()->SetCameraHooks(hooks);
    Camera& camera = *reinterpret_cast<Camera*>(&hooks);
    for (const Level& level : kPassLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(CreateLevel(level));
        InitializeGlobalPassState();
        Shader* shader = LoadAuthored(desc, &SixSkyFacePasses);
        ASSERT_NE(shader, nullptr);
        Material* material = MaterialOf(shader);
        ASSERT_EQ(material->GetPassCount(), 6);
        material->SetColor(Name("_Color"), ColorRGBA(0, 1, 0, 1));
        for (int enabled : {1, 0, 4})
        {
            SCOPED_TRACE(enabled);
            for (int pass = 0; pass < 6; ++pass)
                material->SetShaderPassEnabled(kSkyFaceModes[pass], pass == enabled);
            BeginScene();
            RenderSkybox(material, camera);
            const std::vector<uint8_t> pixels = EndScene();
            EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("SkyboxFaces", "", 0));
            const uint8_t kGreen[4] = {0, 255, 0, 255};
            const uint8_t kCleared[4] = {0, 0, 0, 255};
            for (int y : {1, 32, 62})
                for (int x : {1, 32, 62})
                    ExpectPixel(pixels, x, y, enabled == 1 ? kGreen : kCleared);
        }
        ReleaseSkyboxBuffers();
        DestroyObjectImmediate(material, true);
        CleanupGlobalPassState();
    }
    DestroyRenderManager();
    if (ownTags)
        CleanupShaderTags();
}
