// Which depth textures one camera render takes on a null device: the requested mode, what
// screen-space shadows add, what the deferred paths supply themselves, the soft-particles
// keyword, an unusable viewport; the textures' shape, publication, camera events and their way
// back to the temporary pool.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Camera/CameraDepthTextures.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Camera/TestSupport/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
std::vector<int> s_Events;

void RecordEvent(Camera&, int32_t event, RenderNodeQueue&)
{
    s_Events.push_back(event);
}

bool Yes()
{
    return true;
}
bool YesFor(const CullResults&)
{
    return true;
}

class CameraDepthTexturesTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        m_Textures = std::make_unique<TemporaryTexturesTestScope>(64, 32);
        m_PreviousHooks = SetCameraDepthTextureHooks(CameraDepthTextureHooks());
        SceneRenderLoopSteps steps;
        steps.fireCameraEvent = &RecordEvent;
        m_PreviousSteps = SetSceneRenderLoopSteps(steps);
        s_Events.clear();

        m_Graphics = Produce<GraphicsSettings>();
        m_DepthNormalsShader = NewOnePassShader("Hidden/DepthNormals");
        m_Graphics->m_DepthNormals.m_Shader = m_DepthNormalsShader;
        SetManagerInTable(kGraphicsSettingsSlot, m_Graphics);
        m_Quality = Produce<QualitySettings>();
        m_Quality->SetDefaultValues();
        SetManagerInTable(kQualitySettingsSlot, m_Quality);

        m_Camera = NewCameraOnGameObject();
        m_Camera->SetRenderingPath(Camera::kRenderPathForward);
        m_Context = GetGlobalPassContext();
    }
    void TearDown() override
    {
        m_Camera->ReleaseDepthTextures();
        SetManagerInTable(kGraphicsSettingsSlot, nullptr);
        SetManagerInTable(kQualitySettingsSlot, nullptr);
        SetSceneRenderLoopSteps(m_PreviousSteps);
        SetCameraDepthTextureHooks(m_PreviousHooks);
        m_Textures.reset();
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterRenderTextureClass();
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
        RegisterQualitySettingsClass();
    }
    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // As the camera's render does: the textures, then its own target again.
    void Update()
    {
        m_Camera->UpdateDepthTextures(m_Results, *m_Context, 0);
        RenderTexture::ActivateAsTarget(nullptr);
    }
    bool SoftParticles() const { return m_Context->keywords.IsEnabled(kSoftParticlesKeyword); }
    void UseScreenSpaceShadows()
    {
        CameraDepthTextureHooks hooks;
        hooks.tierWantsScreenSpaceShadows = &Yes;
        hooks.hasVisibleShadowedLight = &YesFor;
        hooks.areShadowsAllowed = &Yes;
        SetCameraDepthTextureHooks(hooks);
    }
    void UseDeferredShading()
    {
        GetGraphicsCaps().hasDeferredShading = true;
        m_Camera->SetRenderingPath(Camera::kRenderPathDeferredShading);
    }

    GfxDeviceNull m_Device;
    std::unique_ptr<TemporaryTexturesTestScope> m_Textures;
    CameraDepthTextureHooks m_PreviousHooks;
    SceneRenderLoopSteps m_PreviousSteps;
    GraphicsSettings* m_Graphics = nullptr;
    QualitySettings* m_Quality = nullptr;
    Shader* m_DepthNormalsShader = nullptr;
    Camera* m_Camera = nullptr;
    PassContext* m_Context = nullptr;
    CullResults m_Results;
};
} // namespace

// What the camera asks for, on which path and with what else in the frame, against the textures
// it gets.
TEST_F(CameraDepthTexturesTest, TheTexturesARenderTakes)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        bool screenSpaceShadows;
        bool deferred;
        bool deferredSuppliesDepth;
        bool depth, depthNormals;
    } cases[] = {
        {"nothing asked", 0, false, false, false, false, false},
        {"depth", Camera::kDepthTextureDepth, false, false, false, true, false},
        {"depth-normals", Camera::kDepthTextureDepthNormals, false, false, false, false, true},
        {"depth-normals with screen-space shadows", Camera::kDepthTextureDepthNormals, true, false, false, true, true},
        {"screen-space shadows alone", 0, true, false, false, true, false},
        // Setting motion vectors alone adds the depth bit.
        {"motion vectors alone", Camera::kDepthTextureMotionVectors, false, false, false, true, false},
        {"deferred asking depth-normals", Camera::kDepthTextureDepthNormals, false, true, true, false, false},
        {"deferred, depth not supplied", Camera::kDepthTextureDepthNormals, false, true, false, true, false},
        {"deferred ignores screen-space shadows", 0, true, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CameraDepthTextureHooks hooks;
        if (c.screenSpaceShadows)
        {
            hooks.tierWantsScreenSpaceShadows = &Yes;
            hooks.hasVisibleShadowedLight = &YesFor;
            hooks.areShadowsAllowed = &Yes;
        }
        if (c.deferredSuppliesDepth)
            hooks.deferredSuppliesDepthTexture = &Yes;
        SetCameraDepthTextureHooks(hooks);
        GetGraphicsCaps().hasDeferredShading = c.deferred;
        m_Camera->SetRenderingPath(c.deferred ? Camera::kRenderPathDeferredShading : Camera::kRenderPathForward);
        m_Camera->SetDepthTextureMode(c.mode);
        Update();
        EXPECT_EQ(m_Camera->GetDepthTexture() != nullptr, c.depth);
        EXPECT_EQ(m_Camera->GetDepthNormalsTexture() != nullptr, c.depthNormals);
        m_Camera->ReleaseDepthTextures();
    }
}

// Screen-space shadows add the depth texture only when every one of their conditions holds.
TEST_F(CameraDepthTexturesTest, ScreenSpaceShadowsNeedTheTierALightAndAllowedShadows)
{
    for (int missing = 0; missing < 4; ++missing)
    {
        SCOPED_TRACE(missing);
        CameraDepthTextureHooks hooks;
        hooks.tierWantsScreenSpaceShadows = missing == 0 ? nullptr : &Yes;
        hooks.hasVisibleShadowedLight = missing == 1 ? nullptr : &YesFor;
        hooks.areShadowsAllowed = missing == 2 ? nullptr : &Yes;
        SetCameraDepthTextureHooks(hooks);
        m_Graphics->m_ScreenSpaceShadows.m_Mode = missing == 3 ? 0 : 1;
        Update();
        EXPECT_EQ(m_Camera->GetDepthTexture(), nullptr);
    }
    m_Graphics->m_ScreenSpaceShadows.m_Mode = 1;
    Update();
    EXPECT_NE(m_Camera->GetDepthTexture(), nullptr);
}

// Soft particles follow the quality level, but never for an orthographic camera; a deferred
// camera turns them on even without a depth texture of its own.
TEST_F(CameraDepthTexturesTest, SoftParticlesKeyword)
{
    for (QualitySetting& level : m_Quality->m_QualitySettings)
        level.softParticles = true;
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth);
    Update();
    EXPECT_TRUE(SoftParticles());

    m_Camera->SetOrthographic(true);
    Update();
    EXPECT_NE(m_Camera->GetDepthTexture(), nullptr);
    EXPECT_FALSE(SoftParticles());
    m_Camera->SetOrthographic(false);

    m_Camera->ReleaseDepthTextures();
    m_Camera->SetDepthTextureMode(0);
    Update();
    EXPECT_FALSE(SoftParticles()); // cleared again: no depth texture, no soft particles

    UseDeferredShading();
    CameraDepthTextureHooks hooks;
    hooks.deferredSuppliesDepthTexture = &Yes;
    SetCameraDepthTextureHooks(hooks);
    Update();
    EXPECT_EQ(m_Camera->GetDepthTexture(), nullptr);
    EXPECT_TRUE(SoftParticles());

    for (QualitySetting& level : m_Quality->m_QualitySettings)
        level.softParticles = false;
    Update();
    EXPECT_FALSE(SoftParticles());
}

// A viewport of zero width, or a device without depth render textures, renders none.
TEST_F(CameraDepthTexturesTest, NothingWithoutAUsableViewportOrDepthRenderTextures)
{
    UseScreenSpaceShadows();
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth | Camera::kDepthTextureDepthNormals);
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    Update();
    EXPECT_EQ(m_Camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(m_Camera->GetDepthNormalsTexture(), nullptr);
    EXPECT_TRUE(s_Events.empty());

    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = 0;
    Update();
    EXPECT_EQ(m_Camera->GetDepthTexture(), nullptr);
}

// The textures: the camera's size, their names, point filtering and formats; both published
// under their two names, each pass between its two camera events.
TEST_F(CameraDepthTexturesTest, TexturesArePublishedBetweenTheirEvents)
{
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth | Camera::kDepthTextureDepthNormals);
    Update();
    RenderTexture* depth = m_Camera->GetDepthTexture();
    RenderTexture* normals = m_Camera->GetDepthNormalsTexture();
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(normals, nullptr);
    EXPECT_STREQ(depth->GetName(), "Camera DepthTexture");
    EXPECT_STREQ(normals->GetName(), "Camera DepthNormalsTexture");
    EXPECT_EQ(depth->GetDesc().colorFormat, kRTFormatDepth);
    EXPECT_EQ(normals->GetDesc().colorFormat, 0);
    for (RenderTexture* texture : {depth, normals})
    {
        EXPECT_EQ(texture->GetDesc().width, 64);
        EXPECT_EQ(texture->GetDesc().height, 32);
        EXPECT_EQ(texture->GetDesc().depthFormat, 2);
        EXPECT_EQ(texture->GetDesc().antiAliasing, 1);
        EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    }
    EXPECT_EQ(s_Events, std::vector<int>({0, 1, 2, 3}));
    const ShaderPropertySheet& sheet = m_Context->GetProperties();
    const struct
    {
        const char* name;
        RenderTexture* texture;
    } published[] = {{"_CameraDepthTexture", depth},
                     {"_LastCameraDepthTexture", depth},
                     {"_CameraDepthNormalsTexture", normals},
                     {"_LastCameraDepthNormalsTexture", normals}};
    for (const auto& entry : published)
    {
        const ShaderTextureProperty* property = sheet.GetTexture(GetPropertyNameID(entry.name));
        ASSERT_NE(property, nullptr) << entry.name;
        EXPECT_EQ(property->textureID, entry.texture->GetTextureID()) << entry.name;
    }
}

// A depth-normals shader setting that is off, or names no shader, gives no depth-normals texture.
TEST_F(CameraDepthTexturesTest, DepthNormalsNeedTheirBuiltinShader)
{
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepthNormals);
    m_Graphics->m_DepthNormals.m_Mode = 0;
    Update();
    EXPECT_EQ(m_Camera->GetDepthNormalsTexture(), nullptr);
    m_Graphics->m_DepthNormals.m_Mode = 1;
    m_Graphics->m_DepthNormals.m_Shader = PPtr<Shader>();
    Update();
    EXPECT_EQ(m_Camera->GetDepthNormalsTexture(), nullptr);
}

// Rendered twice in a frame, the camera gives its first texture back before it takes one, so the
// pool hands the same texture out again; the end of the render returns both.
TEST_F(CameraDepthTexturesTest, ASecondRenderReturnsTheFirstTextureFirst)
{
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth | Camera::kDepthTextureDepthNormals);
    Update();
    RenderTexture* first = m_Camera->GetDepthTexture();
    const int32_t created = pool.GetCreatedCount();
    EXPECT_EQ(pool.GetInUseCount(), 2u);
    Update();
    EXPECT_EQ(m_Camera->GetDepthTexture(), first);
    EXPECT_EQ(pool.GetCreatedCount(), created);
    EXPECT_EQ(pool.GetInUseCount(), 2u);

    m_Camera->ReleaseFrameResources(&m_Results);
    EXPECT_EQ(m_Camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(m_Camera->GetDepthNormalsTexture(), nullptr);
    EXPECT_EQ(pool.GetInUseCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
}

// A pool that cannot serve the request leaves the texture null and skips the pass and its events.
TEST_F(CameraDepthTexturesTest, NoPoolTextureSkipsThePass)
{
    GetTextureHooks().currentCameraPixelSize = nullptr; // the camera's size cannot be had
    m_Camera->SetDepthTextureMode(Camera::kDepthTextureDepth);
    Update();
    EXPECT_EQ(m_Camera->GetDepthTexture(), nullptr);
    EXPECT_TRUE(s_Events.empty());
}
