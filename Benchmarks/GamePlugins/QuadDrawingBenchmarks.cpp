// The image effects' quad drawing over 256 x 256 (ImageEffectDrawing::DrawQuad: the target and the
// source set, the matrices pushed, an orthographic quad through GL's immediate mode per pass)
// beside Graphics.Blit with the same material, on the GLES device on Mesa. Both copy one render
// texture into another with the built-in copy shader through the managed API and the engine's own
// internal calls; each iteration waits for the GPU (times are wall-clock), so the figures hold the
// drawing itself. A drawing that leaves the destination unlike the source is reported, not timed.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Plugins/ImageEffects/ImageEffectDrawing.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Drawing.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/EAGL/EAGLContext.h"

namespace
{
const int kSize = 256;

void RegisterDrawingClasses()
{
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterRenderTextureClass();
    RegisterShaderClass();
    RegisterMaterialClass();
}

template <class T> T* Produce()
{
    T* object = static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    object->SetDefaultValues();
    return object;
}

// The engine's managed world on a GLES device on Mesa, with two render textures and a material of
// the built-in copy shader, loaded as the player has it (written out and read back on this backend).
struct MesaDrawingWorld : CoreApiWorld
{
    PropertyNameRegistryTestScope propertyNames;
    GfxDeviceGLES* device = nullptr;
    std::vector<Object*> made;
    OrvixEngine::RenderTexture* source = nullptr;
    OrvixEngine::RenderTexture* destination = nullptr;
    OrvixEngine::Material* material = nullptr;
    std::string failure;

    MesaDrawingWorld()
    {
        EAGLContext* probe = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 16);
        if (probe == nullptr)
        {
            failure = "no OpenGL ES 3 context through EGL";
            return;
        }
        delete probe;
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        // The player's dynamic vertex buffer, over the device's own buffers.
        InstallGenericDynamicVBOCreation();
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return 3; };
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        if (device == nullptr)
        {
            failure = "no GLES device";
            return;
        }
        SetGfxDevice(device);
        SetBackendGfxDevice(device);
        // The blit quad's vertex layout, as graphics start makes it.
        InitializeStaticVertexFormats();
        InitializeGlobalPassState();
        // One frame the whole run long: the camera's image filters run inside one.
        device->BeginFrame();
        ImageEffectDrawing::ManagedClass();
        StartWithEngineClasses(kGamePluginsImage, &RegisterDrawingClasses);
        RegisterGraphicsInternalCalls();
        RegisterMaterialInternalCalls();
        RegisterRenderingInternalCalls();
        Shader* shader = LoadCopyShader();
        if (shader == nullptr || !shader->IsSupported())
        {
            failure = "the copy shader does not load here";
            return;
        }
        Material* native = Material::CreateMaterial(shader, 0);
        made.push_back(native);
        material = static_cast<OrvixEngine::Material*>(GetOrCreateScriptingWrapper(native));
        source = NewTarget();
        destination = NewTarget();
    }
    ~MesaDrawingWorld()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectImmediate(*it, true);
        if (device != nullptr && failure.empty())
            StopWithEngineClasses();
        CleanupGlobalPassState();
        CleanupMeshVertexFormatManager();
        GetGfxDeviceHooks().createDynamicVBO = nullptr;
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        if (device != nullptr)
            DeleteGfxDeviceObject(device);
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }

    Shader* LoadCopyShader()
    {
        std::vector<BuiltinShaderAsset> assets;
        if (!MakeBuiltinShaderAssets(std::string(ENGINE_SOURCE_ROOT) + "/Tools/BuiltinShaders", assets))
            return nullptr;
        for (const BuiltinShaderAsset& asset : assets)
        {
            if (asset.shader.name != "Hidden/BlitCopy")
                continue;
            Shader* authored = Produce<Shader>();
            made.push_back(authored);
            if (!AuthorShader(asset.shader, *authored))
                return nullptr;
            ByteArray bytes = WriteObjectBytes(*authored);
            Shader* shader = Produce<Shader>();
            made.push_back(shader);
            ReadObjectBytes(*shader, bytes);
            shader->Build();
            shader->PostLoad();
            return shader;
        }
        return nullptr;
    }

    // The source cleared to a colour, the destination to black, one drawing, and the destination's
    // centre read back: a drawing that changes nothing is no peer to measure.
    template <class Draw> bool Copies(Draw draw)
    {
        Fill(source, ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f});
        Fill(destination, ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
        draw(*this);
        RenderTexture::ActivateAsTarget(NativeOf(destination));
        device->FinishRendering();
        // The device binds its targets for drawing only.
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target));
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] != 0 || pixels[i + 1] != 255 || pixels[i + 2] != 0)
                return false;
        return true;
    }
    static RenderTexture* NativeOf(OrvixEngine::RenderTexture* texture)
    {
        return static_cast<RenderTexture*>(texture->GetNativePointer());
    }
    void Fill(OrvixEngine::RenderTexture* texture, ColorRGBA color)
    {
        RenderTexture::ActivateAsTarget(NativeOf(texture));
        device->Clear(kGfxClearColor, color, 1.0f, 0);
    }

    OrvixEngine::RenderTexture* NewTarget()
    {
        RenderTexture* texture = Produce<RenderTexture>();
        made.push_back(texture);
        texture->SetWidth(kSize);
        texture->SetHeight(kSize);
        texture->Create();
        return static_cast<OrvixEngine::RenderTexture*>(GetOrCreateScriptingWrapper(texture));
    }
};

MesaDrawingWorld& World()
{
    static MesaDrawingWorld* s_World = new MesaDrawingWorld();
    return *s_World;
}

template <class Draw> void RunDrawing(benchmark::State& state, Draw draw)
{
    MesaDrawingWorld& world = World();
    if (!world.failure.empty())
    {
        state.SkipWithError(world.failure.c_str());
        return;
    }
    if (!world.Copies(draw))
    {
        state.SkipWithError("the drawing leaves the destination unchanged");
        return;
    }
    for (auto _ : state)
    {
        draw(world);
        world.device->FinishRendering();
    }
    state.counters["pixels"] = benchmark::Counter(double(kSize) * kSize, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImageEffectDrawQuad(benchmark::State& state)
{
    RunDrawing(state, [](MesaDrawingWorld& w)
               { ImageEffectDrawing::DrawQuad(w.source, w.destination, w.material, 0.0f, 1.0f, 0.0f, 1.0f); });
}
BENCHMARK(BM_ImageEffectDrawQuad)->UseRealTime();

// The peer: the engine's blit with the same material (its pass 0, the source as its main texture).
void BM_GraphicsBlitWithMaterial(benchmark::State& state)
{
    RunDrawing(state, [](MesaDrawingWorld& w)
               { OrvixEngine::Graphics::BlitWithMaterial(w.source, w.destination, w.material); });
}
BENCHMARK(BM_GraphicsBlitWithMaterial)->UseRealTime();
} // namespace
