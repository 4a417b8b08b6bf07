// The capabilities record's further defaults, the lighting paths derived once a
// device filled it, format usage with fallbacks, and the minimum-requirement check.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Exercises a capabilities record directly, without creating a device: each test fills in the few
// fields it needs and compares what the record answers. The requirement tests start from this
// helper, which turns linear rendering on so that the version check is reached, and compare the
// whole message text. The lighting and format tests also touch global state, namely the ready
// callbacks and the fallback query, and put it back before they end. Most cases sit in tables,
// with the numbers chosen right at a limit.
GraphicsCaps CapsWithVersion(int level, int major, int minor)
{
    GraphicsCaps caps;
    caps.rendererString = "TestGPU";
    caps.glesLevel = level;
    caps.glMajorVersion = major;
    caps.glMinorVersion = minor;
    caps.hasLinearRendering = true;
    return caps;
}

// Nothing resets this counter, so a test has to compare it with the value it read at its own
// start.
int s_ReadyCalls = 0;
void CountReady()
{
    ++s_ReadyCalls;
}

// A made-up chain 10 -> 11 -> 12 -> 0 and 20 -> 21 -> 20 (a loop no table should have).
uint32_t TestFallback(uint32_t format)
{
    switch (format)
    {
    case 10:
        return 11;
    case 11:
        return 12;
    case 20:
        return 21;
    case 21:
        return 20;
    // 0 ends a chain, which is also why a failed search reports format 0.
    default:
        return 0;
    }
}
} // namespace

TEST(GraphicsCapsDefaults, FieldsNoBackendHasWrittenYet)
{
    const GraphicsCaps caps;
    EXPECT_EQ(caps.vendorID, 0);
    EXPECT_EQ(caps.deviceID, 0);
    EXPECT_EQ(caps.defaultVertexChannels, 4u);
    EXPECT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_EQ(caps.maxTextureUnits, 8);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxCubeMapSize, 64);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_EQ(caps.maxRenderTargets, 1);
    EXPECT_EQ(caps.imageEffectSupportLevel, 0);
    EXPECT_FALSE(caps.hasLinearRendering);
    EXPECT_EQ(caps.glesLevel, 0);
    EXPECT_EQ(caps.glMajorVersion, 0);
    EXPECT_EQ(caps.glMinorVersion, 0);
    EXPECT_FALSE(caps.hasPrepassLighting);
    EXPECT_FALSE(caps.hasDeferredShading);
    EXPECT_TRUE(caps.rendererString.empty());
    // Formats 7 and 9 alone start out as supported, while the blending flag starts at 1 for every
    // format, supported or not.
    for (int format = 0; format < kRenderTextureSupportCount; ++format)
    {
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], format == 7 || format == 9) << format;
        EXPECT_EQ(caps.supportsBlendingOnRenderTextureFormat[format], 1) << format;
    }
    for (uint32_t usage : caps.renderTextureFormatSupport)
        EXPECT_EQ(usage, 0u);
}

TEST(GraphicsCapsChecks, RequirementsByRendererLevelAndVersion)
{
    struct Case
    {
        int rendererKind;
        int level;
        int major, minor;
        // The text is compared in full, so the renderer name set by CapsWithVersion and the
        // version numbers have to appear in it exactly.
        const char* message; // "" passes
    };
    const Case cases[] = {
        // OpenGL ES 2 level: 2.0 and above.
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererOpenGLES20, 1, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        // OpenGL ES 3 level: 3.0 and above; 0.0 is a driver without ES 3 at all.
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 3, 2, ""},
        {kGfxRendererOpenGLES3x, 2, 2, 0,
         "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (TestGPU) or driver doesn't support OpenGL ES 3"},
        // The level decides, whichever ES kind asks.
        {kGfxRendererOpenGLES20, 2, 2, 0,
         "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        // OpenGL ES 3.1 levels.
        {kGfxRendererOpenGLES3x, 3, 3, 1, ""},
        {kGfxRendererOpenGLES3x, 4, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        // Other levels are not version-checked on ES kinds.
        {kGfxRendererOpenGLES3x, 0, 0, 0, ""},
        {kGfxRendererOpenGLES3x, 7, 1, 0, ""},
        // Desktop core contexts: 3.2 and above.
        {kGfxRendererOpenGLESAny, 6, 3, 2, ""},
        {kGfxRendererOpenGLESAny, 6, 3, 1,
         "OpenGL 3.2 is required. Your GPU (TestGPU) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLESAny, 9, 4, 5, ""},
        // Metal and the null device are never version-checked.
        {kGfxRendererMetal, 1, 0, 0, ""},
        {kGfxRendererMetal, 2, 0, 0, ""},
        {kGfxRendererNone, 2, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        const GraphicsCaps caps = CapsWithVersion(c.level, c.major, c.minor);
        // With linear rendering available the colour space must not change the outcome, so both
        // values expect the same message.
        for (int colorSpace : {0, 1})
            EXPECT_EQ(std::string(caps.CheckGPUSupported(c.rendererKind, colorSpace).c_str()), c.message)
                << "kind " << c.rendererKind << " level " << c.level << " " << c.major << "." << c.minor;
    }
}

TEST(GraphicsCapsChecks, LinearSpaceWithoutLinearRenderingFailsFirst)
{
    struct Case
    {
        int rendererKind;
        int colorSpace;
        const char* message;
    };
    // The Metal and null device cases below show the order of the tests: Metal has no version
    // check yet still fails here in colour space 1, while the null device passes even that.
    const char* const kLinear = "Your GPU (TestGPU) or driver doesn't support linear rendering";
    const Case cases[] = {
        // Version 2.0 would fail on level 2 too: the linear test comes first.
        {kGfxRendererOpenGLES3x, 1, kLinear},
        {kGfxRendererMetal, 1, kLinear},
        {kGfxRendererOpenGLES3x, 0,
         "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererMetal, 0, ""},
        {kGfxRendererNone, 1, ""},
        // No player settings.
        {kGfxRendererMetal, -1, ""},
    };
    for (const Case& c : cases)
    {
        // Level 2 with version 2.0 is below the required 3.0, so an ES case that gets past the
        // linear test still fails, with a different message. That difference tells which test ran
        // first.
        GraphicsCaps caps = CapsWithVersion(2, 2, 0);
        caps.hasLinearRendering = false;
        EXPECT_EQ(std::string(caps.CheckGPUSupported(c.rendererKind, c.colorSpace).c_str()), c.message)
            << "kind " << c.rendererKind << " space " << c.colorSpace;
    }
}

TEST(GraphicsCapsChecks, LightingPathsNeedTheShaderBitDepthFormatMemoryAndTargets)
{
    struct Case
    {
        bool deferredBit;
        bool depthFormat;
        int memoryMB;
        int renderTargets;
        int rendererKind;
        bool metalAllows;
        bool prepass, deferred;
    };
    // Prepass needs the shader bit, the depth format and 450 MB; deferred needs all of that plus 4
    // render targets. The rows sit on both sides of each limit: 449 MB loses both paths, while 3
    // targets at 450 MB lose deferred shading only.
    const Case cases[] = {
        {true, true, 449, 4, kGfxRendererOpenGLES3x, false, false, false},
        {true, true, 450, 4, kGfxRendererOpenGLES3x, false, true, true},
        {true, true, 450, 3, kGfxRendererOpenGLES3x, false, true, false},
        // Unknown memory counts as enough.
        {true, true, 0, 8, kGfxRendererOpenGLES3x, false, true, true},
        {false, true, 2048, 8, kGfxRendererOpenGLES3x, false, false, false},
        {true, false, 2048, 8, kGfxRendererOpenGLES3x, false, false, false},
        // Metal needs its own permission for deferred shading.
        {true, true, 450, 4, kGfxRendererMetal, false, true, false},
        {true, true, 450, 4, kGfxRendererMetal, true, true, true},
    };
    // Taken before registering, because the counter is shared by the whole program and may not be
    // zero.
    const int before = s_ReadyCalls;
    GetGraphicsCapsReadyCallbacks().Register(&CountReady);
    int run = 0;
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderCaps = c.deferredBit ? (kShaderCapsBase | kShaderCapsDeferredPaths) : kShaderCapsBase;
        // Entry 1 is the format both paths depend on; clearing it alone turns both off, even with
        // 2048 MB and 8 targets.
        caps.supportsRenderTextureFormat[1] = c.depthFormat ? 1 : 0;
        caps.maxRenderTargets = c.renderTargets;
        caps.metalAllowsDeferredShading = c.metalAllows;
        // A stale result from an earlier device does not survive.
        caps.hasPrepassLighting = caps.hasDeferredShading = true;
        // The inputs above must be in place before this call, since it derives both flags from
        // them and then runs the ready callbacks.
        caps.FinishInitialization(c.memoryMB, c.rendererKind);
        EXPECT_EQ(caps.hasPrepassLighting, c.prepass) << c.memoryMB << " MB, " << c.renderTargets << " targets";
        EXPECT_EQ(caps.hasDeferredShading, c.deferred) << c.memoryMB << " MB, " << c.renderTargets << " targets";
        // Each call has to notify exactly once, also when neither path is available.
        EXPECT_EQ(s_ReadyCalls, before + ++run);
    }
    // The callback list is global; left registered, CountReady would also run for devices finished
    // in later tests.
    GetGraphicsCapsReadyCallbacks().Unregister(&CountReady);
}

TEST(GraphicsCapsChecks, FormatsFallBackAlongTheirChainToOneWithTheUsage)
{
    const uint32_t kSample = 1;
    const uint32_t kRender = 3;
    GraphicsCaps caps;
    // Support is a mask with one bit per usage: format 12 gets 1 << 1 = 2, format 11 gets 1 << 3 =
    // 8 and format 30 gets both, 10.
    caps.renderTextureFormatSupport[12] = 1u << kSample;
    caps.renderTextureFormatSupport[11] = 1u << kRender;
    caps.renderTextureFormatSupport[30] = (1u << kSample) | (1u << kRender);
    // The query is global, so it is set back to null at the end of this test.
    SetGraphicsFormatFallbackQuery(&TestFallback);
    struct Case
    {
        uint32_t format;
        uint32_t usageBit;
        uint32_t found;
        bool own, withFallback;
    };
    // Format 10 with usage 1 walks 10, 11, 12 and stops at 12, the first with bit 1; with usage 3
    // it stops at 11. Format 12 lacks bit 3 and its fallback is 0, so nothing is found. Formats 20
    // and 21 point at each other, so the search must end by itself. Usage bit 40 does not fit a
    // 32-bit mask and has to answer no.
    const Case cases[] = {
        {30, kSample, 30, true, true}, {10, kSample, 12, false, true},  {10, kRender, 11, false, true},
        {11, kRender, 11, true, true}, {12, kRender, 0, false, false},  {20, kSample, 0, false, false},
        {0, kSample, 0, false, false}, {500, kSample, 0, false, false}, {30, 40, 0, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(caps.FindSupportedFormat(c.format, c.usageBit), c.found) << c.format << " bit " << c.usageBit;
        // Mode 0 looks at the format itself only; mode 1 also accepts a format further along the
        // chain.
        EXPECT_EQ(caps.IsFormatSupported(c.format, c.usageBit, 0), c.own) << c.format << " bit " << c.usageBit;
        EXPECT_EQ(caps.IsFormatSupported(c.format, c.usageBit, 1), c.withFallback) << c.format;
        // Unknown modes answer false unless the format itself has the usage.
        EXPECT_EQ(caps.IsFormatSupported(c.format, c.usageBit, 2), c.own) << c.format;
        if (c.usageBit == kSample)
        {
            // The variants with a fixed usage must agree with the general calls for usage bit 1.
            EXPECT_EQ(caps.FindSupportedFormatForUsage1(c.format), c.found) << c.format;
            EXPECT_EQ(caps.IsFormatSupportedForUsage1(c.format, 1), c.withFallback) << c.format;
        }
    }
    // Usage bit 2: format 30 has neither bit 2 nor a fallback that has it.
    caps.renderTextureFormatSupport[13] = 1u << 2;
    // Mode 1 allows fallbacks, but TestFallback gives 0 for format 30, so format 13 is never
    // reached although it has the bit.
    EXPECT_FALSE(caps.IsFormatSupportedForUsage2(30, 1));
    EXPECT_TRUE(caps.IsFormatSupportedForUsage2(13, 0));
    SetGraphicsFormatFallbackQuery(nullptr);
    // Without a query there is no chain to follow. Format 10 lacks the bit itself, so the search
    // that found 12 above now finds nothing.
    EXPECT_EQ(caps.FindSupportedFormat(10, kSample), 0u);
}
