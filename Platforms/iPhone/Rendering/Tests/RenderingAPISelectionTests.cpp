// Rendering API choice from the build settings' list on systems of different ages, and extension
// lookups that match whole names only.
#include <gtest/gtest.h>

#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"

namespace
{
bool AnyContext(int32_t)
{
    return true;
}
bool NoContext(int32_t)
{
    return false;
}
bool MetalDevice()
{
    return true;
}

TEST(RenderingAPISelection, FirstWorkingCandidateOfAtMostThreeIsSelected)
{
    const OSVersionFlags modern = ComputeOSVersionFlags("10.3");
    const OSVersionFlags old = ComputeOSVersionFlags("7.1");
    RenderingAPIProbes all;
    all.createGLESContext = &AnyContext;
    all.createMetalDevice = &MetalDevice;
    RenderingAPIProbes glesOnly;
    glesOnly.createGLESContext = &AnyContext;
    RenderingAPIProbes nothing;
    nothing.createGLESContext = &NoContext;

    struct Case
    {
        std::vector<int32_t> list;
        const OSVersionFlags* flags;
        const RenderingAPIProbes* probes;
        int32_t selected;
    };
    const Case cases[] = {
        {{16, 11}, &modern, &all, apiMetal},
        {{16, 11}, &old, &all, apiOpenGLES3},       // Metal needs 8.0
        {{16, 11}, &modern, &glesOnly, apiOpenGLES3}, // no Metal backend yet: "not available"
        {{}, &modern, &all, apiOpenGLES2},
        {{99, 7}, &modern, &all, apiOpenGLES2},     // no code maps: OpenGL ES 2 alone
        {{99, 98, 97, 16}, &modern, &all, apiOpenGLES2}, // a fourth entry is never tried
        {{11, 8}, &modern, &nothing, apiNone},
        {{11}, &old, &all, apiOpenGLES3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectRenderingAPI(c.list.data(), c.list.size(), *c.flags, *c.probes), c.selected)
            << c.list.size();
}

TEST(RenderingAPISelection, SelectionIsStoredOnce)
{
    ResetSelectedRenderingAPI();
    EXPECT_TRUE(StoreSelectedRenderingAPI(apiOpenGLES3));
    {
        ShellLogRecord log;
        EXPECT_FALSE(StoreSelectedRenderingAPI(apiMetal));
        EXPECT_TRUE(ShellLogRecord::Has("selectRenderingApi] called twice"));
    }
    EXPECT_EQ(OrvixSelectedRenderingAPI(), apiOpenGLES3);
    ResetSelectedRenderingAPI();
}

TEST(RenderingAPISelection, ExtensionsMatchWholeNames)
{
    const char* extensions = "GL_OES_depth24 GL_EXT_discard_framebuffer GL_OES_depth GL_OES_texture_float";
    struct Case
    {
        const char* name;
        bool present;
    };
    const Case cases[] = {
        {"GL_OES_depth", true}, // after a longer name that starts the same
        {"GL_OES_depth24", true}, {"GL_OES_texture_float", true}, {"GL_OES_texture", false},
        {"discard_framebuffer", false}, {"GL_EXT", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionStringHasName(extensions, c.name), c.present) << c.name;
    EXPECT_FALSE(ExtensionStringHasName("GL_OES_depth24", "GL_OES_depth"));
    EXPECT_FALSE(ExtensionStringHasName(nullptr, "GL_OES_depth"));

    const std::vector<std::string> list = {"GL_OES_depth24", "GL_OES_depth"};
    EXPECT_TRUE(ExtensionListHasName(list, "GL_OES_depth"));
    EXPECT_FALSE(ExtensionListHasName(list, "GL_OES_dep"));

    GLExtensionSource& source = GetGLExtensionSource();
    EXPECT_FALSE(GLContextHasExtension("GL_OES_depth")) << "no context";
    source.level = 1;
    source.extensionString = [] { return "GL_OES_depth24 GL_OES_depth"; };
    EXPECT_TRUE(GLContextHasExtension("GL_OES_depth"));
    source = GLExtensionSource();
}
} // namespace
