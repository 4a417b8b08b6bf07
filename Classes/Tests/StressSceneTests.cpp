// The demo's busy scene ("-scene stress" on a bundle written with the builder's "-stress") run by the
// player executable: one state hash whatever the job worker count and the device, one picture of its
// three hundredth frame on OpenGL ES, a window under Xvfb that a scripted quit closes, and a run of
// the scene with three workers that the sanitizer builds check. Each run is its own process; runs
// that do not depend on one another run side by side to keep the time down.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Tests/BundleFolderTest.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"

namespace
{
struct RunOutput
{
    int status = -1;
    std::string text;
};

// Commands started together and read in turn: their outputs are small enough for the pipes.
std::vector<RunOutput> RunSideBySide(const std::vector<std::string>& commands)
{
    std::vector<FILE*> pipes;
    for (const std::string& command : commands)
        pipes.push_back(popen((command + " 2>&1").c_str(), "r"));
    std::vector<RunOutput> outputs(commands.size());
    for (size_t i = 0; i < pipes.size(); ++i)
    {
        if (pipes[i] == nullptr)
            continue;
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof(buffer), pipes[i])) > 0)
            outputs[i].text.append(buffer, read);
        const int status = pclose(pipes[i]);
        outputs[i].status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outputs;
}

std::string HashOf(const RunOutput& output)
{
    const size_t at = output.text.find("state hash: ");
    return at == std::string::npos ? std::string() : output.text.substr(at + 12, 16);
}

// The output's lines that report an error, leaving out the device's extension list (which names
// extensions such as "GL_KHR_no_error").
std::string ErrorLines(const std::string& text)
{
    std::string reports;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find("GL_") == std::string::npos && line.find("rror") != std::string::npos)
            reports += line + "\n";
        start = end + 1;
    }
    return reports;
}

class StressSceneTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-stress-bundle", "-stress"); }

    // The player on the stress scene with the switches.
    static std::string Player(const std::string& arguments)
    {
        return std::string(ENGINE_PLAYER_PATH) + " " + s_Bundle + " -scene stress " + arguments;
    }
};

// The frames' simulation (500 bodies, 400 rope links and their joints stepped by the fixed steps),
// culling and batching over 0, 1, 3 and 7 job workers leave the same live objects and clocks on the
// null device and on OpenGL ES, and OpenGL ES draws the same 300th frame every run. 300 frames (the
// splash's 60, then 240 of the scene, in which the pieces fall and pile up in the container) keep the
// sanitizer build's runs short; 600 give one hash the same way.
TEST_F(StressSceneTest, FrameThreeHundredIsTheSameOnEveryWorkerCountAndDevice)
{
    const std::string common = "-headless -screen 64x64 -frames 300 -state-hash -job-worker-count ";
    std::vector<std::string> runs;
    for (const char* workers : {"0", "1", "3", "7"})
        runs.push_back(Player("-force-gfx-null " + common + workers));
    const bool gles = CanCreateGLESContext(3);
    const std::string picture = s_Bundle + "/stress-300.png";
    if (gles)
        runs.push_back(Player(common + "3 -screenshot " + picture));
    const std::vector<RunOutput> outputs = RunSideBySide(runs);
    const std::string first = HashOf(outputs[0]);
    EXPECT_FALSE(first.empty()) << outputs[0].text;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        EXPECT_EQ(outputs[i].status, 0) << runs[i] << "\n" << outputs[i].text;
        EXPECT_EQ(HashOf(outputs[i]), first) << runs[i] << "\n" << outputs[i].text;
        EXPECT_EQ(ErrorLines(outputs[i].text), "") << runs[i];
    }
    if (!gles)
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frame was not drawn";
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << outputs.back().text;
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    // No outside reference exists for this picture: the golden was drawn by this player and looked at.
    EXPECT_EQ(golden::Compare("stress-300", rgba, width, height), "");
}

// The sprites of a sorting layer share one atlas and material, so each layer is drawn in one dynamic
// batch, on the null device as on OpenGL ES: the last frame's draw calls are the same on both, and at
// most twice the hand-written minimum's five (one draw per sorting layer, one for the labels' glyphs).
TEST_F(StressSceneTest, SpritesAreBatchedAlikeOnTheNullDeviceAndOpenGLES)
{
    const std::string common = "-headless -screen 640x480 -frames 120 -frame-stats -job-worker-count 0";
    std::vector<std::string> runs = {Player("-force-gfx-null " + common)};
    const bool gles = CanCreateGLESContext(3);
    if (gles)
        runs.push_back(Player(common));
    const std::vector<RunOutput> outputs = RunSideBySide(runs);
    std::vector<long long> draws;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        EXPECT_EQ(outputs[i].status, 0) << runs[i] << "\n" << outputs[i].text;
        long long calls = -1, batches = -1;
        const size_t at = outputs[i].text.find("frame stats: ");
        ASSERT_NE(at, std::string::npos) << outputs[i].text;
        ASSERT_EQ(sscanf(outputs[i].text.c_str() + at, "frame stats: %lld draw calls, %lld batches", &calls, &batches),
                  2)
            << outputs[i].text;
        EXPECT_GE(calls, 1) << runs[i];
        EXPECT_LE(calls, 10) << runs[i];
        draws.push_back(calls);
    }
    if (!gles)
        GTEST_SKIP() << "no OpenGL ES 3 context here: only the null device was run";
    EXPECT_EQ(draws[0], draws[1]) << outputs[0].text << "\n" << outputs[1].text;
}

// The scene with three job workers for 120 frames ends cleanly; under the sanitizer builds (ThreadSanitizer
// through scripts/tsan) the player is built with them, and any report fails the run.
TEST_F(StressSceneTest, ThreeJobWorkerRunOfHundredTwentyFramesEndsCleanly)
{
    const std::string run = Player("-headless -screen 64x64 -frames 120 -job-worker-count 3");
    const std::vector<RunOutput> output = RunSideBySide({run});
    EXPECT_EQ(output[0].status, 0) << output[0].text;
    EXPECT_EQ(output[0].text.find("Sanitizer"), std::string::npos) << output[0].text;
    EXPECT_EQ(ErrorLines(output[0].text), "") << output[0].text;
}

// In a window of an X server of its own (xvfb-run picks a free display) the scene runs until the
// input script's quit, after touches on the pile of pieces; the player ends through its normal
// shutdown with status 0.
TEST_F(StressSceneTest, RunsInAWindowUnderXvfbAndQuitsOnTheScriptedQuit)
{
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    const std::string script = s_Bundle + "/quit.script";
    FILE* file = fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("# touches on the pile, then quit\n"
          "2.5 touch-down 1 320 400\n2.6 touch-up 1 320 400\n"
          "2.8 touch-down 2 200 420\n2.9 touch-move 2 220 420\n3.0 touch-up 2 240 420\n3.5 quit\n",
          file);
    ASSERT_EQ(fclose(file), 0);
    const std::string run = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 640x480x24' " +
                            Player("-input-script " + script);
    const std::vector<RunOutput> output = RunSideBySide({run});
    EXPECT_EQ(output[0].status, 0) << output[0].text;
    EXPECT_NE(output[0].text.find("Graphics: in a window"), std::string::npos) << output[0].text;
    EXPECT_NE(output[0].text.find("-> applicationWillTerminate()"), std::string::npos) << output[0].text;
    EXPECT_EQ(ErrorLines(output[0].text), "") << output[0].text;
}
// "-scene" finds the scene by its bare name, its path with or without the folder and extension, in
// any letter case; a name the build list lacks is refused with status 64 like any bad switch, and no
// scene is loaded.
TEST_F(StressSceneTest, SceneSwitchFindsTheSceneByNameOrPathAndRefusesAnUnknownName)
{
    const std::string common =
        std::string(ENGINE_PLAYER_PATH) + " " + s_Bundle + " -force-gfx-null -frames 70 -state-hash";
    const std::vector<std::string> runs = {common + " -scene stress", common + " -scene Assets/Scenes/STRESS.orvix",
                                           common + " -scene Scenes/Stress", common, common + " -scene nosuch"};
    const std::vector<RunOutput> outputs = RunSideBySide(runs);
    for (size_t i = 0; i + 1 < outputs.size(); ++i)
        EXPECT_EQ(outputs[i].status, 0) << runs[i] << "\n" << outputs[i].text;
    EXPECT_EQ(HashOf(outputs[1]), HashOf(outputs[0])) << outputs[1].text;
    EXPECT_EQ(HashOf(outputs[2]), HashOf(outputs[0])) << outputs[2].text;
    EXPECT_NE(HashOf(outputs[3]), HashOf(outputs[0])) << "the first scene is another scene";
    const RunOutput& unknown = outputs[4];
    EXPECT_EQ(unknown.status, 64) << unknown.text;
    EXPECT_NE(unknown.text.find("-scene: the build settings list no scene 'nosuch'; the run ends."), std::string::npos)
        << unknown.text;
}
} // namespace
