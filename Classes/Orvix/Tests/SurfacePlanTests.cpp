// The surface decisions of both kinds, from the shared record.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Orvix/SurfacePlans.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"

namespace
{
// Builds a zeroed record in which heights are half the widths, so one number describes each size
// and equal numbers mean a target of screen size. Surface(800, 1334, 4) is an 800 by 400 target on
// a 1334 by 667 screen with four samples.
OrvixDisplaySurfaceBase Surface(uint32_t target, uint32_t system, int32_t msaa, int32_t noDepth = 0, int32_t cache = 0)
{
    OrvixDisplaySurfaceBase s = {};
    s.targetW = target;
    s.targetH = target / 2;
    s.systemW = system;
    s.systemH = system / 2;
    s.msaaSamples = msaa;
    s.disableDepthAndStencil = noDepth;
    s.useCVTextureCache = cache;
    return s;
}

TEST(SurfacePlanTest, OpenGLESRendersStraightIntoTheScreenUnlessSizeSamplesOrTheCacheSayOtherwise)
{
    // With every feature available, the rows below differ only through the surface itself.
    GLESFeatures all;
    all.discard = all.multisampling = all.packedDepthStencil = true;
    // Two conditions combine here. A size other than the screen's, or the texture cache, needs an
    // offscreen target and a copy at present; more than one sample needs a multisampled buffer.
    // Only both together need the resolved buffer: 800 on 1334 with four samples renders
    // multisampled, resolves, then copies from the resolved colour, while four samples at 1334 on
    // 1334 copy nothing.
    const struct
    {
        const char* what;
        OrvixDisplaySurfaceBase surface;
        SurfaceRenderTarget renderInto;
        bool offscreen, multisampled, depth, resolved;
        SurfaceCopySource copy;
    } cases[] = {
        {"screen size", Surface(1334, 1334, 0), kRenderIntoScreen, false, false, true, false, kCopyNothing},
        {"multisampled at screen size", Surface(1334, 1334, 4), kRenderIntoMultisampled, false, true, true, false,
         kCopyNothing},
        {"smaller", Surface(800, 1334, 0), kRenderIntoTarget, true, false, true, false, kCopyFromRenderColor},
        {"smaller, multisampled", Surface(800, 1334, 4), kRenderIntoMultisampled, true, true, true, true,
         kCopyFromResolvedColor},
        {"no depth and stencil", Surface(1334, 1334, 0, 1), kRenderIntoScreen, false, false, false, false, kCopyNothing},
        {"texture cache", Surface(1334, 1334, 0, 0, 1), kRenderIntoTarget, true, false, true, false,
         kCopyFromRenderColor},
        {"one sample", Surface(1334, 1334, 1), kRenderIntoScreen, false, false, true, false, kCopyNothing},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GLESSurfacePlan plan = PlanSurfaceGLES(c.surface, all);
        EXPECT_EQ(plan.renderInto, c.renderInto);
        EXPECT_EQ(plan.offscreenTarget, c.offscreen);
        EXPECT_EQ(plan.multisampled, c.multisampled);
        EXPECT_EQ(plan.depthBuffer, c.depth);
        EXPECT_EQ(plan.resolvedColorBuffer, c.resolved);
        EXPECT_EQ(plan.copyAtPresent, c.copy);
    }
}

TEST(SurfacePlanTest, OpenGLESTwoTakesMultisamplingAndPackedDepthFromItsExtensions)
{
    // No extension query is needed for version 3, which gets all three features without asking, so
    // null is accepted.
    const GLESFeatures three = GLESFeaturesFor(apiOpenGLES3, nullptr);
    EXPECT_TRUE(three.discard && three.multisampling && three.packedDepthStencil);
    const GLESFeatures bare = GLESFeaturesFor(apiOpenGLES2, [](const char*) { return false; });
    EXPECT_FALSE(bare.discard || bare.multisampling || bare.packedDepthStencil);
    // Just one extension is reported, which shows that each feature is decided by itself. The name
    // is wrapped in a std::string because comparing the raw pointers would compare addresses.
    const GLESFeatures packed =
        GLESFeaturesFor(apiOpenGLES2, [](const char* name) { return std::string(name) == "GL_OES_packed_depth_stencil"; });
    EXPECT_TRUE(packed.packedDepthStencil);
    EXPECT_FALSE(packed.multisampling);

    // Without the multisample extension four samples render straight to the screen.
    const GLESSurfacePlan plain = PlanSurfaceGLES(Surface(1334, 1334, 4), bare);
    EXPECT_EQ(plain.renderInto, kRenderIntoScreen);
    // The depth format and the stencil attachment change together: without packed depth and
    // stencil there is no stencil attachment, and with it the other format is chosen.
    EXPECT_EQ(plain.depthFormat, 0x81A6u);
    EXPECT_FALSE(plain.stencilAttachment);
    const GLESSurfacePlan withPacked = PlanSurfaceGLES(Surface(1334, 1334, 0), packed);
    EXPECT_EQ(withPacked.depthFormat, 0x88F0u);
    EXPECT_TRUE(withPacked.stencilAttachment);
}

TEST(SurfacePlanTest, MetalFormatsFollowWideColorAndSRGB)
{
    // The two switches act differently. The sRGB flag raises the format by one, 80 to 81 or 554 to
    // 555, but changes the colour space only when wide colour is on too.
    const struct
    {
        bool wide, srgb;
        uint32_t format;
        MetalColorSpace space;
    } cases[] = {{false, false, 80, kColorSpaceSRGB},
                 {false, true, 81, kColorSpaceSRGB},
                 {true, false, 554, kColorSpaceExtendedSRGB},
                 {true, true, 555, kColorSpaceExtendedLinearSRGB}};
    for (const auto& c : cases)
    {
        OrvixDisplaySurfaceBase s = Surface(100, 100, 0);
        s.wideColor = c.wide;
        s.srgb = c.srgb;
        const MetalSurfacePlan plan = PlanSurfaceMTL(s, MetalSampleCountQuery());
        EXPECT_EQ(plan.colorFormat, c.format);
        EXPECT_EQ(plan.backgroundColorSpace, c.space);
    }
}

TEST(SurfacePlanTest, MetalFallsBackToFourSamplesAndAlwaysBuildsDepthAndStencil)
{
    // A query without a function cannot confirm any count, so every multisampled request made with
    // it ends at four, even a request for two.
    MetalSampleCountQuery noQuery;
    MetalSampleCountQuery twoOnly;
    twoOnly.supportsTextureSampleCount = [](int32_t count) { return count == 2; };
    // The last row asks for eight, which twoOnly refuses, and gets four although twoOnly would
    // refuse that too: the fallback is used without being asked about.
    const struct
    {
        const MetalSampleCountQuery* device;
        int32_t requested, used;
    } cases[] = {{&noQuery, 4, 4}, {&noQuery, 8, 4}, {&noQuery, 2, 4}, {&twoOnly, 2, 2}, {&twoOnly, 8, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
        // The final 1 asks for no depth and stencil. The OpenGL ES plan follows that flag, but
        // here both textures are still expected, with the same sample count as the colour.
        const MetalSurfacePlan plan = PlanSurfaceMTL(Surface(100, 100, c.requested, 1), *c.device);
        EXPECT_EQ(plan.aaSamples, c.used);
        EXPECT_EQ(plan.depthSamples, c.used);
        EXPECT_TRUE(plan.depthTexture);
        EXPECT_TRUE(plan.stencilTexture);
        EXPECT_EQ(plan.renderInto, kRenderIntoMultisampled);
    }
    // One sample counts as supported even when there is no function to ask.
    EXPECT_TRUE(SupportsSampleCountMTL(noQuery, 1));
    const MetalSurfacePlan straight = PlanSurfaceMTL(Surface(100, 100, 0), noQuery);
    EXPECT_FALSE(straight.targetColorRT);
    EXPECT_EQ(straight.copyAtResolve, kCopyNothing);
    EXPECT_EQ(straight.renderInto, kRenderIntoScreen);
    const MetalSurfacePlan smaller = PlanSurfaceMTL(Surface(50, 100, 0), noQuery);
    EXPECT_TRUE(smaller.targetColorRT);
    EXPECT_EQ(smaller.copyAtResolve, kCopyFromRenderColor);
}

TEST(SurfacePlanTest, TheMetalDrawableIsTakenOnlyWhenTheFrameFirstRendersToTheScreen)
{
    // Static, so that the lambda below can use it without a capture. It keeps its value between
    // runs in one process and is therefore set back to zero.
    static int32_t s_Next;
    s_Next = 0;
    int proxy = 0, layer = 0;
    auto next = [](void*) -> void* { return &++s_Next; };
    MetalFrameDrawable frame;
    // A frame does not begin without a proxy texture, which is what stands as the current texture
    // until a drawable is acquired.
    EXPECT_FALSE(frame.Begin(nullptr));
    ASSERT_TRUE(frame.Begin(&proxy));
    EXPECT_EQ(frame.CurrentTexture(), &proxy);
    EXPECT_FALSE(frame.HasDrawable());
    void* first = frame.Acquire(next, &layer);
    // The lambda returns the address of s_Next, which is the same on every call, so it is the
    // count of one below that shows the second Acquire took no further drawable.
    EXPECT_EQ(frame.Acquire(next, &layer), first);
    EXPECT_EQ(frame.CurrentTexture(), first);
    EXPECT_EQ(frame.DrawablesTaken(), 1);
    frame.End();
    EXPECT_EQ(frame.CurrentTexture(), nullptr);
    // A frame that never renders to the screen takes none.
    frame.Begin(&proxy);
    // The count runs on across frames, as neither Begin nor End resets it; it stays at one because
    // this frame acquired nothing.
    frame.End();
    EXPECT_EQ(frame.DrawablesTaken(), 1);
    // No drawable available: nothing to present.
    frame.Begin(&proxy);
    // A failed Acquire returns null and leaves the proxy as the current texture, so rendering
    // still has a target.
    EXPECT_EQ(frame.Acquire([](void*) -> void* { return nullptr; }, &layer), nullptr);
    EXPECT_EQ(frame.CurrentTexture(), &proxy);
}
} // namespace
