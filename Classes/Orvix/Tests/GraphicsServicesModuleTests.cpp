// The graphics services module's shader-state and capability services: the GPU check the player's
// graphics start asks for, the derived lighting paths, the global pass context the device and
// textures write into, the splash's drawing state, the material services and the frame's texture
// steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraGrabServices.h"
#include "Runtime/Graphics/Lighting/Lights/TestSupport/LightWorld.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/CustomRenderTextureManager.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

void RegisterGraphicsServicesModule(ModuleRegistrar& registrar);

namespace
{
// The null device under another renderer kind, so the check treats it as that device.
class KindedNullDevice : public GfxDeviceNull
{
public:
    explicit KindedNullDevice(int kind) { m_Renderer = kind; }
};

class GraphicsServicesModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        static const EngineModule kModules[] = {{"ShellDisplay", &RegisterGraphicsServicesModule}};
        ASSERT_TRUE(m_Host.Install({kModules, 1}));
    }
    void TearDown() override
    {
        m_Host.Remove();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
        PropertyNameRegistry::Destroy();
    }

    std::string GpuUnsupportedReason(int kind)
    {
        KindedNullDevice device(kind);
        SetGfxDevice(&device);
        const char* reason = GetPlayerStartupServices().getGpuUnsupportedReason();
        SetGfxDevice(nullptr);
        return reason != nullptr ? reason : "(null)";
    }

    ModuleHost m_Host;
};
} // namespace

TEST_F(GraphicsServicesModuleTest, TheGpuCheckJudgesTheRunningDeviceKind)
{
    struct Case
    {
        int kind;
        int level;
        int major, minor;
        const char* reason;
    };
    const Case cases[] = {
        // What Mesa gives the player: an ES 2 and an ES 3.2 context, and the null device.
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 3, 2, ""},
        {kGfxRendererNone, 0, 0, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 2, 0,
         "OpenGL ES 3.0 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 2.0"},
        // The same record on a device that is not version-checked.
        {kGfxRendererNone, 2, 2, 0, ""},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.rendererString = "llvmpipe";
        caps.glesLevel = c.level;
        caps.glMajorVersion = c.major;
        caps.glMinorVersion = c.minor;
        EXPECT_EQ(GpuUnsupportedReason(c.kind), c.reason) << c.kind << " " << c.major << "." << c.minor;
    }
}

TEST_F(GraphicsServicesModuleTest, FinalizingTheCapsDerivesTheLightingPaths)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderCaps |= kShaderCapsDeferredPaths;
    caps.supportsRenderTextureFormat[1] = 1;
    caps.maxRenderTargets = 4;
    KindedNullDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    GetGfxDeviceHooks().finalizeGraphicsCaps();
    SetGfxDevice(nullptr);
    // This machine's memory (or an unknown amount) is above the 450 MB the paths need.
    EXPECT_TRUE(caps.hasPrepassLighting);
    EXPECT_TRUE(caps.hasDeferredShading);
}

TEST_F(GraphicsServicesModuleTest, GlobalShaderStateLivesFromItsStartToItsRelease)
{
    PropertyNameRegistry::Create();
    PlayerStartupServices& startup = GetPlayerStartupServices();
    EXPECT_EQ(GetGfxDeviceHooks().getGlobalShaderProperties(), nullptr);
    startup.initializeGlobalShaderState();
    PassContext* context = GetGlobalPassContext();
    ASSERT_NE(context, nullptr);

    // The device binds input attachments by name; a texture that gives its ID back is unbound.
    GfxGlobalShaderProperties* properties = GetGfxDeviceHooks().getGlobalShaderProperties();
    ASSERT_NE(properties, nullptr);
    properties->SetTextureByID("_InputAttachment0", 41, 2);
    properties->SetTextureByID("_InputAttachment1", 42, 2);
    const int32_t first = GetPropertyNameID("_InputAttachment0");
    const int32_t second = GetPropertyNameID("_InputAttachment1");
    ASSERT_NE(context->GetProperties().GetTexture(first), nullptr);
    EXPECT_EQ(context->GetProperties().GetTexture(first)->textureID, 41);
    GetTextureHooks().clearGlobalTextureID(41);
    EXPECT_EQ(context->GetProperties().GetTexture(first)->textureID, 0);
    EXPECT_EQ(context->GetProperties().GetTexture(first)->dimension, 2);
    EXPECT_EQ(context->GetProperties().GetTexture(second)->textureID, 42);

    context->keywords.Enable(3);
    startup.clearGlobalShaderKeywords();
    EXPECT_TRUE(context->keywords.IsEmpty());

    startup.freeGlobalShaderState();
    EXPECT_EQ(GetGlobalPassContext(), nullptr);
    EXPECT_EQ(GetGfxDeviceHooks().getGlobalShaderProperties(), nullptr);
    // Without a context the services do nothing.
    GetTextureHooks().clearGlobalTextureID(42);
    startup.clearGlobalShaderKeywords();
}

TEST_F(GraphicsServicesModuleTest, ShaderSystemStartsWithoutBuiltinResourcesAndReleases)
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    ASSERT_NE(startup.initializeShaderSystem, nullptr);
    ASSERT_NE(startup.releaseShaderSystem, nullptr);
    ASSERT_NE(GetPlayerFrameServices().releaseShaderPrograms, nullptr);
    // No built-in resources in this process: no error shader, and the start goes on.
    startup.initializeShaderSystem();
    EXPECT_EQ(GetErrorShaderCached(), nullptr);
    EXPECT_EQ(GetDefaultRuntimeShader(), nullptr);
    QueueShaderForSubShaderRemoval(nullptr);
    GetPlayerFrameServices().releaseShaderPrograms();
    startup.releaseShaderSystem();
    EXPECT_EQ(GetDefaultRuntimeShader(), nullptr);
}

TEST_F(GraphicsServicesModuleTest, ShaderTimeValuesUseTheLevelTimeAndClampedDelta)
{
    // No time manager in this process: the level time is 0 and the frame's delta 0, which the
    // built-in values clamp to 0.005 (so its inverse is 200).
    PlayerStartupServices& startup = GetPlayerStartupServices();
    ASSERT_NE(startup.setShaderTimeValues, nullptr);
    GfxDeviceNull device;
    SetGfxDevice(&device);
    startup.setShaderTimeValues();
    int timeIndex = -1, deltaIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_Time", &timeIndex));
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_DeltaTime", &deltaIndex));
    const Vector4f& time = device.GetBuiltinState().vectors[timeIndex];
    const Vector4f& delta = device.GetBuiltinState().vectors[deltaIndex];
    EXPECT_EQ(time.x, 0.0f);
    EXPECT_EQ(time.y, 0.0f);
    EXPECT_FLOAT_EQ(delta.x, 0.005f);
    EXPECT_FLOAT_EQ(delta.y, 200.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.005f);
    EXPECT_FLOAT_EQ(delta.w, 200.0f);
    SetGfxDevice(nullptr);
}

// The splash clears everything, then draws in screen pixels (x right, y up, z from -1 to 100 in
// front of the camera, as the pixel matrices of the immediate-mode GUI) over the whole screen
// between a push and a pop that gives the caller's matrices and viewport back.
TEST_F(GraphicsServicesModuleTest, SplashClearsAndDrawsInScreenPixelsBetweenPushAndPop)
{
    SplashServices& splash = GetSplashServices();
    ASSERT_NE(splash.clear, nullptr);
    ASSERT_NE(splash.pushPixelProjection, nullptr);
    ASSERT_NE(splash.popProjection, nullptr);
    GfxDeviceNull device;
    SetGfxDevice(&device);
    splash.clear(ColorRGBA(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(device.GetClearCount(), 1);
    EXPECT_EQ(device.GetLastClearFlags(), uint32_t(kGfxClearAll));

    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    view.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.5f, 50.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetViewport(RectInt(1, 2, 3, 4));

    splash.pushPixelProjection(64, 32);
    // The splash can come before any camera set the viewport: it covers the screen.
    const RectInt viewport = device.GetViewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, 64);
    EXPECT_EQ(viewport.height, 32);
    // Clip space of the corners and the depth range (OpenGL's orthographic matrix).
    struct Corner
    {
        Vector3f pixel;
        Vector3f clip;
    } corners[] = {{Vector3f(0.0f, 0.0f, 1.0f), Vector3f(-1.0f, -1.0f, -1.0f)},
                   {Vector3f(64.0f, 32.0f, -100.0f), Vector3f(1.0f, 1.0f, 1.0f)},
                   {Vector3f(16.0f, 24.0f, 1.0f), Vector3f(-0.5f, 0.5f, -1.0f)}};
    for (const Corner& corner : corners)
    {
        const Vector3f clip = device.GetProjectionMatrix().MultiplyPoint3(corner.pixel);
        EXPECT_NEAR(clip.x, corner.clip.x, 1e-5f) << corner.pixel.x << ", " << corner.pixel.y;
        EXPECT_NEAR(clip.y, corner.clip.y, 1e-5f) << corner.pixel.x << ", " << corner.pixel.y;
        EXPECT_NEAR(clip.z, corner.clip.z, 1e-5f) << corner.pixel.z;
    }
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), Matrix4x4f::identity));
    EXPECT_TRUE(CompareApproximately(device.GetWorldMatrix(), Matrix4x4f::identity));

    splash.popProjection();
    EXPECT_EQ(device.GetViewport().width, 3);
    EXPECT_EQ(device.GetViewport().height, 4);
    EXPECT_TRUE(CompareApproximately(device.GetProjectionMatrix(), projection));
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view));
    EXPECT_TRUE(CompareApproximately(device.GetWorldMatrix(), world));
    // A pop without a push leaves the matrices alone.
    splash.popProjection();
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view));
    SetGfxDevice(nullptr);
}

// Graphics start makes the engine's default material (no shader, so it draws with the error
// shader; hide flags 61) while the module is installed; after its removal the start no longer asks
// for one and the kept one is forgotten, so a later run makes its own.
TEST_F(GraphicsServicesModuleTest, DefaultMaterialComesWithGraphicsStartWhileTheModuleIsInstalled)
{
    ObjectRegistryTestScope registry;
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterMaterialClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();

    EXPECT_EQ(GetDefaultMaterial(), nullptr);
    GetGlobalCallbackRegistry().graphicsInitialized.Invoke();
    Material* material = GetDefaultMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 61u);
    EXPECT_EQ(material->GetShaderID(), 0);
    // Once made it stays the one.
    GetGlobalCallbackRegistry().graphicsInitialized.Invoke();
    EXPECT_EQ(GetDefaultMaterial(), material);

    m_Host.Remove();
    EXPECT_EQ(GetDefaultMaterial(), nullptr);
    GetGlobalCallbackRegistry().graphicsInitialized.Invoke();
    EXPECT_EQ(GetDefaultMaterial(), nullptr);
    EXPECT_EQ(GetShaderObjectHooks().resetMaterialsUsingShader, nullptr);
    EXPECT_EQ(GetRenderPipelineBridge().createMaterial, nullptr);
}

// The render pipeline's material creation names the material after its shader and gives it the
// hide flags asked; materials that outlive the final teardown's deletions give up their built
// sheets, which their next use builds again.
TEST_F(GraphicsServicesModuleTest, PipelineMaterialsAndTheTeardownResetOfTheirSheets)
{
    MaterialTestScope scope;
    ASSERT_NE(scope.LoadErrorShader(), nullptr);
    Shader* shader = scope.MakeShader("Test/Tinted", {{"_Color", kMaterialTestColor, {1, 0.5f, 0.25f, 1}}},
                                      {MaterialTestScope::Pass()});
    RenderPipelineBridge& bridge = GetRenderPipelineBridge();
    // No shader list in this process: no shader is found by name.
    EXPECT_EQ(bridge.findShader("Test/Tinted"), nullptr);
    Material* material = scope.Track(bridge.createMaterial(shader, 61));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Test/Tinted");
    EXPECT_EQ(material->GetHideFlags(), 61u);
    EXPECT_EQ(material->GetShader(), shader);
    ASSERT_TRUE(material->PeekSharedMaterialData()->IsFresh());

    GetPlayerStartupServices().resetMaterialPropertySheets();
    EXPECT_FALSE(material->PeekSharedMaterialData()->IsFresh());
    EXPECT_EQ(material->GetColor(PropertyName("_Color")), ColorRGBA(1, 0.5f, 0.25f, 1));
    EXPECT_TRUE(material->PeekSharedMaterialData()->IsFresh());
}

// The cameras' and renderers' frame steps are the module's, and go with it.
TEST_F(GraphicsServicesModuleTest, CameraFrameStepsComeAndGoWithTheModule)
{
    const PlayerFrameServices& frame = GetPlayerFrameServices();
    const RenderPipelineBridge& bridge = GetRenderPipelineBridge();
    auto installed = [&]
    {
        return std::vector<bool>{
            frame.updateCamerasForFrame != nullptr,  frame.prepareCameraLists != nullptr,
            frame.renderCamerasOfDisplay != nullptr, frame.refreshRenderers != nullptr,
            frame.updateRendererNodes != nullptr,    frame.clearRendererNodes != nullptr,
            frame.batchModeRenderCleanup != nullptr, bridge.resetCameraData != nullptr,
            bridge.deleteCullingResults != nullptr,  GetRendererFrameRefreshSteps().refreshChangedLights != nullptr};
    };
    EXPECT_EQ(std::vector<bool>(10, true), installed());
    // Without a render manager or registry (outside the runtime statics) the steps do nothing.
    frame.updateCamerasForFrame();
    frame.prepareCameraLists();
    frame.renderCamerasOfDisplay(0);
    frame.refreshRenderers();
    frame.updateRendererNodes();
    frame.clearRendererNodes();
    // The render pipeline's culling results are the cameras' own.
    bridge.deleteCullingResults(CreateCameraCullResults());
    bridge.deleteCullingResults(nullptr);

    m_Host.Remove();
    EXPECT_EQ(std::vector<bool>(10, false), installed());
}

// The renderers' refresh before the cameras brings the lights that moved up to date: a moved light's
// record keeps its old place until then.
TEST_F(GraphicsServicesModuleTest, TheRefreshBeforeTheCamerasMovesTheLightsThatMoved)
{
    LightWorld world;
    Light* light = LightWorld::NewLight(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f));
    light->GetTransformPtr()->SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(light->GetSharedLightData().m_LocalToWorld.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    GetPlayerFrameServices().refreshRenderers();
    EXPECT_EQ(light->GetSharedLightData().m_LocalToWorld.GetPosition(), Vector3f(4.0f, 5.0f, 6.0f));
}

// The frame starts drawing into the back buffer and updates the custom render textures through the
// module's steps; the steps and the custom render textures' manager go with the module.
TEST_F(GraphicsServicesModuleTest, TextureFrameStepsComeAndGoWithTheModule)
{
    const PlayerFrameServices& frame = GetPlayerFrameServices();
    ASSERT_NE(frame.setBackBufferTarget, nullptr);
    ASSERT_NE(frame.updateTextureState, nullptr);
    ASSERT_NE(GetCustomRenderTextureManager(), nullptr);

    GfxDeviceNull device;
    SetGfxDevice(&device);
    RenderSurfaceBase surfaces[2];
    for (RenderSurfaceBase& surface : surfaces)
    {
        std::memset(static_cast<void*>(&surface), 0, sizeof(surface));
        surface.colorSurface = 1;
        surface.width = 16;
        surface.height = 16;
    }
    // The device keeps a copy of the back buffer's surface.
    device.SetBackBufferColorDepthSurface(&surfaces[0], nullptr);
    ASSERT_NE(device.GetBackBufferColorSurface(), nullptr);
    SetRenderTargets(device, MakeSingleTargetSetup(&surfaces[1], nullptr));
    ASSERT_EQ(device.GetActiveRenderColorSurface(0), &surfaces[1]);
    frame.setBackBufferTarget();
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());

    // The manager's first frame step makes its shared resources.
    EXPECT_FALSE(GetCustomRenderTextureManager()->HasResources());
    frame.updateTextureState();
    EXPECT_TRUE(GetCustomRenderTextureManager()->HasResources());
    SetGfxDevice(nullptr);

    m_Host.Remove();
    EXPECT_EQ(frame.setBackBufferTarget, nullptr);
    EXPECT_EQ(frame.updateTextureState, nullptr);
    EXPECT_EQ(GetCustomRenderTextureManager(), nullptr);
}

// The temporary pool lives from the start-up step to the shutdown step; each frame and each scene
// load advance its clean-up; streamed uploads read the settings step's values; the pipeline's
// shadow distance is 0 without quality settings.
// Grab passes get the cameras' services with the module, and none after it.
TEST_F(GraphicsServicesModuleTest, GrabPassServicesComeAndGoWithTheModule)
{
    EXPECT_EQ(GrabPass::GetServices(), &GetCameraGrabServices());
    m_Host.Remove();
    EXPECT_EQ(GrabPass::GetServices(), nullptr);
}

TEST_F(GraphicsServicesModuleTest, RenderTextureServicesComeAndGoWithTheModule)
{
    const PlayerFrameServices& frame = GetPlayerFrameServices();
    const PlayerStartupServices& startup = GetPlayerStartupServices();
    ASSERT_NE(startup.createTemporaryRenderTexturePool, nullptr);
    ASSERT_NE(startup.applyGraphicsTierSettings, nullptr);
    ASSERT_NE(GetRenderPipelineBridge().releaseTemporaryTexture, nullptr);
    EXPECT_EQ(TryGetTemporaryRenderTexturePool(), nullptr);
    startup.createTemporaryRenderTexturePool();
    TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(frame.releaseUnusedTemporaries(), 0);
    EXPECT_EQ(pool->GetCleanupTick(), 1);
    GetGlobalCallbackRegistry().levelLoaded.Invoke();
    EXPECT_EQ(pool->GetCleanupTick(), 2);
    startup.releaseAllTemporaryRenderTextures();
    startup.destroyTemporaryRenderTexturePool();
    EXPECT_EQ(TryGetTemporaryRenderTexturePool(), nullptr);

    frame.applyAsyncUploadSettings();
    EXPECT_EQ(TextureHookAsyncUploadTimeSlice(), 2);
    EXPECT_EQ(TextureHookAsyncUploadBufferSize(), 4);
    EXPECT_EQ(GetRenderPipelineBridge().currentShadowDistance(), 0.0f);
    // Without graphics settings the device's tier is left as it is.
    GetGraphicsCaps().activeTier = 7;
    startup.applyGraphicsTierSettings();
    EXPECT_EQ(GetGraphicsCaps().activeTier, 7);

    m_Host.Remove();
    EXPECT_EQ(frame.releaseUnusedTemporaries, nullptr);
    EXPECT_EQ(startup.createTemporaryRenderTexturePool, nullptr);
    EXPECT_EQ(GetTextureHooks().asyncUploadTimeSlice, nullptr);
    EXPECT_EQ(GetRenderPipelineBridge().currentShadowDistance, nullptr);
}
