// The lit test scene ("-scene shadows" on a bundle written with the builder's "-shadows") drawn by
// the player executable on OpenGL ES: a directional light with hard shadows over a red cube on a
// grey ground slab, both in the built-in "Lit/Diffuse", the cube's shadow thrown onto the ground.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Tests/BundleFolderTest.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"

namespace
{
class ShadowsSceneTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-shadows-bundle", "-shadows"); }
};

struct ShadowsProbe
{
    const char* what;
    int x, y; // from the bottom left, as the frame is read back
    int r, g, b;
};

// The light shines along (0.32, -0.77, 0.56) (50 degrees down, turned 30 degrees right), so a face's
// light is the ambient plus the cosine to the reversed direction, times its tint. The scene's flat
// ambient sky colour 0.4 (gamma space, as stored) reaches the shader halved, 0.2. The ground's top:
// 0.8 x (0.2 + sin 50 = 0.766) = 0.773, 197 of 255; the cube's top: (0.9, 0.3, 0.2) x 0.966 =
// (222, 74, 49); its front: (0.9, 0.3, 0.2) x (0.2 + cos 50 x cos 30 = 0.557) = (174, 58, 39). Where
// the cube's shadow falls (behind it and to its right) the ground keeps the ambient alone:
// 0.8 x 0.2 = 0.16, 41. The 90th frame is the scene's (the splash takes the first 60).
TEST_F(ShadowsSceneTest, CubeCastsItsShadowOntoTheGroundOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frame cannot be drawn";
    const std::string picture = s_Bundle + "/shadows.png";
    ASSERT_EQ(Run(std::string(ENGINE_PLAYER_PATH) + " " + s_Bundle +
                  " -scene shadows -headless -screen 64x64 -frames 90 -screenshot " + picture),
              0)
        << s_Output;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << s_Output;
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    const ShadowsProbe probes[] = {
        {"lit ground in front of the cube", 32, 3, 197, 197, 197},
        {"the cube's top", 32, 37, 222, 74, 49},
        {"the cube's front", 32, 29, 174, 58, 39},
        {"the shadow on the ground right of the cube", 41, 28, 41, 41, 41},
    };
    for (const ShadowsProbe& probe : probes)
    {
        const uint8_t* pixel = &rgba[size_t((probe.y * width + probe.x) * 4)];
        EXPECT_NEAR(pixel[0], probe.r, 2) << probe.what;
        EXPECT_NEAR(pixel[1], probe.g, 2) << probe.what;
        EXPECT_NEAR(pixel[2], probe.b, 2) << probe.what;
    }
    // The picture was drawn by this player and looked at: no outside reference exists for it.
    EXPECT_EQ(golden::Compare("shadows", rgba, width, height), "");
}
} // namespace
