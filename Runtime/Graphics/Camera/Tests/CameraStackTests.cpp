// Camera stacks and blits: grouping by target, the target kinds, the intermediate texture sized
// from the camera, temporary built-in textures per stack, the release checks of destroyed targets,
// and the material blit's pass check and pass count.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
class CameraStackTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterRenderTextureClass();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        Texture::InitializeClass();
        EnableRenderTextures();
        TemporaryRenderTexturePool::Create();
        InstallCameraStackHooks();
        StartDrawing(m_Device);
        InitializeStaticVertexFormats();
    }
    void TearDown() override
    {
        GetTemporaryRenderTexturePool().DestroyAll();
        TemporaryRenderTexturePool::Destroy();
        // The world's render textures give their surfaces back to the device they came from.
        CameraTest::TearDown();
        StopDrawing();
        ResetTextureHooks();
        Texture::CleanupClass();
        ResetGraphicsCaps();
    }
    static RenderTexture* NewTarget(int width, int height)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassTypeRecord(),
                                                                             RenderTexture::GetClassTypeRecord(), 0,
                                                                             kMemBaseObject, kCreateObjectDefault));
        RenderTextureDesc desc;
        desc.width = width;
        desc.height = height;
        texture->SetRenderTextureDesc(desc);
        return texture;
    }
    static Shader* NewShaderOfPasses(const char* name, int passes)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(
            Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        SerializedShader& form = shader->GetParsedForm();
        form.m_Name = name;
        SerializedSubShader subShader;
        for (int i = 0; i < passes; ++i)
            subShader.m_Passes.push_back(MaterialTestScope::Pass());
        form.m_SubShaders.push_back(subShader);
        shader->PrepareOnLoadThread();
        shader->AwakeAfterLoad(0);
        return shader;
    }

    GfxDeviceNull m_Device;
};
} // namespace

// Neighbours with equal targets share a stack: screen, texture, screen is three stacks; two screen
// cameras in a row are one.
TEST_F(CameraStackTest, CamerasGroupByTargetInOrder)
{
    Camera* a = NewCameraOnGameObject();
    Camera* b = NewCameraOnGameObject();
    Camera* c = NewCameraOnGameObject();
    RenderTexture* texture = NewTarget(64, 64);
    b->SetTargetTexture(texture);
    const int32_t ids[] = {a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()};
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(ids, 3, stacks);
    ASSERT_EQ(stacks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(stacks[i].first, i);
        EXPECT_EQ(stacks[i].count, 1u);
    }
    EXPECT_EQ(stacks[1].desc.targetTexture, texture);

    const int32_t screens[] = {a->GetInstanceID(), c->GetInstanceID(), b->GetInstanceID()};
    BuildCameraStacks(screens, 3, stacks);
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks[0].count, 2u);
    EXPECT_EQ(stacks[1].first, 2u);
    // A camera forcing its own texture marks its stack as needing the intermediate.
    c->SetForceIntoRT(true);
    BuildCameraStacks(screens, 3, stacks);
    EXPECT_TRUE(stacks[0].needsIntermediate);
    EXPECT_FALSE(stacks[1].needsIntermediate);
    b->SetTargetTexture(nullptr);
    Destroy(texture);
}

TEST_F(CameraStackTest, TargetKindsAndTheIntermediateTexture)
{
    s_ScreenSize = Vector2f(1334.0f, 750.0f);
    Camera* camera = NewCameraOnGameObject();
    struct Case
    {
        bool forceIntoRT;
        bool withTexture;
        CameraTargetKind kind;
    };
    const Case cases[] = {{true, false, kCameraTargetIntermediate},
                          {false, false, kCameraTargetBackBuffer},
                          {false, true, kCameraTargetTexture},
                          {true, true, kCameraTargetTexture}};
    RenderTexture* texture = NewTarget(32, 32);
    for (const Case& c : cases)
    {
        camera->SetForceIntoRT(c.forceIntoRT);
        camera->SetTargetTexture(c.withTexture ? texture : nullptr);
        CameraTargetScope scope(*camera);
        CameraStackRenderingState* stack = GetCurrentCameraStack();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->GetTargetKind(), c.kind) << c.forceIntoRT << c.withTexture;
        RenderTexture* target = stack->GetTargetTexture();
        switch (c.kind)
        {
        case kCameraTargetIntermediate:
            // Sized from the camera's pixels, drawn into by the camera; its output goes to the screen.
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->GetDataWidth(), 1334);
            EXPECT_EQ(target->GetDataHeight(), 750);
            EXPECT_TRUE(GetTemporaryRenderTexturePool().IsInUse(target->GetInstanceID()));
            EXPECT_EQ(camera->GetCurrentTargetTexture(), target);
            EXPECT_EQ(stack->GetTarget(true), target);
            EXPECT_EQ(stack->GetTarget(false), nullptr);
            EXPECT_EQ(stack->GetFinalTargetTexture(), nullptr);
            break;
        case kCameraTargetTexture:
            EXPECT_EQ(target, texture);
            break;
        case kCameraTargetBackBuffer:
            EXPECT_EQ(target, nullptr);
            break;
        }
    }
    // The scope gave the intermediate back.
    EXPECT_EQ(GetTemporaryRenderTexturePool().GetInUseCount(), 0u);
    EXPECT_EQ(GetCurrentCameraStack(), nullptr);
    camera->SetTargetTexture(nullptr);
    Destroy(texture);
    s_ScreenSize = Vector2f(100.0f, 100.0f);
}

TEST_F(CameraStackTest, TemporaryBuiltinsLastOneStack)
{
    Camera* camera = NewCameraOnGameObject();
    RenderTexture* first = nullptr;
    {
        CameraTargetScope scope(*camera);
        CameraStackRenderingState* stack = GetCurrentCameraStack();
        first = stack->GetTemporaryBuiltin(5, 64, 32, 0, 0, 0, 1, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(stack->GetTemporaryBuiltin(5, 64, 32, 0, 0, 0, 1, 0), first);
        GfxLogCapture log;
        EXPECT_EQ(stack->GetTemporaryBuiltin(6, 64, 32, 0, 0, 0, 0, 0), nullptr);
        EXPECT_TRUE(log.Contains(
            "Failed to create temporary builtin render texture (type 6 size 64x32 color format 0 depth format 0)"));
    }
    EXPECT_FALSE(GetTemporaryRenderTexturePool().IsInUse(first->GetInstanceID()));
    EXPECT_EQ(GetTemporaryRenderTexturePool().GetFreeCount(), 1u);
}

// Types 1 to 4 are the active target, the camera's current target and its depth textures (none
// outside a render); the others are the current stack's slots, null where nothing was made.
TEST_F(CameraStackTest, BuiltinRenderTexturesByType)
{
    Camera* camera = NewCameraOnGameObject();
    RenderTexture* target = NewTarget(32, 16);
    camera->SetTargetTexture(target);
    EXPECT_EQ(camera->GetBuiltinRenderTexture(5), nullptr) << "no stack outside a render";
    CameraTargetScope scope(*camera);
    RenderTexture* slot5 = GetCurrentCameraStack()->GetTemporaryBuiltin(5, 64, 32, 0, 0, 0, 1, 0);
    ASSERT_NE(slot5, nullptr);
    const struct
    {
        int type;
        RenderTexture* expected;
    } cases[] = {{1, GetRenderTextureFromSurface(0)},
                 {2, target},
                 {3, nullptr},
                 {4, nullptr},
                 {5, slot5},
                 {6, nullptr},
                 {0, nullptr},
                 {-1, nullptr},
                 {CameraStackRenderingState::kBuiltinTextureCount, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(camera->GetBuiltinRenderTexture(c.type), c.expected) << c.type;
}

TEST_F(CameraStackTest, ADestroyedTargetTextureLeavesItsCameras)
{
    Camera* camera = NewCameraOnGameObject();
    Camera* disabled = NewCameraOnGameObject();
    disabled->SetEnabled(false);
    RenderTexture* texture = NewTarget(64, 64);
    camera->SetTargetTexture(texture);
    disabled->SetTargetTexture(texture);
    ASSERT_EQ(camera->GetTargetTexture(), texture);
    EXPECT_TRUE(texture->IsCreated());
    GfxLogCapture log;
    Destroy(texture);
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_EQ(disabled->GetTargetTexture(), nullptr);
    // Reported once, for the enabled camera only.
    int reports = 0;
    for (const std::string& message : log.Messages())
        reports += message.find("Releasing render texture that is set as Camera.targetTexture!") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(CameraStackTest, MaterialBlitPasses)
{
    Shader* shader = NewShaderOfPasses("Test/ThreePasses", 3);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName("Three");
    RenderTexture* destination = NewTarget(16, 16);
    GfxLogCapture log;
    EXPECT_EQ(BlitTextureWithMaterial(nullptr, destination, *material, 3, kBlitSetTarget), 0);
    EXPECT_TRUE(log.Contains("Invalid pass number (3) for Graphics.Blit (Material \"Three\" with 3 passes)"));
    // Nothing was touched: the destination was not even made.
    EXPECT_FALSE(destination->IsCreated());
    EXPECT_EQ(BlitTextureWithMaterial(nullptr, destination, *material, -2, kBlitSetTarget), 0);
    EXPECT_TRUE(log.Contains("Invalid pass number (-2) for Graphics.Blit (Material \"Three\" with 3 passes)"));

    // Every pass: three quads into the destination; one pass: one.
    EXPECT_EQ(BlitTextureWithMaterial(nullptr, destination, *material, -1, kBlitSetTarget), 3);
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), destination->GetColorSurfaceHandle());
    EXPECT_EQ(BlitTextureWithMaterial(nullptr, destination, *material, 2, kBlitSetTarget), 1);
    // Without the built-in copy shader a plain blit reports it and draws nothing.
    log.Clear();
    RenderTexture* other = NewTarget(16, 16);
    BlitTexture(other, destination, false);
    EXPECT_TRUE(log.Contains("Unable to blit. Shader is not yet initialized!"));
    Destroy(other);
    Destroy(destination);
    Destroy(material);
    Destroy(shader);
}

namespace
{
void RenderFilterA(Behaviour*, RenderTexture*, RenderTexture*) {}
void RenderFilterB(Behaviour*, RenderTexture*, RenderTexture*) {}
} // namespace

// Filters run in their behaviours' component order, whatever order they were enabled in; re-adding
// one moves it (into the other list, too, when its opaque byte changed) instead of doubling it.
TEST_F(CameraStackTest, ImageFiltersKeepComponentOrder)
{
    Camera* camera = NewCameraOnGameObject();
    GameObject& gameObject = camera->GetGameObject();
    // Further behaviours on the camera's object stand for image-effect scripts: components 2 and 3.
    Camera* second = NewCamera();
    Camera* third = NewCamera();
    gameObject.AddComponentInternal(second);
    gameObject.AddComponentInternal(third);
    ASSERT_EQ(gameObject.GetComponentIndex(third), 3);
    // One on no game object counts as index -1 and goes in front.
    Camera* loose = NewCamera();

    auto entry = [](Behaviour* behaviour, bool opaque, auto render)
    {
        ImageFilterEntry e;
        e.behaviour = behaviour;
        e.render = render;
        e.opaque = opaque ? 1 : 0;
        return e;
    };
    ImageFilterLists& lists = camera->GetImageFilterLists();
    auto order = [](const dynamic_array<ImageFilterEntry>& list)
    {
        std::vector<std::pair<Behaviour*, bool>> result;
        for (const ImageFilterEntry& e : list)
            result.emplace_back(e.behaviour, e.render == &RenderFilterB);
        return result;
    };
    typedef std::vector<std::pair<Behaviour*, bool>> Order;

    camera->AddImageFilter(entry(third, false, &RenderFilterA));
    camera->AddImageFilter(entry(second, false, &RenderFilterA));
    // Same behaviour, another callback: another entry, after the first of equal index.
    camera->AddImageFilter(entry(second, false, &RenderFilterB));
    camera->AddImageFilter(entry(loose, false, &RenderFilterA));
    EXPECT_EQ(order(lists.m_FinalFilters), (Order{{loose, false}, {second, false}, {second, true}, {third, false}}));
    EXPECT_TRUE(lists.m_OpaqueFilters.empty());

    // Re-added: moved behind its equals, not doubled.
    camera->AddImageFilter(entry(second, false, &RenderFilterA));
    EXPECT_EQ(order(lists.m_FinalFilters), (Order{{loose, false}, {second, true}, {second, false}, {third, false}}));
    // Re-added as opaque: out of the final list, into the opaque one.
    camera->AddImageFilter(entry(third, true, &RenderFilterA));
    EXPECT_EQ(order(lists.m_OpaqueFilters), (Order{{third, false}}));
    EXPECT_EQ(order(lists.m_FinalFilters), (Order{{loose, false}, {second, true}, {second, false}}));

    // Removal takes an entry from whichever list holds it and leaves the others in order.
    camera->RemoveImageFilter(entry(third, false, &RenderFilterA));
    camera->RemoveImageFilter(entry(second, false, &RenderFilterB));
    EXPECT_TRUE(lists.m_OpaqueFilters.empty());
    EXPECT_EQ(order(lists.m_FinalFilters), (Order{{loose, false}, {second, false}}));
    camera->RemoveImageFilter(entry(loose, false, &RenderFilterA));
    camera->RemoveImageFilter(entry(second, false, &RenderFilterA));
    EXPECT_TRUE(lists.m_FinalFilters.empty());
    Destroy(loose);
}

// A camera drawing into explicit buffers: its stack draws straight into them (kind 1), activation
// binds every buffer, and a buffer's texture going resets the buffers, reported for enabled cameras
// that have no target texture.
TEST_F(CameraStackTest, TargetBuffersDrawDirectlyAndAreDroppedWithTheirTexture)
{
    RenderTexture* first = NewTarget(32, 32);
    RenderTexture* second = NewTarget(32, 32);
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(second->Create());
    Camera* camera = NewCameraOnGameObject();
    Camera* disabled = NewCameraOnGameObject();
    Camera* screen = NewCameraOnGameObject();
    const RenderSurfaceHandle colors[] = {first->GetColorSurfaceHandle(), second->GetColorSurfaceHandle()};
    RenderTexture* const textures[] = {first, second};
    for (Camera* c : {camera, disabled})
        c->SetTargetBuffers(nullptr, 2, colors, first->GetDepthSurfaceHandle(), textures);
    disabled->SetEnabled(false);
    ASSERT_EQ(camera->GetTargetBufferCount(), 2);

    const int32_t ids[] = {screen->GetInstanceID(), camera->GetInstanceID()};
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(ids, 2, stacks);
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks[1].desc.offscreenColorCount, 2);
    {
        CameraTargetScope scope(*camera);
        CameraStackRenderingState* stack = GetCurrentCameraStack();
        EXPECT_EQ(stack->GetTargetKind(), kCameraTargetTexture);
        EXPECT_EQ(stack->GetTargetTexture(), nullptr);
        // The only camera is the last one: it hands no texture on.
        EXPECT_EQ(stack->GetTarget(true), nullptr);
    }
    // Forcing an intermediate does not override buffers.
    camera->SetForceIntoRT(true);
    {
        CameraTargetScope scope(*camera);
        EXPECT_EQ(GetCurrentCameraStack()->GetTargetKind(), kCameraTargetTexture);
    }
    camera->SetForceIntoRT(false);

    camera->SetCurrentTargetTexture(nullptr);
    EXPECT_FALSE(camera->ActivateTargetBuffers());
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), colors[0]);
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(1), colors[1]);
    EXPECT_EQ(m_Device.GetActiveRenderDepthSurface(), first->GetDepthSurfaceHandle());
    // Without a current target the first buffer's texture becomes it.
    EXPECT_EQ(camera->GetCurrentTargetTexture(), first);
    screen->SetCurrentTargetTexture(nullptr);
    EXPECT_TRUE(screen->ActivateTargetBuffers());

    GfxLogCapture log;
    Destroy(second);
    EXPECT_EQ(camera->GetTargetBufferCount(), 1);
    EXPECT_EQ(camera->GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(camera->GetTargetDepthBuffer(), nullptr);
    EXPECT_EQ(disabled->GetTargetBufferCount(), 1);
    int reports = 0;
    for (const std::string& message : log.Messages())
        reports += message.find("Releasing render texture whose render buffer is set as Camera's target buffer with "
                                "Camera.SetTargetBuffers!") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // Back on the screen.
    BuildCameraStacks(ids, 2, stacks);
    EXPECT_EQ(stacks.size(), 1u);
    Destroy(first);
}

// A display's surfaces going: the cameras drawing into either of them (as a colour or the depth
// buffer) go back to the default target without a word; a camera on other buffers keeps them.
TEST_F(CameraStackTest, CamerasTargetingADisplaysSurfacesGoBackToTheDefaultTarget)
{
    RenderTexture* display = NewTarget(32, 32);
    RenderTexture* other = NewTarget(32, 32);
    ASSERT_TRUE(display->Create());
    ASSERT_TRUE(other->Create());
    Camera* onColor = NewCameraOnGameObject();
    Camera* onDepth = NewCameraOnGameObject();
    Camera* elsewhere = NewCameraOnGameObject();
    const RenderSurfaceHandle displayColor[] = {display->GetColorSurfaceHandle()};
    const RenderSurfaceHandle otherColor[] = {other->GetColorSurfaceHandle()};
    onColor->SetTargetBuffers(nullptr, 1, displayColor, other->GetDepthSurfaceHandle(), nullptr);
    onDepth->SetTargetBuffers(nullptr, 1, otherColor, display->GetDepthSurfaceHandle(), nullptr);
    elsewhere->SetTargetBuffers(nullptr, 1, otherColor, other->GetDepthSurfaceHandle(), nullptr);
    {
        GfxLogCapture log;
        Camera::ResetCamerasTargetingSurfaces(display->GetColorSurfaceHandle(), display->GetDepthSurfaceHandle());
        EXPECT_TRUE(log.Messages().empty());
    }
    for (Camera* reset : {onColor, onDepth})
    {
        EXPECT_EQ(reset->GetTargetBufferCount(), 1);
        EXPECT_EQ(reset->GetTargetColorBuffer(0), nullptr);
        EXPECT_EQ(reset->GetTargetDepthBuffer(), nullptr);
    }
    EXPECT_EQ(elsewhere->GetTargetColorBuffer(0), other->GetColorSurfaceHandle());
    EXPECT_EQ(elsewhere->GetTargetDepthBuffer(), other->GetDepthSurfaceHandle());
    // No surfaces: nothing is touched.
    Camera::ResetCamerasTargetingSurfaces(nullptr, nullptr);
    EXPECT_EQ(elsewhere->GetTargetColorBuffer(0), other->GetColorSurfaceHandle());
    Destroy(display);
    Destroy(other);
}

// Resetting a camera that never had buffers to the screen changes nothing: it keeps its place.
TEST_F(CameraStackTest, ScreenCamerasResetToTheScreenStayOneStack)
{
    RenderSurfaceBase backColor{};
    RenderSurfaceBase backDepth{};
    backColor.colorSurface = 1;
    backColor.backBuffer = backDepth.backBuffer = 1;
    m_Device.SetBackBufferColorDepthSurface(&backColor, &backDepth);
    Camera* a = NewCameraOnGameObject();
    Camera* b = NewCameraOnGameObject();
    b->SetTargetTexture(nullptr);
    const int32_t ids[] = {a->GetInstanceID(), b->GetInstanceID()};
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(ids, 2, stacks);
    EXPECT_EQ(stacks.size(), 1u);
    m_Device.SetBackBufferColorDepthSurface(nullptr, nullptr);
}

// A destination holding both eyes is blitted single-pass (each eye drawn) or, with layers, instanced
// (both at once); the mode's keyword is set meanwhile and the device's mode and keywords come back.
TEST_F(CameraStackTest, StereoDestinationsBlitPerEye)
{
    Shader* shader = NewShaderOfPasses("Test/ThreePasses", 3);
    Material* material = Material::CreateMaterial(shader, 0);
    struct Case
    {
        int stereoUsage;
        int volumeDepth;
        int quads;
    };
    const Case cases[] = {{0, 1, 3}, {2, 1, 6}, {2, 2, 3}};
    for (const Case& c : cases)
    {
        RenderTexture* destination = NewTarget(16, 16);
        RenderTextureDesc desc = destination->GetDesc();
        desc.stereoUsage = c.stereoUsage;
        desc.volumeDepth = c.volumeDepth;
        destination->SetDesc(desc);
        EXPECT_EQ(BlitTextureWithMaterial(nullptr, destination, *material, -1, kBlitSetTarget), c.quads)
            << c.stereoUsage << " " << c.volumeDepth;
        GfxDeviceState state;
        m_Device.SaveState(state);
        EXPECT_EQ(state.singlePassStereo, 0);
        for (const char* keyword : {"ORVIX_SINGLE_PASS_STEREO", "STEREO_INSTANCING_ON"})
            EXPECT_FALSE(GetGlobalPassContext()->keywords.IsEnabled(GetOrAddShaderKeyword(keyword))) << keyword;
        Destroy(destination);
    }
    Destroy(material);
    Destroy(shader);
}
