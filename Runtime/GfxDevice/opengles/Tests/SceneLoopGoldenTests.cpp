// A camera's scene render loop drawn for real on Mesa through the GLES device: quads of a small
// test renderer (render nodes with single and batch draw callbacks) through the scene loop and
// the forward loop, opaque ones near to far and transparent ones far to near, blended; and the
// draw count of many small meshes of one material with and without dynamic batching; and quads of
// a material with instancing drawn instanced, their world matrices and colours per instance. Read
// back and compared with goldens in Goldens/ or with the colours the quads were given.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneQuadsGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
constexpr int kSceneGoldenSize = 64;

Vector2f SceneGoldenScreenSize()
{
    return Vector2f(float(kSceneGoldenSize), float(kSceneGoldenSize));
}

// Unlit/Color as an opaque shader and as an alpha-blended transparent one, both drawing either face
// (the test does not depend on the quads' winding).
void DrawBothFaces(SerializedShader& form)
{
    form.m_SubShaders[0].m_Passes[0].m_State.culling.val = 0.0f;
}
void TransparentBlended(SerializedShader& form)
{
    DrawBothFaces(form);
    form.m_SubShaders[0].m_Tags.tags[GetShaderTagID("Queue")] = GetShaderTagID("Transparent");
    SerializedShaderState& state = form.m_SubShaders[0].m_Passes[0].m_State;
    state.rtBlend[0].srcBlend.val = 5.0f;   // source alpha
    state.rtBlend[0].destBlend.val = 10.0f; // one minus source alpha
    state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    state.rtBlend[0].destBlendAlpha.val = 10.0f;
    state.zWrite.val = 0.0f;
}
// The colour shader's pass read per instance: world matrix and colour from the instancing block,
// indexed by the draw's own instance number (each batch's arrays start with its first instance).
const char kInstancedColorPass[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_MatrixVP;
layout(std140) uniform OrvixInstancing_Quads
{
    highp mat4 orvix_ObjectToWorldArray[8];
    highp vec4 _Color[8];
};
in highp vec4 in_POSITION0;
flat out lowp vec4 vs_COLOR0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorldArray[gl_InstanceID] * vec4(in_POSITION0.xyz, 1.0));
    vs_COLOR0 = _Color[gl_InstanceID];
}
#endif
#ifdef FRAGMENT
precision mediump float;
flat in lowp vec4 vs_COLOR0;
out lowp vec4 SV_Target0;
void main()
{
    SV_Target0 = vs_COLOR0;
}
#endif
)";

void WithInstancingVariant(SerializedShader& form)
{
    DrawBothFaces(form);
    form.m_SubShaders[0].m_Passes[0].m_HasInstancingVariant = true;
}

void BatchingDisabled(SerializedShader& form)
{
    DrawBothFaces(form);
    form.m_SubShaders[0].m_Tags.tags[GetShaderTagID("DisableBatching")] = GetShaderTagID("True");
}

class SceneLoopGoldenTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        m_OwnTags = !AreShaderTagsInitialized();
        if (m_OwnTags)
            InitShaderTags();
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(3), nullptr);
        }
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        InitializeGlobalPassState();
        CameraHooks hooks;
        hooks.screenSize = &SceneGoldenScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);
        m_HooksSet = true;

        // No game object: the camera sits at the origin looking along +z, an orthographic view of
        // the square from -1 to 1.
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(1.0f);
        m_Geometry = std::make_unique<QuadGeometry>(*m_Device);
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
    }
    void TearDown() override
    {
        // The queue releases its nodes' material data; their entries go after it.
        if (m_Shared != nullptr)
            m_Shared->Release();
        m_Entries.clear();
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        m_Geometry.reset();
        if (m_Camera != nullptr)
            DestroyAndFreeObject(m_Camera);
        if (m_HooksSet)
            SetCameraHooks(m_PreviousHooks);
        for (Shader* shader : m_Loaded)
            shader->ResetToDefaultRuntimeShader();
        m_Loaded.clear();
        CleanupShaderDefaults();
        SetBuiltinShaderLoader(nullptr);
        if (m_Device != nullptr)
        {
            CleanupGlobalPassState();
            SetGfxDevice(nullptr);
            SetBackendGfxDevice(nullptr);
        }
        if (m_OwnTags)
            CleanupShaderTags();
        MesaDeviceTest::TearDown();
    }

    // glsl: the pass's text in place of the colour shader's own.
    Material* MakeMaterial(void (*edit)(SerializedShader&), const ColorRGBA& color, const char* glsl = nullptr)
    {
        AuthoredShader desc = FindBuiltinTestShader(m_Assets, "Unlit/Color");
        if (glsl != nullptr)
        {
            desc.passes[0].glsl = glsl;
            desc.needsES3 = true;
        }
        Shader* shader = LoadAuthoredTestShader(m_Objects, m_Loaded, desc, edit);
        EXPECT_NE(shader, nullptr);
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(shader, 0);
        FastPropertyName name;
        name.Init("_Color");
        material->SetColor(name, color);
        m_Materials.push_back(material);
        return material;
    }

    // The renderers' nodes, made afresh for each render.
    void MakeNodes(const std::vector<TestQuadRenderer>& renderers)
    {
        m_Shared->m_NodeQueue.Cleanup();
        m_Entries.clear();
        m_Entries.resize(renderers.size());
        m_Shared->m_NodeQueue.ReserveNodes(int32_t(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i].MakeNode(m_Shared->m_NodeQueue, m_Entries[i], *m_Geometry);
    }

    // One camera render of the nodes through the scene loop, as the camera's perform function runs
    // it; returns the pixels and the draw calls it made.
    std::vector<uint8_t> Render(int64_t& drawCalls)
    {
        m_Device->BeginFrame();
        ImageFilterLists& holder = m_Camera->GetImageFilterLists();
        CreateRenderLoopContext(*m_Camera, m_Shared, holder);
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
        SetCameraMatricesForLoop(*m_Camera, true);
        const int64_t before = m_Device->GetFrameStats().draws.drawCalls;
        RenderSceneLoop(holder, kRenderingPathForward, m_Results, nullptr, 0);
        drawCalls = m_Device->GetFrameStats().draws.drawCalls - before;
        ReleaseRenderLoopContext(holder);
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kSceneGoldenSize) * kSceneGoldenSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kSceneGoldenSize, kSceneGoldenSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                                 pixels.data());
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("SceneLoop", "", 0));
        return pixels;
    }

    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, const ColorRGBA& color)
    {
        const float expected[4] = {color.r, color.g, color.b, color.a};
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixels[size_t((y * kSceneGoldenSize + x) * 4 + channel)], expected[channel] * 255.0f, 2.0f)
                << "pixel " << x << "," << y << " channel " << channel;
    }

    // Property names take real IDs: per-instance values are told apart by name.
    PropertyNameRegistryTestScope m_Names;
    ShaderObjectTestScope m_Objects{&RegisterTextureClass,   &RegisterTexture2DClass, &RegisterMaterialClass,
                                    &RegisterComponentClass, &RegisterBehaviourClass, &RegisterCameraClass};
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Shader*> m_Loaded;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    std::unique_ptr<QuadGeometry> m_Geometry;
    CameraHooks m_PreviousHooks;
    bool m_HooksSet = false;
    bool m_OwnTags = false;
    Camera* m_Camera = nullptr;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
};

// Colour b blended over colour a with b's alpha.
ColorRGBA Over(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(b.r * b.a + a.r * (1.0f - b.a), b.g * b.a + a.g * (1.0f - b.a), b.b * b.a + a.b * (1.0f - b.a),
                     1.0f);
}
} // namespace

// Two opaque quads and three half-transparent ones overlapping them. The opaque ones draw near to
// far with depth writes, so the nearer one covers the farther one; the transparent ones after them,
// far to near, each blended over what is already there, and hidden behind a nearer opaque quad.
// The renderers are listed in an order that no sort would leave as it is. The expected colours
// are the blend equation's (source alpha, one minus source alpha) in drawing order.
TEST_F(SceneLoopGoldenTest, OpaqueNearToFarThenTransparentFarToNearBlended)
{
    const ColorRGBA red(1, 0, 0, 1), green(0, 1, 0, 1), black(0, 0, 0, 1);
    const ColorRGBA blue(0, 0, 1, 0.5f), yellow(1, 1, 0, 0.5f), white(1, 1, 1, 0.5f);
    Material* opaqueRed = MakeMaterial(&DrawBothFaces, red);
    Material* opaqueGreen = MakeMaterial(&DrawBothFaces, green);
    Material* blended[3] = {MakeMaterial(&TransparentBlended, blue), MakeMaterial(&TransparentBlended, yellow),
                            MakeMaterial(&TransparentBlended, white)};
    ASSERT_NE(blended[2], nullptr);
    // Pixel x covers X from x / 32 - 1: the camera's square of -1..1 over 64 pixels.
    MakeNodes({
        {Vector3f(-0.3f, 0.3f, 8.0f), 1.0f, blended[2]}, // white, behind both opaque quads
        {Vector3f(0.0f, -0.5f, 2.0f), 0.8f, blended[1]}, // yellow, the nearest
        {Vector3f(-0.3f, -0.3f, 5.0f), 1.0f, opaqueRed},
        {Vector3f(0.3f, -0.3f, 3.0f), 1.0f, blended[0]}, // blue, between yellow and the opaque ones
        {Vector3f(0.3f, 0.3f, 4.0f), 1.0f, opaqueGreen}, // nearer than red
    });
    int64_t drawCalls = 0;
    const std::vector<uint8_t> pixels = Render(drawCalls);

    ExpectPixel(pixels, 12, 12, red);
    ExpectPixel(pixels, 32, 32, Over(green, blue)); // green in front of red, under blue
    ExpectPixel(pixels, 48, 48, green);
    ExpectPixel(pixels, 41, 16, Over(Over(black, blue), yellow)); // yellow over blue: far to near
    ExpectPixel(pixels, 16, 32, red);                             // white hidden behind red
    ExpectPixel(pixels, 16, 51, Over(black, white));              // white where nothing opaque is
    ExpectPixel(pixels, 60, 4, black);
    EXPECT_EQ(golden::Compare("scene-loop-opaque-transparent", pixels, kSceneGoldenSize, kSceneGoldenSize), "");
}

// Fifty small quads of one material: the batcher hands them to the renderer as one run, which with
// dynamic batching becomes one draw call; nodes the renderer marks unbatchable, or a shader that
// disables batching, give one draw per quad. The image is the same either way.
TEST_F(SceneLoopGoldenTest, FiftySmallMeshesOfOneMaterialDrawOnceWithDynamicBatching)
{
    struct Case
    {
        const char* what;
        void (*edit)(SerializedShader&);
        bool batchable;
        int64_t drawCalls;
    } cases[] = {
        {"dynamic batching", &DrawBothFaces, true, 1},
        {"unbatchable nodes", &DrawBothFaces, false, 50},
        {"batching disabled by the shader", &BatchingDisabled, true, 50},
    };
    const ColorRGBA cyan(0, 1, 1, 1), black(0, 0, 0, 1);
    std::vector<uint8_t> first;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Material* material = MakeMaterial(c.edit, cyan);
        ASSERT_NE(material, nullptr);
        std::vector<TestQuadRenderer> renderers;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 10; ++column)
                renderers.push_back({Vector3f(-0.9f + 0.2f * float(column), -0.8f + 0.4f * float(row),
                                              5.0f + 0.1f * float((row * 10 + column) % 7)),
                                     0.15f, material, c.batchable});
        MakeNodes(renderers);
        int64_t drawCalls = 0;
        const std::vector<uint8_t> pixels = Render(drawCalls);
        EXPECT_EQ(drawCalls, c.drawCalls);
        ExpectPixel(pixels, 3, 6, cyan);   // the first quad's centre (-0.9, -0.8)
        ExpectPixel(pixels, 60, 57, cyan); // the last one's (0.9, 0.8)
        ExpectPixel(pixels, 6, 6, black);  // between two quads
        if (first.empty())
        {
            first = pixels;
            EXPECT_EQ(golden::Compare("scene-loop-fifty-quads", pixels, kSceneGoldenSize, kSceneGoldenSize), "");
        }
        else
            EXPECT_EQ(pixels, first);
    }
}

// Ten quads of a material that asks for instancing, under a pass with an instancing variant: the
// batcher draws them instanced, eight (the block's array size) to a draw, so two draws. Each quad
// lands where its own world matrix puts it, in its own block's colour or the material's.
TEST_F(SceneLoopGoldenTest, QuadsOfAnInstancingMaterialDrawInstancedWithTheirOwnMatricesAndColours)
{
    const ColorRGBA black(0, 0, 0, 1), magenta(1, 0, 1, 1);
    const ColorRGBA own[3] = {ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 0, 1, 1)};
    // What the player's device start-up does once the capabilities are finished.
    UpdateInstancingSupportFromCaps();
    ASSERT_TRUE(IsInstancingSupported());
    Material* material = MakeMaterial(&WithInstancingVariant, magenta, kInstancedColorPass);
    ASSERT_NE(material, nullptr);
    std::vector<TestQuadRenderer> renderers;
    for (int i = 0; i < 10; ++i)
    {
        TestQuadRenderer quad{Vector3f(-0.9f + 0.2f * float(i), 0.0f, 5.0f), 0.15f, material};
        quad.instanceable = true;
        // Every third quad takes the material's colour.
        quad.color = i % 3 == 2 ? nullptr : &own[i % 3];
        renderers.push_back(quad);
    }
    MakeNodes(renderers);
    for (RenderNodeMaterial& entry : m_Entries)
        entry.m_MaterialData->flags |= SharedMaterialData::kFlagInstancingVariants;

    int64_t drawCalls = 0;
    const std::vector<uint8_t> pixels = Render(drawCalls);
    EXPECT_EQ(drawCalls, 2);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        // Quad i's centre is at x = -0.9 + 0.2 i: pixel (x + 1) * 32.
        ExpectPixel(pixels, int((0.1f + 0.2f * float(i)) * 32.0f), 32, i % 3 == 2 ? magenta : own[i % 3]);
    }
    ExpectPixel(pixels, 6, 32, black); // between the first two quads
    ExpectPixel(pixels, 3, 50, black);
}
