// Light halos drawn for real on Mesa through the GLES device: three halos of the built-in halo
// shader through the halo manager's geometry jobs and its one draw, over a black target, read back
// and compared with a golden in Goldens/.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CameraRenderManagerHooks.h"
#include "Runtime/Graphics/Camera/DeviceMatrices.h"
#include "Runtime/Graphics/Camera/HaloManager.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Draws light halos on a real GLES device and checks the pixels, the number of draw calls and the
// material. Setup brings up the device, then the global pass state and vertex formats that rely on
// it, then a camera, the settings that name the halo shader, and the falloff texture. A test
// creates the halo manager itself, fills its entries and calls the render helper, which returns
// the pixels and counts the draws. Teardown also runs after a skipped or half-finished setup, so
// it checks how far setup came.
constexpr int kHaloGoldenSize = 64;

// Stands in for the screen size the camera asks for, and matches the area read back, so the view
// fills the image.
Vector2f HaloGoldenScreenSize()
{
    return Vector2f(float(kHaloGoldenSize), float(kHaloGoldenSize));
}

class HaloGoldenTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        // A skip in the base setup doesn't leave this function by itself. Returning here keeps the
        // members null or false, which teardown relies on.
        if (IsSkipped())
            return;
        ASSERT_TRUE(MakeBuiltinShaderAssets(BuiltinShaderTestFolder(), m_Assets));
        // The tags may already exist from elsewhere; they are cleaned up at the end only if this
        // fixture made them.
        m_OwnTags = !AreShaderTagsInitialized();
        if (m_OwnTags)
            InitShaderTags();
        InstallGenericDynamicVBOCreation();
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(3), nullptr);
        }
        // The device is published before the pass state and vertex formats are set up, and
        // teardown cleans the pass state before withdrawing it.
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        InitializeGlobalPassState();
        // Formats left over from earlier use are dropped before the static ones are set up again.
        CleanupMeshVertexFormatManager();
        InitializeStaticVertexFormats();
        CameraHooks hooks;
        hooks.screenSize = &HaloGoldenScreenSize;
        m_PreviousHooks = SetCameraHooks(hooks);
        // Tells teardown that the saved hooks are real. Without it, a skipped test would install
        // the default-constructed ones over whatever was there.
        m_HooksSet = true;
        CreateRenderManager();
        InstallCameraRenderManagerHooks();

        // No game object: the camera sits at the origin looking along +z, a 60-degree perspective.
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        m_Camera->SetDefaultValues();
        GetRenderManager()->SetCurrentCamera(m_Camera->GetInstanceID(), nullptr);

        m_Settings = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        Shader* shader = LoadAuthoredTestShader(m_Objects, m_Loaded,
                                                FindBuiltinTestShader(m_Assets, "Hidden/Internal-Halo"), nullptr);
        ASSERT_NE(shader, nullptr);
        // The shader has to be in the settings before the first render, which is when the halo
        // manager makes its material from it.
        m_Settings->m_LightHalo.m_Shader = PPtr<Shader>(shader);
        SetManagerInTable(kGraphicsSettingsSlot, m_Settings);
        m_Falloff = MakeFalloffTexture();
        FastTexturePropertyName falloff(GetPropertyNameID("_HaloFalloff"));
        // The falloff is set as a global property, so the halo shader finds it without the test
        // touching the manager's material.
        GetGlobalPassContext()->GetProperties().SetTexture(falloff, m_Falloff);
    }
    void TearDown() override
    {
        // The tests create the halo manager, so it may be missing, and it has no material if
        // nothing could be drawn. The material is fetched through the manager and so must go
        // first.
        if (GetHaloManager() != nullptr)
            if (Material* material = GetHaloManager()->GetMaterial())
                DestroyObjectImmediate(material, true);
        DestroyHaloManager();
        // The table slot is emptied before the settings are freed, so it never points at a dead
        // object.
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        if (m_Settings != nullptr)
            DestroyAndFreeObject(m_Settings);
        if (m_Falloff != nullptr)
            DestroyObjectImmediate(m_Falloff, true);
        // The render manager lets go of the camera before either of them is destroyed.
        if (RenderManager* manager = GetRenderManager())
            manager->SetCurrentCamera(0, nullptr);
        DestroyRenderManager();
        if (m_Camera != nullptr)
            DestroyAndFreeObject(m_Camera);
        if (m_HooksSet)
            SetCameraHooks(m_PreviousHooks);
        // The loaded shaders return to the default runtime shader while the defaults still exist;
        // those are cleaned up just below.
        for (Shader* shader : m_Loaded)
            shader->ResetToDefaultRuntimeShader();
        m_Loaded.clear();
        CleanupShaderDefaults();
        SetBuiltinShaderLoader(nullptr);
        // Null when setup was skipped or the device could not be made; there is then no pass state
        // to clean.
        if (m_Device != nullptr)
        {
            CleanupGlobalPassState();
            SetGfxDevice(nullptr);
            SetBackendGfxDevice(nullptr);
        }
        GetGfxDeviceHooks().createDynamicVBO = nullptr;
        if (m_OwnTags)
            CleanupShaderTags();
        // Comes last because the steps above still use the device.
        MesaDeviceTest::TearDown();
    }

    // A round glow: alpha 1 at the centre falling to 0 at the rim, quadratically.
    Texture2D* MakeFalloffTexture()
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetDefaultValues();
        constexpr int kSize = 32;
        EXPECT_TRUE(texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1, 1, 0));
        std::vector<uint32_t> texels(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                // Maps texel centres to -1..1: column 0 gives -0.969, and columns 15 and 16 give
                // -0.031 and 0.031, so the glow is symmetric and no texel sits exactly on the
                // centre.
                const float dx = (float(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (float(y) + 0.5f) / kSize * 2.0f - 1.0f;
                // Corner texels lie about 1.37 from the centre, beyond the rim, and the clamp
                // keeps their negative value from turning positive when squared.
                const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                // White colour with the falloff in the top byte as alpha. The four middle texels
                // are 0.044 from the centre, so fall is 0.956 and alpha 233, the highest in the
                // texture.
                texels[size_t(y * kSize + x)] = 0x00FFFFFFu | (uint32_t(fall * fall * 255.0f + 0.5f) << 24);
            }
        texture->SetPixels32(0, texels.data(), kSize * kSize);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        return texture;
    }

    // One render of the manager's halos over black; the pixels and the draw calls it made.
    std::vector<uint8_t> Render(int64_t& drawCalls)
    {
        m_Device->BeginFrame();
        m_Camera->SetupRenderState(*GetGlobalPassContext(), Camera::kRenderFlagSetViewport);
        SetCameraMatricesForLoop(*m_Camera, true);
        m_Device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        // The counter runs over the whole frame, so the difference around the halo call leaves out
        // draws made before it.
        const int64_t before = m_Device->GetFrameStats().draws.drawCalls;
        GetHaloManager()->RenderHalos(nullptr, *GetGlobalPassContext(), m_Camera->GetWorldToCameraMatrix());
        drawCalls = m_Device->GetFrameStats().draws.drawCalls - before;
        m_Device->FinishRendering();
        std::vector<uint8_t> pixels(size_t(kHaloGoldenSize) * kHaloGoldenSize * 4, 0);
        // Read before the frame ends, while the image is still in the target. GL returns the
        // bottom row first, so y counts upwards in the pixel checks.
        m_Device->GetGLWrapper().gl.glReadPixels(0, 0, kHaloGoldenSize, kHaloGoldenSize, GL_RGBA, GL_UNSIGNED_BYTE,
                                                 pixels.data());
        m_Device->EndFrame();
        // GL keeps an error until it is asked for, so one check here covers the calls of the whole
        // render.
        EXPECT_TRUE(m_Device->GetGLWrapper().CheckErrors("Halos", "", 0));
        return pixels;
    }

    // Returns a pointer into the caller's vector, so it is valid only while that vector lives.
    // Pixel (32, 32) starts at byte (32 * 64 + 32) * 4 = 8320.
    static const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return &pixels[size_t((y * kHaloGoldenSize + x) * 4)];
    }

    // Declared ahead of the other members and so destroyed after them, when teardown has already
    // freed the objects of these classes.
    ShaderObjectTestScope m_Objects{&RegisterTextureClass,       &RegisterTexture2DClass,       &RegisterMaterialClass,
                                    &RegisterComponentClass,     &RegisterBehaviourClass,       &RegisterCameraClass,
                                    &RegisterGameManagerClasses, &RegisterGraphicsSettingsClass};
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<Shader*> m_Loaded;
    CameraHooks m_PreviousHooks;
    bool m_HooksSet = false;
    bool m_OwnTags = false;
    Camera* m_Camera = nullptr;
    GraphicsSettings* m_Settings = nullptr;
    Texture2D* m_Falloff = nullptr;
};
} // namespace

// Three halos in front of the camera: red on the left, green in the middle (half-way into its
// fade: at 1.5 sizes its colour is 129/256 of itself) and blue on the right, overlapping the green
// one, added together where they overlap. All three in one draw call; the centres carry the
// halo colours at the falloff's peak, the corners stay black.
TEST_F(HaloGoldenTest, ThreeHalosInOneDraw)
{
    CreateHaloManager();
    HaloManager& manager = *GetHaloManager();
    const struct
    {
        Vector3f position;
        PackedColorRGBA color;
        float size;
    } halos[] = {
        {Vector3f(-1.2f, 0.5f, 6.0f), PackedColorRGBA(255, 40, 40, 255), 1.0f},
        {Vector3f(0.0f, 0.0f, 1.5f), PackedColorRGBA(60, 255, 60, 255), 1.0f},
        {Vector3f(1.1f, -0.6f, 5.0f), PackedColorRGBA(60, 60, 255, 255), 1.2f},
    };
    for (const auto& halo : halos)
    {
        const int32_t handle = manager.AddHalo();
        manager.UpdateHalo(handle, nullptr, halo.color, 1u, halo.size);
        // The position is written straight into the entry. This relies on the halo just added
        // being the last one, so it must happen before the next is added.
        manager.GetEntries().back().worldPosition = halo.position;
    }
    int64_t drawCalls = 0;
    const std::vector<uint8_t> pixels = Render(drawCalls);
    EXPECT_EQ(1, drawCalls);
    EXPECT_NE(nullptr, manager.GetMaterial());

    // The top left corner, outside all three halos. The sum may reach 2 to allow for rounding.
    const uint8_t* corner = Pixel(pixels, 0, 63);
    EXPECT_LE(corner[0] + corner[1] + corner[2], 2);
    const uint8_t* middle = Pixel(pixels, 32, 32);
    EXPECT_GT(middle[1], middle[0]); // green, faded
    // Green 255 at 129/256 is about 128, and the falloff's peak lowers it to about 117. Unfaded it
    // would be about 233, so 160 separates the two with room for light from the neighbours.
    EXPECT_LT(middle[1], 160);
    // An empty result means the image matches the golden; otherwise the text says what differs.
    EXPECT_EQ(golden::Compare("halos-three", pixels, kHaloGoldenSize, kHaloGoldenSize), "");
}

// Without the settings' halo shader there is no material and nothing is drawn.
TEST_F(HaloGoldenTest, NoHaloShaderDrawsNothing)
{
    CreateHaloManager();
    GetHaloManager()->AddHalo();
    // In view of the camera, so the missing shader is the only thing that can keep the halo from
    // being drawn.
    GetHaloManager()->GetEntries().back().worldPosition = Vector3f(0.0f, 0.0f, 5.0f);
    // Cleared after the manager and its halo exist but before the render, which shows that neither
    // creating the manager nor adding a halo makes the material.
    m_Settings->m_LightHalo.m_Shader = PPtr<Shader>();
    int64_t drawCalls = 0;
    Render(drawCalls);
    EXPECT_EQ(0, drawCalls);
    EXPECT_EQ(nullptr, GetHaloManager()->GetMaterial());
}
