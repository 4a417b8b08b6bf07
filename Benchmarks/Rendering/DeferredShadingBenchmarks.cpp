// One camera's scene loop over 1,000 opaque nodes of 10 materials and 8 point lights on the null
// device, through the deferred shading path (classification and sort, G-buffer, light passes,
// final pass) beside the forward path over the same scene. The materials' shaders have both a
// deferred and a forward base pass, so every node draws once on either path.
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/RenderLoops/Tests/DrawableTestShader.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

#include <benchmark/benchmark.h>

#include "Benchmarks/Rendering/NodeGridScene.h"

#include <cstdarg>
#include <memory>
#include <vector>

namespace
{
constexpr int kNodeCount = 1000;
constexpr int kMaterialCount = 10;
constexpr int kLightCount = 8;

// Installed as the camera's screen size hook; the numbers match the 640 by 360 passed to the
// temporary textures scope, so change both together.
Vector2f ScreenSize()
{
    return Vector2f(640.0f, 360.0f);
}

// A global because the draw callback is a plain function with no user pointer. RunPath zeroes it
// after the world is built, so only draws from the measured frames are counted.
int s_Draws = 0;
void DrawNodeOnce(const RenderNodeQueue&, uint32_t, int, int32_t)
{
    ++s_Draws;
    GetGfxDevice().DrawNullGeometry(kPrimitiveTriangles, 3, 1);
}

// Borrowed pointer to the current world's m_Lights, set in its constructor and nulled in its
// destructor. BenchmarkLights ignores the cull results it is given, so only one DeferredWorld may
// exist at a time.
ActiveLights* s_Lights = nullptr;
const ActiveLights* BenchmarkLights(const CullResults&)
{
    return s_Lights;
}

bool Quiet(int, const char*, va_list)
{
    return true;
}

// Owns the scene and the global state a frame needs: device, caps, camera hooks, graphics settings
// slot and deferred hooks. The constructor sets these up, RenderOnce can then be called repeatedly
// on the unchanged scene, and the destructor undoes the global registrations. The benchmark
// library may call a benchmark function several times while choosing its iteration count, and each
// call builds a new world, so state left behind would reach the next run.
class DeferredWorld
{
public:
    DeferredWorld()
        : m_Statics(), m_Scope(&RegisterComponentClass, &RegisterBehaviourClass, &RegisterCameraClass,
                               &RegisterGameManagerClasses, &RegisterGraphicsSettingsClass, &RegisterRenderTextureClass)
    {
        InstallGenericDynamicVBOCreation();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        GetGraphicsCaps().hasDeferredShading = true;
        GetGraphicsCaps().shaderCaps |= kShaderCapsDeferredPaths;
        GetGraphicsCaps().maxRenderTargets = 8;
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(640, 360);
        // Set again once the temporary textures scope exists, so both values hold whatever its
        // constructor did to the caps.
        GetGraphicsCaps().hasDeferredShading = true;
        GetGraphicsCaps().shaderCaps |= kShaderCapsDeferredPaths;
        CameraHooks hooks;
        hooks.screenSize = &ScreenSize;
        // The hooks replaced here are kept and put back by the destructor, after the camera is
        // destroyed.
        m_PreviousHooks = SetCameraHooks(hooks);
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        m_Camera->SetClearFlags(Camera::kClearSolidColor);

        m_Graphics = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        m_Graphics->m_Deferred.m_Shader = MakeDrawableTestShader("Benchmark/Shading", {{{}, {"Always", "Always"}}});
        m_Graphics->m_DeferredReflections.m_Mode = 0;
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);

        // Each material gets a shader of its own, so the ten materials share none. Having both
        // passes in the shader lets one scene serve both benchmarks.
        for (int m = 0; m < kMaterialCount; ++m)
            m_Materials.push_back(Material::CreateMaterial(
                MakeDrawableTestShader("Benchmark/Lit", {{{}, {"Deferred", "ForwardBase"}}}), 0));
        m_Shared = EngineNew<CullResultsSharedData>(kMemTempJobAlloc);
        FillNodeGrid(m_Shared->m_NodeQueue, m_Entries, m_Materials, kNodeCount, 40, &DrawNodeOnce);
        for (int l = 0; l < kLightCount; ++l)
        {
            ActiveLight& light = *m_Lights.lights.emplace_back();
            light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
            light.light->m_Type = kLightPoint;
            light.light->m_Range = 4.0f;
            // The lights stand in a row 4 units apart, from x = -16 for l = 0 to x = 12 for l = 7.
            // With a range of 4, neighbouring lights overlap.
            light.light->m_LocalToWorld.SetTranslate(Vector3f(float(l) * 4.0f - 16.0f, 0.0f, 22.0f));
            light.type = kLightPoint;
            light.cullingMask = 0xFFFFFFFFu;
            light.visible = 1;
            // No light culling runs in this setup, so the visibility and screen rectangle are
            // filled in by hand. All eight lights share one rectangle, which does not follow from
            // their positions.
            light.screenRects[0] = Rectf(0.4f, 0.4f, 0.2f, 0.2f);
        }
        s_Lights = &m_Lights;
        DeferredShadingHooks deferredHooks;
        deferredHooks.activeLights = &BenchmarkLights;
        m_PreviousDeferredHooks = SetDeferredShadingHooks(deferredHooks);
        InstallDeferredShadingStep();
        m_Results.m_NeedsLighting = true;
    }
    // The deferred step goes before the hooks and lights it was set up with, and the camera is
    // destroyed while its hooks and the device are still in place. The global device pointer is
    // cleared last, before m_Device itself is destroyed with the other members.
    ~DeferredWorld()
    {
        RemoveDeferredShadingStep();
        SetDeferredShadingHooks(m_PreviousDeferredHooks);
        m_Lights.Clear();
        s_Lights = nullptr;
        m_Shared->Release();
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        ResetDeferredShadingMaterials();
        DestroyAndFreeObject(m_Camera);
        SetCameraHooks(m_PreviousHooks);
        m_Textures.reset();
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
    }
    DeferredWorld(const DeferredWorld&) = delete;
    DeferredWorld& operator=(const DeferredWorld&) = delete;

    // Renders one frame by the given path and returns the number of opaque objects the loop
    // collected. The render loop receives only the holder, so the context has to be created on
    // that holder first.
    size_t RenderOnce(int32_t path)
    {
        ImageFilterLists& holder = m_Camera->GetImageFilterLists();
        RenderLoopContext* context = CreateRenderLoopContext(*m_Camera, m_Shared, holder);
        RenderSceneLoop(holder, path, m_Results, nullptr, 0);
        // Read before the release below, after which the context pointer must not be used.
        const size_t objects = context->m_OpaqueObjects.size();
        ReleaseRenderLoopContext(holder);
        // Ends the frame for the dynamic buffer with a number that rises on each call, starting at
        // 1.
        m_Device.EndDynamicVBOFrame(++m_Frame);
        return objects;
    }

private:
    // Ties the runtime's initialization and cleanup callbacks to a member's lifetime, so that
    // member order decides when they run.
    struct Statics
    {
        Statics() { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
        ~Statics() { RegisterRuntimeInitializeAndCleanup::ExecuteCleanup(); }
    };
    // Must stay the first member: members are built in declaration order and destroyed in reverse,
    // so initialization runs before m_Scope registers its classes and cleanup runs after every
    // other member is gone.
    Statics m_Statics;
    MaterialTestScope m_Scope;
    GfxDeviceNull m_Device;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    CameraHooks m_PreviousHooks;
    DeferredShadingHooks m_PreviousDeferredHooks;
    Camera* m_Camera = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
    std::vector<Material*> m_Materials;
    std::vector<RenderNodeMaterial> m_Entries;
    CullResultsSharedData* m_Shared = nullptr;
    CullResults m_Results;
    ActiveLights m_Lights;
    uint32_t m_Frame = 0;
};

// Shared body of both benchmarks. The world is built before the timed loop, so setup is not
// measured, and the console hook is set before that to cover messages from construction too.
void RunPath(benchmark::State& state, int32_t path)
{
    SetConsoleHook(&Quiet);
    DeferredWorld world;
    size_t objects = 0;
    s_Draws = 0;
    for (auto _ : state)
    {
        objects = world.RenderOnce(path);
        benchmark::DoNotOptimize(objects);
    }
    // The count from the last frame only, whereas the draws are summed over all frames and divided
    // by the iterations: 50,000 draws in 50 iterations give 1,000 per frame.
    state.counters["objects"] = double(objects);
    // Every object drawn once a frame on either path.
    state.counters["draws_per_frame"] = double(s_Draws) / double(state.iterations());
    // Counts the scene's nodes, not the measured draws, so the rate stays comparable between the
    // paths.
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    SetConsoleHook(nullptr);
}

void BM_LitScene_DeferredShading(benchmark::State& state)
{
    RunPath(state, kRenderingPathDeferred);
}
BENCHMARK(BM_LitScene_DeferredShading)->Unit(benchmark::kMicrosecond);

// Uses the same world as the deferred case, with the deferred step still installed; only the path
// argument differs.
void BM_LitScene_Forward(benchmark::State& state)
{
    RunPath(state, kRenderingPathForward);
}
BENCHMARK(BM_LitScene_Forward)->Unit(benchmark::kMicrosecond);
} // namespace
