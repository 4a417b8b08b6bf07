// The demo's tweens scene ("-scene tweens") run by the player executable: its "TweenShowcase" has
// "Runner" travel across the top and back and "Ghost" fade to 0.2 under a kick, darkens the screen
// with the screen fade, flashes Runner red and fades its looped tick out; "Follower" travels the
// path "Loop" by name through its tween event component; the camera's antialiasing softens hard
// edges and the JSON self-check shows its results along the bottom. The frames and the state come out the same whatever
// the worker count.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Tests/BundleFolderTest.h"
#include "Classes/Tests/FrameProbes.h"
#include "Classes/Tests/SceneMix.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"

namespace
{
class TweensSceneTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-tweens-bundle", ""); }

    static std::string Player(const std::string& arguments)
    {
        return "XDG_DATA_HOME='" + s_Bundle + "/prefs' " + ENGINE_PLAYER_PATH + " " + s_Bundle + " -scene tweens " +
               arguments;
    }
};

// The lines that report a failure, but the start-up reports of engine classes and methods the
// images do not define yet and the device's extension list.
std::string Failures(const std::string& text)
{
    std::string failures;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const bool lookup = line.rfind("Unable to find type [", 0) == 0 || line.rfind("Unable to find method ", 0) == 0;
        if (!lookup && line.find("GL_") == std::string::npos &&
            (line.find("rror") != std::string::npos || line.find("xception") != std::string::npos ||
             line.find("Tween: ") != std::string::npos))
            failures += line + "\n";
    }
    return failures;
}

std::string HashOf(const std::string& text)
{
    const size_t at = text.find("state hash: ");
    return at == std::string::npos ? std::string() : text.substr(at + 12, 16);
}

// The splash takes the player's first 60 frames: the scene's 30th, 60th, 90th and 120th frames are
// the player's 90th, 120th, 150th and 180th. The camera shows 6.4 pixels a unit, the origin at (32, 32), cleared
// to (0.15, 0.2, 0.25). Runner (0.95, 0.6, 0.2), one unit square, travels from (-3, 2) to (3, 2) in
// 2 s on the default sine in-out curve: 29 updates (0.953 s) in, 46% of the way, near x = -0.24; by
// the 60th it is close to its end, x = 2.96; by the 90th it is coming back, near x = 0.5 (the turn
// takes a frame). Ghost (0.4, 0.8, 1.0) at (0, -1.5) fades on the circular ease-out over 1.5 s: about
// 0.25 opaque at the 30th frame, its kick (a second long) over by then; at the 60th it is at 0.2,
// over the background (premultiplied: colour x 0.2 + background x 0.8). From the first second to the
// second the screen fade's black texture goes to alpha 0.25, which its shader doubles: from the 60th
// frame on everything shows at half. Runner flashes red at the second and is back by 2.5 s. The
// camera's antialiasing blends each hard edge's two sides a little toward each other (at the 60th
// frame Runner's outer column and the background beside it), and leaves flat areas as they are;
// the JSON self-check's display waits along the bottom.
TEST_F(TweensSceneTest, RunnerTravelsGhostFadesAndTheScreenDarkensOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const struct
    {
        const char* golden;
        const char* frames;
        std::vector<FrameProbe> probes;
    } shots[] = {
        {"tweens-030",
         "90",
         {{"Runner in the middle of the top", 30, 45, {242, 153, 51}},
          {"where Runner started", 13, 45, {38, 51, 64}},
          {"Ghost about a quarter opaque", 32, 22, {55, 90, 112}}}},
        {"tweens-060",
         "120",
         {{"Runner at its end, darkened", 51, 45, {122, 77, 26}},
          {"the middle of the top, darkened", 30, 45, {19, 26, 32}},
          {"Ghost at 0.2, darkened", 32, 22, {25, 41, 51}},
          {"Runner's left column blended toward the background", 48, 45, {109, 71, 27}},
          {"the background left of Runner blended toward it", 47, 45, {32, 32, 31}}}},
        {"tweens-090",
         "150",
         {{"Runner coming back in its own colour", 35, 45, {121, 76, 25}},
          {"the top left, darkened", 2, 50, {19, 25, 32}},
          {"the follower gone from the loop's first corner", 6, 6, {19, 25, 32}}}},
        // The antialiased scene at its 120th frame, the whole picture its golden's.
        {"tweens-aa", "180", {}},
    };
    for (const auto& shot : shots)
    {
        const std::string picture = s_Bundle + "/" + shot.golden + ".png";
        ASSERT_EQ(
            Run(Player(std::string("-headless -screen 64x64 -frames ") + shot.frames + " -screenshot " + picture)), 0)
            << s_Output;
        EXPECT_EQ(Failures(s_Output), "") << shot.golden;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << s_Output;
        ASSERT_EQ(width, 64);
        ASSERT_EQ(height, 64);
        ExpectFrameProbes(rgba, width, shot.probes, shot.golden);
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(shot.golden, rgba, width, height), "") << shot.golden;
    }
}

// The JSON self-check's display, along the bottom right of a 512 x 512 view, read back as a strip of
// rows 16 to 55 from the bottom and columns 192 on (clear of the follower's loop): the runner starts
// with the scene's scripts on the player's 62nd frame and shows each check's result 10 s later, then
// every 3 s (90 frames on the fixed 1/30 s clock), and the finish text 750 frames after its start,
// on the 812th. Each strip golden was looked at: "<check>: passed" for the five checks, then "JSON
// self-check: done".
TEST_F(TweensSceneTest, TheJsonChecksPassOneByOneAndTheDisplayFinishesOnTime)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the display cannot be drawn";
    const int kSize = 512, kFirstRow = 16, kRows = 40, kFirstColumn = 192;
    const auto strip = [&](const std::string& picture, std::vector<uint8_t>& out)
    {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (!golden::ReadPNG(picture, rgba, width, height) || width != kSize || height != kSize)
            return false;
        out.clear();
        for (int row = kFirstRow; row < kFirstRow + kRows; ++row)
            out.insert(out.end(), rgba.begin() + (row * kSize + kFirstColumn) * 4,
                       rgba.begin() + (row * kSize + kSize) * 4);
        return true;
    };
    const std::string frames = s_Bundle + "/json-frames";
    std::filesystem::remove_all(frames);
    std::filesystem::create_directories(frames);
    // Frames 405, 495, ... fall in the middle of each check's 90 frames; 811 is the last before the end.
    const std::string last = s_Bundle + "/json-811.png", finished = s_Bundle + "/json-812.png";
    ASSERT_EQ(Run(Player("-headless -screen 512x512 -frames 811 -frames-every 45 -frames-dir " + frames +
                         " -screenshot " + last)),
              0)
        << s_Output;
    EXPECT_EQ(Failures(s_Output), "");
    ASSERT_EQ(Run(Player("-headless -screen 512x512 -frames 812 -screenshot " + finished)), 0) << s_Output;
    const int kWidth = kSize - kFirstColumn;
    std::vector<uint8_t> pixels, fifth;
    for (int check = 1; check <= 5; ++check)
    {
        char name[64];
        snprintf(name, sizeof(name), "%s/frame-%06d.png", frames.c_str(), 315 + 90 * check);
        ASSERT_TRUE(strip(name, pixels)) << name;
        EXPECT_EQ(golden::Compare(("tweens-json-" + std::to_string(check)).c_str(), pixels, kWidth, kRows), "")
            << check;
    }
    ASSERT_TRUE(strip(last, fifth));
    EXPECT_EQ(golden::Compare("tweens-json-5", fifth, kWidth, kRows), "") << "the fifth check's text until the end";
    ASSERT_TRUE(strip(finished, pixels));
    EXPECT_EQ(golden::Compare("tweens-json-done", pixels, kWidth, kRows), "");
}

// The showcase's looped tick starts with the scene (the splash takes the first 2 s) and its sound
// tween fades it to nothing in 2 s. No outside reference gives the mix: the golden is this player's
// own, looked at when written (silence, then the ticks getting fainter, then silence).
TEST_F(TweensSceneTest, TheLoopFadesOutOverTheSceneFirstTwoSeconds)
{
    const std::string mixPath = s_Bundle + "/tweens-mix.wav";
    ASSERT_EQ(Run(Player("-force-gfx-null -frames 150 -audio-out " + mixPath)), 0) << s_Output;
    EXPECT_EQ(Failures(s_Output), "");
    const SceneMix mix = ReadSceneMix(mixPath, "tweens-mix");
    ASSERT_EQ(mix.problems, "") << s_Output;
    EXPECT_EQ(mix.Loudness(0.0, 1.9), 0.0);
    EXPECT_GT(mix.Loudness(2.0, 3.0), mix.Loudness(3.0, 4.0));
    EXPECT_GT(mix.Loudness(3.0, 4.0), 0.0);
    EXPECT_EQ(mix.Loudness(4.2, 5.0), 0.0);
}

// The launches draw tween identifiers from the generator seeded with 7; the tweens' objects and
// their state come out the same on 0, 1 and 4 job workers.
TEST_F(TweensSceneTest, StateHashIsTheSameOnEveryWorkerCount)
{
    std::string first;
    for (const char* workers : {"0", "1", "4"})
    {
        ASSERT_EQ(Run(Player(std::string("-force-gfx-null -frames 150 -state-hash -random-seed 7 -job-worker-count ") +
                             workers)),
                  0)
            << s_Output;
        EXPECT_EQ(Failures(s_Output), "") << workers << " workers";
        if (first.empty())
            first = HashOf(s_Output);
        EXPECT_FALSE(first.empty()) << s_Output;
        EXPECT_EQ(HashOf(s_Output), first) << workers << " workers\n" << s_Output;
    }
    // No outside reference gives this value: this player's hash of the scene at the 150th frame,
    // pinned so that any change of the scene's state shows. Rewrite it only when the scene changes on
    // purpose (last: the global managers' script list with the UI package's shadow;
    // before, the same list with the controls showcase and four more package
    // scripts, those classes in the package's image, and the screen keeping its depth and stencil; before,
    // the same list with the UI package's scroll view, scrollbar, layout groups and content fitter; before,
    // the same list with its image, text, button, toggle
    // and slider, and the built-in resources' gradient sky shader; before, the global managers' script
    // list with the UI package's canvas scaler; before, the
    // global managers' script list with the UI graphics scripts, the camera's antialiasing and the JSON
    // self-check's display, the global managers' script list with the scripts scene's flasher, the
    // showcase's looped source and its listener, then the screen fade, Runner's flash and the follower).
    EXPECT_EQ(first, "a6ade8d488b43cae");
}
} // namespace
