// A camera's clear and sky on the null device: which buffers each clear mode clears and with which
// colour, the clear inside the scissored render rectangle, the background taken to linear space in a
// linear project, and the sky drawn at the camera for a skybox-clearing camera.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"

namespace
{
// The null device, remembering its clears and draws and the order of the calls around them.
class ClearTraceDevice : public GfxDeviceNull
{
public:
    struct ClearCall
    {
        uint32_t flags;
        ColorRGBA color;
        float depth;
        uint32_t stencil;
        bool scissored;
        RectInt scissor;
    };
    struct Draw
    {
        uint32_t count;
        Matrix4x4f world, projection;
    };

    void Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, uint32_t stencil) override
    {
        GfxDeviceNull::Clear(clearFlags, color, depth, stencil);
        clears.push_back({clearFlags, color, depth, stencil, IsScissorEnabled(), GetScissorRect()});
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
        for (int i = 0; i < rangeCount; ++i)
            draws.push_back({ranges[i].vertexCount, GetWorldMatrix(), GetProjectionMatrix()});
    }
    // The traced calls among the names given, in call order.
    std::vector<std::string> TraceOf(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> kept;
        for (const char* call : GetTrace())
            for (const char* name : names)
                if (std::strcmp(call, name) == 0)
                    kept.push_back(call);
        return kept;
    }

    std::vector<ClearCall> clears;
    std::vector<Draw> draws;
};

int s_ColorSpace = 0;
int TestColorSpace()
{
    return s_ColorSpace;
}

class CameraClearSkyboxTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        s_ColorSpace = 0;
        m_PreviousTextureHooks = GetTextureHooks();
        GetTextureHooks().activeColorSpace = &TestColorSpace;
        StartDrawing(m_Device);
    }
    void TearDown() override
    {
        ReleaseSkyboxBuffers();
        GetTextureHooks() = m_PreviousTextureHooks;
        StopDrawing();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterSkyboxClass();
    }

    // A camera on a 100 x 100 screen whose viewport is its lower-left quarter, drawing into the
    // whole screen's viewport (the clear's rectangle comes from the scissor alone).
    Camera* NewQuarterCamera()
    {
        Camera* camera = NewCameraOnGameObject(Vector3f(1.0f, 2.0f, 3.0f));
        camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 0.5f));
        m_Device.SetViewport(RectInt(0, 0, 100, 100));
        return camera;
    }
    // A material whose shader has one plain pass: the sky is drawn as a sphere with it.
    Material* NewSkyMaterial() { return Material::CreateMaterial(NewOnePassShader("Test/Sky"), 0); }
    // An enabled skybox component with the material on the camera's game object.
    static Skybox* AddSkybox(Camera& camera, Material* material)
    {
        Skybox* skybox = static_cast<Skybox*>(Object::Produce(
            Skybox::GetClassTypeRecord(), Skybox::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        skybox->SetDefaultValues();
        skybox->SetMaterial(material);
        camera.GetGameObject().AddComponentInternal(skybox);
        return skybox;
    }

    ShaderRegistriesTestScope m_Registries;
    ClearTraceDevice m_Device;
    TextureHooks m_PreviousTextureHooks;
};
} // namespace

// Each clear mode clears its buffers with depth 1 and stencil 0 inside the rounded render rectangle;
// a sky to draw replaces the colour clear unless the device clears the colour under a sky too, and
// "colour only" drops depth and stencil.
TEST_F(CameraClearSkyboxTest, ClearModesClearTheirBuffersInsideTheRenderRectangle)
{
    const uint32_t kAll = kClearTargetColor | kClearTargetDepth | kClearTargetStencil;
    const uint32_t kDepthStencil = kClearTargetDepth | kClearTargetStencil;
    enum Sky
    {
        kNoSky,
        kSky,
        kDisabledSky,
    };
    struct Case
    {
        const char* what;
        int32_t clearFlags;
        Sky sky;
        bool colorOnly;
        int clears; // 0 or 1
        uint32_t mask;
        bool background; // else (0, 0, 0, 0)
        bool colorUnderSky = false;
    };
    const Case cases[] = {
        {"skybox without a sky material", Camera::kClearSkybox, kNoSky, false, 1, kAll, true},
        {"skybox with a disabled skybox component", Camera::kClearSkybox, kDisabledSky, false, 1, kAll, true},
        {"skybox with a sky material", Camera::kClearSkybox, kSky, false, 1, kDepthStencil, false},
        {"skybox with a sky material, colour only", Camera::kClearSkybox, kSky, true, 0, 0, false},
        {"a sky on a device clearing colour under it", Camera::kClearSkybox, kSky, false, 1, kAll, false, true},
        {"the same, colour only", Camera::kClearSkybox, kSky, true, 1, kClearTargetColor, false, true},
        {"skybox without a sky, colour only", Camera::kClearSkybox, kNoSky, true, 1, kClearTargetColor, true},
        {"solid colour", Camera::kClearSolidColor, kSky, false, 1, kAll, true},
        {"solid colour, colour only", Camera::kClearSolidColor, kNoSky, true, 1, kClearTargetColor, true},
        {"depth only", Camera::kClearDepthOnly, kSky, false, 1, kDepthStencil, true},
        {"depth only, colour only", Camera::kClearDepthOnly, kNoSky, true, 0, 0, true},
        {"nothing", Camera::kClearNothing, kSky, false, 0, 0, true},
    };
    const ColorRGBA background(0.25f, 0.5f, 0.75f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Camera* camera = NewQuarterCamera();
        camera->SetClearFlags(c.clearFlags);
        camera->SetBackgroundColor(background);
        if (c.sky != kNoSky)
            AddSkybox(*camera, NewSkyMaterial())->SetEnabled(c.sky == kSky);
        m_Device.clears.clear();
        m_Device.ClearTrace();
        m_Device.SetTraceEnabled(true);
        const bool deviceDefault = GetGraphicsCaps().clearColorUnderSkybox;
        GetGraphicsCaps().clearColorUnderSkybox = c.colorUnderSky;
        camera->Clear(c.colorOnly);
        GetGraphicsCaps().clearColorUnderSkybox = deviceDefault;
        m_Device.SetTraceEnabled(false);
        ASSERT_EQ(size_t(c.clears), m_Device.clears.size());
        if (c.clears == 1)
        {
            const ClearTraceDevice::ClearCall& clear = m_Device.clears[0];
            EXPECT_EQ(c.mask, clear.flags);
            EXPECT_EQ(c.background ? background : ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), clear.color);
            EXPECT_EQ(1.0f, clear.depth);
            EXPECT_EQ(0u, clear.stencil);
            EXPECT_TRUE(clear.scissored);
            EXPECT_EQ(RectInt(0, 0, 50, 50), clear.scissor);
            EXPECT_EQ((std::vector<std::string>{"SetScissorRect", "Clear", "DisableScissor"}),
                      m_Device.TraceOf({"SetScissorRect", "Clear", "DisableScissor"}));
            EXPECT_FALSE(m_Device.IsScissorEnabled());
            // The viewport stays as it was.
            EXPECT_EQ(RectInt(0, 0, 100, 100), m_Device.GetViewport());
        }
        Destroy(&camera->GetGameObject());
    }
}

// sRGB 0.5 is 0.21404 in linear space (the sRGB transfer function); the clear of a linear project
// gets that, alpha unconverted, and a gamma-space project clears with the colour as it is.
TEST_F(CameraClearSkyboxTest, ALinearProjectClearsWithTheBackgroundInLinearSpace)
{
    Camera* camera = NewQuarterCamera();
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    s_ColorSpace = 1;
    camera->Clear(false);
    s_ColorSpace = 0;
    camera->Clear(false);
    ASSERT_EQ(2u, m_Device.clears.size());
    const ColorRGBA& linear = m_Device.clears[0].color;
    EXPECT_NEAR(0.21404f, linear.r, 1e-4f);
    EXPECT_NEAR(0.21404f, linear.g, 1e-4f);
    EXPECT_NEAR(0.21404f, linear.b, 1e-4f);
    EXPECT_EQ(0.5f, linear.a);
    EXPECT_EQ(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), m_Device.clears[1].color);
}

// A skybox-clearing camera with a sky material draws the sky around itself, ten far planes out,
// behind a far plane pushed to infinity from a near plane of a hundredth of its own; other clear
// modes, and cameras without a sky material, draw no sky.
TEST_F(CameraClearSkyboxTest, TheSkyIsDrawnAtTheCameraOnlyForASkyboxClear)
{
    Camera* camera = NewQuarterCamera();
    camera->SetNear(0.5f);
    camera->SetFar(200.0f);
    camera->SetClearFlags(Camera::kClearSkybox);
    camera->RenderSkybox();
    EXPECT_TRUE(m_Device.draws.empty());

    Skybox* skybox = AddSkybox(*camera, NewSkyMaterial());
    camera->RenderSkybox();
    ASSERT_EQ(1u, m_Device.draws.size());
    const ClearTraceDevice::Draw& draw = m_Device.draws[0];
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2000.0f, 2000.0f, 2000.0f));
    world *= scale;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(world[i], draw.world[i]) << "world element " << i;
    // The camera's perspective (60 degrees, aspect 1 of the square quarter) with near 0.005, then
    // the depth rows of an infinite far plane (epsilon 1e-6).
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 1.0f, 0.005f, 200.0f);
    expected.Get(2, 2) = 0.000001f - 1.0f;
    expected.Get(3, 2) = -1.0f;
    expected.Get(2, 3) = 0.005f * (0.000001f - 2.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], draw.projection[i], 1e-5f) << "projection element " << i;

    for (int32_t flags :
         {int32_t(Camera::kClearSolidColor), int32_t(Camera::kClearDepthOnly), int32_t(Camera::kClearNothing)})
    {
        m_Device.draws.clear();
        camera->SetClearFlags(flags);
        camera->RenderSkybox();
        EXPECT_TRUE(m_Device.draws.empty()) << flags;
    }
    m_Device.draws.clear();
    camera->SetClearFlags(Camera::kClearSkybox);
    skybox->SetEnabled(false);
    camera->RenderSkybox();
    EXPECT_TRUE(m_Device.draws.empty());
}
