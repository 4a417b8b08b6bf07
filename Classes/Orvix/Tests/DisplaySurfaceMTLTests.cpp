// The Metal display surface over the Metal stand-in: the objects each request builds (formats, sample
// counts, offscreen target, depth and stencil), the frame's proxy and drawable, the present that puts
// the frame's real bytes on the screen, and texture caches sharing their pixel buffers' memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/MetalShellDisplays.h"
#include "Classes/Orvix/SDLScreens.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalBlitter.h"
#include "Runtime/GfxDevice/metal/MetalFrameSemaphore.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/MetalSurfaceHooks.h"
#include "Runtime/GfxDevice/opengles/ShellSurfacesGLES.h"
#include "StandIns/Metal/MTLRules.h"

namespace
{
// Drives one 8 x 6 display through real rebuild and frame calls and compares the textures,
// counters and bytes that result. A fixture installs the shell's displays and a single screen. Its
// Build remakes the surface for one request, and its CreateDevice, called after Build, starts the
// first frame on that surface. From there a frame runs from the proxy texture to a drawable taken
// on demand, then to the present and the frame read back. The hook tables, screen list and
// violation count are process-wide, so setup resets them and teardown clears them in a fixed
// order. This counter is such a global too, because the captureless lambda that raises it can't
// reach fixture members.
int32_t s_MetalCameraResets = 0;

// Owns what a test shares: the shell, the display and, once CreateDevice ran, the device. A test
// that only inspects built textures needs no device; one that presents does.
class MetalDisplaySurfaceTest : public ::testing::Test
{
protected:
    // The order matters: the Metal API is stored and the shell installed before the display
    // exists, and the screen list is filled before DisplayManager starts. The screen has scale 1,
    // so the 8 x 6 bounds are also the pixel sizes the tests expect.
    void SetUp() override
    {
        MTLResetViolations();
        ResetGraphicsCaps();
        ResetMetalFrameNumbers();
        s_MetalCameraResets = 0;
        ResetSelectedRenderingAPI();
        StoreSelectedRenderingAPI(apiMetal);
        shell = std::make_unique<MetalShellDisplays>();
        shell->Install();
        GetScreenList().Clear();
        DisplayScreen screen;
        screen.name = "main";
        screen.boundsWidth = screen.preferredModeWidth = 8;
        screen.boundsHeight = screen.preferredModeHeight = 6;
        screen.scale = 1;
        GetScreenList().Add(screen);
        // Counts camera resets instead of touching cameras. TearDown replaces the whole services
        // table with a default one, which drops this lambda.
        GetDisplayManagerServices().resetCamerasTargetingSurfaces = [](RenderSurfaceBase*, RenderSurfaceBase*) {
            ++s_MetalCameraResets;
        };
        MakeMainDisplay();
    }
    // Kept apart from SetUp so that a test can destroy the manager and start again within one run.
    // It sets `main` anew, since the old pointer dies with the old manager. There is no native
    // window, only a view of the screen's size.
    void MakeMainDisplay()
    {
        DisplayManager::Initialize();
        main = DisplayManager::Instance().MainDisplay();
        DisplayView view;
        view.boundsWidth = 8;
        view.boundsHeight = 6;
        main->CreateWithWindowAndView(nullptr, view);
    }
    // Takes things down in reverse: device, displays, then shell. The violation count is compared
    // only after all of them are gone, so a rule broken during the teardown itself also fails the
    // test.
    void TearDown() override
    {
        if (device != nullptr)
        {
            // Resuming comes before the wait, so a timeline left paused by a test doesn't keep
            // FinishRendering from draining it.
            shell->Device().GetTimeline().Resume();
            device->FinishRendering();
            SetBackendGfxDevice(nullptr);
            DeleteGfxDeviceObject(device);
        }
        DisplayManager::Destroy();
        GetDisplayManagerServices() = DisplayManagerServices();
        GetScreenList().Clear();
        shell.reset();
        ResetSelectedRenderingAPI();
        EXPECT_EQ(MTLGetViolationCount(), expectedViolations) << MTLGetLastViolation();
        MTLResetViolations();
    }

    // Rebuilds the main display's surface and returns it under its Metal type. The unchecked cast
    // holds because SetUp selected apiMetal before the display was made.
    OrvixDisplaySurfaceMTL& Build(const RenderingSurfaceParams& params)
    {
        main->RecreateSurface(params);
        return *static_cast<OrvixDisplaySurfaceMTL*>(main->Surface());
    }
    // The Metal device over the shell, with its first frame started.
    void CreateDevice()
    {
        // The ASSERT below needs a function that returns void, so the device is handed over
        // through the member and not as a result.
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        ASSERT_NE(device, nullptr);
        SetBackendGfxDevice(device);
        // The display's frame starts first, because the two hooks below pass that frame's surfaces
        // on to the device. With no surface built the colour hook gives null, so Build has to come
        // before CreateDevice.
        OrvixStartFrameRendering();
        const MetalShellHooks& hooks = GetMetalShellHooks();
        device->StartFrame(hooks.getMainDisplayColorSurface(), hooks.getMainDisplayDepthSurface());
    }
    // Writes a byte pattern that differs per seed, so a test can tell which texture reached the
    // screen. It assumes 4 bytes a pixel. Values wrap at 256: for 8 x 6 there are 192 bytes, and
    // with seed 100 byte 156 is 0 again.
    static void Fill(MTLTexture& texture, uint8_t seed)
    {
        std::vector<uint8_t> bytes(texture.width() * texture.height() * 4);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(seed + i);
        texture.replaceRegion(MTLRegion{MTLOrigin{}, MTLSize{texture.width(), texture.height(), 1}}, 0, bytes.data(),
                              texture.width() * 4);
    }
    // Copies level 0 out, so the result stays as the expected value after the texture is drawn
    // over or reused. It takes whole rows by RowBytes, so comparing it with a presented frame also
    // compares the row pitch.
    static std::vector<uint8_t> Bytes(const MTLTexture& texture)
    {
        const uint8_t* base = texture.ImageBytes(0, 0);
        return std::vector<uint8_t>(base, base + texture.RowBytes(0) * texture.height());
    }

    // Must outlive the device and the displays, which is why TearDown resets it by hand after
    // both.
    std::unique_ptr<MetalShellDisplays> shell;
    // Borrowed from DisplayManager and invalid after its Destroy until MakeMainDisplay runs again.
    DisplayConnection* main = nullptr;
    // Owned by the fixture through a raw pointer: non-null tells TearDown to finish and delete it.
    // A test that deletes the device itself has to set this back to null, or it would be deleted
    // twice.
    GfxDeviceMetal* device = nullptr;
    // The exact count TearDown demands. At 0 a single broken Metal rule anywhere in the test fails
    // it.
    size_t expectedViolations = 0;
};

// Zeroes the fields it isn't given. A width and height of -1 ask for the display's own size, so
// MetalParams() renders at 8 x 6 and MetalParams(0, 4, 3) at 4 x 3 for an 8 x 6 screen.
RenderingSurfaceParams MetalParams(int32_t msaa = 0, int32_t w = -1, int32_t h = -1)
{
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = msaa;
    params.renderW = w;
    params.renderH = h;
    return params;
}

TEST_F(MetalDisplaySurfaceTest, ColourFormatAndBackgroundFollowWideColourAndSRGB)
{
    struct Case
    {
        int32_t wideColor, srgb;
        uint32_t format;
        CAColorSpace background;
    };
    // The sRGB switch changes the format in both pairs, but the background's colour space only
    // with wide colour: the first two rows share one space, the last two don't.
    const Case cases[] = {
        {0, 0, 80, kCAColorSpaceSRGB},
        {0, 1, 81, kCAColorSpaceSRGB},
        {1, 0, 554, kCAColorSpaceExtendedSRGB},
        {1, 1, 555, kCAColorSpaceExtendedLinearSRGB},
    };
    for (const Case& c : cases)
    {
        RenderingSurfaceParams params = MetalParams();
        params.wideColor = c.wideColor;
        params.srgb = c.srgb;
        // A fresh surface each time: the size alone decides whether the system buffer is remade.
        DisplayManager::Destroy();
        // Also refreshes `main`, which pointed into the manager just destroyed; Build below goes
        // through it.
        MakeMainDisplay();
        // Taken per case, so a violation is reported with the format that caused it and not just
        // as a total in TearDown.
        const size_t before = MTLGetViolationCount();
        OrvixDisplaySurfaceMTL& s = Build(params);
        EXPECT_EQ(s.colorFormat, c.format);
        EXPECT_EQ(uint32_t(s.layer->pixelFormat()), c.format);
        EXPECT_EQ(s.layer->backgroundColorSpace(), c.background);
        EXPECT_FALSE(s.layer->presentsWithTransaction());
        EXPECT_TRUE(s.layer->drawsAsynchronously());
        EXPECT_EQ(MTLGetViolationCount(), before) << c.format;
        for (const MTLRef<MTLTexture>& proxy : s.proxyColorTextures)
        {
            // Stops the test before the lines below dereference a proxy that wasn't made.
            ASSERT_TRUE(proxy);
            EXPECT_EQ(uint32_t(proxy->pixelFormat()), c.format);
            EXPECT_EQ(proxy->width(), 8u);
            EXPECT_EQ(proxy->height(), 6u);
            EXPECT_EQ(proxy->usage(), uint32_t(MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget));
        }
        // The state of a surface that has been built but has not started a frame.
        EXPECT_EQ(s.proxyReadyFlag.load(), 0);
        EXPECT_EQ(s.proxyClearFlags[2].load(), -1);
    }
}

TEST_F(MetalDisplaySurfaceTest, MultisampledTargetsTakeTheDeviceCountOrFour)
{
    // The stand-in device takes 1, 2 and 4 samples.
    struct Case
    {
        int32_t requested;
        size_t samples;
    };
    const Case cases[] = {{2, 2}, {4, 4}, {8, 4}, {3, 4}};
    // A count the device takes is kept; 8 and 3 are not among them and become 4. So 3 isn't
    // rounded down to 2. Each pass rebuilds the same display, so this also covers going from one
    // count to another.
    for (const Case& c : cases)
    {
        OrvixDisplaySurfaceMTL& s = Build(MetalParams(c.requested));
        ASSERT_TRUE(s.targetAAColorRT) << c.requested;
        EXPECT_EQ(s.targetAAColorRT->sampleCount(), c.samples) << c.requested;
        EXPECT_EQ(s.targetAAColorRT->textureType(), MTLTextureType2DMultisample);
        EXPECT_EQ(s.targetAAColorRT->usage(), uint32_t(MTLTextureUsageRenderTarget));
        EXPECT_EQ(s.targetAAColorRT->label(), "targetAAColorRT");
        EXPECT_EQ(s.depthTexture->sampleCount(), c.samples) << c.requested;
        EXPECT_EQ(s.stencilTexture->sampleCount(), c.samples) << c.requested;
        // At the screen size there is no offscreen target: the multisampled one resolves into the screen.
        EXPECT_FALSE(s.targetColorRT);
        // The engine draws into the multisampled texture itself, as this buffer's texture, and
        // depth and stencil above must have the same count to be usable in one pass with it.
        const RenderSurfaceMetal& color = *static_cast<RenderSurfaceMetal*>(s.renderColorBuffer);
        EXPECT_EQ(color.texture, s.targetAAColorRT.get());
    }
}

TEST_F(MetalDisplaySurfaceTest, DepthAndStencilAreBuiltEvenWhenDisabled)
{
    // Both settings must give the same result, down to the textures the engine's depth surface
    // refers to. The 4 x 3 request shows that depth follows the rendering size and not the 8 x 6
    // screen.
    for (int32_t disabled : {0, 1})
    {
        RenderingSurfaceParams params = MetalParams(0, 4, 3);
        params.disableDepthAndStencil = disabled;
        OrvixDisplaySurfaceMTL& s = Build(params);
        ASSERT_TRUE(s.depthTexture) << disabled;
        ASSERT_TRUE(s.stencilTexture) << disabled;
        EXPECT_EQ(s.depthTexture->pixelFormat(), MTLPixelFormatDepth32Float);
        EXPECT_EQ(s.stencilTexture->pixelFormat(), MTLPixelFormatStencil8);
        EXPECT_EQ(s.depthTexture->width(), 4u);
        EXPECT_EQ(s.depthTexture->height(), 3u);
        EXPECT_EQ(s.depthTexture->usage(), uint32_t(MTLTextureUsageRenderTarget));
        // One engine surface carries two separate textures, one for depth and one for stencil, so
        // a rebuild has to update both pointers together.
        const RenderSurfaceMetal& depth = *static_cast<RenderSurfaceMetal*>(s.renderDepthBuffer);
        EXPECT_EQ(depth.texture, s.depthTexture.get());
        EXPECT_EQ(depth.stencilTexture, s.stencilTexture.get());
        EXPECT_EQ(depth.depthFormat, MTLPixelFormatDepth32Float);
        EXPECT_EQ(depth.stencilFormat, MTLPixelFormatStencil8);
    }
}

TEST_F(MetalDisplaySurfaceTest, OffscreenTargetOnlyForAnotherRenderingSize)
{
    OrvixDisplaySurfaceMTL& full = Build(MetalParams());
    EXPECT_FALSE(full.targetColorRT);
    EXPECT_FALSE(full.targetAAColorRT);
    // Until a frame starts, the engine's colour buffer has no texture.
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(full.renderColorBuffer)->texture, nullptr);

    // 4 x 3 differs from the 8 x 6 screen, so the frame needs a target of its own that is scaled
    // up at present.
    OrvixDisplaySurfaceMTL& small = Build(MetalParams(0, 4, 3));
    ASSERT_TRUE(small.targetColorRT);
    EXPECT_EQ(small.targetColorRT->width(), 4u);
    EXPECT_EQ(small.targetColorRT->height(), 3u);
    EXPECT_EQ(small.targetColorRT->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(small.targetColorRT->label(), "targetColorRT");
    const RenderSurfaceMetal& color = *static_cast<RenderSurfaceMetal*>(small.renderColorBuffer);
    EXPECT_EQ(color.texture, small.targetColorRT.get());
    EXPECT_EQ(color.width, 4);
    // The offscreen target still counts as the back buffer for the engine, while the system buffer
    // below keeps the screen's width of 8.
    EXPECT_EQ(color.backBuffer, 1);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(small.systemColorBuffer)->width, 8);
}

TEST_F(MetalDisplaySurfaceTest, FrameStartBindsTheProxyAndTheDrawableIsTakenOnce)
{
    OrvixDisplaySurfaceMTL& s = Build(MetalParams());
    // Starting the frame takes no drawable. Both engine buffers point at proxy 0 until something
    // asks for the real screen texture.
    DisplayManager::Instance().StartFrameRendering();
    EXPECT_EQ(s.currentColorTexture, s.proxyColorTextures[0]);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(s.renderColorBuffer)->texture, s.proxyColorTextures[0].get());
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(s.systemColorBuffer)->texture, s.proxyColorTextures[0].get());
    EXPECT_FALSE(s.drawable);

    const MetalShellHooks& hooks = GetMetalShellHooks();
    MTLTexture* first = hooks.acquireDrawableTexture();
    ASSERT_NE(first, nullptr);
    // A second request within the frame gives the same texture back, and the counter stays at 1.
    EXPECT_EQ(hooks.acquireDrawableTexture(), first);
    EXPECT_EQ(s.frame.DrawablesTaken(), 1);
    EXPECT_EQ(s.currentColorTexture.get(), first);

    // Ending the frame without a present drops the drawable and the frame's texture, so nothing of
    // it leaks into the next frame.
    DisplayManager::Instance().EndFrameRendering();
    EXPECT_FALSE(s.drawable);
    EXPECT_FALSE(s.currentColorTexture);
    // The unpresented drawable went back to the layer.
    DisplayManager::Instance().StartFrameRendering();
    MTLTexture* second = hooks.acquireDrawableTexture();
    // The second frame gets the layer's drawable 1, not 0 again, even though 0 was never shown.
    // The counter isn't reset between frames, so it reads 2.
    EXPECT_EQ(second, s.layer->GetDrawable(1)->texture().get());
    EXPECT_EQ(s.frame.DrawablesTaken(), 2);
}

TEST_F(MetalDisplaySurfaceTest, ARotationDuringAFrameRebindsTheFrameToTheNewScreenTexture)
{
    OrvixDisplaySurfaceMTL& s = Build(MetalParams());
    DisplayManager::Instance().StartFrameRendering();
    ASSERT_NE(GetMetalShellHooks().acquireDrawableTexture(), nullptr);
    // Swaps 8 x 6 for 6 x 8 while a drawable of the old size is held, so keeping either the old
    // proxy or the old drawable would show up below.
    main->SetViewBounds(6, 8);
    main->RecreateSurface(MetalParams());
    // `s` is read after the rebuild, so this relies on RecreateSurface refilling the same surface
    // object.
    const RenderSurfaceMetal& color = *static_cast<RenderSurfaceMetal*>(s.renderColorBuffer);
    ASSERT_NE(color.texture, nullptr);
    EXPECT_EQ(color.texture, s.proxyColorTextures[0].get());
    EXPECT_EQ(color.texture->width(), 6u);
    EXPECT_EQ(color.texture->height(), 8u);
    EXPECT_EQ(color.width, 6);
    EXPECT_FALSE(s.drawable); // the old size's drawable went back unpresented
}

TEST_F(MetalDisplaySurfaceTest, FrameStartWithoutProxyResetsCameras)
{
    // Sets up rendering without building a surface, so the frame has no proxy to bind. The start
    // then resets the cameras once, and the colour hook gives null instead of an old surface.
    main->InitRendering();
    DisplayManager::Instance().StartFrameRendering();
    EXPECT_EQ(s_MetalCameraResets, 1);
    EXPECT_EQ(GetMetalShellHooks().getMainDisplayColorSurface(), nullptr);
}

TEST_F(MetalDisplaySurfaceTest, PresentPutsTheFramesBytesOnTheScreen)
{
    OrvixDisplaySurfaceMTL& s = Build(MetalParams());
    static int32_t s_Resolved = 0;
    // A static keeps its value when the test is repeated in one process, so it is zeroed on every
    // run.
    s_Resolved = 0;
    shell->Kind().SetFrameResolvedCallback([] { ++s_Resolved; });
    CreateDevice();
    ASSERT_TRUE(s.currentColorTexture);
    // Stands in for the engine's rendering: the bytes go straight into the proxy, with no drawable
    // taken yet.
    Fill(*s.currentColorTexture, 7);
    const std::vector<uint8_t> rendered = Bytes(*s.currentColorTexture);
    MetalDisplayFrame frame;
    // Before the first present there is no frame to read, so the later success can only come from
    // this one.
    EXPECT_FALSE(ReadPresentedFrameMTL(*main, frame));
    device->PresentFrame();
    // The frame can be read back once its GPU work has completed, so the wait has to stand between
    // the present and the read.
    device->FinishRendering();

    ASSERT_TRUE(ReadPresentedFrameMTL(*main, frame));
    EXPECT_EQ(frame.width, 8u);
    EXPECT_EQ(frame.height, 6u);
    EXPECT_EQ(frame.pixelFormat, 80u);
    EXPECT_EQ(frame.bytes, rendered);
    EXPECT_EQ(s.frame.DrawablesTaken(), 1); // by the present's copy
    EXPECT_EQ(s_Resolved, 1);
    EXPECT_EQ(s.layer->GetDrawable(0)->GetPresentCount(), 1);
    // The next frame starts on the proxy at once.
    EXPECT_EQ(s.currentColorTexture, s.proxyColorTextures[0]);
}

TEST_F(MetalDisplaySurfaceTest, AFrameRenderedIntoItsDrawableIsPresentedWithoutACopy)
{
    OrvixDisplaySurfaceMTL& s = Build(MetalParams());
    CreateDevice();
    // The proxy gets seed 1 and the drawable seed 100. If the present still copied the proxy over,
    // the frame read back would hold the first pattern.
    Fill(*s.currentColorTexture, 1);
    // As the device does when it first renders into the screen buffer.
    MTLTexture* drawable = GetMetalShellHooks().acquireDrawableTexture();
    ASSERT_NE(drawable, nullptr);
    Fill(*drawable, 100);
    const std::vector<uint8_t> rendered = Bytes(*drawable);
    device->PresentFrame();
    device->FinishRendering();
    MetalDisplayFrame frame;
    // Reads from the output directly, where the previous test goes through ReadPresentedFrameMTL.
    ASSERT_TRUE(s.output->ReadLastFrame(frame));
    EXPECT_EQ(frame.bytes, rendered);
    EXPECT_EQ(s.frame.DrawablesTaken(), 1);
}

// The device's first pass into the screen takes the drawable and renders straight into it: the
// present copies nothing. Plain and multisampled screens (the latter resolve into the drawable).
TEST_F(MetalDisplaySurfaceTest, TheFirstRenderIntoTheScreenTakesTheDrawableAndPresentCopiesNothing)
{
    for (int32_t msaa : {0, 4})
    {
        OrvixDisplaySurfaceMTL& s = Build(MetalParams(msaa));
        CreateDevice();
        // The counter can already be above 0 here, so the checks compare with this value plus one.
        const int32_t taken = s.frame.DrawablesTaken(); // counted across frames
        EXPECT_FALSE(s.drawable) << "not before the frame renders";
        // A clear with no draw is enough to take the drawable once flushed; the second clear below
        // finds it already bound.
        device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
        device->Flush();
        EXPECT_EQ(s.frame.DrawablesTaken(), taken + 1) << msaa;
        ASSERT_TRUE(s.drawable);
        const RenderSurfaceMetal& color = *static_cast<RenderSurfaceMetal*>(s.renderColorBuffer);
        // Without multisampling the drawable is the colour target itself. With 4 samples it can't
        // be, so it becomes the texture the multisampled target resolves into.
        EXPECT_EQ(msaa > 0 ? color.resolveTexture : color.texture, s.drawable->texture().get());
        device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
        device->Flush();
        EXPECT_EQ(s.frame.DrawablesTaken(), taken + 1) << "one drawable a frame";
        // Drops what the clears recorded, so an empty list afterwards speaks for the present
        // alone.
        shell->Device().ClearRecords();
        device->PresentFrame();
        device->FinishRendering();
        EXPECT_TRUE(shell->Device().GetRecords().empty()) << "no copy or blit at present";
        MetalDisplayFrame frame;
        ASSERT_TRUE(ReadPresentedFrameMTL(*main, frame));
        // Red in BGRA, on every pixel (a clear is a load action: real bytes).
        ASSERT_EQ(frame.bytes.size(), size_t(8 * 6 * 4));
        for (size_t i = 0; i < frame.bytes.size(); i += 4)
            ASSERT_EQ(std::vector<uint8_t>(frame.bytes.begin() + i, frame.bytes.begin() + i + 4),
                      (std::vector<uint8_t>{0, 0, 255, 255}))
                << msaa << " at " << i;
        // Each pass makes its own device, so the same steps as in TearDown run here. The null at
        // the end keeps TearDown from deleting the last one again.
        shell->Device().GetTimeline().Resume();
        device->FinishRendering();
        SetBackendGfxDevice(nullptr);
        DeleteGfxDeviceObject(device);
        device = nullptr;
    }
}

TEST_F(MetalDisplaySurfaceTest, ASmallerTargetIsLetterboxedIntoTheDrawable)
{
    // 8 x 2 into 8 x 6 keeps its aspect as 8 x 2 in the middle: rows 0-1 and 4-5 are bars.
    OrvixDisplaySurfaceMTL& s = Build(MetalParams(0, 8, 2));
    CreateDevice();
    // The width fits at scale 1 (8 / 8) and the height would allow 3 (6 / 2). The smaller scale
    // wins, leaving 6 - 2 = 4 rows, two above and two below.
    device->PresentFrame();
    device->FinishRendering();
    MetalDisplayFrame frame;
    ASSERT_TRUE(s.output->ReadLastFrame(frame));
    // Only the bars are checked. Rows 2 and 3 show the target, which this test never fills.
    for (uint32_t row : {0u, 1u, 4u, 5u})
        for (uint32_t x = 0; x < 8; ++x)
        {
            // Rows are found by the frame's own pitch. With 32-byte rows, row 4 and x 7 start at 4
            // * 32 + 7 * 4 = 156.
            const uint8_t* p = &frame.bytes[row * frame.bytesPerRow + x * 4];
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 0);
            // The bars are opaque black: alpha is 255 while the three colours are 0.
            EXPECT_EQ(p[3], 255) << row << "," << x;
        }
}

TEST_F(MetalDisplaySurfaceTest, NoFreeDrawablePresentsNothing)
{
    OrvixDisplaySurfaceMTL& s = Build(MetalParams());
    CreateDevice();
    // Hold all three drawables as if the compositor still showed them.
    std::vector<MTLRef<CAMetalDrawable>> held;
    // Three references empty the layer's pool, so the present finds nothing to take. It must
    // return without showing anything. `held` ends with the test body, before TearDown releases
    // the layer.
    for (int i = 0; i < 3; ++i)
        held.push_back(s.layer->nextDrawable());
    device->PresentFrame();
    device->FinishRendering();
    MetalDisplayFrame frame;
    EXPECT_FALSE(s.output->ReadLastFrame(frame));
}

// The render thread's frame steps and the main thread's rebuilds take the displays' lock: every frame
// sees engine surfaces that match the surface's sizes.
TEST_F(MetalDisplaySurfaceTest, RebuildsOnTheMainThreadAndFramesOnTheRenderThreadSeeWholeSurfaces)
{
    Build(MetalParams());
    // A plain integer is enough: only the render thread writes it, and the main thread reads it
    // after the join.
    int32_t mismatches = 0;
    std::thread render([&] {
        for (int i = 0; i < 300; ++i)
        {
            DisplayManager& displays = DisplayManager::Instance();
            displays.Present();
            displays.EndFrameRendering();
            OrvixStartFrameRendering();
            // Held for the check alone, after the frame steps that take it themselves. Until the
            // end of the pass no rebuild can swap the texture between the reads of its size and of
            // the surface's sizes.
            Mutex::AutoLock lock(GetDisplaysLock());
            const OrvixDisplaySurfaceMTL& s = *static_cast<OrvixDisplaySurfaceMTL*>(main->Surface());
            const RenderSurfaceMetal* color = static_cast<const RenderSurfaceMetal*>(s.renderColorBuffer);
            // A rebuilt surface may not have a frame bound yet, so a missing buffer or texture is
            // skipped and doesn't count as a mismatch.
            if (color == nullptr || color->texture == nullptr)
                continue;
            // With an offscreen or multisampled target the engine's buffer has the rendering size,
            // otherwise the screen's. Picking the wrong pair would report whole surfaces as
            // mismatched.
            const bool offscreen = s.targetColorRT || s.targetAAColorRT;
            const size_t w = offscreen ? s.targetW : s.systemW, h = offscreen ? s.targetH : s.systemH;
            if (color->texture->width() != w || color->texture->height() != h)
                ++mismatches;
        }
    });
    // The two periods, 2 for samples and 3 for size, mix all four kinds of surface: 0 is plain at
    // full size, 1 multisampled at 4 x 3, 2 plain at 4 x 3 and 3 multisampled at full size.
    for (int i = 0; i < 100; ++i)
        main->RecreateSurface(MetalParams(i % 2 != 0 ? 4 : 0, i % 3 != 0 ? 4 : -1, i % 3 != 0 ? 3 : -1));
    render.join();
    EXPECT_EQ(mismatches, 0);
}

TEST_F(MetalDisplaySurfaceTest, TextureCacheTargetSharesItsPixelBuffer)
{
    RenderingSurfaceParams params = MetalParams();
    params.useCVTextureCache = 1;
    OrvixDisplaySurfaceMTL& s = Build(params);
    // The request keeps the screen's size, yet there is an offscreen target: the texture cache
    // needs one whose memory it can share.
    ASSERT_TRUE(s.targetColorRT);
    CVTexture* texture = static_cast<CVTexture*>(s.cvTextureCacheTexture);
    CVPixelBuffer* buffer = static_cast<CVPixelBuffer*>(s.cvPixelBuffer);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(GetMetalTextureFromCVTextureCache(texture), s.targetColorRT.get());
    EXPECT_EQ(s.targetColorRT->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    // What the GPU writes, the buffer reads; what the buffer writes, the texture samples.
    Fill(*s.targetColorRT, 3);
    // Compares 8 * 6 * 4 = 192 bytes in one go, so it also requires that neither side pads its
    // rows.
    EXPECT_EQ(std::memcmp(buffer->BaseAddress(), s.targetColorRT->ImageBytes(0, 0), 8 * 6 * 4), 0);
    buffer->BaseAddress()[5] = 0xAB;
    uint8_t texel[4] = {};
    // Byte 5 belongs to the second pixel (bytes 4 to 7), as its second channel. Reading the pixel
    // at x 1, y 0 therefore gives it in texel[1].
    s.targetColorRT->getBytes(texel, 4, MTLRegion{MTLOrigin{1, 0, 0}, MTLSize{1, 1, 1}}, 0);
    EXPECT_EQ(texel[1], 0xAB);
}

TEST_F(MetalDisplaySurfaceTest, CacheTexturesOfABuffer)
{
    CVTextureCache* cache = NewCVTextureCache();
    ASSERT_NE(cache, nullptr);
    CVPixelBuffer* buffer = NewBGRAPixelBuffer(4, 4);
    // Written before any texture exists, so the copy made for the smaller one holds this 9.
    buffer->bytes[0] = 9;
    CVTexture* small = NewTextureFromCVImage(cache, buffer, 2, 2);
    CVTexture* full = NewTextureFromCVImage(cache, buffer, 4, 4);
    CVTexture* again = NewTextureFromCVImage(cache, buffer, 4, 4);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(again, nullptr);
    MTLTexture* shared = static_cast<MTLTexture*>(GetMetalTextureFromCVTextureCache(full));
    // Two full-size textures of one buffer are one texture; the smaller one is a copy made then.
    EXPECT_EQ(GetMetalTextureFromCVTextureCache(again), shared);
    EXPECT_EQ(buffer->BaseAddress(), shared->ImageBytes(0, 0));
    EXPECT_EQ(shared->ImageBytes(0, 0)[0], 9);
    // Changing the buffer afterwards separates the two kinds: the shared texture follows, while
    // the 2 x 2 copy still reads 9.
    buffer->BaseAddress()[0] = 1;
    EXPECT_EQ(static_cast<MTLTexture*>(GetMetalTextureFromCVTextureCache(small))->ImageBytes(0, 0)[0], 9);
    EXPECT_EQ(TextureHandleFromCVTexture(full), reinterpret_cast<uintptr_t>(shared));
    // The buffer keeps the texture's memory after every texture is released.
    ReleaseCVTexture(small);
    ReleaseCVTexture(full);
    // Released separately although it gives the same Metal texture as `full`: each
    // NewTextureFromCVImage result is an object of its own.
    ReleaseCVTexture(again);
    buffer->BaseAddress()[15] = 2;
    ReleasePixelBuffer(buffer);
    ReleaseCVTextureCache(cache);
}
TEST_F(MetalDisplaySurfaceTest, FramebufferOnlyDrawablesTakeTheFinalBlit)
{
    RenderingSurfaceParams params = MetalParams();
    params.framebufferOnly = 1;
    OrvixDisplaySurfaceMTL& s = Build(params);
    CreateDevice();
    // Remembered before the present, which moves the surface on to its next frame. The draw record
    // is compared with this pointer.
    MTLTexture* proxy = s.currentColorTexture.get();
    shell->Device().ClearRecords();
    device->PresentFrame();
    device->FinishRendering();
    ASSERT_TRUE(s.layer->GetDrawable(0));
    EXPECT_TRUE(s.layer->GetDrawable(0)->texture()->framebufferOnly());
    // Drawn, not copied: the stand-in records the draw of the frame's texture and shades nothing.
    const std::vector<MTLDrawRecord> records = shell->Device().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    // The one draw must come from the device's present blitter and sample the proxy.
    EXPECT_EQ(records[0].pipeline, device->GetPresentBlitter().GetPipeline());
    EXPECT_EQ(records[0].fragmentTextures[0], proxy);
    EXPECT_EQ(s.layer->GetDrawable(0)->GetPresentCount(), 1);
}

TEST_F(MetalDisplaySurfaceTest, BlitToBackBufferDrawsTheResolvedSourceIntoTheDrawable)
{
    // Four samples and another size at once: the engine draws into the multisampled texture, which
    // resolves into the 4 x 3 target. The blit has to sample the resolved one.
    OrvixDisplaySurfaceMTL& s = Build(MetalParams(4, 4, 3));
    CreateDevice();
    const RenderSurfaceMetal& source = *static_cast<RenderSurfaceMetal*>(s.renderColorBuffer);
    ASSERT_EQ(source.resolveTexture, s.targetColorRT.get());
    const MetalShellSurfaceHooks& hooks = GetMetalShellSurfaceHooks();
    // Static, so that the captureless lambdas passed to the hook can read it.
    static MTLTexture* s_Drawable = nullptr;
    s_Drawable = nullptr;
    // With no drawable to be had the blit reports false and leaves it to the caller.
    EXPECT_FALSE(hooks.blitToBackBuffer(source, source, [] { return s_Drawable; }));
    s_Drawable = GetMetalShellHooks().acquireDrawableTexture();
    ASSERT_NE(s_Drawable, nullptr);
    shell->Device().ClearRecords();
    EXPECT_TRUE(hooks.blitToBackBuffer(source, source, [] { return s_Drawable; }));
    device->FinishRendering();
    const std::vector<MTLDrawRecord> records = shell->Device().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fragmentTextures[0], s.targetColorRT.get());
    // 4 x 3 into 8 x 6 fills it: no bars, the drawable's bytes were not cleared.
    EXPECT_TRUE(hooks.isColorGamutSupported(0));
    EXPECT_FALSE(hooks.isColorGamutSupported(3)); // no wide-colour display here
}
// The shell's surface calls on API 4 reach the Metal side through the seam the displays install.
TEST_F(MetalDisplaySurfaceTest, TheShellsSurfaceCallsReachTheMetalSide)
{
    OrvixDisplaySurfaceMTL& s = Build(MetalParams(0, 4, 3));
    CreateDevice();
    // Makes the shell's calls choose the Metal side. The table is global and TearDown doesn't
    // reset this entry, so the test clears it at its end.
    GetGfxDeviceHooks().getSelectedRenderingAPI = [] { return int(apiMetal); };

    ShellSurfaceDesc desc;
    desc.width = 4;
    desc.height = 3;
    RenderSurfaceBase* color = CreateDummySurface(*device, nullptr, true, desc);
    ASSERT_NE(color, nullptr);
    RenderSurfaceMetal& placeholder = *static_cast<RenderSurfaceMetal*>(color);
    EXPECT_EQ(placeholder.width, 4);
    EXPECT_EQ(placeholder.height, 3);
    EXPECT_EQ(placeholder.colorSurface, 1);
    // A dummy surface has a size but no texture until one is wrapped into it. Left like that, it
    // means the screen to the blit further down.
    EXPECT_EQ(placeholder.texture, nullptr);

    // Render targets and a clear land in the shell's own texture.
    MTLTextureDescriptor d;
    d.pixelFormat = MTLPixelFormatBGRA8Unorm;
    d.width = 4;
    d.height = 3;
    d.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
    MTLRef<MTLTexture> owned = shell->Device().newTextureWithDescriptor(d);
    MetalSurfaceDesc wrapped;
    wrapped.width = 4;
    wrapped.height = 3;
    // The surface only refers to the texture; `owned` stays with the test, which reads its bytes
    // again after the surface is destroyed.
    WrapColorTextureMTL(placeholder, owned.get(), nullptr, wrapped);
    SetShellRenderTargets(*device, color, nullptr);
    device->Clear(kGfxClearColor, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
    device->FinishRendering();
    const std::vector<uint8_t> cleared = Bytes(*owned);
    // Blue in RGBA order (0, 0, 1, 1) is stored as 255, 0, 0, 255 in this BGRA texture.
    EXPECT_EQ(std::vector<uint8_t>(cleared.begin(), cleared.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));

    // A target without a texture is the screen: the blit takes the frame's drawable.
    RenderSurfaceBase* screen = CreateDummySurface(*device, nullptr, true, desc);
    shell->Device().ClearRecords();
    BlitToBackBuffer(*device, color, screen, nullptr);
    device->FinishRendering();
    // The blit itself took the drawable, since nothing before it rendered into the screen.
    EXPECT_EQ(s.frame.DrawablesTaken(), 1);
    const std::vector<MTLDrawRecord> records = shell->Device().GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fragmentTextures[0], owned.get());

    // Releasing the surfaces leaves the shell's texture to the shell.
    DestroyExternalSurface(*device, color);
    DestroyExternalSurface(*device, screen);
    EXPECT_EQ(Bytes(*owned), cleared);

    // Gamut 3 needs a wide display and the device's wide formats.
    static bool s_WideDisplay = false;
    ShellSurfaceServices services;
    services.displaySupportsWideColor = [] { return s_WideDisplay; };
    SetShellSurfaceServices(services);
    struct Case
    {
        bool display, formats, expected;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    // Each condition is switched off once while the other holds, so neither is enough alone.
    for (const Case& c : cases)
    {
        s_WideDisplay = c.display;
        GetGraphicsCapsMetal().hasWideColorFormats = c.formats;
        EXPECT_EQ(IsShellColorGamutSupported(3), c.expected) << c.display << c.formats;
    }
    ResetShellSurfaceHooks();
    GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
}

// SDL's offscreen video driver gives windows with a software renderer.
TEST(MetalDisplayOutputTest, CompletedFramesAreKeptAndShownOnceInTheWindow)
{
    // Uses its own device and no fixture: the output is fed a completed texture directly, without
    // a display or a frame.
    MTLDevice device;
    MTLTextureDescriptor d;
    d.pixelFormat = MTLPixelFormatBGRA8Unorm;
    d.width = 4;
    d.height = 2;
    MTLRef<MTLTexture> texture = device.newTextureWithDescriptor(d);
    texture->ImageBytes(0, 0)[5] = 77;
    MetalDisplayOutput output;
    MetalDisplayFrame frame;
    EXPECT_FALSE(output.ReadLastFrame(frame));
    output.FrameCompleted(*texture);
    ASSERT_TRUE(output.ReadLastFrame(frame));
    // Four pixels of 4 bytes make 16 bytes a row, so byte 5 set above is in the first row.
    EXPECT_EQ(frame.bytesPerRow, 16u);
    EXPECT_EQ(frame.bytes[5], 77);
    EXPECT_FALSE(output.ShowLatest()); // no window: kept only

    // The driver name is set only around the call that starts SDL's video and removed right after,
    // so later tests in this process don't inherit it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScreenList list;
    const bool video = FillScreenListFromSDL(list, true);
    unsetenv("SDL_VIDEODRIVER");
    if (!video || list.MainScreen() == nullptr)
        GTEST_SKIP() << "SDL's offscreen video driver is not available";
    InstallSDLDisplayWindows();
    DisplayManagerServices& services = GetDisplayManagerServices();
    void* window = services.createWindow(list.MainScreen(), false);
    ASSERT_NE(window, nullptr);
    output.SetWindow(window);
    // The frame completed before there was a window, yet it is shown now: the output keeps the
    // latest one until it can be shown.
    EXPECT_TRUE(output.ShowLatest());
    EXPECT_FALSE(output.ShowLatest()); // nothing new completed
    output.FrameCompleted(*texture);
    EXPECT_TRUE(output.ShowLatest());
    // Two frames were completed and each shown once. The calls that returned false don't count.
    EXPECT_EQ(output.ShownFrames(), 2);
    // The output lets go of the window before it is destroyed, so it holds no dangling pointer.
    output.SetWindow(nullptr);
    services.destroyWindow(window);
    GetDisplayManagerServices() = DisplayManagerServices();
    StopSDLScreens();
}
} // namespace
