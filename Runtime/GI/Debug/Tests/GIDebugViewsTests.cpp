// Where the GI texture view goes on the screen (the fit into the screen, its own size at scale 0, a
// texture without texels drawing nothing) and the debug materials' answers when their shaders are
// missing. The drawing is tested on Mesa with the OpenGL ES device's goldens.
#include <gtest/gtest.h>

#include "Runtime/GI/Debug/GIDebugViews.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"

namespace
{
TEST(GIDebugViews, ViewRectangles)
{
    struct Row
    {
        const char* name;
        int32_t width, height;
        float scale;
        int32_t screenWidth, screenHeight;
        bool drawn;
        RectInt view;
    };
    const Row rows[] = {
        {"fitted to the screen's width", 1024, 512, 1.0f, 640, 480, true, RectInt(5, 5, 630, 315)},
        {"fitted to the screen's height", 256, 512, 1.0f, 640, 480, true, RectInt(5, 5, 235, 470)},
        {"half the screen", 1024, 512, 0.5f, 640, 480, true, RectInt(5, 5, 314, 157)},
        {"own size at scale 0", 1024, 512, 0.0f, 640, 480, true, RectInt(5, 5, 1024, 512)},
        {"own size at a negative scale", 8, 4, -1.0f, 0, 0, true, RectInt(5, 5, 8, 4)},
        {"no width", 0, 512, 1.0f, 640, 480, false, RectInt()},
        {"no height", 512, 0, 1.0f, 640, 480, false, RectInt()},
        {"no texels at scale 0", 0, 0, 0.0f, 640, 480, false, RectInt()},
        {"a screen too small to hold a texel", 64, 64, 1.0f, 9, 9, false, RectInt()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RectInt view(-1, -1, -1, -1);
        RectInt border(-1, -1, -1, -1);
        ASSERT_EQ(
            ComputeGIDebugViewRects(row.width, row.height, row.scale, row.screenWidth, row.screenHeight, view, border),
            row.drawn);
        if (!row.drawn)
            continue;
        EXPECT_EQ(view, row.view);
        EXPECT_EQ(border, RectInt(4, 4, row.view.width + 2, row.view.height + 2));
    }
}

TEST(GIDebugViews, MissingShadersLeaveTheMaterialsUnmade)
{
    MaterialTestScope scope;
    scope.LoadErrorShader();
    static Shader* s_Color;
    s_Color =
        scope.MakeShader("Unlit/Color", {{"_Color", kMaterialTestColor, {1, 1, 1, 1}}}, {MaterialTestScope::Pass()});
    SetGIDebugShaderFinder([](const char* name) { return std::string(name) == "Unlit/Color" ? s_Color : nullptr; });
    EXPECT_EQ(SetupGIDebugTextureMaterial(nullptr, kGIDebugAlbedo, Vector4f(1, 1, 0, 0), Vector4f(-1, 1, 0, 0)), -1);
    EXPECT_EQ(SetupUV1sAsPositionsMaterial(kGIDebugWireColor, Vector4f(1, 1, 0, 0), 0), -1);
    // Lightmap kind -1 has no UV layout, whether the shader is there or not.
    EXPECT_EQ(SetupUV1sAsPositionsMaterial(kGIDebugWireColor, Vector4f(1, 1, 0, 0), -1), -1);
    CleanupGIDebugMaterials();
    SetGIDebugShaderFinder(nullptr);
}

TEST(GIDebugViews, Colours)
{
    EXPECT_FLOAT_EQ(kGIDebugWireColor.r * 255.0f, 125.0f);
    EXPECT_FLOAT_EQ(kGIDebugWireColor.a * 255.0f, 95.0f);
    EXPECT_FLOAT_EQ(kGIDebugUnscaledBorderColor.g * 255.0f, 184.0f);
    EXPECT_EQ(kGIDebugScaledBorderColor, ColorRGBA(1, 1, 1, 1));
}
} // namespace
