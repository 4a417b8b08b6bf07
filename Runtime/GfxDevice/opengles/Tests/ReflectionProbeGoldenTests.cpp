// A realtime reflection probe rendered for real on Mesa through the GLES device: the probe manager
// renders the six faces of a probe inside a box of six coloured walls through the probe camera's
// cubemap render, copies them into the probe's own cube, culls and blends it for a quad, and the
// quad samples the cube through the built-in probe values in every direction of a longitude and
// latitude map. Read back and compared with a golden in Goldens/.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaPassDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/SceneQuadsGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"
#include "Runtime/Graphics/Camera/RenderLoops/ReflectionProbeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeHooks.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
constexpr int kProbeGoldenSize = 64;

Vector2f ProbeGoldenScreenSize()
{
    return Vector2f(float(kProbeGoldenSize), float(kProbeGoldenSize));
}

// The cube in every direction: the quad's x from -1 to 1 is the longitude from -180 to 180 degrees
// (0 looking along +z, 90 along +x), its y the latitude from -90 to 90; the decode value's first
// factor scales the colour.
const char kProbeViewShader[] = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    highp vec4 world = orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = orvix_MatrixVP * world;
    vs_TEXCOORD0 = world.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
// Named through macros: the authoring's GLSL ES 1.00 form has no word for a cube sampler, and this
// test draws on ES 3 only.
#define CUBE_SAMPLER samplerCube
#define SAMPLE_CUBE texture
uniform lowp CUBE_SAMPLER orvix_SpecCube0;
uniform highp vec4 orvix_SpecCube0_HDR;
in highp vec2 vs_TEXCOORD0;
out lowp vec4 SV_Target0;
void main()
{
    highp float longitude = vs_TEXCOORD0.x * 3.14159265;
    highp float latitude = vs_TEXCOORD0.y * 1.57079633;
    highp vec3 direction = vec3(cos(latitude) * sin(longitude), sin(latitude), cos(latitude) * cos(longitude));
    SV_Target0 = vec4(SAMPLE_CUBE(orvix_SpecCube0, direction).rgb * orvix_SpecCube0_HDR.x, 1.0);
}
#endif
)";

AuthoredShader ProbeViewShader()
{
    AuthoredShader shader;
    shader.name = "Test/ProbeView";
    AuthoredPass pass;
    pass.state.culling.val = 0.0f;
    pass.glsl = kProbeViewShader;
    shader.passes.push_back(pass);
    return shader;
}

void DrawBothFaces(SerializedShader& form)
{
    form.m_SubShaders[0].m_Passes[0].m_State.culling.val = 0.0f;
}

// One wall of the box around the probe: a quad across an axis at distance 3, 7 wide.
struct Wall
{
    Vector3f normal;
    Material* material = nullptr;

    Matrix4x4f World() const
    {
        Matrix4x4f m;
        m.SetIdentity();
        const Vector3f a = std::fabs(normal.z) > 0.5f ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
        const Vector3f b = Cross(normal, a);
        for (int row = 0; row < 3; ++row)
        {
            m.Get(row, 0) = a[row] * 7.0f;
            m.Get(row, 1) = b[row] * 7.0f;
            m.Get(row, 2) = normal[row];
            m.Get(row, 3) = normal[row] * 3.0f;
        }
        return m;
    }
};

// What the probe camera draws for each face: its clear, as the forward loop starts, then the walls.
class WallsPerform : public Camera::PerformRenderFunction
{
public:
    void operator()(Camera* camera, int32_t, CullResults*) const override
    {
        camera->Clear(false);
        SetCameraMatricesForLoop(*camera, true);
        for (const Wall& wall : *walls)
        {
            if (wall.material->SetPass(0, *GetGlobalPassContext()) < 0)
                continue;
            SetWorldMatrixAndType(wall.World(), 0);
            geometry->Draw(geometry->vertices, geometry->indices, 1);
        }
    }
    const std::vector<Wall>* walls = nullptr;
    QuadGeometry* geometry = nullptr;
};

WallsPerform* s_Perform = nullptr;

bool RenderWalls(Camera& camera, RenderTexture& cube, uint32_t faceMask)
{
    return camera.RenderToCubemap(&cube, faceMask, nullptr, nullptr, 1, s_Perform);
}

// The six walls: +x red, -x green, +y blue, -y yellow, +z magenta, -z cyan.
const Vector3f kWallNormals[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                  Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
const ColorRGBA kWallColors[6] = {ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 0, 1, 1),
                                  ColorRGBA(1, 1, 0, 1), ColorRGBA(1, 0, 1, 1), ColorRGBA(0, 1, 1, 1)};

class ReflectionProbeGoldenTest : public MesaRenderTargetDeviceTest
{
protected:
    void SetUp() override
    {
        // The face copies are immediate-mode quads through the player's dynamic vertex buffer.
        InstallGenericDynamicVBOCreation();
        MesaRenderTargetDeviceTest::SetUp();
        if (IsSkipped())
            return;
        StartObjectWorld();
        // The blit quad's vertex format, which the face copies draw with.
        InitializeStaticVertexFormats();
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        CameraHooks hooks;
        hooks.screenSize = &ProbeGoldenScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);
        m_HooksSet = true;

        m_Graphics = Produce<GraphicsSettings>();
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);
        m_Quality = Produce<QualitySettings>();
        m_Quality->SetDefaultValues();
        for (QualitySetting& level : m_Quality->m_QualitySettings)
            level.realtimeReflectionProbes = true;
        SetManagerInTable(kQualitySettingsSlot, m_Quality);
        m_Mapper = Produce<ScriptMapper>();
        m_Mapper->AddShader(PPtr<Shader>(Load(FindBuiltinTestShader(m_Assets, "Hidden/BlitCopy"))), "Hidden/BlitCopy");
        SetManagerInTable(kScriptMapperSlot, m_Mapper);
        m_PreviousClock = SetFrameClock(&m_Clock);

        m_Geometry = std::make_unique<QuadGeometry>(*m_Device);
        m_Perform.geometry = m_Geometry.get();
        m_Perform.walls = &m_Walls;
        s_Perform = &m_Perform;
        GetReflectionProbeManagerHooks().renderCubeFaces = &RenderWalls;
        InitializeReflectionProbeManager();
    }
    void TearDown() override
    {
        if (m_Registry != nullptr)
        {
            if (m_Probe != nullptr)
                DestroyObjectImmediate(m_Probe->GetGameObjectPtr(), true);
            if (ReflectionProbeManager* manager = GetReflectionProbeManager())
                if (Camera* camera = manager->GetProbesCamera())
                    DestroyObjectImmediate(camera->GetGameObjectPtr(), true);
            CleanupReflectionProbeManager();
            GetReflectionProbeManagerHooks() = ReflectionProbeManagerHooks();
            s_Perform = nullptr;
            SetFrameClock(m_PreviousClock);
            for (Wall& wall : m_Walls)
                DestroyObjectImmediate(wall.material, true);
            if (m_View != nullptr)
                DestroyObjectImmediate(m_View, true);
            m_Geometry.reset();
            ForgetBlitMaterials();
            SetManagerInTable(kScriptMapperSlot, nullptr);
            SetManagerInTable(kGraphicsSettingsSlot, nullptr);
            SetManagerInTable(kQualitySettingsSlot, nullptr);
            DestroyObjectImmediate(m_Mapper, true);
            DestroyObjectImmediate(m_Graphics, true);
            DestroyObjectImmediate(m_Quality, true);
            if (m_HooksSet)
                SetCameraHooks(m_PreviousHooks);
            for (Shader* shader : m_Loaded)
                shader->ResetToDefaultRuntimeShader();
            m_Loaded.clear();
            for (Shader* shader : m_Shaders)
                DestroyObjectImmediate(shader, true);
            m_Shaders.clear();
            SetBuiltinShaderLoader(nullptr);
        }
        MesaRenderTargetDeviceTest::TearDown();
        GetGfxDeviceHooks().createDynamicVBO = nullptr;
        StopObjectWorld();
    }

    // Game objects with transforms and components, a camera made by name among them: a fresh
    // registry of the classes the probe needs, the message table and the transform dispatchers.
    void StartObjectWorld()
    {
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        m_Registry = std::make_unique<ObjectRegistryTestScope>();
        m_Messages = std::make_unique<MessageDescriptorListTestScope>();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterBehaviourClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterCameraClass();
        RegisterNamedObjectClass();
        RegisterShaderClass();
        RegisterMaterialClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterCubemapClass();
        RegisterRenderTextureClass();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
        RegisterQualitySettingsClass();
        RegisterScriptMapperClass();
        RegisterReflectionProbeClass();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        MessageDispatchTable& table = GetMessageDispatchTable();
        table.Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        table.BuildSupportBits();
    }
    void StopObjectWorld()
    {
        if (m_Registry == nullptr)
            return;
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        m_Registry.reset();
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
        m_Messages.reset();
    }

    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // The shader as the player has it (written out and read back on this backend, then built).
    Shader* Load(const AuthoredShader& desc, void (*edit)(SerializedShader&) = nullptr)
    {
        Shader* authored = Produce<Shader>();
        m_Shaders.push_back(authored);
        if (!AuthorShader(desc, *authored))
            return nullptr;
        if (edit != nullptr)
            edit(authored->GetParsedForm());
        ByteArray bytes = WriteObjectBytes(*authored);
        Shader* shader = Produce<Shader>();
        m_Shaders.push_back(shader);
        ReadObjectBytes(*shader, bytes);
        shader->Build();
        shader->PostLoad();
        m_Loaded.push_back(shader);
        return shader;
    }
    // A realtime probe at the origin, refreshed by request, clearing its faces to black.
    ReflectionProbe* NewProbe()
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetDefaultValues();
        gameObject->SetName("Probe");
        Transform* transform = Produce<Transform>();
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        ReflectionProbe* probe = Produce<ReflectionProbe>();
        probe->m_Mode = kReflectionProbeRealtime;
        probe->m_RefreshMode = kReflectionProbeRefreshViaScripting;
        probe->m_Resolution = 16;
        probe->m_HDR = 0;
        probe->m_ClearFlags = Camera::kClearSolidColor;
        probe->m_BackGroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        probe->m_NearClip = 0.1f;
        probe->m_FarClip = 50.0f;
        gameObject->AddComponentInternal(probe);
        gameObject->Activate();
        return probe;
    }

    // The probe's refresh in three frames (faces, first filter pass, finish), its culled data and
    // blend for a quad in front of it, and the quad drawn with the blend's values; the pixels.
    // Through the camera's scene loop the forward loop takes the blend from the culled probes the
    // shared render data copied; otherwise the quad is drawn by hand with the blend set on it.
    std::vector<uint8_t> RefreshAndSample(bool throughSceneLoop = false)
    {
        Shader* plain = Load(FindBuiltinTestShader(m_Assets, "Unlit/Color"), &DrawBothFaces);
        Shader* view = Load(ProbeViewShader());
        EXPECT_TRUE(plain != nullptr && view != nullptr && view->IsSupported());
        if (plain == nullptr || view == nullptr)
            return {};
        FastPropertyName color;
        color.Init("_Color");
        for (int i = 0; i < 6; ++i)
        {
            Wall wall{kWallNormals[i], Material::CreateMaterial(plain, 0)};
            wall.material->SetColor(color, kWallColors[i]);
            m_Walls.push_back(wall);
        }

        m_Probe = NewProbe();
        ReflectionProbeManager& manager = *GetReflectionProbeManager();
        manager.RequestRefresh(*m_Probe, kReflectionProbeAllFacesAtOnce, nullptr, false);
        for (int frame = 0; frame < 3; ++frame)
        {
            ++m_Clock.frame;
            manager.Update();
        }
        EXPECT_TRUE(m_Probe->m_RenderedOnce);
        if (m_Probe->m_RealtimeTexture == nullptr)
            return {};
        manager.Cull();
        ReflectionProbeCullResults snapshot;
        manager.CopyCullResults(snapshot);
        EXPECT_EQ(snapshot.data.size(), 1u);
        EXPECT_EQ(snapshot.data[0].textureID, m_Probe->m_RealtimeTexture->GetTextureID());
        ReflectionProbeBlend blend;
        ReflectionProbeManager::ComputeBlend(snapshot, AABB(Vector3f::zero, Vector3f(1.0f, 1.0f, 0.1f)), -1, -1,
                                             kReflectionProbeUsageBlendProbes, blend);
        EXPECT_EQ(blend.weight, 1.0f);

        // The quad fills an orthographic view of the square from -1 to 1.
        m_View = Material::CreateMaterial(view, 0);
        Camera* camera = Produce<Camera>();
        camera->SetDefaultValues();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
        m_Device->BeginFrame();
        camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
        SetCameraMatricesForLoop(*camera, true);
        m_Device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        if (throughSceneLoop)
        {
            camera->SetClearFlags(Camera::kClearSolidColor);
            camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
            RenderNodeMaterial entry;
            CullResultsSharedData* shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
            CopyReflectionProbes(*shared, CameraCullingParameters());
            EXPECT_TRUE(shared->m_HasReflectionProbes);
            shared->m_NodeQueue.ReserveNodes(1);
            TestQuadRenderer quad{Vector3f(0.0f, 0.0f, 5.0f), 2.0f, m_View, false};
            quad.MakeNode(shared->m_NodeQueue, entry, *m_Geometry);
            shared->m_NodeQueue.GetNode(0).m_RendererFlags |= kReflectionProbeUsageBlendProbes << 14;
            ImageFilterLists& holder = camera->GetImageFilterLists();
            CreateRenderLoopContext(*camera, shared, holder);
            CullResults results;
            RenderSceneLoop(holder, kRenderingPathForward, results, nullptr, 0);
            ReleaseRenderLoopContext(holder);
            shared->Release();
            // The cube the quad drew with is the probe's, set by the loop (a unit left bound by the
            // probe's own copy passes would show the walls too).
            EXPECT_EQ(m_Device->GetBuiltinState().textures[kBuiltinTexSpecCube0].texture,
                      m_Probe->m_RealtimeTexture->GetTextureID());
            EXPECT_EQ(m_Device->GetBuiltinState().vectors[kBuiltinVecSpecCube0HDR + 2].w, 1.0f);
        }
        RenderNodeQueue queue(kMemTempJobAlloc);
        RenderNodeBatcher batcher(m_Device->GetBuiltinState(), queue, false, false, false);
        ReflectionProbeState probes(batcher, m_Device->GetBuiltinState());
        if (!throughSceneLoop)
            probes.Set(ToReflectionProbePair(blend));
        if (!throughSceneLoop && m_View->SetPass(0, *GetGlobalPassContext()) >= 0)
        {
            Matrix4x4f world;
            world.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
            world.SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
            SetWorldMatrixAndType(world, 0);
            m_Geometry->Draw(m_Geometry->vertices, m_Geometry->indices, 1);
        }
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kProbeGoldenSize) * kProbeGoldenSize * 4, 0);
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kProbeGoldenSize, kProbeGoldenSize, GL_RGBA,
                                                 GL_UNSIGNED_BYTE, pixels.data());
        m_Device->EndFrame();
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("ReflectionProbe", "", 0));
        DestroyObjectImmediate(camera, true);
        return pixels;
    }
    // Each wall in its direction: +z in the middle, +x a quarter to the right, -x a quarter to the
    // left, -z at both ends, +y along the top and -y along the bottom.
    static void ExpectWallsInTheirDirections(const std::vector<uint8_t>& pixels)
    {
        ASSERT_EQ(pixels.size(), size_t(kProbeGoldenSize) * kProbeGoldenSize * 4);
        const struct
        {
            int x, y, wall;
        } samples[] = {{32, 32, 4}, {48, 32, 0}, {16, 32, 1}, {1, 32, 5}, {62, 32, 5}, {32, 62, 2}, {32, 1, 3}};
        for (const auto& sample : samples)
        {
            const uint8_t* p = &pixels[size_t((sample.y * kProbeGoldenSize + sample.x) * 4)];
            const ColorRGBA& expected = kWallColors[sample.wall];
            EXPECT_NEAR(p[0], expected.r * 255.0f, 2.0f) << sample.x << "," << sample.y;
            EXPECT_NEAR(p[1], expected.g * 255.0f, 2.0f) << sample.x << "," << sample.y;
            EXPECT_NEAR(p[2], expected.b * 255.0f, 2.0f) << sample.x << "," << sample.y;
        }
    }

    std::unique_ptr<ObjectRegistryTestScope> m_Registry;
    std::unique_ptr<MessageDescriptorListTestScope> m_Messages;
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Shader*> m_Shaders;
    CameraHooks m_PreviousHooks;
    bool m_HooksSet = false;
    GraphicsSettings* m_Graphics = nullptr;
    QualitySettings* m_Quality = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    SettableFrameClock m_Clock;
    const FrameClock* m_PreviousClock = nullptr;
    std::unique_ptr<QuadGeometry> m_Geometry;
    std::vector<Wall> m_Walls;
    WallsPerform m_Perform;
    ReflectionProbe* m_Probe = nullptr;
    Material* m_View = nullptr;
};
} // namespace

// The probe at the origin captures the six walls around it through the probe camera; the
// manager copies the faces into the probe's own cube, culling hands its texture to the blend, and
// the quad sampling it through the built-in probe values sees each wall in its direction.
TEST_F(ReflectionProbeGoldenTest, RealtimeProbeCapturesTheWallsAroundIt)
{
    const std::vector<uint8_t> pixels = RefreshAndSample();
    ExpectWallsInTheirDirections(pixels);
    EXPECT_EQ(golden::Compare("reflection-probe-six-faces", pixels, kProbeGoldenSize, kProbeGoldenSize), "");
}

// The same capture sampled by a quad that the camera's scene loop draws: the forward loop gives it
// the probe's blend from the camera's copy of the culled probes.
TEST_F(ReflectionProbeGoldenTest, TheForwardLoopGivesTheQuadTheProbesBlend)
{
    const std::vector<uint8_t> pixels = RefreshAndSample(true);
    ExpectWallsInTheirDirections(pixels);
    EXPECT_EQ(golden::Compare("reflection-probe-six-faces", pixels, kProbeGoldenSize, kProbeGoldenSize), "");
}
