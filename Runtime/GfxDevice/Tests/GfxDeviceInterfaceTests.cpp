// The device interface: operation list, device-wide values, handle counters,
// plugin brackets and the null device's refusals.
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// The list must hold the device's 248 operations (plus the two destructors) of which 60 are pure.
constexpr int CountOperations(bool pureOnly)
{
    int count = 0;
#define GFX_PURE(family, result, name, params, args) ++count;
#define GFX_BASE(family, result, name, params, args) count += pureOnly ? 0 : 1;
#define GFX_DEF(family, result, name, params, args, ...) count += pureOnly ? 0 : 1;
#define GFX_DEFN GFX_DEF
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN
    return count;
}
static_assert(CountOperations(false) + 2 == 250);
static_assert(CountOperations(true) == 60);

int g_PluginEvent = -1;
void* g_PluginData = nullptr;
void PluginEvent(int eventId) { g_PluginEvent = eventId; }
void PluginEventAndData(int eventId, void* data)
{
    g_PluginEvent = eventId;
    g_PluginData = data;
}
} // namespace

TEST(GfxHandleCounters, TextureIDsStartAtElevenAndAreNeverReused)
{
    ResetGfxHandleCounters();
    GfxDeviceNull device;
    EXPECT_EQ(device.CreateTextureID(), 11);
    EXPECT_EQ(device.CreateTextureID(), 12);
    device.FreeTextureID(12);
    EXPECT_EQ(device.CreateTextureID(), 13);
    // Compute IDs come from their own counter, which starts at 1.
    EXPECT_EQ(device.CreateComputeBufferID(), 1);
    EXPECT_EQ(device.CreateComputeBufferID(), 2);
}

TEST(GfxHandleCounters, FourThreadsDrawDistinctTextureIDs)
{
    GfxDeviceNull device;
    constexpr int kThreads = 4, kPerThread = 10000;
    std::vector<TextureID> ids(kThreads * kPerThread);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                ids[t * kPerThread + i] = device.CreateTextureID();
        });
    for (std::thread& thread : threads)
        thread.join();
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
}

TEST_F(NullDeviceTest, EngineAndBackendDeviceAreTheSameInDirectMode)
{
    EXPECT_TRUE(IsGfxDevicePresent());
    EXPECT_EQ(&GetGfxDevice(), &GetBackendGfxDevice());
    EXPECT_EQ(GetGfxDevicePointer(), GetBackendGfxDevicePointer());
    EXPECT_EQ(GetGfxThreadingMode(), kGfxThreadingModeDirect);
}

TEST_F(NullDeviceTest, DestroyGfxDeviceClearsBothPointersAndTheCapsStrings)
{
    GetGraphicsCaps().rendererString = "Some GPU";
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevicePresent());
    EXPECT_EQ(GetBackendGfxDevicePointer(), nullptr);
    EXPECT_EQ(GetGraphicsCaps().rendererString.size(), 0u);
}

TEST_F(NullDeviceTest, IssuePluginEventInvalidatesStateBeforeAndAfter)
{
    Device().SetTraceEnabled(true);
    Device().SetForceCullMode(1);
    g_PluginEvent = -1;
    Device().IssuePluginEvent(&PluginEvent, 42);
    EXPECT_EQ(g_PluginEvent, 42);
    EXPECT_EQ(Device().CountTraced("InvalidateState"), 2u);
    std::vector<const char*> trace = Device().GetTrace();
    std::vector<std::string> names(trace.begin(), trace.end());
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("BeforePluginRender"), at("AfterPluginRender"));
    EXPECT_EQ(Device().GetBuiltinState().forceCullMode, -1);
}

TEST_F(NullDeviceTest, CustomBlitReachesTheCallbackAsEventSix)
{
    int blitData = 7;
    g_PluginEvent = -1;
    Device().IssuePluginCustomBlit(&PluginEventAndData, &blitData);
    EXPECT_EQ(g_PluginEvent, 6);
    EXPECT_EQ(g_PluginData, &blitData);
}

TEST_F(NullDeviceTest, PluginDeviceEventsAreBracketedOnTheBackend)
{
    static int s_Event;
    s_Event = -1;
    RegisterPluginDeviceEventCallback([](int eventType) { s_Event = eventType; });
    Device().SetTraceEnabled(true);
    Device().SendPluginDeviceEvent(3);
    ClearPluginDeviceEventCallbacks();
    EXPECT_EQ(s_Event, 3);
    EXPECT_EQ(Device().CountTraced("BeforePluginRender"), 1u);
    EXPECT_EQ(Device().CountTraced("AfterPluginRender"), 1u);
}

TEST_F(NullDeviceTest, SetShadersMainThreadIsRefusedByAThreadableDevice)
{
    GfxLogCapture log;
    const GfxDeviceState before = Device().GetBuiltinState();
    Device().SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.Contains("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
    EXPECT_EQ(std::memcmp(&before, &Device().GetBuiltinState(), sizeof(before)), 0);
}

// The null device answers for the stages of the programs last set, as a device that binds them
// would: immediate-mode drawing after a pass goes on quietly (into nothing), and only without a
// vertex program reports the missing pass.
TEST_F(NullDeviceTest, ShaderStagesFollowTheProgramsLastSet)
{
    GpuProgram vertex, fragment;
    GpuProgram* both[kShaderStageCount] = {};
    both[kShaderVertex] = &vertex;
    both[kShaderFragment] = &fragment;
    GpuProgram* none[kShaderStageCount] = {};
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    auto drawTriangle = [this]
    {
        Device().ImmediateBegin(kPrimitiveTriangles, 1);
        for (int i = 0; i < 3; ++i)
            Device().ImmediateVertex(float(i), 0, 0);
        Device().ImmediateEnd();
    };

    EXPECT_FALSE(Device().IsShaderActive(kShaderVertex));
    Device().SetShadersThreadable(both, layouts, values);
    EXPECT_TRUE(Device().IsShaderActive(kShaderVertex));
    EXPECT_TRUE(Device().IsShaderActive(kShaderFragment));
    EXPECT_FALSE(Device().IsShaderActive(kShaderHull));
    EXPECT_FALSE(Device().IsShaderActive(ShaderType(-1)));
    EXPECT_FALSE(Device().IsShaderActive(ShaderType(kShaderStageCount)));
    {
        GfxLogCapture log;
        drawTriangle();
        EXPECT_TRUE(log.Messages().empty());
    }
    Device().SetShadersThreadable(none, layouts, values);
    EXPECT_FALSE(Device().IsShaderActive(kShaderVertex));
    {
        GfxLogCapture log;
        drawTriangle();
        EXPECT_TRUE(log.Contains("GL.End requires material.SetPass before!"));
    }
}

// The capabilities a player gives the null device: render targets of every format, and sizes past
// the record's default limit of 128 (a screen-sized target is asked for every frame).
TEST_F(NullDeviceTest, NullDeviceCapsAcceptEveryRenderTargetFormatAndScreenSizes)
{
    EXPECT_FALSE(Device().IsRenderTargetSizeSupported(1280, 720, 0, 0));
    InitializeNullDeviceCaps(GetGraphicsCaps());
    EXPECT_TRUE(Device().IsRenderTargetSizeSupported(1280, 720, 0, 0));
    EXPECT_TRUE(Device().IsRenderTargetSizeSupported(16384, 16384, 0, 0));
    for (uint8_t supported : GetGraphicsCaps().supportsRenderTextureFormat)
        EXPECT_EQ(supported, 1);
}

TEST_F(NullDeviceTest, NullDeviceRefusesReadback)
{
    GfxLogCapture log;
    // The image type belongs to the image code; the null device never touches it.
    alignas(16) unsigned char storage[64] = {};
    ImageReference& image = *reinterpret_cast<ImageReference*>(storage);
    EXPECT_FALSE(Device().ReadbackImage(0, 0, 4, 4, image));
    EXPECT_FALSE(Device().GrabIntoRenderTexture(nullptr, 0, 0, 0, 0, 4, 4));
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST_F(NullDeviceTest, BaseDefaultsAnswerAsDocumented)
{
    EXPECT_EQ(Device().GetNativeAPILevel(), 0);
    EXPECT_EQ(Device().GetMinItemsPerRenderJob(1000), 128);
    EXPECT_EQ(Device().GetRenderJobCount(1000), 1);
    EXPECT_EQ(Device().GetDefaultRenderTextureFormat(), 0);
    EXPECT_EQ(Device().GetDefaultHDRRenderTextureFormat(), 2);
    EXPECT_TRUE(Device().HandleInvalidState());
    EXPECT_TRUE(Device().QueryBackendFlag());
    EXPECT_EQ(Device().SetActiveDisplay(1), 0);
    EXPECT_EQ(Device().InsertCPUFence(), 0u);
    EXPECT_EQ(Device().GetNativeDevicePointer(), nullptr);
    EXPECT_EQ(Device().CreateSparseTexture(11, 64, 64, 0, 1), (uint64_t(1) << 32) | 1u);
    RenderSurfaceBase surface{};
    EXPECT_EQ(Device().GetRealRenderSurface(&surface), &surface);
    Device().SetActiveGraphicsTier(1);
    EXPECT_EQ(GetGraphicsCaps().activeTier, 1);
}

TEST_F(NullDeviceTest, NativeTexturesAreRegisteredByTextureID)
{
    Device().RegisterNativeTexture(11, 0x1234, 2);
    EXPECT_EQ(GetNativeTextureMap().Get(11), reinterpret_cast<void*>(0x1234));
    Device().UnregisterNativeTexture(11);
    EXPECT_EQ(GetNativeTextureMap().Get(11), nullptr);
}

TEST_F(NullDeviceTest, ApplyMaskInteractionStencilUsesReferenceOne)
{
    Device().SetTraceEnabled(true);
    GfxStencilState description;
    ApplyMaskInteractionStencil(Device(), Device().CreateStencilState(description));
    EXPECT_EQ(Device().CountTraced("SetStencilState"), 1u);
}

TEST_F(NullDeviceTest, EqualStateDescriptionsGiveTheSameObject)
{
    GfxRasterState a, b;
    b.depthBias = 2;
    EXPECT_EQ(Device().CreateRasterState(a), Device().CreateRasterState(a));
    EXPECT_NE(Device().CreateRasterState(a), Device().CreateRasterState(b));
}

TEST_F(NullDeviceTest, ReloadGfxResourcesByFlag)
{
    static int s_Textures, s_RenderTextures;
    s_Textures = s_RenderTextures = 0;
    GetGfxDeviceHooks().reuploadAllTextures = [] { ++s_Textures; };
    GetGfxDeviceHooks().recreateRenderTextures = [] { ++s_RenderTextures; };
    GfxLogCapture log;
    ReloadGfxResources(kGfxReloadTextures);
    EXPECT_EQ(s_Textures, 1);
    EXPECT_EQ(s_RenderTextures, 0);
    EXPECT_TRUE(log.Messages().empty());
    ReloadGfxResources(kGfxReloadAll);
    EXPECT_EQ(s_Textures, 2);
    EXPECT_EQ(s_RenderTextures, 1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot reload shaders on this platform"});
}

// The texture step runs the registered callbacks after the re-upload, in registration order; the
// other steps do not run them, and an unregistered callback is no longer called.
TEST_F(NullDeviceTest, TheTextureStepRunsItsCallbacksAfterTheReupload)
{
    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    GetGfxDeviceHooks().reuploadAllTextures = [] { s_Calls.push_back("reupload"); };
    void (*first)() = [] { s_Calls.push_back("first"); };
    void (*second)() = [] { s_Calls.push_back("second"); };
    CallbackArray<void()>& callbacks = GetGfxTexturesReloadedCallbacks();
    EXPECT_EQ(callbacks.GetNumRegistered(), 0u);
    callbacks.Register(first);
    callbacks.Register(second);
    GfxLogCapture log;
    ReloadGfxResources(kGfxReloadRenderTextures | kGfxReloadShaders);
    EXPECT_TRUE(s_Calls.empty());
    ReloadGfxResources(kGfxReloadTextures);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"reupload", "first", "second"}));
    callbacks.Unregister(first);
    s_Calls.clear();
    ReloadGfxResources(kGfxReloadAll);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"reupload", "second"}));
    callbacks.Unregister(second);
    EXPECT_EQ(callbacks.GetNumRegistered(), 0u);
}
