// The antialiasing effect drawing for real: the GLES device on Mesa, the engine's managed world with
// its graphics, material and drawing calls, and the demo's edge blend shader made from its text as
// the demo data builder makes it (the built-in copy's full-screen pass with the blend's GLSL),
// stored and loaded back as the player has it.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/Plugins/ImageEffects/Antialiasing.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderList.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Bindings/GraphicsBindings.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
const int kSize = 64;
const int kFormatRGBA32 = 4;
const int kFilterPoint = 0;
const int kWrapClamp = 1;
const uint8_t kDark = 0, kLight = 255;

void RegisterDrawingClasses()
{
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterRenderTextureClass();
    RegisterShaderClass();
    RegisterMaterialClass();
}

// The hard diagonal: light right of the line x = y (in GL's bottom-up rows), dark on and left of it.
bool LightAt(int x, int y)
{
    return x > y;
}

class AntialiasingMesaTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        // The player's dynamic vertex buffer, over the device's own buffers.
        InstallGenericDynamicVBOCreation();
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(), nullptr);
        }
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        // The blit quad's vertex layout, as graphics start makes it.
        InitializeStaticVertexFormats();
        InitializeGlobalPassState();
        // The camera's image filters run inside a frame.
        m_Device->BeginFrame();
        Antialiasing::ManagedClass();
        m_World.StartWithEngineClasses(kGamePluginsImage, &RegisterDrawingClasses);
        m_Started = true;
        RegisterGraphicsInternalCalls();
        RegisterMaterialInternalCalls();
        RegisterRenderingInternalCalls();
        // What the device can do, as the player's platform answers scripts.
        RegisterPlatformInternalCalls();
    }
    void TearDown() override
    {
        if (IsSkipped())
        {
            MesaDeviceTest::TearDown();
            return;
        }
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroyObjectImmediate(*it, true);
        if (m_Started)
        {
            m_Device->EndFrame();
            m_World.StopWithEngineClasses();
        }
        CleanupGlobalPassState();
        CleanupMeshVertexFormatManager();
        GetGfxDeviceHooks().createDynamicVBO = nullptr;
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        MesaDeviceTest::TearDown();
    }

    template <class T> T* Made()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        m_Made.push_back(object);
        return object;
    }
    template <class T, class Native> T* Wrapper(Native* object)
    {
        return static_cast<T*>(GetOrCreateScriptingWrapper(object));
    }

    // A shader authored like the built-in ones, stored and read back as the player loads it.
    Shader* LoadShader(const AuthoredShader& authored)
    {
        Shader* written = Made<Shader>();
        if (!AuthorShader(authored, *written))
            return nullptr;
        ByteArray bytes = WriteObjectBytes(*written);
        Shader* shader = Made<Shader>();
        ReadObjectBytes(*shader, bytes);
        shader->Build();
        shader->PostLoad();
        return shader;
    }
    // The copy shader, and the edge blend: the demo's text on the copy's full-screen pass state
    // and "_MainTex", which is how the builder declares it.
    bool LoadShaders(Shader*& copy, Shader*& edgeBlend)
    {
        std::vector<BuiltinShaderAsset> builtins;
        std::vector<BuiltinShaderSource> demo;
        if (!MakeBuiltinShaderAssets(std::string(ENGINE_SOURCE_ROOT) + "/Tools/BuiltinShaders", builtins) ||
            !ReadBuiltinShaderList(std::string(ENGINE_SOURCE_ROOT) + "/Tools/DemoDataBuilder/Shaders", demo))
            return false;
        const AuthoredShader* copyForm = nullptr;
        for (const BuiltinShaderAsset& asset : builtins)
            if (asset.shader.name == "Hidden/BlitCopy")
                copyForm = &asset.shader;
        if (copyForm == nullptr)
            return false;
        copy = LoadShader(*copyForm);
        for (const BuiltinShaderSource& source : demo)
            if (source.name == "Hidden/EdgeBlend")
            {
                AuthoredShader authored = *copyForm;
                authored.name = source.name;
                authored.passes.clear();
                for (const std::string& text : source.passTexts)
                    authored.passes.push_back({copyForm->passes.at(0).state, text});
                edgeBlend = LoadShader(authored);
            }
        return copy != nullptr && edgeBlend != nullptr;
    }

    Texture2D* DiagonalSource()
    {
        Texture2D* texture = Made<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(kSize, kSize, kFormatRGBA32, 0, 1, 1, 0));
        uint8_t* pixels = texture->GetTextureData()->GetImage(0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                uint8_t* pixel = pixels + (size_t(y) * kSize + x) * 4;
                pixel[0] = pixel[1] = pixel[2] = LightAt(x, y) ? kLight : kDark;
                pixel[3] = 255;
            }
        // Exact texels, and the image's own border beyond its edges.
        texture->SetFilterMode(kFilterPoint);
        texture->SetWrapMode(kWrapClamp);
        texture->UpdateImageData();
        return texture;
    }

    RenderTexture* NewTarget()
    {
        RenderTexture* texture = Made<RenderTexture>();
        texture->SetWidth(kSize);
        texture->SetHeight(kSize);
        texture->Create();
        return texture;
    }

    std::vector<uint8_t> ReadBack(RenderTexture* texture)
    {
        RenderTexture::ActivateAsTarget(texture);
        m_Device->FinishRendering();
        // The device binds its targets for drawing only.
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target));
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    PropertyNameRegistryTestScope m_PropertyNames;
    CoreApiWorld m_World;
    bool m_Started = false;
    std::vector<Object*> m_Made;
};

// What the edge blend gives at a pixel of the diagonal, by its rule (the text beside the builder):
// a pixel whose four neighbours straddle the line (on it, and just right of it) sees the full
// range, so it moves `blend` of the way to its neighbours' mean, which is one half (two of each
// side), or one quarter at the two corners, where the clamped border adds a dark neighbour. Every
// other pixel keeps its colour.
int ExpectedAt(int x, int y, float blend)
{
    const bool light = LightAt(x, y);
    if (x != y && x != y + 1)
        return light ? kLight : kDark;
    const bool corner = (x == 0 && y == 0) || (x == kSize - 1 && y == kSize - 1);
    const float mean = corner ? 0.25f : 0.5f;
    const float value = light ? 1.0f - blend * (1.0f - mean) : blend * mean;
    return int(value * 255.0f + 0.5f);
}

struct EdgeCase
{
    const char* what;
    float threshold, sharpness, span; // mode1ValueA, B, C
    float blend;                      // the blend at a full-range edge: span / 8, at most one half
    const char* golden;               // or null
};

TEST_F(AntialiasingMesaTest, EdgeBlendSoftensAHardDiagonalAndLeavesTheRestUnchanged)
{
    Shader* copy = nullptr;
    Shader* edgeBlend = nullptr;
    ASSERT_TRUE(LoadShaders(copy, edgeBlend));
    ASSERT_TRUE(copy->IsSupported());
    ASSERT_TRUE(edgeBlend->IsSupported()) << "the edge blend does not build here";

    ::GameObject* camera = m_World.NewGameObject("camera");
    auto* effect = static_cast<Antialiasing*>(
        GetOrCreateScriptingWrapper(m_World.AddScript(*camera, Antialiasing::ManagedClass())));
    ASSERT_EQ(effect->mode, 1);
    effect->mode1Shader = Wrapper<OrvixEngine::Shader>(edgeBlend);
    effect->mode5Shader = Wrapper<OrvixEngine::Shader>(copy);
    Texture2D* source = DiagonalSource();
    RenderTexture* destination = NewTarget();

    // One effect over several frames: each frame's values reach the shader (a name the shader
    // does not declare would leave its uniform at zero).
    const EdgeCase cases[] = {
        {"the behaviour's defaults", 0.05f, 0.2f, 4.0f, 0.5f, "aa-edge"},
        {"a shorter span blends a quarter", 0.05f, 0.2f, 2.0f, 0.25f, nullptr},
        {"a longer span is held at one half", 0.05f, 0.2f, 16.0f, 0.5f, nullptr},
        // The range 1 half way up the rise from 0.9: smoothstep gives one half of the blend.
        {"a threshold near the range blends part way", 0.9f, 0.2f, 4.0f, 0.25f, nullptr},
        {"a threshold above the range finds no edge", 1.5f, 0.2f, 4.0f, 0.0f, nullptr},
        {"no span leaves the edge hard", 0.05f, 0.2f, 0.0f, 0.0f, nullptr},
    };
    for (const EdgeCase& edge : cases)
    {
        SCOPED_TRACE(edge.what);
        effect->mode1ValueA = edge.threshold;
        effect->mode1ValueB = edge.sharpness;
        effect->mode1ValueC = edge.span;
        effect->RenderImage(Wrapper<OrvixEngine::Texture>(source), Wrapper<OrvixEngine::RenderTexture>(destination));
        const std::vector<uint8_t> pixels = ReadBack(destination);
        // The effect ran in mode 1 and stayed on.
        ASSERT_NE(effect->mode1Material, nullptr);
        EXPECT_TRUE(effect->isSupported);
        EXPECT_TRUE(effect->get_enabled());

        int wrong = 0;
        std::string first;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const uint8_t* pixel = &pixels[(size_t(y) * kSize + x) * 4];
                const int expected = ExpectedAt(x, y, edge.blend);
                // A step of the 8-bit target either way for the shader's medium precision.
                bool right = pixel[3] == 255;
                for (int channel = 0; channel < 3; ++channel)
                    right = right && std::abs(int(pixel[channel]) - expected) <= 1;
                if (right)
                    continue;
                if (wrong++ == 0)
                    first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " +
                            std::to_string(pixel[2]) + ", " + std::to_string(pixel[3]) + "; expected grey " +
                            std::to_string(expected);
            }
        EXPECT_EQ(wrong, 0) << first;
        // No published reference; pinned to guard against change: the image as Mesa drew it when
        // the golden was made, looked at by eye (one soft line of two pixels along the diagonal).
        if (edge.golden != nullptr)
        {
            EXPECT_EQ(golden::Compare(edge.golden, pixels, kSize, kSize), "");
        }
    }
}
} // namespace
